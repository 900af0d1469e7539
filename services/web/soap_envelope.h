#pragma once
// The messages of the template service: SOAP 1.2, document style, UTF-8. A request is an
// envelope whose body holds one element named after the operation, in the service's
// namespace, with one child element per argument in order (byte arrays as base64). The
// reply's body holds "<Operation>Response" with "<Operation>Result" inside: a text, or a
// record of child elements. Replies are read as untrusted input: a document type
// declaration or an entity reference is refused, names are matched by namespace and local
// name (any prefix), unknown elements are skipped.

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "services/web/web_service.h"

namespace quintaro {

// A fault the service answered with; what() is its reason.
class TSoapFault : public TWebServiceError {
 public:
  using TWebServiceError::TWebServiceError;
};

inline constexpr const char* kSoap12EnvelopeNamespace = "http://www.w3.org/2003/05/soap-envelope";

// One argument: text, integer or bytes.
using TSoapValue = std::variant<QString, int, QByteArray>;
using TSoapArguments = std::vector<std::pair<QString, TSoapValue>>;

QByteArray SoapRequest(const QString& serviceNamespace, const QString& operation, const TSoapArguments& arguments);

// The SOAP action of an operation: the namespace followed by its name.
QString SoapAction(const QString& serviceNamespace, const QString& operation);

// The "<Operation>Result" element of a reply.
struct TSoapResult {
  bool present = false;                // the element exists (a null result has none)
  QString text;                        // its text when it has no child elements
  std::map<QString, QString> fields;  // its child elements by local name (the first of a name)
};

// Reads the reply to `operation`. Throws TSoapFault with the fault's reason for a fault,
// and TWebServiceError for a reply that is no envelope with the operation's response.
TSoapResult ReadSoapReply(const QByteArray& reply, const QString& operation);

// The result's text as a Boolean (xsd:boolean); throws TWebServiceError otherwise.
bool SoapBoolean(const TSoapResult& result, const QString& operation);
// The result's fields as a template's addresses; TemplateID must be a number from 0 to
// 2147483647 (missing: 0). Throws TWebServiceError otherwise.
TTemplatesAdresses SoapTemplatesAdresses(const TSoapResult& result);

// The arguments of UploadTemplate in their order.
TSoapArguments UploadTemplateArguments(const TUploadTemplate& upload);

}  // namespace quintaro
