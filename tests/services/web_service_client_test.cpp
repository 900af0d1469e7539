/*
 * Drives the SOAP client against a local web service, comparing what is sent with golden files and
 * what comes back with expected values or failure texts. The client's calls take a continuation
 * that runs later from the event loop; Await turns such a call into a returned value by running a
 * loop until the answer is there. Failures of these calls arrive as text in the result, while the
 * blocking functions for worker threads throw. SetupFor trusts no extra certificate, so a test
 * that wants https to succeed adds the test certificate itself.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "core_application.h"
#include "fake_web_service.h"
#include "platform/atomic_file.h"
#include "services/web/register_soap_blocking.h"
#include "services/web/register_soap_client.h"
#include "services/web/soap_envelope.h"
#include "services/web/web_service_setup.h"
#include "update_fixture.h"

namespace quintaro {
namespace {

using namespace testing_support;
using Delivery = WebAnswer::Delivery;

TWebServiceSetup SetupFor(const FakeWebService& service) {
  TWebServiceSetup setup;
  setup.serviceNamespace = kTestNamespace;
  setup.endpoint = WebServiceEndpoint(service.BaseAddress());
  // The stalled reply case below expects "1.5 s" in its failure text, so the two change together.
  setup.limits.timeout = std::chrono::milliseconds(1500);
  return setup;
}

// Waits on this thread's event loop for the continuation of `start`.
template <class T, class Start>
TWebResult<T> Await(Start start) {
  CoreApplication();
  std::optional<TWebResult<T>> result;
  QEventLoop loop;
  // Hands `start` the continuation to pass on to the client: it keeps the answer and ends the
  // loop.
  start([&](TWebResult<T> answer) {
    result = std::move(answer);
    loop.quit();
  });
  // More than ten times the client's own timeout of 1.5 s: a continuation that never comes fails
  // the test instead of hanging it.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  guard.start(20'000);
  // An answer that came inside `start` has already called quit(), which does nothing before
  // exec(); entering the loop then would wait out the full 20 s.
  if (!result) loop.exec();
  if (!result) throw std::runtime_error("no continuation");
  return std::move(*result);
}

// A template of 1080 bytes holding every byte value.
QByteArray TemplateBytes() {
  QByteArray bytes(1080, '\0');
  // 1080 is 4 * 256 + 56: the values 0 to 255 four times, then 0 to 55. The zero bytes would
  // expose code that treats the template as a C string.
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 256);
  return bytes;
}

TUploadTemplate SampleUpload() {
  TUploadTemplate upload;
  upload.User = "anna@example.org";
  // The characters &, < and > must be escaped in XML, so the golden request also covers escaping.
  upload.Password = "s3cret&<pass>";
  // The length is counted by hand: 2 bytes, then " before" with 7, makes 9. The space also ends
  // the hex escape, which would otherwise swallow the "be".
  upload.BeforeJpg = QByteArray("\xff\xd8 before", 9);
  upload.AfterJpg = QByteArray("\xff\xd8 after", 8);
  upload.TemplateFile = TemplateBytes();
  upload.TemplateName = QString::fromUtf8("Warm tones");
  upload.FilesMD5 = "0123456789ABCDEF0123456789ABCDEF";
  upload.Keywords = "lomo, warm";
  upload.Photographer = QString::fromUtf8("Zoë K");
  upload.PhotoLink = "https://example.org/zoe";
  return upload;
}

class WebServiceClient : public testing::Test {
 protected:
  // Qt's event loop and network classes need an application object, so it must exist before a test
  // makes a client.
  void SetUp() override { CoreApplication(); }
};
using WebServiceWaitingCalls = WebServiceClient;

// The comparison is byte for byte: a line end or an indent changed by an editor in a golden file
// makes the tests fail.
QByteArray Golden(const char* name) {
  const std::string bytes = ReadWholeFile(std::filesystem::path(QUINTARO_TESTDATA_DIR) / "soap" / name);
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

TEST(SoapEnvelope, RequestsMatchTheirGoldenFiles) {
  EXPECT_EQ(SoapRequest(kTestNamespace, "UploadTemplate", UploadTemplateArguments(SampleUpload())),
            Golden("upload_template_request.xml"));
  EXPECT_EQ(SoapRequest(kTestNamespace, "TemplatesAddresses", {{"TemplateNo", 3}}),
            Golden("templates_addresses_request.xml"));
  // The whole template is in the message, base64-encoded.
  EXPECT_TRUE(Golden("upload_template_request.xml").contains("<TemplateFile>" + TemplateBytes().toBase64() + "</TemplateFile>"));
}

TEST_F(WebServiceClient, PostsSoap12WithTheOperationsActionToTheEndpoint) {
  FakeWebService service;
  service.AnswerOperation("TemplatesAddresses", SoapResultReply("TemplatesAddresses", "<Name>n</Name>"));
  TRegisterSoapClient client(SetupFor(service));
  // Asks for template 3, the number in the golden request that the body is compared with below.
  ASSERT_TRUE(Await<TTemplatesAdresses>([&](auto done) { client.TemplatesAddresses(3, done); }).ok());
  const std::vector<WebRequest> requests = service.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/Register.asmx");
  // SOAP 1.2 carries the action as a parameter of the content type; the separate SOAPAction header
  // belongs to SOAP 1.1.
  EXPECT_EQ(requests[0].headers.at("content-type"),
            "application/soap+xml; charset=utf-8; action=\"http://tarvolt.test/TemplatesAddresses\"");
  EXPECT_EQ(requests[0].body, Golden("templates_addresses_request.xml"));
}

// One reply and its outcome: either a value to compare with, or a piece of the failure text.
struct ReplyCase {
  const char* what;
  WebAnswer answer;
  std::optional<TTemplatesAdresses> expected;  // none: a failure
  const char* failure = "";                    // a part of its text
};

TEST_F(WebServiceClient, ReadsTemplateAddressesFromEveryKindOfReply) {
  const QByteArray full =
      "<Name>Warm</Name><BeforeAddress>http://h/b.jpg</BeforeAddress><AfterAddress>http://h/a.jpg</AfterAddress>"
      "<QTPAdress>http://h/t.qtp</QTPAdress><Author>Anna</Author><TemplateID>57</TemplateID>";
  const TTemplatesAdresses warm{"Warm", "http://h/b.jpg", "http://h/a.jpg", "http://h/t.qtp", "Anna", 57};
  // A missing element leaves its field empty and is not a failure.
  TTemplatesAdresses noAuthor = warm;
  noAuthor.Author.clear();
  const auto html = [](int status) {
    WebAnswer answer("<!doctype html><html><body>Error</body></html>", status);
    answer.contentType = "text/html";
    return answer;
  };
  // Elements are found whatever their prefix, and unknown ones are skipped. TemplateID 0 and a
  // null result both mean no such template and give an empty value. A fault is reported by its own
  // text even with status 500, while a page without a fault is reported by the status. 2^40 must
  // be refused and not cut to 32 bits: its low 32 bits are 0, which would read as "past the last
  // template". The size cap of 1048576 bytes holds with and without an announced length.
  const std::vector<ReplyCase> cases = {
      {"every field", SoapResultReply("TemplatesAddresses", full), warm},
      {"no Author", SoapResultReply("TemplatesAddresses", QByteArray(full).replace("<Author>Anna</Author>", "")), noAuthor},
      {"other prefixes and extra elements",
       QByteArray("<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Header><x/></e:Header><e:Body>"
       "<t:TemplatesAddressesResponse xmlns:t=\"http://tarvolt.test/\"><t:TemplatesAddressesResult>"
       "<t:Extra>1</t:Extra><t:Name>Warm</t:Name><t:BeforeAddress>http://h/b.jpg</t:BeforeAddress>"
       "<t:AfterAddress>http://h/a.jpg</t:AfterAddress><t:QTPAdress>http://h/t.qtp</t:QTPAdress>"
       "<t:Author>Anna</t:Author><t:TemplateID>57</t:TemplateID></t:TemplatesAddressesResult>"
       "</t:TemplatesAddressesResponse><e:More/></e:Body></e:Envelope>"),
       warm},
      {"past the last template", SoapResultReply("TemplatesAddresses", "<TemplateID>0</TemplateID>"),
       TTemplatesAdresses{}},
      {"a null result", SoapReply("<TemplatesAddressesResponse xmlns=\"http://tarvolt.test/\"/>"),
       TTemplatesAdresses{}},
      {"a fault", WebAnswer(SoapFault("Server is busy"), 500), std::nullopt, "Server is busy"},
      {"HTTP 500 page", html(500), std::nullopt, "HTTP 500"},
      {"HTTP 404 page", html(404), std::nullopt, "HTTP 404"},
      {"an HTML page with 200", html(200), std::nullopt, "unreadable reply"},
      {"no response element", SoapReply("<Other xmlns=\"http://tarvolt.test/\"/>"), std::nullopt, "no answer"},
      {"a DTD",
       SoapResultReply("TemplatesAddresses", "<Name>&a;</Name>")
           .replace("encoding=\"utf-8\"?>", "encoding=\"utf-8\"?><!DOCTYPE soap:Envelope [<!ENTITY a \"aaaa\">]>"),
       std::nullopt, "document type"},
      {"TemplateID x", SoapResultReply("TemplatesAddresses", "<Name>n</Name><TemplateID>x</TemplateID>"), std::nullopt,
       "TemplateID"},
      {"TemplateID 2^40", SoapResultReply("TemplatesAddresses", "<Name>n</Name><TemplateID>1099511627776</TemplateID>"),
       std::nullopt, "TemplateID"},
      {"a negative TemplateID", SoapResultReply("TemplatesAddresses", "<Name>n</Name><TemplateID>-5</TemplateID>"),
       std::nullopt, "TemplateID"},
      {"10 MB", WebAnswer(QByteArray(10 << 20, 'x')), std::nullopt, "larger than 1048576 bytes"},
      {"10 MB without a length", WebAnswer(QByteArray(10 << 20, 'x'), 200, Delivery::NoLength), std::nullopt,
       "larger than 1048576 bytes"},
      {"a stalled reply", WebAnswer(SoapResultReply("TemplatesAddresses", full), 200, Delivery::Stall), std::nullopt,
       "no answer within 1.5 s"},
  };
  FakeWebService service;
  // One client makes all the calls in turn, so a failed, oversized or stalled reply must not spoil
  // the call after it.
  TRegisterSoapClient client(SetupFor(service));
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.what);
    service.AnswerOperation("TemplatesAddresses", c.answer);
    const TWebResult<TTemplatesAdresses> result =
        Await<TTemplatesAdresses>([&](auto done) { client.TemplatesAddresses(1, done); });
    if (c.expected) {
      ASSERT_TRUE(result.ok()) << result.error.toStdString();
      EXPECT_EQ(*result.value, *c.expected);
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.failure))) << result.error.toStdString();
    }
  }
}

TEST_F(WebServiceClient, TemplateExistsReadsABooleanAndRefusesAnythingElse) {
  FakeWebService service;
  TRegisterSoapClient client(SetupFor(service));
  const auto exists = [&](const QByteArray& text) {
    service.AnswerOperation("TemplateExists", SoapResultReply("TemplateExists", text));
    return Await<bool>([&](auto done) { client.TemplateExists("ABC", done); });
  };
  // Compared with an optional holding the expected answer, because a plain truth test on the
  // optional would just show that there is a value.
  EXPECT_EQ(exists("true").value, std::optional<bool>(true));
  EXPECT_EQ(exists("false").value, std::optional<bool>(false));
  EXPECT_FALSE(exists("maybe").ok());
  EXPECT_TRUE(service.Requests().back().body.contains("<MD5>ABC</MD5>"));
}

TEST_F(WebServiceClient, NotConfiguredAnswersLaterWithoutSending) {
  // A default setup has no endpoint, which is what "not configured" means here.
  TRegisterSoapClient client(TWebServiceSetup{});
  // `inside` stays true until TemplateExists has returned. A continuation that finds it false came
  // from the event loop, so a caller can rely on the same order whether or not a service is
  // configured.
  bool inside = true, answered = false;
  const auto result = Await<bool>([&](auto done) {
    // `done` is captured by value, as the outer lambda and its parameter are gone by the time the
    // continuation runs.
    client.TemplateExists("ABC", [&, done](TWebResult<bool> r) {
      answered = true;
      EXPECT_FALSE(inside);  // never inside the call
      done(std::move(r));
    });
    inside = false;
  });
  EXPECT_TRUE(answered);
  EXPECT_EQ(result.error.toStdString(), kWebServiceNotConfiguredMessage);
}

TEST_F(WebServiceClient, UploadTemplateGoesOnlyOverCheckedHttps) {
  // Plain http: refused before anything is sent.
  FakeWebService plain;
  // SetupFor gives an http endpoint here, which other operations in these tests use freely. The
  // refusal belongs to UploadTemplate, whose message holds a password.
  TRegisterSoapClient overHttp(SetupFor(plain));
  const auto refused = Await<QString>([&](auto done) { overHttp.UploadTemplate(SampleUpload(), done); });
  EXPECT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error.contains("https"));
  EXPECT_TRUE(plain.Requests().empty());

  FakeWebService secure(&TestHostCertificate());
  secure.AnswerOperation("UploadTemplate", SoapResultReply("UploadTemplate", "OK"));
  // A certificate nobody vouches for: refused by the TLS checks.
  TRegisterSoapClient untrusted(SetupFor(secure));
  const auto unchecked = Await<QString>([&](auto done) { untrusted.UploadTemplate(SampleUpload(), done); });
  EXPECT_FALSE(unchecked.ok());
  // The handshake fails before the message is sent, so the service has no request to record.
  EXPECT_TRUE(secure.Requests().empty());

  TWebServiceSetup trusting = SetupFor(secure);
  // The added CA is the one difference from the refused call above, and the upload goes through.
  trusting.tls.addCaCertificate(TestHostCertificate().certificate);
  TRegisterSoapClient trusted(trusting);
  const auto sent = Await<QString>([&](auto done) { trusted.UploadTemplate(SampleUpload(), done); });
  EXPECT_EQ(sent.value, std::optional<QString>("OK"));
  ASSERT_EQ(secure.Requests().size(), 1u);
  EXPECT_EQ(secure.Requests()[0].body, Golden("upload_template_request.xml"));
}

TEST_F(WebServiceClient, ThePasswordNeverShowsInAFailure) {
  FakeWebService secure(&TestHostCertificate());
  TWebServiceSetup setup = SetupFor(secure);
  setup.tls.addCaCertificate(TestHostCertificate().certificate);
  TRegisterSoapClient client(setup);
  const TUploadTemplate upload = SampleUpload();
  // The service repeats the password in its fault, escaped for XML. Reading the fault turns it
  // back into the plain form, so that is the form the client has to take out.
  secure.AnswerOperation("UploadTemplate", WebAnswer(SoapFault("Wrong password s3cret&amp;&lt;pass&gt; for anna"), 500));
  const auto fault = Await<QString>([&](auto done) { client.UploadTemplate(upload, done); });
  ASSERT_FALSE(fault.ok());
  EXPECT_FALSE(fault.error.contains(upload.Password)) << fault.error.toStdString();
  // The rest of the service's message must survive, as the user needs it to see what went wrong.
  EXPECT_TRUE(fault.error.contains("Wrong password")) << fault.error.toStdString();
}

TEST_F(WebServiceClient, DownloadsOnlyWebAddressesUnderTheirCap) {
  FakeWebService host;
  host.AnswerPath("/t/Warm.qtp", WebAnswer(TemplateBytes()));
  // 70 << 10 is 71680 bytes, above the cap of 64 << 10, which is 65536.
  host.AnswerPath("/t/big.qtp", WebAnswer(QByteArray(70 << 10, 'q')));
  TRegisterSoapClient client(SetupFor(host));
  const auto get = [&](const QString& address, qint64 cap) {
    return Await<QByteArray>([&](auto done) { client.Download(address, cap, done); });
  };
  EXPECT_EQ(get(host.Address("t/Warm.qtp"), 64 << 10).value, std::optional<QByteArray>(TemplateBytes()));
  EXPECT_TRUE(get(host.Address("t/big.qtp"), 64 << 10).error.contains("larger than 65536 bytes"));
  EXPECT_TRUE(get(host.Address("t/none.qtp"), 64 << 10).error.contains("HTTP 404"));
  // Refused by the address alone: foreign schemes, an empty text, and http without a host.
  for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)", "", "http://"}) {
    SCOPED_TRACE(address);
    EXPECT_TRUE(get(QString::fromUtf8(address), 64 << 10).error.contains("not a web address"));
  }
  // Three requests: the file, the big file and the 404. The refused addresses added none.
  EXPECT_EQ(host.Requests().size(), 3u);
}

TEST_F(WebServiceClient, RedirectsNeverLeadFromHttpsToPlainHttp) {
  FakeWebService plain;
  plain.AnswerPath("/t/Warm.qtp", WebAnswer(TemplateBytes()));
  FakeWebService secure(&TestHostCertificate());
  const auto redirect = [](const QString& to) {
    WebAnswer answer({}, 302);
    answer.location = to.toUtf8();
    return answer;
  };
  // "/down" leads to plain http and must be refused; "/same" stays on https and is followed, so
  // redirects as such do work.
  secure.AnswerPath("/down", redirect(plain.Address("t/Warm.qtp")));
  secure.AnswerPath("/same", redirect(secure.Address("t/Warm.qtp")));
  secure.AnswerPath("/t/Warm.qtp", WebAnswer(TemplateBytes()));
  secure.AnswerOperation("UploadTemplate", redirect(plain.Address("Register.asmx")));
  TWebServiceSetup setup = SetupFor(secure);
  // With the certificate trusted, the failures below come from the redirects and not from TLS.
  setup.tls.addCaCertificate(TestHostCertificate().certificate);
  TRegisterSoapClient client(setup);
  const auto get = [&](const QString& address) {
    return Await<QByteArray>([&](auto done) { client.Download(address, 64 << 10, done); });
  };
  EXPECT_EQ(get(secure.Address("same")).value, std::optional<QByteArray>(TemplateBytes()));
  EXPECT_FALSE(get(secure.Address("down")).ok());
  const auto upload = Await<QString>([&](auto done) { client.UploadTemplate(SampleUpload(), done); });
  EXPECT_FALSE(upload.ok());
  // The plain service would have answered the download, so a client that followed the redirect
  // would have succeeded and left a request here.
  EXPECT_TRUE(plain.Requests().empty());
}

TEST_F(WebServiceClient, DestroyingTheClientDropsItsContinuations) {
  FakeWebService service;
  // The stalled reply keeps the call open, so the client is destroyed in the middle of it after
  // 200 ms, well before the 1.5 s timeout.
  service.AnswerOperation("TemplateExists", WebAnswer(SoapResultReply("TemplateExists", "true"), 200, Delivery::Stall));
  bool called = false;
  {
    TRegisterSoapClient client(SetupFor(service));
    client.TemplateExists("A", [&](TWebResult<bool>) { called = true; });
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // Runs the event loop once more, so that a continuation still queued would get its chance to
  // run. Without this the test could pass just because nothing was delivered.
  QEventLoop loop;
  QTimer::singleShot(100, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_FALSE(called);
}

TEST_F(WebServiceWaitingCalls, RunOnWorkerThreadsOnly) {
  CoreApplication();
  FakeWebService service;
  const TWebServiceSetup setup = SetupFor(service);
  // This is the thread of the application object. Waiting here would hold up its event loop, so
  // the blocking call refuses with a logic_error.
  EXPECT_THROW(FetchNewestTemplateID(setup), std::logic_error);

  service.AnswerOperation("TemplatesAddresses", SoapResultReply("TemplatesAddresses", "<Name>n</Name><TemplateID>57</TemplateID>"));
  service.AnswerOperation("UploadErrorLog", SoapResultReply("UploadErrorLog", "thanks"));
  std::optional<int> newest;
  std::string failure;
  // An exception that leaves a thread's function ends the whole process, so its text is carried
  // out in `failure`. The join makes it and `newest` ready to read here.
  std::thread worker([&] {
    try {
      newest = FetchNewestTemplateID(setup);
      SendErrorLog(setup, "line 1\r\nline 2\r\n");
    } catch (const std::exception& error) {
      failure = error.what();
    }
  });
  worker.join();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(newest, std::optional<int>(57));
  ASSERT_EQ(service.Requests().size(), 2u);
  // Base64 keeps the log's line ends: an XML parser would turn a plain "\r\n" into "\n".
  EXPECT_TRUE(service.Requests()[1].body.contains("<ErrorLog>" + QByteArray("line 1\r\nline 2\r\n").toBase64() + "</ErrorLog>"));

  // No template at all: none newer; an unreachable service throws.
  service.AnswerOperation("TemplatesAddresses", SoapResultReply("TemplatesAddresses", "<TemplateID>0</TemplateID>"));
  TWebServiceSetup nowhere = setup;
  // Port 1 on the local machine normally has no listener, so the connection is refused.
  nowhere.endpoint = WebServiceEndpoint("http://127.0.0.1:1/");
  std::thread second([&] {
    // `newest` still holds 57 from the first thread, so the empty value expected below shows that
    // this call set it anew.
    newest = FetchNewestTemplateID(setup);
    try {
      FetchNewestTemplateID(nowhere);
      // Reached only if the call returns; in place of the error text it makes the check below
      // fail.
      failure = "no failure";
    } catch (const TWebServiceError& error) {
      failure = error.what();
    }
  });
  second.join();
  EXPECT_EQ(newest, std::nullopt);
  EXPECT_NE(failure, "no failure");
  EXPECT_FALSE(failure.empty());
}

TEST(WebServiceSetup, EndpointsAreWebAddressesEndingInTheServicePath) {
  EXPECT_EQ(WebServiceEndpoint("https://templates.example.org").toString(), "https://templates.example.org/Register.asmx");
  // Blanks around the address are dropped and its own path is kept: "/ws/" becomes
  // "/ws/Register.asmx". The address above has no closing slash and gets one.
  EXPECT_EQ(WebServiceEndpoint(" http://h:8080/ws/ ").toString(), "http://h:8080/ws/Register.asmx");
  // A refused address gives an invalid URL, not an exception. Besides other schemes and a missing
  // host, an address that carries a user name and password is refused.
  for (const char* refused : {"", "file:///tmp/", "ftp://h/", "https://", "https://user:pw@h/", "not an address"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(WebServiceEndpoint(refused).isValid());
  }
}

}  // namespace
}  // namespace quintaro
