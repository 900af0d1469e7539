#pragma once
// What the editor asks of the maker's template service, as the callers see it: the shape of
// its answers, the one error type of every call, and the two interfaces the sharing and
// discovery features are written against (the network client implements both; tests put
// fakes in their place).
//
// Every call is asynchronous: it returns at once and its continuation runs later, on the
// thread that made the call, exactly once; never inside the call itself.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace quintaro {

// A call that did not give an answer: transport, HTTP status, a fault of the service (its
// reason) or a reply that cannot be read. The text never holds the password of a call.
class TWebServiceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The answer of a call, or why there is none.
template <class T>
struct TWebResult {
  std::optional<T> value;
  QString error;  // set exactly when there is no value

  bool ok() const { return value.has_value(); }
  static TWebResult Success(T v) { return {std::move(v), {}}; }
  static TWebResult Failure(QString why) { return {std::nullopt, std::move(why)}; }
};

template <class T>
using TWebCallback = std::function<void(TWebResult<T>)>;

// One shared template at a position of the service's list. Missing strings read as empty;
// an empty Name_ means there is no template at that position.
struct TTemplatesAdresses {
  QString Name_;  // "Name" in the message
  QString BeforeAddress;
  QString AfterAddress;
  QString QTPAdress;
  QString Author;
  int TemplateID = 0;  // higher is newer

  bool operator==(const TTemplatesAdresses&) const = default;
};

// The arguments of UploadTemplate, in the order they are sent.
struct TUploadTemplate {
  QString User;
  QString Password;
  QByteArray BeforeJpg;
  QByteArray AfterJpg;
  QByteArray TemplateFile;
  QString TemplateName;
  QString FilesMD5;
  QString Keywords;
  QString Photographer;
  QString PhotoLink;
};

// Limits of every call and download.
struct TWebLimits {
  std::chrono::milliseconds timeout{30'000};  // the whole call, from sending to the last byte
  qint64 replyCap = qint64{1} << 20;          // a reply of the service
  qint64 pictureCap = qint64{20} << 20;       // a before or after picture
  qint64 templateCap = qint64{64} << 10;      // a template file
};

// The service's operations (the interface "RegisterSoap").
class TRegisterSoap {
 public:
  virtual ~TRegisterSoap() = default;
  // "OK" when the service took the template, else a message for the user. Sent only over
  // https with the certificate and host checked.
  virtual void UploadTemplate(const TUploadTemplate& upload, TWebCallback<QString> done) = 0;
  // The whole log file; the answer is not used.
  virtual void UploadErrorLog(const QByteArray& errorLog, TWebCallback<QString> done) = 0;
  // Whether a template with that MD5 digest was shared before.
  virtual void TemplateExists(const QString& md5, TWebCallback<bool> done) = 0;
  // The template at `templateNo` (1 = newest).
  virtual void TemplatesAddresses(int templateNo, TWebCallback<TTemplatesAdresses> done) = 0;
};

// Downloads of the files the service names (pictures, template files).
class TWebDownloads {
 public:
  virtual ~TWebDownloads() = default;
  // The whole file at `address`, at most `cap` bytes; only http and https addresses.
  virtual void Download(const QString& address, qint64 cap, TWebCallback<QByteArray> done) = 0;
};

}  // namespace quintaro
