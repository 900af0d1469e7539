// The metadata controller over a fake reader, with a recording view and with its own
// widgets on an offscreen window: an opening clears the views at once and the tags fill
// them when they arrive; a later opening overtakes an earlier one; the exposure line keeps
// to the window's bottom right.

#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <QTableWidget>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "editor/metadata/metadata_controller.h"
#include "editor/metadata/metadata_display_widget.h"
#include "editor/metadata/metadata_panel_widget.h"
#include "platform/ui_dispatcher.h"
#include "qt_application.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct RecordingView : TMetadataView {
  void ShowModel() override { ++models; }
  void ShowTags(const QString& overlay, const QString& summary) override { tags.push_back({overlay, summary}); }
  void ShowInformation(const QString& text) override { information.push_back(text); }
  int models = 0;
  std::vector<std::pair<QString, QString>> tags;
  std::vector<QString> information;
};

struct QueuedUi {
  QueuedUi() { InstallDispatcher(ui); }
  ~QueuedUi() { InstallDispatcher(nullptr); }
  std::shared_ptr<QueuedDispatcher> ui = std::make_shared<QueuedDispatcher>();
};

// Tags by file name; a name not listed cannot be read.
MetadataReader::ReadFunction FakeRead(std::map<std::string, TMetadataMap> files) {
  return [files = std::move(files)](const fs::path& picture) {
    const auto found = files.find(picture.filename().string());
    if (found == files.end()) throw std::runtime_error("no tags");
    return found->second;
  };
}

TMetadataMap Exposure(const QString& iso) {
  TMetadataMap tags;
  tags.Add(QStringLiteral("ISO"), iso);
  tags.Add(QStringLiteral("Aperture"), QStringLiteral("5.6"));
  return tags;
}

TEST(MetadataController, AnOpeningClearsTheViewsAtOnceAndTheLastOpeningsTagsFillThem) {
  QueuedUi queued;
  RecordingView view;
  std::vector<MetadataWrite> writes;
  TMetadataController metadata(view, FakeRead({{"a.jpg", Exposure("100")}, {"b.jpg", Exposure("400")}}), [] {},
                               [&](const MetadataWrite& write) { writes.push_back(write); });
  metadata.ShowPicture("/p/a.jpg");
  metadata.ShowPicture("/p/b.jpg");
  ASSERT_EQ(view.models, 2);
  ASSERT_EQ(view.tags.size(), 2u);
  EXPECT_TRUE(view.tags[1].first.isEmpty());
  EXPECT_TRUE(view.tags[1].second.isEmpty());

  ASSERT_TRUE(queued.ui->PumpUntil([&] { return view.tags.size() >= 3; }, 5s));
  queued.ui->PumpUntil([] { return false; }, 100ms);
  // a's tags, if read at all, were overtaken by b's.
  ASSERT_EQ(view.tags.size(), 3u);
  EXPECT_EQ(view.tags.back().second, metadata.Model().SummaryText());
  EXPECT_TRUE(view.tags.back().second.startsWith(QStringLiteral("ISO 400")));
  EXPECT_TRUE(view.tags.back().first.contains(QStringLiteral("400")));
  EXPECT_TRUE(writes.empty());
  EXPECT_TRUE(view.information.empty());
}

TEST(MetadataController, TheWidgetsShowTheTagsAndTheExposureLineFollowsTheWindow) {
  testing_support::Application();
  QueuedUi queued;
  QWidget window;
  window.resize(900, 600);
  auto* overlay = new QLabel(&window);
  auto* shadow = new QLabel(&window);
  auto* content = new QWidget(&window);
  content->resize(262, 400);
  std::vector<QString> information;
  TranslationDictionary dictionary(QStringLiteral("Quintaro"));
  // The controller outlives its display, as in the window: the display stops its reads when it goes.
  std::unique_ptr<TMetadataController> metadata;
  TMetadataDisplay display(window, overlay, shadow, [&](const QString& text) { information.push_back(text); });
  metadata = std::make_unique<TMetadataController>(display, FakeRead({{"a.jpg", Exposure("200")}}), [] {},
                                                   [](const MetadataWrite&) {});
  display.Attach(*metadata, content, dictionary);
  window.show();

  metadata->ShowPicture("/p/a.jpg");
  ASSERT_TRUE(queued.ui->PumpUntil([&] { return !display.Summary()->text().isEmpty(); }, 5s));
  EXPECT_TRUE(display.Summary()->text().startsWith(QStringLiteral("ISO 200")));
  EXPECT_EQ(overlay->text(), metadata->Model().OverlayText());
  EXPECT_EQ(shadow->text(), overlay->text());
  ASSERT_NE(display.Panel(), nullptr);
  EXPECT_GE(display.Panel()->Grid()->rowCount(), 2);

  EXPECT_EQ(display.Summary()->geometry(), QRect(900 - 420 - 8, 600 - 22, 420, 18));
  window.resize(1000, 700);
  EXPECT_EQ(display.Summary()->geometry(), QRect(1000 - 420 - 8, 700 - 22, 420, 18));

  // A picture whose tags cannot be read leaves the exposure line empty.
  metadata->ShowPicture("/p/broken.jpg");
  EXPECT_TRUE(display.Summary()->text().isEmpty());
  queued.ui->PumpUntil([] { return false; }, 200ms);
  EXPECT_TRUE(display.Summary()->text().isEmpty());
}

}  // namespace
}  // namespace quintaro
