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
#include "services/files/file_operations.h"
#include "services/film_roll/film_roll_thumbnails.h"
#include "services/settings/qv_settings.h"
#include "services/film_roll/thumbnail_loader.h"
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

// A picture whose left quarter is black and the rest (b, g, r): where its left edge goes
// shows how it was turned.
Bitmap Quartered(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool dark = x < width / 4;
      picture.Row(y)[3 * x] = dark ? 0 : b;
      picture.Row(y)[3 * x + 1] = dark ? 0 : g;
      picture.Row(y)[3 * x + 2] = dark ? 0 : r;
    }
  return picture;
}

// `picture` as a JPEG with an Exif block giving `orientation` and, when `thumbnail` is not
// empty, those JPEG bytes as its Exif thumbnail.
void WriteTagged(const fs::path& file, const Bitmap& picture, int orientation, const std::string& thumbnail = {}) {
  const fs::path plain = file.parent_path() / "plain.jpg";
  SaveImageFile(picture, plain);
  const std::string jpeg = ReadWholeFile(plain);
  fs::remove(plain);
  // Little-endian TIFF: IFD0 (orientation) at 8, IFD1 (the thumbnail) at 26, its bytes at 68.
  std::string tiff = "II*";
  tiff += '\0';
  auto u16 = [&](unsigned v) { tiff += char(v & 0xFF), tiff += char(v >> 8); };
  auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  auto entry = [&](unsigned tag, unsigned type, std::uint32_t value) {
    u16(tag), u16(type), u32(1), type == 3 ? (u16(value), u16(0)) : u32(value);
  };
  u32(8);
  u16(1), entry(0x0112, 3, static_cast<std::uint32_t>(orientation)), u32(thumbnail.empty() ? 0 : 26);
  if (!thumbnail.empty()) {
    u16(3), entry(0x0103, 3, 6), entry(0x0201, 4, 68), entry(0x0202, 4, static_cast<std::uint32_t>(thumbnail.size()));
    u32(0);
    tiff += thumbnail;
  }
  const std::string payload = std::string("Exif\0\0", 6) + tiff;
  const std::size_t length = payload.size() + 2;
  const std::string app1 = std::string("\xFF\xE1") + char(length >> 8) + char(length & 0xFF) + payload;
  WriteFileAtomically(file, jpeg.substr(0, 2) + app1 + jpeg.substr(2));
}

// Whether the top rows (or the bottom rows) of a thumbnail are black: where the picture's
// left edge went.
bool DarkAt(const Bitmap& b, int y) {
  const std::uint8_t* p = b.Row(y) + 3 * (b.Width() / 2);
  return p[0] < 40 && p[1] < 40 && p[2] < 40;
}

TEST(FilmRollThumbnails, TurnUprightByTheirExifOrientation) {
  ThumbnailFolder f;
  const TThumbnailMaker maker = f.Maker();
  // A camera held upright stores the picture sideways: the thumbnail shows it as the editor does.
  fs::copy_file(fs::path(QUINTARO_TESTDATA_DIR) / "turned_sideways.jpg", f.photos / "sideways.jpg");
  const Bitmap sideways = maker.Make(f.photos / "sideways.jpg");
  EXPECT_EQ(sideways.Width(), 20);
  EXPECT_EQ(sideways.Height(), 40);

  // 6 turns the stored left edge to the top, 8 to the bottom, 3 leaves it on the right; the
  // same for the Exif thumbnail (red) standing in for a blue picture.
  SaveImageFile(Quartered(160, 80, 0, 0, 255), f.home.path() / "small.jpg");
  const std::string exifThumbnail = ReadWholeFile(f.home.path() / "small.jpg");
  struct Case {
    int orientation;
    bool withThumbnail;
    int width, height;
    int darkRow;  // -1: none
  };
  for (const Case c : {Case{6, false, 75, 150, 0}, Case{8, false, 75, 150, 149}, Case{3, false, 150, 75, -1},
                       Case{1, false, 150, 75, -1}, Case{6, true, 75, 150, 0}, Case{8, true, 75, 150, 149}}) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << (c.withThumbnail ? " thumbnail" : ""));
    const fs::path file = f.photos / "tagged.jpg";
    WriteTagged(file, Quartered(600, 300, 255, 0, 0), c.orientation, c.withThumbnail ? exifThumbnail : std::string());
    const Bitmap thumbnail = maker.Make(file);
    ASSERT_EQ(thumbnail.Width(), c.width);
    ASSERT_EQ(thumbnail.Height(), c.height);
    EXPECT_EQ(c.withThumbnail ? IsRed(thumbnail) : IsBlue(thumbnail), true);
    if (c.darkRow >= 0) {
      EXPECT_TRUE(DarkAt(thumbnail, c.darkRow));
      EXPECT_FALSE(DarkAt(thumbnail, c.height - 1 - c.darkRow));
    }
  }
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
