#pragma once
// The template service in memory for the sharing and discovery tests: a list of shared
// templates (1 = newest), files by address, and the calls it received. Answers come later
// on the event loop, as the network client's do; a test runs the loop until they are in.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

#include "services/web/web_service.h"

namespace quintaro::testing_support {

class FakeTemplateService : public TRegisterSoap, public TWebDownloads {
 public:
  std::vector<TTemplatesAdresses> templates;        // position 1 first
  std::map<QString, QByteArray> files;              // by address
  std::map<QString, QString> failingAddresses;      // address -> why
  QString failure;                                  // set: every SOAP call fails so
  bool templateExists = false;
  QString uploadReply = "OK";
  QString uploadFailure;  // set: the upload alone fails so

  std::vector<int> askedTemplateNos;
  std::vector<QString> askedMD5s;
  std::vector<TUploadTemplate> uploads;
  std::vector<QString> downloaded;

  void UploadTemplate(const TUploadTemplate& upload, TWebCallback<QString> done) override {
    uploads.push_back(upload);
    if (!uploadFailure.isEmpty()) {
      Later([done = std::move(done), why = uploadFailure] { done(TWebResult<QString>::Failure(why)); });
      return;
    }
    Answer<QString>(std::move(done), uploadReply);
  }
  void UploadErrorLog(const QByteArray&, TWebCallback<QString> done) override { Answer<QString>(std::move(done), ""); }
  void TemplateExists(const QString& md5, TWebCallback<bool> done) override {
    askedMD5s.push_back(md5);
    Answer<bool>(std::move(done), templateExists);
  }
  void TemplatesAddresses(int templateNo, TWebCallback<TTemplatesAdresses> done) override {
    askedTemplateNos.push_back(templateNo);
    TTemplatesAdresses found;
    if (templateNo >= 1 && templateNo <= static_cast<int>(templates.size()))
      found = templates[static_cast<std::size_t>(templateNo - 1)];
    Answer<TTemplatesAdresses>(std::move(done), found);
  }
  void Download(const QString& address, qint64 cap, TWebCallback<QByteArray> done) override {
    downloaded.push_back(address);
    TWebResult<QByteArray> result;
    if (const auto why = failingAddresses.find(address); why != failingAddresses.end())
      result = TWebResult<QByteArray>::Failure(why->second);
    else if (const auto file = files.find(address); file == files.end())
      result = TWebResult<QByteArray>::Failure(address + ": HTTP 404");
    else if (file->second.size() > cap)
      result = TWebResult<QByteArray>::Failure(address + ": too large");
    else
      result = TWebResult<QByteArray>::Success(file->second);
    Later([done = std::move(done), result] { done(result); });
  }

  // Adds a shared template whose files are at "http://h/<name>/...".
  void Share(const QString& name, const QString& author, int id, const QByteArray& before, const QByteArray& after,
             const QByteArray& record) {
    const QString base = "http://h/" + QString::number(id) + "/";
    templates.push_back({name, base + "Before.jpg", base + "After.jpg", base + "t.qtp", author, id});
    files[base + "Before.jpg"] = before;
    files[base + "After.jpg"] = after;
    files[base + "t.qtp"] = record;
  }

  // Runs the event loop until `done()` holds (at most 10 s).
  static void RunUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (done()) loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    if (!done()) loop.exec();
  }

 private:
  template <class T>
  void Answer(TWebCallback<T> done, T value) {
    const TWebResult<T> result = failure.isEmpty() ? TWebResult<T>::Success(std::move(value))
                                                   : TWebResult<T>::Failure(failure);
    Later([done = std::move(done), result] { done(result); });
  }
  static void Later(std::function<void()> call) { QTimer::singleShot(0, QCoreApplication::instance(), std::move(call)); }
};

}  // namespace quintaro::testing_support
