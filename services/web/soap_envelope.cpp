/*
 * Writes the SOAP 1.2 requests and reads the replies. SoapRequest streams an envelope whose body
 * holds one operation with its arguments. ReadSoapReply parses a reply into a tree of Element,
 * checks envelope, body, fault and response in that order, and flattens the result element into a
 * TSoapResult. SoapBoolean and SoapTemplatesAdresses then convert that result. Whatever does not
 * fit ends in Unreadable, which throws TWebServiceError, while a fault throws TSoapFault.
 */
#include "services/web/soap_envelope.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <limits>

namespace quintaro {

namespace {

// Accepted in replies only; requests are written in the SOAP 1.2 namespace.
constexpr const char* kSoap11EnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
// Replies nest a few levels; anything deeper is not one of ours.
constexpr int kMaxDepth = 32;
// The longest fault reason passed on.
constexpr qsizetype kMaxReasonLength = 300;

// One node of the parsed reply; `text` holds its own characters, not those of its children.
struct Element {
  QString ns;
  QString name;
  QString text;
  std::vector<Element> children;

  // Finds the first direct child by local name and ignores the namespace, which callers check
  // where it matters. The pointer leads into the tree and is valid only as long as the tree stays
  // unchanged.
  const Element* Child(const QString& local) const {
    for (const Element& c : children)
      if (c.name == local) return &c;
    return nullptr;
  }
};

[[noreturn]] void Unreadable(const QString& why) {
  throw TWebServiceError("unreadable reply of the web service: " + why.toStdString());
}

// Builds the tree with a stack of open elements: a start tag pushes, an end tag pops the element
// and moves it into its parent. In <a><b>x</b></a>, "b" is complete first and joins "a", which
// then becomes the root as the stack is empty.
Element ReadTree(const QByteArray& bytes) {
  QXmlStreamReader reader(bytes);
  std::vector<Element> open;
  std::optional<Element> root;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      // Refusing document types means that no reply can define entities of its own.
      case QXmlStreamReader::DTD: Unreadable(QStringLiteral("it declares a document type"));
      case QXmlStreamReader::EntityReference: Unreadable(QStringLiteral("it refers to an entity"));
      case QXmlStreamReader::StartElement:
        // With 32 elements open, the start of a 33rd level is refused.
        if (root || open.size() >= kMaxDepth) Unreadable(QStringLiteral("it nests too deep or has two roots"));
        open.push_back({reader.namespaceUri().toString(), reader.name().toString(), {}, {}});
        break;
      case QXmlStreamReader::Characters:
        // One text may arrive in several pieces, hence the appending; white space outside the root
        // is dropped.
        if (!open.empty()) open.back().text += reader.text();
        break;
      case QXmlStreamReader::EndElement: {
        Element done = std::move(open.back());
        open.pop_back();
        if (open.empty()) root = std::move(done);
        else open.back().children.push_back(std::move(done));
        break;
      }
      default: break;
    }
  }
  // atEnd() is also true after a parse error, so leaving the loop does not yet mean that the
  // document was complete.
  if (reader.hasError()) Unreadable(reader.errorString());
  if (!root) Unreadable(QStringLiteral("it is empty"));
  return std::move(*root);
}

bool IsEnvelopeNamespace(const QString& ns) {
  return ns == QLatin1String(kSoap12EnvelopeNamespace) || ns == QLatin1String(kSoap11EnvelopeNamespace);
}

QString FaultReason(const Element& fault) {
  QString reason;
  // SOAP 1.2 keeps the reason in Reason/Text, SOAP 1.1 in faultstring.
  if (const Element* r = fault.Child(QStringLiteral("Reason"))) {
    if (const Element* text = r->Child(QStringLiteral("Text"))) reason = text->text;
  } else if (const Element* s = fault.Child(QStringLiteral("faultstring"))) {
    reason = s->text;
  }
  // Line breaks and runs of blanks become single blanks, so the reason fits on one line of a
  // message.
  reason = reason.simplified();
  if (reason.isEmpty()) return QStringLiteral("the web service reported a fault without a reason");
  if (reason.size() > kMaxReasonLength) reason = reason.left(kMaxReasonLength) + QStringLiteral("...");
  return reason;
}

void WriteValue(QXmlStreamWriter& writer, const QString& name, const TSoapValue& value) {
  QString text;
  // Text goes as it is (the writer escapes it), an integer in decimal, bytes as Base64: the bytes
  // of "abc" become "YWJj".
  if (const auto* s = std::get_if<QString>(&value)) text = *s;
  else if (const auto* i = std::get_if<int>(&value)) text = QString::number(*i);
  else text = QString::fromLatin1(std::get<QByteArray>(value).toBase64());
  writer.writeTextElement(name, text);
}

}  // namespace

// No separator is added, so the namespace must already end with the one the service expects.
QString SoapAction(const QString& serviceNamespace, const QString& operation) { return serviceNamespace + operation; }

QByteArray SoapRequest(const QString& serviceNamespace, const QString& operation, const TSoapArguments& arguments) {
  QByteArray bytes;
  QXmlStreamWriter writer(&bytes);
  writer.writeStartDocument(QStringLiteral("1.0"));
  // Declared before the first element, the prefix lands on the Envelope tag.
  writer.writeNamespace(QLatin1String(kSoap12EnvelopeNamespace), QStringLiteral("soap12"));
  writer.writeStartElement(QLatin1String(kSoap12EnvelopeNamespace), QStringLiteral("Envelope"));
  writer.writeStartElement(QLatin1String(kSoap12EnvelopeNamespace), QStringLiteral("Body"));
  writer.writeStartElement(operation);
  // Must follow writeStartElement: the declaration then belongs to the operation's tag, and the
  // operation and its arguments, written without a prefix, fall into the service's namespace.
  writer.writeDefaultNamespace(serviceNamespace);
  for (const auto& [name, value] : arguments) WriteValue(writer, name, value);
  writer.writeEndElement();
  writer.writeEndElement();
  writer.writeEndElement();
  writer.writeEndDocument();
  return bytes;
}

TSoapResult ReadSoapReply(const QByteArray& reply, const QString& operation) {
  const Element root = ReadTree(reply);
  if (root.name != QStringLiteral("Envelope") || !IsEnvelopeNamespace(root.ns))
    Unreadable(QStringLiteral("it is no SOAP envelope"));
  const Element* body = root.Child(QStringLiteral("Body"));
  if (!body || !IsEnvelopeNamespace(body->ns)) Unreadable(QStringLiteral("its envelope has no body"));
  // Looked for before the response, so that a fault gives its reason instead of "no answer".
  if (const Element* fault = body->Child(QStringLiteral("Fault")); fault && IsEnvelopeNamespace(fault->ns))
    throw TSoapFault(FaultReason(*fault).toStdString());
  const Element* response = body->Child(operation + QStringLiteral("Response"));
  if (!response) Unreadable(QStringLiteral("it holds no answer to ") + operation);
  TSoapResult result;
  const Element* element = response->Child(operation + QStringLiteral("Result"));
  // A response without a result element is valid; `present` stays false and the caller decides
  // what that means.
  if (!element) return result;
  result.present = true;
  // A result without children is a plain value; otherwise its children become named fields. Of two
  // fields with the same name the first is kept, and anything nested deeper is dropped.
  if (element->children.empty()) {
    result.text = element->text;
  } else {
    for (const Element& field : element->children) result.fields.try_emplace(field.name, field.text);
  }
  return result;
}

bool SoapBoolean(const TSoapResult& result, const QString& operation) {
  const QString text = result.text.trimmed();
  // Only a plain value counts, in exactly these spellings: " true " passes after trimming, "True"
  // does not.
  if (result.present && result.fields.empty()) {
    if (text == QStringLiteral("true") || text == QStringLiteral("1")) return true;
    if (text == QStringLiteral("false") || text == QStringLiteral("0")) return false;
  }
  Unreadable(operation + QStringLiteral(" answered no Boolean"));
}

TTemplatesAdresses SoapTemplatesAdresses(const TSoapResult& result) {
  TTemplatesAdresses addresses;
  // A missing field reads as an empty string, so absent and empty fields are treated alike.
  const auto field = [&](const char* name) {
    const auto found = result.fields.find(QString::fromLatin1(name));
    return found == result.fields.end() ? QString() : found->second;
  };
  addresses.Name_ = field("Name");
  addresses.BeforeAddress = field("BeforeAddress").trimmed();
  addresses.AfterAddress = field("AfterAddress").trimmed();
  addresses.QTPAdress = field("QTPAdress").trimmed();
  addresses.Author = field("Author");
  const QString id = field("TemplateID").trimmed();
  // Without an id the record keeps its default TemplateID.
  if (!id.isEmpty()) {
    // The pattern admits at most ten digits, which always fit into a qlonglong, so the range check
    // compares the true value: "+7" gives 7, while "-1" and "2147483648" are refused.
    static const QRegularExpression digits(QStringLiteral("^\\+?[0-9]{1,10}$"));
    bool ok = digits.match(id).hasMatch();
    const qlonglong value = ok ? id.toLongLong(&ok) : 0;
    if (!ok || value > std::numeric_limits<int>::max())
      Unreadable(QStringLiteral("the TemplateID \"%1\" is no number from 0 to 2147483647").arg(id.left(40)));
    addresses.TemplateID = static_cast<int>(value);
  }
  return addresses;
}

TSoapArguments UploadTemplateArguments(const TUploadTemplate& u) {
  // The strings are the element names sent to the service, so renaming a member must not change
  // them.
  return {
      {QStringLiteral("User"), u.User},
      {QStringLiteral("Password"), u.Password},
      {QStringLiteral("BeforeJpg"), u.BeforeJpg},
      {QStringLiteral("AfterJpg"), u.AfterJpg},
      {QStringLiteral("TemplateFile"), u.TemplateFile},
      {QStringLiteral("TemplateName"), u.TemplateName},
      {QStringLiteral("FilesMD5"), u.FilesMD5},
      {QStringLiteral("Keywords"), u.Keywords},
      {QStringLiteral("Photographer"), u.Photographer},
      {QStringLiteral("PhotoLink"), u.PhotoLink},
  };
}

}  // namespace quintaro
