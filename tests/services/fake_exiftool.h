#pragma once
// A temporary home whose settings point at a fake exiftool (see fake_tool.h).

#include <filesystem>

#include "services/settings/qv_settings.h"
#include "fake_tool.h"
#include "test_folders.h"

namespace quintaro::testing_support {

struct FakeExifTool {
  TempHome home;
  FakeTool tool{home.path(), "exiftool"};
  std::filesystem::path photos = home.path() / "My Photos";
  FakeExifTool() {
    std::filesystem::create_directories(photos);
    TQVSettings().WriteTextSetting(TextSettingId::ExifToolPath,
                                   QString::fromStdString(tool.program().string()));
  }
};

}  // namespace quintaro::testing_support
