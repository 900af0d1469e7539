// The shared templates' preview against a template service on 127.0.0.1: every way a step
// can fail is told on the information line, and the preview stays as it was.

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <vector>

#include "../services/fake_web_service.h"
#include "fake_template_service.h"
#include "dialogs/template_discovery_window.h"
#include "picture_bytes.h"
#include "qt_application.h"
#include "services/settings/qv_settings.h"
#include "services/web/register_soap_client.h"
#include "services/web/web_service_setup.h"

namespace quintaro {
namespace {

using namespace testing_support;
using Delivery = WebAnswer::Delivery;

// Each case sets up one way of failing, sends the preview through the whole path by a click, and
// reads the outcome from the captured message. The server lives through all the cases, while the
// client, settings and preview are built anew in each, so no state of a failed step reaches the
// next.
TEST(ServedDiscovery, EveryFailureOfTheServiceIsToldAndTheWindowStaysHidden) {
  Application();
  TempHome home;
  QWidget main;
  main.resize(1200, 800);
  FakeWebService web;
  const QByteArray addresses = "<Name>Warm</Name><BeforeAddress>" + web.Address("b.jpg").toUtf8() +
                               "</BeforeAddress><AfterAddress>" + web.Address("a.jpg").toUtf8() +
                               "</AfterAddress><QTPAdress>" + web.Address("t.qtp").toUtf8() +
                               "</QTPAdress><Author>Anna</Author><TemplateID>57</TemplateID>";
  // Both pictures are good in every case, which leaves only the reply with the addresses and the
  // template file as causes of a failure.
  web.AnswerPath("/b.jpg", WebAnswer(JpegBytes(30, 20, 40), 200));
  web.AnswerPath("/a.jpg", WebAnswer(JpegBytes(30, 20, 200), 200));
  WebAnswer page("<!doctype html><html><body>Error</body></html>", 500);
  page.contentType = "text/html";
  // The same page with status 200 gets past a check of the status, so the failure must come from
  // reading the body.
  WebAnswer pageWith200 = page;
  pageWith200.status = 200;

  struct Case {
    const char* what;
    WebAnswer addressesAnswer;
    WebAnswer templateAnswer;
    const char* failure;  // a part of the told text
  };
  const WebAnswer found = SoapResultReply("TemplatesAddresses", addresses);
  const WebAnswer record(RecordBytes(), 200);
  // Five cases spoil the reply with the addresses and the last spoils only the template file. The
  // oversized body has 2 << 20 = 2097152 bytes, twice the limit named in the told text. The
  // stalled case carries a correct body, so nothing but its delivery can fail it.
  const std::vector<Case> cases = {
      {"HTTP 500", page, record, "HTTP 500"},
      {"a fault", WebAnswer(SoapFault("Server is busy"), 500), record, "Server is busy"},
      {"a malformed reply", pageWith200, record, "unreadable reply"},
      {"an oversized reply", WebAnswer(QByteArray(2 << 20, 'x')), record, "larger than 1048576 bytes"},
      {"the time-out", WebAnswer(found.body, 200, Delivery::Stall), record, "no answer within 1.5 s"},
      {"a download that is no template", found, WebAnswer("<html>moved</html>", 200), "is no template"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    web.AnswerOperation("TemplatesAddresses", c.addressesAnswer);
    web.AnswerPath("/t.qtp", c.templateAnswer);
    TWebServiceSetup setup;
    setup.serviceNamespace = kTestNamespace;
    setup.endpoint = WebServiceEndpoint(web.BaseAddress());
    // Short enough to keep the stalled case quick, and told to the user as 1.5 s.
    setup.limits.timeout = std::chrono::milliseconds(1500);
    auto client = std::make_shared<TRegisterSoapClient>(setup);
    TQVSettings settings;
    std::vector<QString> shown;
    TDiscoveryEnvironment environment;
    environment.service = client;
    environment.downloads = client;
    environment.configured = true;
    environment.limits = setup.limits;
    environment.settings = &settings;
    environment.workFolder = home.path();
    environment.importTemplate = [](const std::filesystem::path& file) { return file.stem().string(); };
    // The callback writes to a local by reference. That local and the settings are declared before
    // the preview, so they outlive it.
    environment.showInformation = [&](const QString& text) { shown.push_back(text); };
    TTemplateDiscoveryPreview preview(std::move(environment), &main);
    preview.DiscoverButtonClick(0);
    // The click returns while the requests are still under way. The assertion that follows ends
    // the test if the preview is still busy, since the later checks would then look at an
    // unfinished step.
    FakeTemplateService::RunUntil([&] { return !preview.Model().Busy(); });
    ASSERT_FALSE(preview.Model().Busy());
    // The main window is never shown, so isVisible() would be false whatever the preview did.
    // isVisibleTo() tells whether it would show along with its parent.
    EXPECT_FALSE(preview.isVisibleTo(&main));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].startsWith("The shared template could not be shown: ")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QString::fromUtf8(c.failure))) << shown[0].toStdString();
  }
}

}  // namespace
}  // namespace quintaro
