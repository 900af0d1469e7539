#pragma once
// The network client of the template service and of the downloads it names: our own SOAP
// envelopes posted with Qt Network. Asynchronous: a call returns at once and its
// continuation runs on the client's thread (the UI thread in the program) when the reply
// has arrived, failed, grown past its cap or run out of time; a new request for every
// call, no retry, no disk cache, redirects never to a less safe scheme. UploadTemplate
// carries a password: it is sent only to an https endpoint, with Qt's certificate and host
// checks, and the password never appears in an error text.
//
// Destroying the client aborts the calls still running; their continuations do not run.

#include <QNetworkAccessManager>
#include <QObject>

#include <functional>
#include <memory>
#include <set>

#include "services/web/web_service.h"
#include "services/web/web_service_setup.h"

class QNetworkReply;

namespace quintaro {

class TRegisterSoapClient : public TRegisterSoap, public TWebDownloads {
 public:
  explicit TRegisterSoapClient(TWebServiceSetup setup);
  ~TRegisterSoapClient() override;
  TRegisterSoapClient(const TRegisterSoapClient&) = delete;
  TRegisterSoapClient& operator=(const TRegisterSoapClient&) = delete;

  const TWebServiceSetup& Setup() const { return setup_; }

  void UploadTemplate(const TUploadTemplate& upload, TWebCallback<QString> done) override;
  void UploadErrorLog(const QByteArray& errorLog, TWebCallback<QString> done) override;
  void TemplateExists(const QString& md5, TWebCallback<bool> done) override;
  void TemplatesAddresses(int templateNo, TWebCallback<TTemplatesAdresses> done) override;
  void Download(const QString& address, qint64 cap, TWebCallback<QByteArray> done) override;

  // What a finished transfer gave: the bytes, the HTTP status (0 without one) and the
  // transport failure (empty when the transfer itself went through).
  struct TTransfer {
    QByteArray body;
    int status = 0;
    QString failure;
  };

 private:
  // Posts the envelope of `operation` to the endpoint; `finish` gets the transfer.
  void Call(const QString& operation, const QByteArray& envelope, bool httpsOnly,
            std::function<void(const TTransfer&)> finish);
  void Start(std::unique_ptr<QNetworkReply> reply, qint64 cap, bool httpsOnly,
             std::function<void(const TTransfer&)> finish);
  // Runs `report` later on this thread (a call never answers inside itself).
  void Later(std::function<void()> report);

  TWebServiceSetup setup_;
  QNetworkAccessManager manager_;
  QObject anchor_;  // the owner of timers and queued reports; goes with the client
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::set<QNetworkReply*> running_;
};

}  // namespace quintaro
