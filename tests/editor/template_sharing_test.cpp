/*
 * Follows the sharing of a template from the check for an earlier upload, through the question to
 * the user and the making of the before and after pictures, to the upload and the message shown.
 * Sharing can go on after ShareTemplate returns, so tests let the event loop run until Busy turns
 * false. The surroundings are callbacks that read and fill the fixture's members. The service is a
 * fake in the same process or, in one test, the SOAP client talking to a local HTTPS server.
 */
#include <gtest/gtest.h>

#include "../filmroll/fake_template_service.h"
#include "../filmroll/picture_bytes.h"
#include "../services/fake_web_service.h"
#include "editor/templates/template_sharing.h"
#include "engine/lomo_processor.h"
#include "platform/log.h"
#include "qt_application.h"
#include "services/files/file_operations.h"
#include "services/export/quintaro_io.h"
#include "services/web/register_soap_client.h"
#include "services/web/web_service_setup.h"

namespace quintaro {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

class TemplateSharing : public testing::Test {
 protected:
  void SetUp() override {
    Application();
    fs::copy_file(fs::path(QUINTARO_TESTDATA_DIR) / "chelsea.jpg", picture_);
    // Fixed bytes, so that the upload test can compare the sent file whole.
    WriteFileAtomically(template_, std::string(1080, '\x02'));
    SetLogSink([this](const std::string& line) { log_.push_back(line); });
    inputs_.templateFile = template_;
    inputs_.currentImageFile = picture_;
    inputs_.zeroParams = RendererDefaultParams();
    inputs_.workingRecord = RendererDefaultParams();
    // The only difference between the two records, and so the reason why the after picture differs
    // from the before one.
    inputs_.workingRecord.Brightness = 80;
  }
  // The sink writes to log_, so it is taken out before the fixture goes.
  void TearDown() override { SetLogSink({}); }

  // Builds a fresh set of callbacks on each call. They hold this and look at the members only when
  // called, so a test can change online_ or answer_ until then. Single fields, such as service or
  // configured, can be replaced before the set is handed to a TTemplateSharing.
  TTemplateSharingCalls Calls() {
    TTemplateSharingCalls calls;
    calls.service = &service_;
    calls.configured = true;
    calls.siteHost = "templates.example.org";
    calls.isInternetConnected = [this] { return online_; };
    calls.askSendingData = [this](const fs::path& image, const TLomoProcessorParamsV2&) {
      asked_.push_back(image);
      return answer_;
    };
    calls.newEngine = [this] {
      ++engines_;
      return std::make_unique<TLomoProcessor>();
    };
    calls.showInformation = [this](const QString& text) { shown_.push_back(text); };
    // Counts on as 1 and off as -1, so a call left without its counterpart shows as a sum other
    // than 0.
    calls.setWaitCursor = [this](bool on) { cursor_ += on ? 1 : -1; };
    calls.busyChanged = [this](bool busy) { busyChanges_.push_back(busy); };
    // The brackets show which part of a message went through translation and which was added as it
    // is.
    calls.translate = [](const QString& text) { return "[" + text + "]"; };
    // The before and after pictures are written here, where the upload test reads them back.
    calls.programDataFolder = folder_.path();
    return calls;
  }

  void ShareAndWait(TTemplateSharing& sharing) {
    sharing.ShareTemplate(inputs_);
    // The share needs a running event loop to finish. Busy is checked once more after it, so a
    // share that did not end fails here.
    FakeTemplateService::RunUntil([&] { return !sharing.Busy(); });
    EXPECT_FALSE(sharing.Busy());
    EXPECT_EQ(cursor_, 0);  // the wait cursor is off again on every path
  }

  TempFolder folder_;
  fs::path picture_ = folder_ / "cat.jpg";
  fs::path template_ = folder_ / "Warm tones";
  FakeTemplateService service_;
  TShareTemplateInputs inputs_;
  bool online_ = true;
  TTemplateSendingData answer_;
  std::vector<fs::path> asked_;
  std::vector<QString> shown_;
  std::vector<std::string> log_;
  std::vector<bool> busyChanges_;
  int engines_ = 0;
  int cursor_ = 0;
};

TEST_F(TemplateSharing, UploadsTheTemplateWithItsBeforeAndAfterPictures) {
  answer_.AllowTemplateSend = true;
  answer_.User = "anna@example.org";
  answer_.Password = "pw";
  answer_.FileName = QString::fromStdString(picture_.string());
  answer_.Keywords = "lomo, warm";
  answer_.Photographer = "Anna";
  answer_.PhotoLink = "https://anna.example";
  TTemplateSharing sharing(Calls());
  ShareAndWait(sharing);

  const QString md5 = TFileOperations::MD5(template_);
  EXPECT_EQ(service_.askedMD5s, std::vector<QString>{md5});
  EXPECT_EQ(asked_, std::vector<fs::path>{picture_});
  ASSERT_EQ(service_.uploads.size(), 1u);
  const TUploadTemplate& upload = service_.uploads[0];
  EXPECT_EQ(upload.User, "anna@example.org");
  EXPECT_EQ(upload.Password, "pw");
  EXPECT_EQ(upload.TemplateFile, QByteArray(1080, '\x02'));
  EXPECT_EQ(upload.TemplateName, "Warm tones");
  EXPECT_EQ(upload.FilesMD5, md5);
  EXPECT_EQ(upload.Keywords, "lomo, warm");
  EXPECT_EQ(upload.Photographer, "Anna");
  EXPECT_EQ(upload.PhotoLink, "https://anna.example");
  // Both pictures 600 pixels high, from one new engine; the after picture has the edit.
  const Bitmap before = LoadImageFile(folder_ / "before.jpg");
  const Bitmap after = LoadImageFile(folder_ / "after.jpg");
  EXPECT_EQ(before.Height(), 600);
  EXPECT_EQ(after.Height(), 600);
  EXPECT_NE(before, after);
  EXPECT_EQ(upload.BeforeJpg.size(), static_cast<qsizetype>(fs::file_size(folder_ / "before.jpg")));
  EXPECT_EQ(engines_, 1);
  EXPECT_EQ(shown_, std::vector<QString>{"[Template has been uploaded.]"});
  // Busy is announced once at the start and once at the end, with no change in between.
  EXPECT_EQ(busyChanges_, (std::vector<bool>{true, false}));
}

TEST_F(TemplateSharing, EachAnswerOfTheServiceEndsTheShareItsOwnWay) {
  struct Case {
    const char* what;
    // Runs after the reset at the top of the loop, so a case changes one thing about an allowed
    // send of an existing picture.
    std::function<void()> arrange;
    std::vector<QString> shown;
    std::size_t uploads;
    bool logged;
  };
  const std::vector<Case> cases = {
      {"shared before", [&] { service_.templateExists = true; },
       {"[That template has already been uploaded to] templates.example.org [by you or other user.]"}, 0, false},
      {"the dialog cancelled", [&] { answer_.AllowTemplateSend = false; }, {}, 0, false},
      {"another reply", [&] { service_.uploadReply = "Wrong password"; }, {"[Wrong password]"}, 1, false},
      {"the check fails", [&] { service_.failure = "the web service answered HTTP 500"; },
       {"[The template could not be shared:] the web service answered HTTP 500"}, 0, true},
      {"the upload after Send fails", [&] { service_.uploadFailure = "the web service did not answer in 30 s"; },
       {"[The template could not be shared:] the web service did not answer in 30 s"}, 1, true},
      {"the picture is missing", [&] { answer_.FileName = "/nowhere/1.jpg"; },
       {"[The template could not be shared:] "}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    service_ = FakeTemplateService();
    answer_ = {};
    answer_.AllowTemplateSend = true;
    answer_.FileName = QString::fromStdString(picture_.string());
    shown_.clear();
    log_.clear();
    c.arrange();
    TTemplateSharing sharing(Calls());
    ShareAndWait(sharing);
    // A failure's own words follow the translated start.
    ASSERT_EQ(shown_.size(), c.shown.size());
    for (std::size_t i = 0; i < shown_.size(); ++i) EXPECT_TRUE(shown_[i].startsWith(c.shown[i])) << shown_[i].toStdString();
    EXPECT_EQ(service_.uploads.size(), c.uploads);
    // Failures are logged; a cancelled dialog, an earlier upload and a reply such as a wrong
    // password are ordinary ends and leave the log empty.
    EXPECT_EQ(!log_.empty(), c.logged);
  }
}

// Against a template service on 127.0.0.1 over checked HTTPS: a refused or unanswered
// upload after Send is told, and the password never shows.
TEST_F(TemplateSharing, AFailedUploadToTheServiceIsToldWithoutThePassword) {
  using Delivery = WebAnswer::Delivery;
  // Static, so the certificate is made once; the servers, which take its address, and the clients'
  // trusted authorities use the same one.
  static const HostCertificate host = MakeHostCertificate();
  answer_.AllowTemplateSend = true;
  answer_.FileName = QString::fromStdString(picture_.string());
  answer_.User = "anna@example.org";
  answer_.Password = "s3cret";
  struct Case {
    const char* what;
    WebAnswer upload;
    // Text the message has to contain. In the refused case the service's fault repeats the
    // password, so the message has to keep the reason and drop that word.
    const char* told;
  };
  const Case cases[] = {
      {"refused", WebAnswer(SoapFault("Wrong password s3cret for anna"), 500), "Wrong password"},
      {"HTTP 500", WebAnswer("<html>down</html>", 500), "HTTP 500"},
      {"no answer", WebAnswer(SoapResultReply("UploadTemplate", "OK"), 200, Delivery::Stall), "no answer within 1.5 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeWebService secure(&host);
    secure.AnswerOperation("TemplateExists", SoapResultReply("TemplateExists", "false"));
    secure.AnswerOperation("UploadTemplate", c.upload);
    TWebServiceSetup setup;
    setup.serviceNamespace = kTestNamespace;
    setup.endpoint = WebServiceEndpoint(secure.BaseAddress());
    // The stalled case ends through this limit, and the 1500 ms come back in the message as 1.5 s.
    setup.limits.timeout = std::chrono::milliseconds(1500);
    // The server's certificate is made by the test and unknown to the system; without this the TLS
    // check would refuse the connection before an operation is sent.
    setup.tls.addCaCertificate(host.certificate);
    TRegisterSoapClient client(setup);
    shown_.clear();
    TTemplateSharingCalls calls = Calls();
    calls.service = &client;
    TTemplateSharing sharing(std::move(calls));
    ShareAndWait(sharing);
    ASSERT_EQ(secure.Requests().size(), 2u);  // the check, then the upload
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_TRUE(shown_[0].startsWith("[The template could not be shared:] ")) << shown_[0].toStdString();
    EXPECT_TRUE(shown_[0].contains(c.told)) << shown_[0].toStdString();
    EXPECT_FALSE(shown_[0].contains("s3cret")) << shown_[0].toStdString();
  }
}

TEST_F(TemplateSharing, NothingHappensOfflineAndTheUnconfiguredServiceIsNamed) {
  online_ = false;
  TTemplateSharing offline(Calls());
  offline.ShareTemplate(inputs_);
  // No event loop is run here: a share that does not start has to leave Busy false at once.
  EXPECT_FALSE(offline.Busy());
  EXPECT_TRUE(service_.askedMD5s.empty());
  EXPECT_TRUE(shown_.empty());

  online_ = true;
  TTemplateSharingCalls calls = Calls();
  calls.configured = false;
  TTemplateSharing unconfigured(std::move(calls));
  unconfigured.ShareTemplate(inputs_);
  EXPECT_EQ(shown_, std::vector<QString>{"[The template service is not configured.]"});
  EXPECT_TRUE(service_.askedMD5s.empty());
}

TEST_F(TemplateSharing, ASecondShareWhileOneRunsDoesNothing) {
  answer_.AllowTemplateSend = false;
  TTemplateSharing sharing(Calls());
  sharing.ShareTemplate(inputs_);
  // Comes before the event loop has run again, so the first share is still busy.
  sharing.ShareTemplate(inputs_);
  FakeTemplateService::RunUntil([&] { return !sharing.Busy(); });
  EXPECT_EQ(service_.askedMD5s.size(), 1u);
  EXPECT_EQ(asked_.size(), 1u);
}

TEST_F(TemplateSharing, AMissingTemplateFileIsLoggedAndNothingIsAsked) {
  inputs_.templateFile = folder_ / "no such template";
  TTemplateSharing sharing(Calls());
  ShareAndWait(sharing);
  EXPECT_TRUE(service_.askedMD5s.empty());
  EXPECT_EQ(log_.size(), 1u);

  // A file far larger than a template is refused before anything is asked or read whole.
  WriteFileAtomically(template_, std::string(TWebLimits{}.templateCap + 1, '\x02'));
  // The file is now one byte over the cap for templates. The same sharing object is used again, so
  // it must have become free after the first failure.
  inputs_.templateFile = template_;
  log_.clear();
  ShareAndWait(sharing);
  EXPECT_TRUE(service_.askedMD5s.empty());
  EXPECT_TRUE(asked_.empty());
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("larger than"), std::string::npos) << log_[0];
}

}  // namespace
}  // namespace quintaro
