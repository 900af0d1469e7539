/*
 * Turns the asynchronous calls of TRegisterSoapClient into calls that wait. Wait makes a client
 * for one call, spins a local event loop until the continuation has stored its result, then
 * returns the value or throws the error text as TWebServiceError.
 */
#include "services/web/register_soap_blocking.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <stdexcept>

#include "services/web/register_soap_client.h"

namespace quintaro {

namespace {

// Runs `start` on a client of this thread and waits until its continuation has run.
template <class T, class Start>
T Wait(const TWebServiceSetup& setup, Start start) {
  const QCoreApplication* application = QCoreApplication::instance();
  if (!application || QThread::currentThread() == application->thread())
    throw std::logic_error("a web-service call that waits runs only on a worker thread");
  TWebResult<T> result = TWebResult<T>::Failure(QStringLiteral("no answer"));
  QEventLoop loop;
  {
    // The client lives only in this block, so it is gone before the result is returned or thrown.
    TRegisterSoapClient client(setup);
    bool answered = false;
    start(client, [&](TWebResult<T> answer) {
      result = std::move(answer);
      answered = true;
      loop.quit();
    });
    // quit() has no effect on a loop that is not running yet, so an answer already given must skip
    // exec(), which would otherwise wait forever.
    if (!answered) loop.exec();
  }
  if (!result.ok()) throw TWebServiceError(result.error.toStdString());
  return std::move(*result.value);
}

}  // namespace

std::optional<int> FetchNewestTemplateID(const TWebServiceSetup& setup) {
  const TTemplatesAdresses newest = Wait<TTemplatesAdresses>(setup, [](TRegisterSoapClient& client, auto done) {
    client.TemplatesAddresses(1, std::move(done));
  });
  // A reply without a result element becomes a default record, whose empty name means that there
  // is no template.
  if (newest.Name_.isEmpty()) return std::nullopt;
  return newest.TemplateID;
}

void SendErrorLog(const TWebServiceSetup& setup, const QByteArray& errorLog) {
  Wait<QString>(setup, [&](TRegisterSoapClient& client, auto done) { client.UploadErrorLog(errorLog, std::move(done)); });
}

}  // namespace quintaro
