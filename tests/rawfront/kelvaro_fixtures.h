#pragma once
// A home for the front end's tests: settings, data, trash and cache folders of its own, a
// fake dcraw the settings point at (answering with a TIFF of a given size), and a RAW file.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/image_file.h"
#include "services/fake_tool.h"
#include "services/settings/qv_settings.h"
#include "test_folders.h"

namespace quintaro::testing_support {

// A picture with something in it: a diagonal ramp with a bright corner.
inline Bitmap RampPicture(int width, int height) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = picture.Row(y) + x * 3;
      p[0] = static_cast<std::uint8_t>(255 * y / std::max(1, height - 1));
      p[1] = static_cast<std::uint8_t>(255 * x / std::max(1, width - 1));
      p[2] = static_cast<std::uint8_t>((x + y) % 256);
    }
  return picture;
}

struct KelvaroHome {
  TempHome home;
  ScopedEnv cache{"XDG_CACHE_HOME", (home.path() / "cache").string()};
  FakeTool dcraw{home.path(), "dcraw"};
  std::filesystem::path photos = home.path() / "My Photos";
  std::filesystem::path raw = photos / "a b.nef";

  explicit KelvaroHome(int width = 90, int height = 60) {
    std::filesystem::create_directories(photos);
    WriteFileAtomically(raw, "raw bytes");
    TQVSettings().WriteTextSetting(TextSettingId::DcrawPath, QString::fromStdString(dcraw.program().string()));
    AnswerWithPicture(width, height);
  }
  void AnswerWithPicture(int width, int height) const {
    SaveOptions options;
    options.tiffCompression = TiffCompression::None;
    SaveImageFile(RampPicture(width, height), home.path() / "answer.tiff", options);
    dcraw.SetOutput(ReadWholeFile(home.path() / "answer.tiff"));
  }
  std::filesystem::path CacheFolder() const { return home.path() / "cache" / "Tarvolt" / "Kelvaro"; }
  std::filesystem::path Trash() const { return home.data() / "Trash"; }
};

// The "-b" value of every dcraw call.
inline std::vector<std::string> Brightnesses(const std::vector<std::vector<std::string>>& calls) {
  std::vector<std::string> values;
  for (const auto& call : calls)
    for (std::size_t i = 0; i + 1 < call.size(); ++i)
      if (call[i] == "-b") values.push_back(call[i + 1]);
  std::sort(values.begin(), values.end());
  return values;
}

}  // namespace quintaro::testing_support
