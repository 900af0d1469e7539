/*
 * Sends SOAP calls and plain downloads and hands each result to a continuation. The SOAP methods
 * build an envelope and go through Call, Download makes its own request, and both meet in Start,
 * which enforces the size cap and the time limit and gathers the outcome in a shared TTransfer.
 * Later then delivers that transfer from the event loop; for SOAP calls Answer turns it into a
 * value or an error text. The set running_ and the flag alive_ let the destructor stop transfers
 * and queued reports, so the client's thread must run an event loop.
 */
#include "services/web/register_soap_client.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <exception>
#include <utility>

#include "platform/log.h"
#include "services/web/soap_envelope.h"

namespace quintaro {

namespace {

const QString kHttps = QStringLiteral("https");

bool IsWebScheme(const QString& scheme) { return scheme == QStringLiteral("http") || scheme == kHttps; }

// An address for messages: never longer than a line.
QString Shown(const QString& address) { return address.size() > 120 ? address.left(120) + "..." : address; }

// The empty password is left out because replacing an empty string would insert the asterisks
// between all characters of the text.
QString Redacted(QString text, const QString& password) {
  if (!password.isEmpty()) text.replace(password, QStringLiteral("********"));
  return text;
}

// Failures of the network itself (no HTTP answer to read): connection, proxy, protocol.
bool IsTransportError(QNetworkReply::NetworkError error) {
  // Qt groups its error codes by hundreds: below 200 lie network and proxy errors, from 300 to 399
  // protocol errors. The others stem from an HTTP answer; ContentNotFoundError (203), for
  // instance, is no transport error, so the caller gets to report HTTP 404 instead.
  const int code = static_cast<int>(error);
  return code != 0 && (code < 200 || (code >= 300 && code < 400));
}

// Hands the continuation its result; an exception thrown by the continuation is logged, as
// it may not unwind through the network layer's signals.
template <class T>
void Report(const TWebCallback<T>& done, TWebResult<T> result) {
  try {
    done(std::move(result));
  } catch (const std::exception& error) {
    LogLine(std::string("Web service: ") + error.what());
  } catch (...) {
    LogLine("Web service: unknown failure");
  }
}

// The transfer of a SOAP call read as `operation`'s reply and converted by `convert`.
template <class T, class Convert>
void Answer(const TWebCallback<T>& done, const TRegisterSoapClient::TTransfer& transfer, const QString& operation,
            Convert convert, const QString& password = {}) {
  TWebResult<T> result;
  try {
    // A transport failure comes first: there is no complete body to read then.
    if (!transfer.failure.isEmpty()) throw TWebServiceError(transfer.failure.toStdString());
    TSoapResult reply;
    try {
      reply = ReadSoapReply(transfer.body, operation);
    } catch (const TSoapFault&) {
      // A fault often arrives with an HTTP error status, so it must pass before the status check
      // below can replace its reason with a bare number.
      throw;  // its reason, whatever the status
    } catch (const TWebServiceError&) {
      // Not an envelope (an error page): the status says more when it is not 200.
      if (transfer.status != 200)
        throw TWebServiceError("the web service answered HTTP " + std::to_string(transfer.status));
      throw;
    }
    // Even a readable envelope does not count as an answer under another status.
    if (transfer.status != 200)
      throw TWebServiceError("the web service answered HTTP " + std::to_string(transfer.status));
    // The conversion may throw as well; inside the try its error becomes a Failure like the
    // others.
    result = TWebResult<T>::Success(convert(reply));
  } catch (const std::exception& error) {
    // The service may repeat the password in its fault reason, so the text is cleaned at this one
    // point, which all errors pass.
    result = TWebResult<T>::Failure(Redacted(QString::fromStdString(error.what()), password));
  }
  // Outside the try, so that nothing the continuation does can lead to a second report for the
  // same call.
  Report(done, std::move(result));
}

// A result made of child elements is no plain string and reads as empty.
QString StringResult(const TSoapResult& reply) { return reply.fields.empty() ? reply.text : QString(); }

}  // namespace

TRegisterSoapClient::TRegisterSoapClient(TWebServiceSetup setup) : setup_(std::move(setup)) {
  manager_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

// Clearing the flag first makes reports already queued by Later do nothing.
TRegisterSoapClient::~TRegisterSoapClient() {
  *alive_ = false;
  for (QNetworkReply* reply : running_) {
    // abort() emits finished at once. Were the handler still connected, it would erase the reply
    // from running_ in the middle of this loop and queue a report.
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->abort();
    delete reply;
  }
}

void TRegisterSoapClient::Later(std::function<void()> report) {
  // The lambda holds its own share of the flag, so it can read it even when the client is gone.
  QTimer::singleShot(0, &anchor_, [alive = alive_, report = std::move(report)] {
    if (*alive) report();
  });
}

void TRegisterSoapClient::UploadTemplate(const TUploadTemplate& upload, TWebCallback<QString> done) {
  const QString operation = QStringLiteral("UploadTemplate");
  // The flag true restricts the call to https. The password is copied into the continuation
  // because Answer needs it for redaction after `upload` may have gone.
  Call(operation, SoapRequest(setup_.serviceNamespace, operation, UploadTemplateArguments(upload)), true,
       [done = std::move(done), operation, password = upload.Password](const TTransfer& transfer) {
         Answer<QString>(done, transfer, operation, StringResult, password);
       });
}

void TRegisterSoapClient::UploadErrorLog(const QByteArray& errorLog, TWebCallback<QString> done) {
  const QString operation = QStringLiteral("UploadErrorLog");
  Call(operation, SoapRequest(setup_.serviceNamespace, operation, {{QStringLiteral("ErrorLog"), errorLog}}), false,
       [done = std::move(done), operation](const TTransfer& transfer) {
         Answer<QString>(done, transfer, operation, StringResult);
       });
}

void TRegisterSoapClient::TemplateExists(const QString& md5, TWebCallback<bool> done) {
  const QString operation = QStringLiteral("TemplateExists");
  Call(operation, SoapRequest(setup_.serviceNamespace, operation, {{QStringLiteral("MD5"), md5}}), false,
       [done = std::move(done), operation](const TTransfer& transfer) {
         Answer<bool>(done, transfer, operation, [&](const TSoapResult& r) { return SoapBoolean(r, operation); });
       });
}

void TRegisterSoapClient::TemplatesAddresses(int templateNo, TWebCallback<TTemplatesAdresses> done) {
  const QString operation = QStringLiteral("TemplatesAddresses");
  Call(operation, SoapRequest(setup_.serviceNamespace, operation, {{QStringLiteral("TemplateNo"), templateNo}}), false,
       [done = std::move(done), operation](const TTransfer& transfer) {
         Answer<TTemplatesAdresses>(done, transfer, operation, [](const TSoapResult& r) {
           // No result element: a null record, so no template there.
           return r.present ? SoapTemplatesAdresses(r) : TTemplatesAdresses{};
         });
       });
}

void TRegisterSoapClient::Download(const QString& address, qint64 cap, TWebCallback<QByteArray> done) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || !IsWebScheme(url.scheme()) || url.host().isEmpty()) {
    const QString why = QStringLiteral("not a web address: \"%1\"").arg(Shown(address));
    // A refused address is reported through Later too, so the continuation does not run before
    // Download has returned.
    Later([done = std::move(done), why] { Report(done, TWebResult<QByteArray>::Failure(why)); });
    return;
  }
  QNetworkRequest request(url);
  request.setSslConfiguration(setup_.tls);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  Start(std::unique_ptr<QNetworkReply>(manager_.get(request)), cap, false,
        [done = std::move(done), shown = Shown(url.toString())](const TTransfer& transfer) {
          // The transport failure is tested before the status, since a transfer stopped for its
          // size or time may still carry status 200.
          if (!transfer.failure.isEmpty())
            return Report(done, TWebResult<QByteArray>::Failure(shown + QStringLiteral(": ") + transfer.failure));
          if (transfer.status != 200)
            return Report(done, TWebResult<QByteArray>::Failure(
                                    QStringLiteral("%1: the host answered HTTP %2").arg(shown).arg(transfer.status)));
          Report(done, TWebResult<QByteArray>::Success(transfer.body));
        });
}

void TRegisterSoapClient::Call(const QString& operation, const QByteArray& envelope, bool httpsOnly,
                               std::function<void(const TTransfer&)> finish) {
  // Refusals are decided before a request exists, so nothing reaches the network. They travel to
  // `finish` as a transfer with status 0 and the reason as its failure, the path a network failure
  // takes as well.
  QString refused;
  if (!setup_.Configured())
    refused = QString::fromUtf8(kWebServiceNotConfiguredMessage.data(),
                                static_cast<qsizetype>(kWebServiceNotConfiguredMessage.size()));
  else if (httpsOnly && setup_.endpoint.scheme() != kHttps)
    refused = operation + QStringLiteral(" was not sent: it carries a password, which goes only over https");
  if (!refused.isEmpty()) {
    Later([finish = std::move(finish), refused] { finish(TTransfer{{}, 0, refused}); });
    return;
  }
  QNetworkRequest request(setup_.endpoint);
  request.setSslConfiguration(setup_.tls);
  request.setHeader(QNetworkRequest::ContentTypeHeader,
                    QStringLiteral("application/soap+xml; charset=utf-8; action=\"%1\"")
                        .arg(SoapAction(setup_.serviceNamespace, operation)));
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  // The scheme of the endpoint was checked above; passing httpsOnly on lets Start check the
  // address that finally answered.
  Start(std::unique_ptr<QNetworkReply>(manager_.post(request, envelope)), setup_.limits.replyCap, httpsOnly,
        std::move(finish));
}

void TRegisterSoapClient::Start(std::unique_ptr<QNetworkReply> owned, qint64 cap, bool httpsOnly,
                                std::function<void(const TTransfer&)> finish) {
  // From here on the reply belongs to the client: running_ lists it until the finished handler
  // schedules its deletion or the destructor deletes it.
  QNetworkReply* reply = owned.release();
  running_.insert(reply);
  // Shared by the handlers below, which outlive this function.
  auto transfer = std::make_shared<TTransfer>();
  // The reason is set before abort(), because abort() runs the finished handler at once and that
  // handler would otherwise take Qt's own cancellation text. The first reason stays.
  const auto stop = [reply, transfer](const QString& why) {
    if (transfer->failure.isEmpty()) transfer->failure = why;
    reply->abort();
  };
  const QString tooLarge = QStringLiteral("the answer is larger than %1 bytes").arg(cap);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, &anchor_, [reply, cap, stop, tooLarge] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // A declared length over the cap ends the transfer before its body is read: with a cap of
    // 1000, a length of 1001 stops and 1000 goes on. The length may be absent, so the bytes are
    // counted as well.
    if (length.isValid() && length.toLongLong() > cap) stop(tooLarge);
  });
  QObject::connect(reply, &QNetworkReply::readyRead, &anchor_, [reply, cap, stop, transfer, tooLarge] {
    if (!transfer->failure.isEmpty()) return;
    transfer->body += reply->readAll();
    if (transfer->body.size() > cap) stop(tooLarge);
  });
  // The timer is a child of the reply and goes with it. It is started once and not restarted by
  // arriving data, so it limits the whole transfer, redirects included, not the pause between two
  // packets.
  auto* timer = new QTimer(reply);
  timer->setSingleShot(true);
  // Dividing by 1000.0 keeps fractions: a count of 2500 shows as 2.5 s.
  const auto seconds = setup_.limits.timeout.count() / 1000.0;
  QObject::connect(timer, &QTimer::timeout, &anchor_,
                   [stop, seconds] { stop(QStringLiteral("no answer within %1 s").arg(seconds)); });
  timer->start(setup_.limits.timeout);
  QObject::connect(reply, &QNetworkReply::finished, &anchor_,
                   [this, reply, cap, httpsOnly, transfer, finish = std::move(finish), tooLarge] {
                     // Taken out of the set first, so that the destructor cannot delete the reply
                     // a second time; deleteLater is needed because the reply is still emitting
                     // this signal.
                     running_.erase(reply);
                     reply->deleteLater();
                     if (transfer->failure.isEmpty()) {
                       // Takes the bytes not yet read and checks the cap again, as they did not
                       // pass the readyRead handler.
                       transfer->body += reply->readAll();
                       if (transfer->body.size() > cap) transfer->failure = tooLarge;
                     }
                     const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                     transfer->status = status.isValid() ? status.toInt() : 0;
                     // HTTP errors such as 404 are no failure here; they go on with their status
                     // for the continuation to judge. Without any status there was no HTTP answer,
                     // which does count as a failure.
                     if (transfer->failure.isEmpty() && (IsTransportError(reply->error()) || transfer->status == 0))
                       transfer->failure = reply->errorString();
                     // url() is the address after redirects, so this looks at the host that really
                     // answered, not at the one asked.
                     if (transfer->failure.isEmpty() && httpsOnly && reply->url().scheme() != kHttps)
                       transfer->failure = QStringLiteral("the answer came over plain http");
                     // A failed transfer hands on no partial body.
                     if (!transfer->failure.isEmpty()) transfer->body.clear();
                     // Not inside the network layer's signal: a continuation may open a
                     // modal dialog or free this client.
                     Later([finish, transfer] { finish(*transfer); });
                   });
}

}  // namespace quintaro
