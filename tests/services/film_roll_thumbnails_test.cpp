#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fake_tool.h"
#include "platform/atomic_file.h"
#include "platform/bitmap.h"
#include "platform/image_file.h"
#include "platform/ui_dispatcher.h"
#include "raw_fixtures.h"
#include "services/file_operations.h"
#include "services/film_roll_thumbnails.h"
#include "services/qv_settings.h"
#include "services/thumbnail_loader.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::FakeTool;
using testing_support::TempHome;

// A picture of one flat colour (blue, green, red), so a thumbnail tells where it came from.
void WriteFlat(const fs::path& file, int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      picture.Row(y)[3 * x] = b;
      picture.Row(y)[3 * x + 1] = g;
      picture.Row(y)[3 * x + 2] = r;
    }
  SaveImageFile(picture, file);
}

bool IsRed(const Bitmap& b) {
  const std::uint8_t* p = b.Row(b.Height() / 2) + 3 * (b.Width() / 2);
  return p[2] > 200 && p[0] < 60 && p[1] < 60;
}
bool IsBlue(const Bitmap& b) {
  const std::uint8_t* p = b.Row(b.Height() / 2) + 3 * (b.Width() / 2);
  return p[0] > 200 && p[1] < 60 && p[2] < 60;
}

// A home whose dcraw is a fake answering with a red JPEG as the embedded preview, and a
// folder of pictures.
struct ThumbnailFolder {
  TempHome home;
  FakeTool dcraw{home.path(), "dcraw"};
  fs::path photos = home.path() / "photos";
  ThumbnailFolder() {
    fs::create_directories(photos);
    TQVSettings settings;
    settings.WriteTextSetting(TextSettingId::DcrawPath, QString::fromStdString(dcraw.program().string()));
    settings.WriteTextSetting(TextSettingId::DcrawOriginalPath, "/no/such/dcraw_o");
    WriteFlat(home.path() / "preview.jpg", 640, 480, 0, 0, 255);
    dcraw.SetOutput(ReadWholeFile(home.path() / "preview.jpg"));
  }
  TThumbnailMaker Maker() const { return ProgramThumbnailMaker(); }
};

TEST(FilmRollThumbnails, EachPictureComesFromItsSource) {
  ThumbnailFolder f;
  const TThumbnailMaker maker = f.Maker();
  const fs::path raw = f.photos / "a.nef";
  WriteFileAtomically(raw, "raw bytes");

  // A RAW never opened: the camera's preview, extracted into a private folder that goes.
  EXPECT_EQ(TThumbnailMaker::SourceOf(raw), TThumbnailSource::tsEmbeddedPreview);
  const Bitmap preview = maker.Make(raw);
  EXPECT_EQ(preview.Width(), 150);
  EXPECT_EQ(preview.Height(), 113);
  EXPECT_TRUE(IsRed(preview));
  EXPECT_EQ(f.dcraw.Calls().size(), 1u);
  EXPECT_TRUE(fs::is_empty(TFileOperations::GetTemp()));
  EXPECT_FALSE(fs::exists(f.photos / "Quintaro"));  // looking creates no sidecar folder

  // Opened before: its working JPEG, without dcraw.
  fs::create_directories(f.photos / "Quintaro");
  WriteFlat(f.photos / "Quintaro" / "a.nef.jpg", 300, 600, 255, 0, 0);
  EXPECT_EQ(TThumbnailMaker::SourceOf(raw), TThumbnailSource::tsWorkingJpeg);
  const Bitmap working = maker.Make(raw);
  EXPECT_EQ(working.Width(), 75);
  EXPECT_EQ(working.Height(), 150);
  EXPECT_TRUE(IsBlue(working));
  EXPECT_EQ(f.dcraw.Calls().size(), 1u);

  // A PNG is its own source; a small one keeps its size; a 1 x 20000 strip stays one wide.
  WriteFlat(f.photos / "p.png", 400, 200, 255, 0, 0);
  EXPECT_EQ(TThumbnailMaker::SourceOf(f.photos / "p.png"), TThumbnailSource::tsPicture);
  const Bitmap png = maker.Make(f.photos / "p.png");
  EXPECT_EQ(png.Width(), 150);
  EXPECT_EQ(png.Height(), 75);
  EXPECT_TRUE(IsBlue(png));
  WriteFlat(f.photos / "small.png", 40, 30, 255, 0, 0);
  EXPECT_EQ(maker.Make(f.photos / "small.png").Width(), 40);
  WriteFlat(f.photos / "tall.png", 1, 20000, 255, 0, 0);
  const Bitmap tall = maker.Make(f.photos / "tall.png");
  EXPECT_EQ(tall.Width(), 1);
  EXPECT_EQ(tall.Height(), 150);
}

TEST(FilmRollThumbnails, ARawWithoutOrWithABrokenPreviewAndAnUnreadableFileFail) {
  ThumbnailFolder f;
  const TThumbnailMaker maker = f.Maker();
  const fs::path raw = f.photos / "b.nef";
  WriteFileAtomically(raw, "raw bytes");
  // A preview cut in half, then none at all: the RAW file itself cannot be read either.
  const std::string jpeg = ReadWholeFile(f.home.path() / "preview.jpg");
  f.dcraw.SetOutput(jpeg.substr(0, jpeg.size() / 2));
  EXPECT_THROW(maker.Make(raw), ImageError);
  f.dcraw.SetOutput("");
  f.dcraw.SetExitCode(1);
  EXPECT_THROW(maker.Make(raw), ImageError);
  EXPECT_TRUE(fs::is_empty(TFileOperations::GetTemp()));
  WriteFileAtomically(f.photos / "broken.jpg", "not a picture");
  EXPECT_THROW(maker.Make(f.photos / "broken.jpg"), ImageError);
  EXPECT_THROW(maker.Make(f.photos / "removed.jpg"), ImageError);
}

// The loader's workers with a maker of the test's own, over the queued dispatcher.
struct LoaderTest : testing::Test {
  std::shared_ptr<QueuedDispatcher> dispatcher = std::make_shared<QueuedDispatcher>();
  LoaderTest() { InstallDispatcher(dispatcher); }
  ~LoaderTest() override { InstallDispatcher(nullptr); }
  struct Delivered {
    std::uint64_t generation;
    int index;
    int width;
  };
  std::vector<Delivered> delivered;
  TThumbnailLoader::Delivery Record() {
    return [this](std::uint64_t generation, int index, Bitmap thumbnail) {
      delivered.push_back({generation, index, thumbnail.Width()});
    };
  }
};

TEST_F(LoaderTest, AFailedSourceGivesAnEmptyThumbnailAndTheOthersLoad) {
  TThumbnailLoader loader(
      [](const fs::path& file) {
        if (file == "bad") throw ImageError("unreadable");
        return Bitmap(static_cast<int>(file.string().size()), 1);
      },
      Record(), 2);
  loader.Load(1, {{0, "a"}, {1, "bad"}, {2, "ccc"}});
  ASSERT_TRUE(dispatcher->PumpUntil([&] { return delivered.size() == 3; }));
  std::map<int, int> widths;
  for (const Delivered& d : delivered) widths[d.index] = d.width;
  EXPECT_EQ(widths, (std::map<int, int>{{0, 1}, {1, 0}, {2, 3}}));
}

TEST_F(LoaderTest, ANewListDropsTheWaitingRequestsOfTheOldOne) {
  std::mutex gate;
  gate.lock();  // holds the one worker in its first picture
  std::atomic<int> started{0};
  TThumbnailLoader loader(
      [&](const fs::path&) {
        if (started++ == 0) std::lock_guard<std::mutex> wait(gate);
        return Bitmap(1, 1);
      },
      Record(), 1);
  loader.Load(1, {{0, "a"}, {1, "b"}, {2, "c"}});
  while (started == 0) std::this_thread::yield();
  loader.Load(2, {{5, "x"}, {6, "y"}});
  EXPECT_EQ(loader.Waiting(), 2);
  gate.unlock();
  ASSERT_TRUE(dispatcher->PumpUntil([&] { return delivered.size() == 3; }));
  // The picture in progress still arrives (the model drops it by its generation).
  EXPECT_EQ(delivered[0].generation, 1u);
  EXPECT_EQ(delivered[1].index, 5);
  EXPECT_EQ(delivered[2].index, 6);
}

TEST_F(LoaderTest, StopAndJoinOnTheUiThreadEndsWorkersWaitingToDeliver) {
  std::atomic<int> made{0};
  auto loader = std::make_unique<TThumbnailLoader>(
      [&](const fs::path&) {
        ++made;
        return Bitmap(1, 1);
      },
      Record(), 3);
  std::vector<TThumbnailRequest> many;
  for (int i = 0; i < 200; ++i) many.push_back({i, "p"});
  loader->Load(1, many);
  while (made < 3) std::this_thread::yield();
  // Workers now wait in their delivery, which only this thread can run.
  loader->StopAndJoin();
  const std::size_t after = delivered.size();
  loader->Load(1, {{0, "again"}});
  dispatcher->ProcessQueuedCalls();
  EXPECT_EQ(delivered.size(), after);
  EXPECT_LT(made.load(), 200);
  loader.reset();
}

}  // namespace
}  // namespace quintaro
