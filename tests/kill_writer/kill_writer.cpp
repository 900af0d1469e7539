// Runs one of the program's file writers, for the tests that kill it in mid-write.
//
//   quintaro_kill_writer <writer> <folder> <generation>   one write of that generation (0 or 1)
//   quintaro_kill_writer <writer> <folder> loop           generations 1, 0, 1, ... until killed
//
// Everything lives under <folder> (the data and config homes point there). Each completed
// write is reported by one byte on standard output, so the test knows the writer is busy
// before it picks a moment to kill it.

#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bitmap_io/jpeg_bitmap.h"
#include "engine/params_record.h"
#include "platform/registry.h"
#include "raw_test_files.h"
#include "services/sidecars/edit_history.h"
#include "services/program/exception_log.h"
#include "services/files/file_operations.h"
#include "services/sidecars/prepared_copy.h"
#include "services/templates/presets.h"
#include "services/export/quintaro_io.h"
#include "services/sidecars/screen_copies.h"
#include "services/templates/template_store.h"
#include "services/dictionary/translation_dictionary.h"
#include "services/raw/working_jpeg.h"

namespace fs = std::filesystem;
using namespace quintaro;

namespace {

// Only the folder is stored; the other paths are worked out from it on each call. main passes an
// absolute folder.
struct Place {
  fs::path folder;
  fs::path photos() const { return folder / "photos"; }
  fs::path picture() const { return photos() / "a.jpg"; }
  fs::path raw() const { return photos() / "b.dng"; }
};

// The generation moves just the first byte of each pixel, by 90, so the two pictures differ at
// every pixel. Sums past 255 wrap in the cast: x = 60 gives 240 for generation 0 and 330 - 256 =
// 74 for generation 1.
Bitmap Gradient(int width, int height, int generation) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<std::uint8_t>(x * 4 + generation * 90);
      row[3 * x + 1] = static_cast<std::uint8_t>(y * 4);
      row[3 * x + 2] = static_cast<std::uint8_t>((x + y) * 2);
    }
  }
  return bitmap;
}

// The pictures the writers start from; written once, before any write is timed.
void MakeSources(const Place& place) {
  fs::create_directories(place.photos());
  // The exists checks let a second run on the same folder keep the sources it finds.
  if (!fs::exists(place.picture())) SaveBitmapAsJpeg(Gradient(96, 64, 0), place.picture());
  if (!fs::exists(place.raw())) {
    // The DNG is built under another name and renamed within the same folder, so raw() exists only
    // once it is complete. Writing straight to raw() could leave a cut file that the exists check
    // above would then accept for good.
    const fs::path partial = place.photos() / ".b.dng.part";
    testing_support::WriteMosaicDng(partial, 64, 48, [](int x, int y) { return 4000 + 300 * ((x + y) % 8); });
    fs::rename(partial, place.raw());
  }
}

// ApplyContrast is set in both generations; Contrast and Saturation tell them apart.
TLomoProcessorParamsV2 Record(int generation) {
  TLomoProcessorParamsV2 record;
  record.ApplyContrast = 1;
  record.Contrast = generation ? 40 : -25;
  record.Saturation = generation ? 10 : 60;
  return record;
}

TEditGeometry Geometry(int generation) {
  TEditGeometry geometry;
  geometry.OrientationCorectionAngle = generation ? 90 : 270;
  return geometry;
}

TScreenBox Box(int generation) { return generation ? TScreenBox{200, 150} : TScreenBox{120, 90}; }

// Reports no layouts, so the dictionary gets the same answer whatever keyboard the machine has.
class NoKeyboard : public KeyboardLanguageSource {
 public:
  std::vector<std::string> LayoutLanguages() const override { return {}; }
};

void WriteDictionary(const Place& place, int generation) {
  DictionaryFolders folders{place.folder / "shipped", TFileOperations::GetProgramDataDirectory()};
  TranslationDictionary dictionary("Quintaro", folders, std::make_shared<NoKeyboard>());
  // A language is added only when there is none yet, so front() below has an entry and repeated
  // runs don't pile up languages.
  if (dictionary.Languages().empty()) dictionary.AddLanguage("Polski");
  const int language = dictionary.Languages().front().languageId;
  // Both generations import the same key with translations of different length, so the saved text
  // differs in size as well as in content.
  dictionary.ImportPairs(language, {{"Open", generation ? "Otwórz" : "Otwórz plik"}});
  dictionary.Save();
}

// A writer signals failure by throwing; main turns that into exit code 1.
struct Writer {
  std::string_view name;
  std::function<void(const Place&, int generation)> write;
};

// Every writer of the program's own files, as the tests name them.
const std::vector<Writer>& Writers() {
  // Static, so the table is built once and the reference main holds into it stays valid while Run
  // loops.
  static const std::vector<Writer> writers = {
      {"settings",
       [](const Place&, int generation) {
         const RegistryKey key("Software\\Tarvolt\\Quintaro");
         // Names only: the two versions are compared across folders.
         key.WriteString("LastFileOpened", generation ? "b.dng" : "a.jpg");
       }},
      {"dictionary", WriteDictionary},
      {"history",
       [](const Place& place, int generation) {
         TEditHistory history;
         // Generation 0 stores records 0, 1, 0 with position 1, generation 1 stores 0, 1, 1 with
         // position 2. The last record and the position thus have to come from the same write.
         history.records = {Record(0), Record(1), Record(generation)};
         history.position = generation ? 2 : 1;
         TEditGeometry geometry = Geometry(generation);
         // A false result becomes an exception here; otherwise Run would report a failed write as
         // a completed one.
         if (!SaveHistory(place.picture(), history, geometry)) throw std::runtime_error("SaveHistory failed");
       }},
      {"prepared copy",
       [](const Place& place, int generation) { EnsurePreparedCopy(place.picture(), Geometry(generation)); }},
      {"screen copies",
       [](const Place& place, int generation) {
         // One turn covers both calls below. The byte in Run goes out after the second, so a kill
         // can also land between them.
         Bitmap screen;
         RememberOriginalResized(screen, place.picture(), generation ? 90 : 0, Box(generation));
         PrepairRotatedRedEyeRemovedImage(place.picture(), Geometry(generation), Box(generation));
       }},
      {"presets",
       [](const Place&, int generation) {
         fs::create_directories(TFileOperations::GetProgramDataDirectory());
         TPresets presets(TFileOperations::GetProgramDataDirectory(), Record(0));
         // Slots 3 and 12 get opposite generations: generation 1 puts contrast 40 in slot 3 and
         // -25 in slot 12, generation 0 the reverse. Equal records in the two slots therefore
         // can't come from a single write.
         presets.SetSlot(3, Record(generation));
         presets.SetSlot(12, Record(1 - generation));
         if (!presets.SavePresets()) throw std::runtime_error("SavePresets failed");
       }},
      {"template",
       [](const Place&, int generation) {
         fs::create_directories(TFileOperations::GetTemplatesDirectory());
         WriteTemplateFile(TFileOperations::GetTemplatesDirectory() / "Warm evening", Record(generation));
       }},
      {"log",
       [](const Place&, int) {
         // The generation is ignored, since a log is appended to and not replaced: each turn adds
         // the same line.
         AppendLineToLogFile(TFileOperations::GetProgramDataDirectory() / std::string(kExceptionLogFileName),
                             "15.12.2026 03:30:00: a whole line of the log, written at once");
       }},
      {"export",
       [](const Place& place, int generation) {
         TQuintaroIO io;
         // The picture is loaded afresh each turn and saved under another name, so the source
         // stays as MakeSources left it.
         io.Load(place.picture(), 48);
         io.Save(place.photos() / "exported.jpg", generation ? 48 : 40, generation ? 90 : 70);
       }},
      {"working jpeg",
       [](const Place& place, int generation) {
         StoreRawDevelopment(place.raw(), TFileOperations::JpgFileName(place.raw()), generation == 0, "");
       }},
      {"last.jpg",
       [](const Place&, int generation) {
         fs::create_directories(TFileOperations::GetTemp());
         SaveBitmapAsJpeg(Gradient(80, 60, generation), TFileOperations::GetTemp() / "last.jpg");
       }},
  };
  return writers;
}

// Sources are made before the first write in either mode. A single write sends no byte and answers
// by its exit code; any text other than "1" and "loop" counts as generation 0.
int Run(const Writer& writer, const Place& place, std::string_view generation) {
  MakeSources(place);
  if (generation != "loop") {
    writer.write(place, generation == "1" ? 1 : 0);
    return 0;
  }
  // Starting at 1 means the first turn already changes a folder that holds a generation 0 write; 1
  // - turn then alternates 0, 1, 0.
  for (int turn = 1;; turn = 1 - turn) {
    writer.write(place, turn);
    // Sent with write(2) because stdio would hold the byte back in its buffer when the output is a
    // pipe. It follows the finished write, so n bytes mean n completed writes.
    if (::write(STDOUT_FILENO, "w", 1) != 1) return 0;  // the test has gone
  }
}

}  // namespace

// Exit code 0 means written, 1 that the writer threw, and 2 a wrong argument count or an unknown
// writer name.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <writer> <folder> <0|1|loop>\n", argv[0]);
    return 2;
  }
  // Made absolute because the XDG variables below are only valid with absolute paths. They are set
  // before the application object and the writers exist, so that no folder lookup can see the
  // user's real homes.
  const Place place{fs::absolute(argv[2])};
  ::setenv("XDG_DATA_HOME", (place.folder / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (place.folder / "config").c_str(), 1);
  QCoreApplication application(argc, argv);
  for (const Writer& writer : Writers()) {
    if (writer.name != argv[1]) continue;
    try {
      return Run(writer, place, argv[3]);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
      return 1;
    }
  }
  std::fprintf(stderr, "no writer \"%s\"\n", argv[1]);
  return 2;
}
