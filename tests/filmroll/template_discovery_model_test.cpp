/*
 * Tests the model that pages through shared templates, with a fake service for both the list and
 * the downloads. A step asks for a position, fetches the files into a folder of their own and
 * reports through a callback, so the tests run events until the report arrives. Only a step that
 * succeeds replaces the shown template and its number. Download then imports the shown template
 * from the files already fetched.
 */
#include <gtest/gtest.h>

#include "fake_template_service.h"
#include "dialogs/template_discovery_model.h"
#include "picture_bytes.h"
#include "qt_application.h"
#include "services/templates/template_importer.h"
#include "services/templates/template_store.h"

namespace quintaro {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Wires the model to the fixture through callbacks that capture it. The model is declared last, so
// it is destroyed before the service and the folders it uses.
class TemplateDiscovery : public testing::Test {
 protected:
  TemplateDiscovery() {
    Application();
    fs::create_directories(templates_);
    TDiscoveryCalls calls;
    // One fake plays both parts, so a single Share call provides the list entry and the files
    // behind its addresses.
    calls.service = &service_;
    calls.downloads = &service_;
    calls.readLastTemplateId = [this] { return lastId_; };
    calls.writeLastTemplateId = [this](const QString& id) { lastId_ = id; };
    calls.workFolder = work_.path();
    calls.importTemplate = [this](const fs::path& file) { return TTemplateImporter::Import(file, templates_); };
    calls.refreshTemplateList = [this] { ++refreshes_; };
    model_ = std::make_unique<TTemplateDiscoveryModel>(std::move(calls));
  }

  // Runs a step to its end.
  TDiscoveryReport Step(void (TTemplateDiscoveryModel::*step)(TTemplateDiscoveryModel::Done)) {
    std::optional<TDiscoveryReport> report;
    (model_.get()->*step)([&](const TDiscoveryReport& r) { report = r; });
    // The step may finish later, so events are run until the callback has filled the report.
    FakeTemplateService::RunUntil([&] { return report.has_value(); });
    EXPECT_TRUE(report.has_value());
    // The expectation above does not end the test, so an empty report is replaced by a default one
    // instead of being read.
    return report.value_or(TDiscoveryReport{});
  }
  TDiscoveryReport Show() { return Step(&TTemplateDiscoveryModel::ShowTemplate); }
  TDiscoveryReport Next() { return Step(&TTemplateDiscoveryModel::Next); }
  TDiscoveryReport Prior() { return Step(&TTemplateDiscoveryModel::Prior); }

  QString ShownLabel() const { return model_->Shown() ? model_->Shown()->label : QString(); }

  TempFolder work_;
  TempFolder home_;
  fs::path templates_ = home_ / "templates";
  FakeTemplateService service_;
  QString lastId_;
  int refreshes_ = 0;
  std::unique_ptr<TTemplateDiscoveryModel> model_;
};

TEST_F(TemplateDiscovery, PagesThroughTheSharedTemplatesAndStaysAtTheEnds) {
  service_.Share("Newest", "Anna", 57, JpegBytes(30, 20, 40), JpegBytes(30, 20, 200), RecordBytes());
  service_.Share("Older", "Bob", 41, JpegBytes(24, 16, 60), JpegBytes(24, 16, 160), RecordBytes());
  EXPECT_EQ(Show().outcome, TDiscoveryOutcome::doShown);
  EXPECT_EQ(ShownLabel(), "Anna > Newest");
  EXPECT_EQ(model_->Shown()->before.Width(), 30);
  // The two pictures have levels 40 and 200. JPEG does not keep values exactly, so a limit between
  // them shows that this is the after picture.
  EXPECT_EQ(model_->Shown()->after.Row(0)[0] > 150, true);

  // Prior at 1 shows 1 again.
  EXPECT_EQ(Prior().outcome, TDiscoveryOutcome::doShown);
  EXPECT_EQ(model_->TemplateNo(), 1);
  // Prior at the first position asks the service for 1 again and not for 0.
  EXPECT_EQ(service_.askedTemplateNos.back(), 1);

  EXPECT_EQ(Next().outcome, TDiscoveryOutcome::doShown);
  EXPECT_EQ(model_->TemplateNo(), 2);
  EXPECT_EQ(ShownLabel(), "Bob > Older");
  // Next past the last: TemplateNo and the shown template stay.
  EXPECT_EQ(Next().outcome, TDiscoveryOutcome::doNoTemplate);
  // Position 3 really was asked for: the end is learnt from the service's answer, and only then
  // does the number stay at 2.
  EXPECT_EQ(service_.askedTemplateNos.back(), 3);
  EXPECT_EQ(model_->TemplateNo(), 2);
  EXPECT_EQ(ShownLabel(), "Bob > Older");
}

// The stored id only goes up. A lower number, an empty text and a text that is no number all give
// way to 57, while 41 leaves 57 in place and 57 leaves 99.
TEST_F(TemplateDiscovery, LastTemplateIdKeepsTheHighestSeen) {
  service_.Share("Newest", "Anna", 57, JpegBytes(8, 8, 1), JpegBytes(8, 8, 2), RecordBytes());
  service_.Share("Older", "Bob", 41, JpegBytes(8, 8, 1), JpegBytes(8, 8, 2), RecordBytes());
  for (const char* before : {"40", "", "x"}) {
    SCOPED_TRACE(before);
    lastId_ = before;
    Show();
    EXPECT_EQ(lastId_, "57");
    Next();
    EXPECT_EQ(lastId_, "57");  // an older one leaves it
    // Goes back to position 1, so that Show meets template 57 again in the next round.
    Prior();
  }
  lastId_ = "99";
  Show();
  EXPECT_EQ(lastId_, "99");
}

// Spoils a different part of the second template in each round. Every time Next must fail with a
// message and leave the first one shown, with its number, label and files.
TEST_F(TemplateDiscovery, AFailedDownloadOrCheckKeepsTheShownTemplateAndItsLabel) {
  service_.Share("Good", "Anna", 57, JpegBytes(8, 8, 1), JpegBytes(8, 8, 2), RecordBytes());
  ASSERT_EQ(Show().outcome, TDiscoveryOutcome::doShown);
  const fs::path goodFolder = model_->Shown()->folder->path();

  struct Case {
    const char* what;
    std::function<void(TTemplatesAdresses&)> spoil;
  };
  // A good record in these tests has 1080 bytes, so both the 1,000 bytes and the empty file are
  // refused for their length.
  const std::vector<Case> cases = {
      {"the after picture is missing", [&](TTemplatesAdresses& t) { service_.files.erase(t.AfterAddress); }},
      {"the after picture is cut short",
       [&](TTemplatesAdresses& t) { service_.files[t.AfterAddress] = JpegBytes(64, 64, 9).left(200); }},
      {"the template file holds 1,000 bytes", [&](TTemplatesAdresses& t) { service_.files[t.QTPAdress] = QByteArray(1000, 'x'); }},
      {"the template file is empty", [&](TTemplatesAdresses& t) { service_.files[t.QTPAdress] = {}; }},
      {"the template file is an address of the disk", [&](TTemplatesAdresses& t) {
         // The assignment inside the index does two things: it gives the template the disk address
         // and registers that same address as one the fake refuses.
         service_.failingAddresses[t.QTPAdress = "file:///etc/passwd"] = "not a web address";
       }},
      {"the name is empty after reduction", [&](TTemplatesAdresses& t) { t.Name_ = "/.."; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the spoilt entry of the round before, so the new one lands at index 1, which is
    // position 2, the one Next asks for.
    service_.templates.resize(1);
    service_.Share("Spoilt", "Eve", 58, JpegBytes(8, 8, 3), JpegBytes(8, 8, 4), RecordBytes());
    c.spoil(service_.templates[1]);
    const TDiscoveryReport report = Next();
    EXPECT_EQ(report.outcome, TDiscoveryOutcome::doFailed);
    EXPECT_FALSE(report.message.isEmpty());
    EXPECT_EQ(model_->TemplateNo(), 1);
    EXPECT_EQ(ShownLabel(), "Anna > Good");
    // The folder of the shown template must outlast the failed step, as a later import reads from
    // it.
    EXPECT_TRUE(fs::exists(goodFolder / "After.jpg"));
  }
  // The spoilt downloads left no folders behind: only the shown template's.
  EXPECT_EQ(std::distance(fs::directory_iterator(work_.path()), fs::directory_iterator()), 1);
}

// A shared name becomes a file name, so its path parts are removed: "../../escape" is saved as
// "escape.qtp" directly in the template's folder, which itself lies directly in the work folder.
TEST_F(TemplateDiscovery, DownloadedFilesStayInsideTheirOwnFolder) {
  service_.Share("../../escape", "Anna", 57, JpegBytes(8, 8, 1), JpegBytes(8, 8, 2), RecordBytes());
  ASSERT_EQ(Show().outcome, TDiscoveryOutcome::doShown);
  const TDiscoveredTemplate& shown = *model_->Shown();
  EXPECT_EQ(shown.templateFile.parent_path(), shown.folder->path());
  EXPECT_EQ(shown.templateFile.filename(), "escape.qtp");
  EXPECT_EQ(shown.folder->path().parent_path(), work_.path());
}

TEST_F(TemplateDiscovery, DownloadImportsTheShownTemplateEvenAfterTheListMoved) {
  service_.Share("Warm", "Anna", 57, JpegBytes(8, 8, 1), JpegBytes(8, 8, 2), RecordBytes('\x01'));
  ASSERT_EQ(Show().outcome, TDiscoveryOutcome::doShown);
  // Someone shares meanwhile: position 1 is another template now.
  service_.templates.insert(service_.templates.begin(), TTemplatesAdresses{"Cold", "x", "x", "x", "Bob", 58});
  // The count must be the same after the import, which shows that Download did not ask for
  // position 1 again and so could not pick up "Cold".
  const std::size_t asked = service_.askedTemplateNos.size();
  EXPECT_EQ(model_->Download().outcome, TDiscoveryOutcome::doImported);
  EXPECT_EQ(service_.askedTemplateNos.size(), asked);
  EXPECT_EQ(refreshes_, 1);
  EXPECT_EQ(TTemplateStore(templates_).List(), std::vector<std::string>{"Warm"});
  // The fill byte 1 tells this record from a zeroed one. The imported file bears the bare template
  // name, without the .qtp ending.
  EXPECT_EQ(ReadWholeFile(templates_ / "Warm"), std::string(1080, '\x01'));
}

// While the first step waits for its files, a second one is turned away at once through its own
// callback, so its report can be read without running events. It is not queued either: the service
// was asked only once.
TEST_F(TemplateDiscovery, AStepWhileAnotherRunsIsIgnored) {
  service_.Share("Warm", "Anna", 57, JpegBytes(8, 8, 1), JpegBytes(8, 8, 2), RecordBytes());
  std::optional<TDiscoveryReport> first, second;
  model_->ShowTemplate([&](const TDiscoveryReport& r) { first = r; });
  EXPECT_TRUE(model_->Busy());
  model_->Next([&](const TDiscoveryReport& r) { second = r; });
  EXPECT_EQ(second->outcome, TDiscoveryOutcome::doIgnored);
  EXPECT_EQ(model_->Download().outcome, TDiscoveryOutcome::doIgnored);
  FakeTemplateService::RunUntil([&] { return first.has_value(); });
  EXPECT_EQ(first->outcome, TDiscoveryOutcome::doShown);
  EXPECT_FALSE(model_->Busy());
  EXPECT_EQ(service_.askedTemplateNos, std::vector<int>{1});
}

// The service's message reaches the report unchanged, and as nothing was shown before, nothing is
// shown afterwards.
TEST_F(TemplateDiscovery, ServiceFailuresReachTheCaller) {
  service_.failure = "the web service answered HTTP 500";
  const TDiscoveryReport report = Show();
  EXPECT_EQ(report.outcome, TDiscoveryOutcome::doFailed);
  EXPECT_EQ(report.message, "the web service answered HTTP 500");
  EXPECT_FALSE(model_->Shown().has_value());
}

}  // namespace
}  // namespace quintaro
