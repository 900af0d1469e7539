#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/image_file.h"
#include "platform/process_runner.h"
#include "jpeg_restarts.h"
#include "test_folders.h"
#include "tools/effects_generator/catalogue.h"
#include "tools/effects_generator/generate.h"

namespace quintaro::effects {
namespace {

namespace fs = std::filesystem;
using testing_support::RestartsEveryRow;
using testing_support::TempFolder;

const fs::path kFolder = QUINTARO_EFFECTS_FOLDER;

// The names the effect engine asks for, written out here apart from the catalogue.
std::vector<std::string> ExpectedNames() {
  std::vector<std::string> names;
  for (int n = 1; n <= 50; ++n) names.push_back("scratchdustdirt" + std::to_string(n) + ".jpg");
  for (const char* colour : {"violet", "red", "orange", "yellow", "green", "blue"})
    for (int p = 1; p <= 7; ++p) names.push_back(std::string(colour) + std::to_string(p) + ".JPG");
  names.insert(names.end(), {"film.jpg", "quatro.jpg", "grain.jpg"});
  return names;
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

ProcessResult RunGenerator(std::vector<std::string> arguments) {
  ProcessOptions options;
  options.program = QUINTARO_EFFECTS_GENERATOR;
  options.arguments = std::move(arguments);
  options.timeout = std::chrono::seconds(60);
  return RunChildProcess(options);
}

int MaxChannel(const std::uint8_t* p) { return std::max({p[0], p[1], p[2]}); }
int MinChannel(const std::uint8_t* p) { return std::min({p[0], p[1], p[2]}); }

// Share of pixels for which `test` holds.
template <typename Test>
double ShareOf(const Bitmap& b, Test test) {
  std::size_t hits = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) hits += test(b.Row(y) + 3 * x);
  return static_cast<double>(hits) / static_cast<double>(b.PixelCount());
}

TEST(EffectsPictures, TheCatalogueHoldsExactlyTheNamesTheEngineAsksFor) {
  std::vector<std::string> expected = ExpectedNames();
  std::vector<std::string> actual;
  for (const EffectsPicture& p : EffectsCatalogue()) actual.push_back(p.fileName);
  std::sort(expected.begin(), expected.end());
  std::sort(actual.begin(), actual.end());
  EXPECT_EQ(actual, expected);
}

// A render that draws a picture not cached decodes it while the user waits: the pictures
// are written to decode in parts.
TEST(EffectsPictures, EveryPictureIsInTheBuiltFolderAtFullSizeAndDecodesInParts) {
  for (const std::string& name : ExpectedNames()) {
    const fs::path file = kFolder / name;
    ASSERT_TRUE(fs::exists(file)) << file;
    EXPECT_EQ(DetectImageFormat(file), ImageFileFormat::Jpeg) << name;
    EXPECT_EQ(ReadPictureSize(file), (PictureSize{kPictureWidth, kPictureHeight})) << name;
    EXPECT_TRUE(RestartsEveryRow(ReadBytes(file))) << name;
  }
}

TEST(EffectsPictures, TwoRunsWriteTheSameBytes) {
  TempFolder folder;
  const std::vector<std::string> names = {"scratchdustdirt3.jpg", "scratchdustdirt12.jpg",
                                          "scratchdustdirt30.jpg", "blue5.JPG", "film.jpg",
                                          "quatro.jpg", "grain.jpg"};
  for (const char* run : {"a", "b"}) {
    std::vector<std::string> arguments = {(folder / run).string(), "--size", "600x400"};
    for (const std::string& name : names) arguments.insert(arguments.end(), {"--only", name});
    const ProcessResult result = RunGenerator(arguments);
    ASSERT_TRUE(result.Succeeded()) << result.standardError;
  }
  // and in this process on one thread, the same again
  GenerateOptions options;
  options.folder = folder / "c";
  options.width = 600;
  options.height = 400;
  options.only = names;
  options.threads = 1;
  GenerateEffectsPictures(options);
  for (const std::string& name : names) {
    const std::string a = ReadBytes(folder / "a" / name);
    EXPECT_FALSE(a.empty()) << name;
    EXPECT_EQ(a, ReadBytes(folder / "b" / name)) << name;
    EXPECT_EQ(a, ReadBytes(folder / "c" / name)) << name;
  }
}

// Tests elsewhere lay a tiny effects folder out with --size: every picture must draw at
// the smallest sizes too.
TEST(EffectsPictures, EveryPictureDrawsAtTinySizes) {
  TempFolder folder;
  for (const PictureSize size : {PictureSize{16, 16}, PictureSize{48, 32}, PictureSize{30, 90}}) {
    GenerateOptions options;
    options.folder = folder / (std::to_string(size.width) + "x" + std::to_string(size.height));
    options.width = size.width;
    options.height = size.height;
    const std::vector<fs::path> written = GenerateEffectsPictures(options);
    ASSERT_EQ(written.size(), ExpectedNames().size());
    for (const fs::path& file : written) EXPECT_EQ(ReadPictureSize(file), size) << file;
  }
}

// A scratch is at least a pixel wide at every size: drawn small, its lines keep their light.
TEST(EffectsPictures, ScratchesStayAPixelWideAtSmallSizes) {
  TempFolder folder;
  GenerateOptions options;
  options.folder = folder.path();
  options.width = 300;
  options.height = 200;
  options.only = {"scratchdustdirt1.jpg", "scratchdustdirt3.jpg"};
  GenerateEffectsPictures(options);
  for (const std::string& name : options.only) {
    const Bitmap b = LoadImageFile(folder / name);
    // scratch 1 runs down the frame, scratch 3 (tramlines) along it: some line is bright
    // over much of its run
    int best = 0;
    const bool across = name == "scratchdustdirt3.jpg";
    const int lines = across ? b.Height() : b.Width(), run = across ? b.Width() : b.Height();
    for (int i = 0; i < lines; ++i) {
      int bright = 0;
      for (int j = 0; j < run; ++j) {
        const int x = across ? j : i, y = across ? i : j;
        bright += MaxChannel(b.Row(y) + 3 * x) > 100;
      }
      best = std::max(best, bright);
    }
    EXPECT_GT(best, run / 4) << name;
  }
}

TEST(EffectsPictures, GeneratorRefusesWrongOptions) {
  TempFolder folder;
  EXPECT_EQ(RunGenerator({}).exitCode, 2);
  EXPECT_EQ(RunGenerator({folder.path().string(), "--size", "12"}).exitCode, 2);
  EXPECT_EQ(RunGenerator({folder.path().string(), "--bogus"}).exitCode, 2);
  const ProcessResult unknown = RunGenerator({folder.path().string(), "--only", "nothing.jpg"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.standardError.find("nothing.jpg"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

// Screened pictures change the photograph only where they are light: scratches are thin
// marks on black, light leaks and flashes leave a good part of the frame black.
TEST(EffectsPictures, ScreenedPicturesAreMostlyBlackAndMultipliedOnesMostlyWhite) {
  struct Case {
    int first, last;
    double minShare;  // of pixels that barely change the photograph
    bool screen;
  };
  const Case cases[] = {{1, 7, 0.97, true}, {8, 16, 0.9, false}, {17, 50, 0.35, true}};
  for (const Case& c : cases) {
    for (int n = c.first; n <= c.last; ++n) {
      const Bitmap b = LoadImageFile(kFolder / ("scratchdustdirt" + std::to_string(n) + ".jpg"));
      const double share = c.screen ? ShareOf(b, [](const std::uint8_t* p) { return MaxChannel(p) < 16; })
                                    : ShareOf(b, [](const std::uint8_t* p) { return MinChannel(p) > 215; });
      EXPECT_GE(share, c.minShare) << n;
      // and each shows something
      const double marked = c.screen ? ShareOf(b, [](const std::uint8_t* p) { return MaxChannel(p) > 100; })
                                     : ShareOf(b, [](const std::uint8_t* p) { return MinChannel(p) < 128; });
      EXPECT_GT(marked, 0.0001) << n;
    }
  }
}

// Light leaks bleed in softly from an edge or a corner and are warm: no thin hard lines, no
// cloud across the middle, red answering most and blue least.
TEST(EffectsPictures, LightLeaksAreSoftWarmAndComeFromTheEdges) {
  for (int n = 17; n <= 50; ++n) {
    const Bitmap b = LoadImageFile(kFolder / ("scratchdustdirt" + std::to_string(n) + ".jpg"));
    const int w = b.Width(), h = b.Height(), step = h / 200;
    int steepest = 0;
    long lit = 0, cool = 0;
    double centre = 0, edges[4] = {};
    long centreCount = 0, edgeCount[4] = {};
    const int band = h / 10;
    for (int y = 0; y < h; y += 2)
      for (int x = 0; x < w; x += 2) {
        const std::uint8_t* p = b.Row(y) + 3 * x;  // blue, green, red
        const int v = MaxChannel(p);
        if (y + step < h) steepest = std::max(steepest, std::abs(v - MaxChannel(b.Row(y + step) + 3 * x)));
        if (x + step < w) steepest = std::max(steepest, std::abs(v - MaxChannel(p + 3 * step)));
        if (v > 40) {
          ++lit;
          cool += p[0] > p[1] + 8 || p[1] > p[2] + 8;
        }
        if (x > w / 4 && x < 3 * w / 4 && y > h / 4 && y < 3 * h / 4) centre += v, ++centreCount;
        const bool in[4] = {x < band, x >= w - band, y < band, y >= h - band};
        for (int e = 0; e < 4; ++e)
          if (in[e]) edges[e] += v, ++edgeCount[e];
      }
    // a change over half a percent of the height stays gentle (a hard line gives 40 to 60)
    EXPECT_LE(steepest, 16) << n;
    EXPECT_LE(static_cast<double>(cool) / std::max(1L, lit), 0.01) << n;
    double brightestEdge = 0;
    for (int e = 0; e < 4; ++e) brightestEdge = std::max(brightestEdge, edges[e] / edgeCount[e]);
    EXPECT_LT(centre / centreCount, 0.75 * brightestEdge) << n;
  }
}

// The flare of flash position p is brightest in its ninth of the frame: top row left,
// centre, right; the centre; bottom row left, centre, right.
TEST(EffectsPictures, FlashesLightTheirPositionAndLeaveTheFarSideDark) {
  const int expectedCell[8][2] = {{0, 0}, {0, 0}, {1, 0}, {2, 0}, {1, 1}, {0, 2}, {1, 2}, {2, 2}};
  for (const char* colour : {"violet", "red", "orange", "yellow", "green", "blue"}) {
    for (int p = 1; p <= kFlashPositions; ++p) {
      const std::string name = std::string(colour) + std::to_string(p) + ".JPG";
      const Bitmap b = LoadImageFile(kFolder / name);
      double cell[3][3] = {};
      for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
          cell[y * 3 / b.Height()][x * 3 / b.Width()] += MaxChannel(b.Row(y) + 3 * x);
      int bx = 0, by = 0;
      for (int cy = 0; cy < 3; ++cy)
        for (int cx = 0; cx < 3; ++cx)
          if (cell[cy][cx] > cell[by][bx]) by = cy, bx = cx;
      EXPECT_EQ(bx, expectedCell[p][0]) << name;
      EXPECT_EQ(by, expectedCell[p][1]) << name;
      EXPECT_GE(ShareOf(b, [](const std::uint8_t* q) { return MaxChannel(q) < 16; }), 0.2) << name;
    }
  }
}

// Multiplied over the whole photograph: the frame's inside is white, the rebate dark; the
// sprocket holes are holes, black (nothing of the photograph shows through them) in a rebate
// a little lighter; the quatro gaps fall on the quarter lines where the strips meet.
TEST(EffectsPictures, FilmAndQuatroFramesLeaveThePhotographInsideAndDarkenTheirBorders) {
  const Bitmap film = LoadImageFile(kFolder / "film.jpg");
  const int w = film.Width(), h = film.Height();
  auto grey = [](const Bitmap& b, int x, int y) { return MaxChannel(b.Row(y) + 3 * x); };
  for (int x : {w / 6, w / 2, 5 * w / 6})
    for (int y : {h / 4, h / 2, 3 * h / 4}) EXPECT_GE(grey(film, x, y), 245) << x << "," << y;
  // along the top and bottom rebates through the holes: black holes, dark rebate between
  for (int y : {h / 20, h - 1 - h / 20}) {
    int holes = 0, rebate = 0, light = 0;
    for (int x = 0; x < w; ++x) {
      const int v = grey(film, x, y);
      holes += v < 8;
      rebate += v >= 14 && v < 60;
      light += v > 100;
    }
    EXPECT_GT(holes, w / 4) << y;
    EXPECT_GT(rebate, w / 5) << y;
    EXPECT_EQ(light, 0) << y;
  }
  for (int x : {w / 100, w - 1 - w / 100}) EXPECT_LT(grey(film, x, h / 2), 40);

  const Bitmap quatro = LoadImageFile(kFolder / "quatro.jpg");
  for (int k = 0; k < 4; ++k) EXPECT_GE(grey(quatro, (2 * k + 1) * w / 8, h / 2), 235) << k;
  for (int k = 1; k < 4; ++k) EXPECT_LT(grey(quatro, k * w / 4, h / 2), 40) << k;
  EXPECT_LT(grey(quatro, w / 8, h / 200), 40);
}

// The sprocket holes of 35 mm film on a frame 24 mm high: 2.0 mm along the strip, 2.8 mm
// across it, every 4.75 mm, so the film between two holes is wider than a hole.
TEST(EffectsPictures, FilmHolesAreTallerThanWideAtTheirPitch) {
  const Bitmap film = LoadImageFile(kFolder / "film.jpg");
  const int w = film.Width(), h = film.Height();
  const double mm = (h - 2 * 0.135 * h) / 24;
  auto black = [&](int x, int y) { return MaxChannel(film.Row(y) + 3 * x) < 8; };
  for (const int y : {h * 147 / 2000, h - 1 - h * 147 / 2000}) {
    SCOPED_TRACE(y);
    std::vector<std::pair<int, int>> holes;  // start, length along
    for (int x = 0; x < w; ++x) {
      if (!black(x, y)) continue;
      if (!holes.empty() && holes.back().first + holes.back().second == x)
        ++holes.back().second;
      else
        holes.push_back({x, 1});
    }
    if (!holes.empty() && holes.front().first == 0) holes.erase(holes.begin());  // cut by an end
    if (!holes.empty() && holes.back().first + holes.back().second == w) holes.pop_back();
    ASSERT_GE(holes.size(), 8u);
    for (std::size_t i = 0; i < holes.size(); ++i) {
      const auto [start, along] = holes[i];
      EXPECT_NEAR(along, 2.0 * mm, 4) << i;
      if (i > 0) {
        EXPECT_NEAR(start - holes[i - 1].first, 4.75 * mm, 2) << i;
      }
      int across = 0;
      for (int yy = 0; yy < h; ++yy) across += black(start + along / 2, yy) && std::abs(yy - y) < h / 8;
      EXPECT_NEAR(across, 2.8 * mm, 4) << i;
    }
  }
}

// The grain tile repeats over the picture: across its edges it must change no more than
// between any two neighbouring columns or rows, and it must sit around mid grey.
TEST(EffectsPictures, GrainTileIsSeamlessAroundMidGrey) {
  const Bitmap grain = LoadImageFile(kFolder / "grain.jpg");
  const int w = grain.Width(), h = grain.Height();
  auto at = [&](int x, int y) { return static_cast<double>(grain.Row(y)[3 * x + 1]); };
  // JPEG blocks end at multiples of 8, so compare the seam with other block boundaries.
  auto columnStep = [&](int a, int b) {
    double sum = 0;
    for (int y = 0; y < h; ++y) sum += std::abs(at(a, y) - at(b, y));
    return sum / h;
  };
  auto rowStep = [&](int a, int b) {
    double sum = 0;
    for (int x = 0; x < w; ++x) sum += std::abs(at(x, a) - at(x, b));
    return sum / w;
  };
  double inner = 0;
  int count = 0;
  for (int x = 8; x < w; x += 8, ++count) inner += columnStep(x - 1, x);
  inner /= count;
  EXPECT_NEAR(columnStep(w - 1, 0), inner, 0.12 * inner);
  EXPECT_GT(columnStep(0, w / 2), 1.2 * inner);  // unrelated columns differ more
  inner = 0;
  count = 0;
  for (int y = 8; y < h; y += 8, ++count) inner += rowStep(y - 1, y);
  inner /= count;
  EXPECT_NEAR(rowStep(h - 1, 0), inner, 0.12 * inner);

  double sum = 0, squares = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      sum += at(x, y);
      squares += at(x, y) * at(x, y);
    }
  const double n = static_cast<double>(w) * h, mean = sum / n;
  EXPECT_NEAR(mean, 128, 3);
  const double sd = std::sqrt(squares / n - mean * mean);
  EXPECT_GT(sd, 12);
  EXPECT_LT(sd, 40);
  // grey: the overlay must not tint the photograph
  EXPECT_EQ(grain.Row(h / 2)[3 * (w / 2)], grain.Row(h / 2)[3 * (w / 2) + 2]);
}

}  // namespace
}  // namespace quintaro::effects
