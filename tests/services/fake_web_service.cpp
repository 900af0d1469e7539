/*
 * Picks a canned answer for each request, first by its SOAP operation, then by its path, and
 * builds the XML replies that tests put into those answers. The tables and the request log are
 * shared with the server's thread and are touched only under the mutex.
 */
#include "fake_web_service.h"

namespace quintaro::testing_support {

FakeWebService::FakeWebService(const HostCertificate* certificate)
    : server_(certificate, [this](QTcpSocket* socket, const WebRequest& request) { Respond(socket, request); }) {}

void FakeWebService::AnswerOperation(const QString& operation, WebAnswer answer) {
  std::lock_guard guard(lock_);
  // A second answer for the same operation replaces the first, so a test can change the reply
  // between two calls.
  operations_.insert_or_assign(operation, std::move(answer));
}

void FakeWebService::AnswerPath(const QByteArray& path, WebAnswer answer) {
  std::lock_guard guard(lock_);
  paths_.insert_or_assign(path, std::move(answer));
}

std::vector<WebRequest> FakeWebService::Requests() const {
  std::lock_guard guard(lock_);
  return requests_;
}

void FakeWebService::Respond(QTcpSocket* socket, const WebRequest& request) {
  WebAnswer answer("<html><body>not here</body></html>", 404);
  answer.contentType = "text/html";
  {
    std::lock_guard guard(lock_);
    requests_.push_back(request);
    const QString operation = request.Operation(namespace_);
    // A request whose operation comes back empty is matched by its path alone.
    if (const auto found = operations_.find(operation); !operation.isEmpty() && found != operations_.end())
      answer = found->second;
    else if (const auto path = paths_.find(request.path); path != paths_.end())
      answer = path->second;
  }
  WriteAnswer(socket, answer.status, answer.contentType, answer.location, answer.body, answer.delivery);
}

QByteArray SoapReply(const QByteArray& inner) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
         "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>" +
         inner + "</soap:Body></soap:Envelope>";
}

QByteArray SoapResultReply(const QString& operation, const QByteArray& result) {
  const QByteArray op = operation.toUtf8();
  // For "GetList" the elements are GetListResponse and, inside it, GetListResult, both in the test
  // namespace. The result goes in unescaped, so it must already be well-formed XML.
  return SoapReply("<" + op + "Response xmlns=\"" + kTestNamespace.toUtf8() + "\"><" + op + "Result>" + result + "</" +
                   op + "Result></" + op + "Response>");
}

QByteArray SoapFault(const QByteArray& reason) {
  return SoapReply(
      "<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
      "<soap:Reason><soap:Text xml:lang=\"en\">" +
      reason + "</soap:Text></soap:Reason></soap:Fault>");
}

}  // namespace quintaro::testing_support
