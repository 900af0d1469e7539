#include "services/files/file_name_bytes.h"

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <string>

#include <atomic>

#include "platform/atomic_file.h"
#include "platform/image_file.h"
#include "services/export/export_run.h"
#include "services/export/export_settings_model.h"
#include "services/settings/qv_settings.h"
#include "sidecar_fixtures.h"
#include "test_folders.h"

namespace quintaro {
namespace {

TEST(FileNameBytes, EveryNameComesBackAsTheSameBytes) {
  const std::string names[] = {
      "plain.jpg",
      "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xb7.jpg",  // UTF-8, one character beyond the BMP
      "caf\xe9.jpg",                                    // Latin-1
      "\x80\xff",                                       // lone bytes
      "a\xe2\x82",                                      // a sequence cut short
      "\xc0\xaf.jpg",                                   // an overlong '/'
      "\xed\xa0\x80\xed\xb2\x80",                       // surrogates written as UTF-8
      "\xf4\x90\x80\x80",                               // beyond U+10FFFF
      "\xf0\x9f\x93\xb7\xe9",                           // a pair right before an escaped byte
  };
  for (const std::string& bytes : names) {
    const QString name = DecodeFileName(bytes);
    EXPECT_EQ(EncodeFileName(name), bytes) << name.toStdString();
    EXPECT_EQ(FileNamePath(PathFileName(bytes)).native(), bytes);
  }
}

TEST(FileNameBytes, Utf8NamesReadAsTextAndOtherBytesAsUnknownCharacters) {
  EXPECT_EQ(DecodeFileName("caf\xc3\xa9.jpg"), QStringLiteral("caf\u00e9.jpg"));
  EXPECT_EQ(DecodeFileName("caf\xc3\xa9.jpg"), QFile::decodeName("caf\xc3\xa9.jpg"));
  EXPECT_EQ(EncodeFileName(QStringLiteral("caf\u00e9.jpg")), "caf\xc3\xa9.jpg");
  const QString latin = DecodeFileName("caf\xe9.jpg");
  EXPECT_EQ(latin.size(), 8);
  EXPECT_TRUE(latin[3].isLowSurrogate());  // never a real character the user could type
  // Qt's own codec loses the byte: the reason these exist.
  EXPECT_NE(QFile::encodeName(QFile::decodeName("caf\xe9.jpg")), QByteArray("caf\xe9.jpg"));
}

// Qt's file dialogs name such files with U+FFFD: the file they stand for is found again.
TEST(FileNameBytes, NamesFromQtsDialogsLeadBackToTheirFiles) {
  namespace fs = std::filesystem;
  const testing_support::TempFolder folder;
  const fs::path nested = folder.path() / "d\xe9p" / "x\xe9.jpg";
  fs::create_directories(nested.parent_path());
  WriteFileAtomically(nested, "x");
  WriteFileAtomically(folder / "a\xe9.jpg", "a");
  WriteFileAtomically(folder / "a\xe8.jpg", "a");  // the same name to Qt
  const auto qtName = [](const fs::path& path) { return QFile::decodeName(QByteArray::fromStdString(path.native())); };

  EXPECT_EQ(PathOfQtFileName(qtName(nested)), nested);
  const fs::path ambiguous = folder / "a\xe9.jpg";
  EXPECT_EQ(PathOfQtFileName(qtName(ambiguous)), FileNamePath(qtName(ambiguous)));  // not a guess
  const fs::path fresh = nested.parent_path() / "new \xc3\xa9.jpg";  // to be written
  EXPECT_EQ(PathOfQtFileName(qtName(fresh)), fresh);
  // No file of that name: the folder is still found, the new name is taken as it is.
  EXPECT_EQ(PathOfQtFileName(qtName(nested.parent_path()) + QStringLiteral("/new\uFFFD.jpg")),
            nested.parent_path() / "new\xef\xbf\xbd.jpg");
}

// A Latin-1 picture exported into a Latin-1 folder chosen in Qt's dialog: the output
// folder is the real one, and the export keeps the picture's own name.
TEST(FileNameBytes, APictureWhoseNameIsNotUtf8IsExported) {
  namespace fs = std::filesystem;
  const testing_support::TempHome home;
  const fs::path picture = home.path() / "caf\xe9.png", out = home.path() / "r\xe9sultats";
  testing_support::WritePatternPicture(picture, 30, 20);
  fs::create_directories(out);
  TQVSettings stored;
  TExportSettingsModel model(stored);
  model.Controls().OutputDirectory = QFile::decodeName(QByteArray::fromStdString(out.native()));
  model.Controls().CreateSubfolder = false;
  model.Controls().FileNameChanges = TFileNameChanges::fncDontChange;
  EXPECT_FALSE(model.Validate().ErrorExists);
  const TExportSettings settings = model.Record(false);
  std::atomic<bool> stop{false};
  const TExportRunResult result = RunExport({picture}, settings, DefaultExportEnvironment(), stop, {});
  EXPECT_EQ(result.Written, 1);
  EXPECT_EQ(result.Outputs, std::vector<fs::path>{out / "caf\xe9.jpeg"});
  EXPECT_NO_THROW(ReadPictureSize(out / "caf\xe9.jpeg"));
}

}  // namespace
}  // namespace quintaro
