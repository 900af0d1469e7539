// The bytes a render to a file writes, for a table of records on a small picture: a heavy
// development with the film effects, and records drawn by the random effects. Work on the
// speed of the render (buffers, threads, rounding, caches) must leave every byte as it was;
// a change that alters the pictures on purpose updates the table (the failure message gives
// the new values).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/film/flash_colours.h"
#include "engine/heavy_record.h"
#include "engine/lomo_processor.h"
#include "film/film_test_support.h"
#include "platform/image_file.h"
#include "random_looks.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using bench::HeavyRecord;

// FNV-1a over a file's bytes.
std::uint64_t FileHash(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

// Smooth shapes with seeded noise, so filters and medians see something like a photograph.
Bitmap PhotoLike(int width, int height, std::uint32_t seed, double noiseLevel) {
  Bitmap b(width, height);
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0.0, noiseLevel);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = b.Row(y);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) {
        const double v = 128 + 70 * std::sin(x * (0.031 + 0.007 * c) + seed) * std::cos(y * 0.023) +
                         30 * std::sin((x + 2 * y) * 0.011) + noise(rng);
        *p++ = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
      }
  }
  return b;
}

// Every picture of the effects folder, small and made here, so the table does not depend on
// the generator of the real ones.
void PutEffectsPictures(film_test::EffectsFolder& folder) {
  std::uint32_t seed = 100;
  auto put = [&](const std::string& name, int width, int height, double noise) {
    folder.Put(name, PhotoLike(width, height, seed++, noise));
  };
  put("grain.jpg", 90, 60, 40);
  put("film.jpg", 150, 100, 4);
  put("quatro.jpg", 150, 100, 4);
  for (int colour = fcViolet; colour <= fcBlue; ++colour)
    for (int position = 1; position <= 7; ++position)
      put(FlashPictureName(static_cast<TFlashColors>(colour), position), 150, 100, 4);
  for (int index = 1; index <= 50; ++index)
    put("scratchdustdirt" + std::to_string(index) + ".jpg", 150, 100, 8);
}

// The development half of the heavy record, under which random looks are drawn.
TLomoProcessorParamsV2 DevelopedRecord() {
  TLomoProcessorParamsV2 r = NeutralParams();
  r.ApplyLuminanceNoiseReduction = 1, r.LuminanceNoiseReduction = 40;
  r.LuminanceNoiseTreshold = 200;
  r.ApplySharpen = 1, r.Sharpness = 50, r.SharpenRadius = 10, r.SharpenMasking = 10;
  r.ApplySmartContrast = 1, r.SmartContrast = 30;
  r.ApplyLightBalance = 1, r.LeftCrop = 40;
  r.ApplyLayer = 1;
  r.LayerParams.LayerBlendMode = ielOverlay;
  r.LayerParams.LayerTransparency = 90;
  r.LayerParams.LayerBlur = 4;
  r.ApplyFrame = 1, r.FrameWidth = 30;
  return r;
}

struct Row {
  const char* name;
  int height;              // of the result; the source is kHeight high
  bool watermark;          // a text watermark as the benchmark draws it
  int randomSeed;          // 0: the heavy record; else RandomParams drawn with this seed
  bool developed;          // random looks over the development record, not the neutral one
  std::uint64_t jpeg, bmp;  // the hashes of the written files
};

constexpr int kWidth = 343, kHeight = 229;  // more than the inline limit, odd sizes

const Row kRows[] = {
    {"heavy", kHeight, true, 0, false, 0x601db3a1c5d53445ull, 0x691416e7cb91fefbull},
    {"heavy_smaller", 150, false, 0, false, 0x88dd5ad8ad547468ull, 0x90c992c26dfe1cc6ull},
    {"random_1", kHeight, false, 1, false, 0xb79273dc8dd5d66dull, 0xad0e63e4dcd2deeaull},
    {"random_2", kHeight, false, 2, false, 0xea4341048a6861daull, 0x3ec989c4589d7238ull},
    {"random_3", kHeight, false, 3, false, 0xfc33cf4e337996cfull, 0xe5adf9aa2faaa07eull},
    {"random_4", kHeight, false, 4, false, 0xfb9919cf67dd0348ull, 0x1d0a84bb09f889a9ull},
    {"random_5", kHeight, false, 5, false, 0xe32f6e2ff47bc4f0ull, 0x3a93c10a7fa0cbd3ull},
    {"random_6", kHeight, false, 6, false, 0xef48302e41388f9bull, 0xe5760a31ba4b7dc4ull},
    {"random_18", kHeight, false, 18, false, 0x2a212a5b066bb3bfull, 0x00b5d18914ce61d4ull},
    {"random_39", kHeight, false, 39, false, 0xcdab0787e3cd7ab6ull, 0x8bd377154ab687faull},
    {"developed_7", kHeight, false, 7, true, 0x78ea8b39aa2db07cull, 0xa89ca77db5c42397ull},
    {"developed_8", kHeight, false, 8, true, 0xb557c2901a2a6357ull, 0xbd71fc0403e956d6ull},
    {"developed_9", kHeight, false, 9, true, 0xca926bd759c93bbdull, 0x945da21e9df421ebull},
    {"developed_10", kHeight, false, 10, true, 0xd4599c2dd00478a6ull, 0xe533d6a078281957ull},
    {"developed_11", 200, false, 11, true, 0xbc1e4132866b2caaull, 0x91439421d6ebbc60ull},
    {"developed_12", kHeight, false, 12, true, 0xee73ffc0274b9627ull, 0x7042fadf30477460ull},
    {"developed_60", kHeight, false, 60, true, 0x897bff3cd5e56140ull, 0x51a9a148f3648945ull},
};

using testing_support::RandomRecord;

TEST(RenderOutputBytes, EveryRecordWritesTheBytesItWroteBefore) {
  testing_support::TempFolder folder;
  film_test::LogCatcher log;
  film_test::EffectsFolder effects;
  PutEffectsPictures(effects);
  const fs::path source = folder.path() / "source.jpg";
  SaveImageFile(PhotoLike(kWidth, kHeight, 7, 9), source);

  TExportSettings mark;
  mark.WatermarkType = TWatermarkType::wmtText;
  mark.WatermarkText = "Quintaro 2026";
  mark.WatermarkHeight = 5;
  mark.WatermarkTransparency = 50;
  mark.WatermarkPosition = TWatermarkPosition::wmpSE;

  std::string table;
  // A save-only engine (the export's) renders the decoded picture itself and keeps nothing
  // after a save: it writes the same bytes, and its second save reads the file again.
  for (const bool savesOnly : {false, true})
    for (const Row& row : kRows) {
      SCOPED_TRACE(std::string(row.name) + (savesOnly ? ", save-only engine" : ""));
      // As the headless renderer: an engine per picture, prepared from the file.
      TLomoProcessor engine;
      engine.SetUseOwnIEBitmapArray(true);
      engine.SetSavesOnly(savesOnly);
      engine.SetEffectsFolder(effects.path());
      if (row.watermark) engine.SetWaterMarkSettings(mark);
      engine.PrepairImage(source);
      const TLomoProcessorParamsV2 record =
          row.randomSeed == 0
              ? HeavyRecord()
              : RandomRecord(engine, row.developed ? DevelopedRecord() : NeutralParams(), row.randomSeed);
      const fs::path jpeg = folder.path() / (std::string(row.name) + ".jpg");
      const fs::path bmp = folder.path() / (std::string(row.name) + ".bmp");
      engine.SaveAs(jpeg, record, row.height, 90);
      engine.SaveAs(bmp, record, row.height, 90);
      if (savesOnly) {
        EXPECT_TRUE(engine.BitmapBeforeEffects().Empty());
        EXPECT_TRUE(engine.FullBitmapBeforeEffects().Empty());
      }
      const std::uint64_t jpegHash = FileHash(jpeg), bmpHash = FileHash(bmp);
      EXPECT_EQ(jpegHash, row.jpeg);
      EXPECT_EQ(bmpHash, row.bmp);
      char line[200];
      std::snprintf(line, sizeof line, "    {\"%s\", ..., 0x%016llxull, 0x%016llxull},\n", row.name,
                    static_cast<unsigned long long>(jpegHash), static_cast<unsigned long long>(bmpHash));
      if (!savesOnly) table += line;
    }
  EXPECT_FALSE(log.Mentions("Effect picture")) << "every effects picture is there";
  if (HasFailure()) ADD_FAILURE() << "The files now hash as:\n" << table;
}

}  // namespace
}  // namespace quintaro
