#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/image_file.h"
#include "platform/ui_dispatcher.h"
#include "platform/user_folders.h"
#include "services/raw/dcraw_runner.h"
#include "services/files/file_operations.h"
#include "services/settings/qv_settings.h"
#include "fake_tool.h"
#include "jpeg_restarts.h"
#include "raw_fixtures.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::FakeTool;
using testing_support::FolderEntries;
using testing_support::TempHome;
using Calls = std::vector<std::vector<std::string>>;

// A home whose settings point at two fake dcraw builds, and a photo folder with blanks in
// its name holding a RAW file and the user's own TIFF and preview of the same name.
struct FakeDcraw {
  // Must stay the first member: the initialisers below call home.path(), and members are built in
  // the order they are declared. Destruction runs the other way, so the tools go before their
  // folder.
  TempHome home;
  FakeTool current{home.path(), "dcraw"};
  FakeTool original{home.path(), "dcraw_o"};
  fs::path photos = home.path() / "My Photos";
  fs::path raw = photos / "a b.nef";
  FakeDcraw() {
    fs::create_directories(photos);
    WriteFileAtomically(raw, "raw bytes");
    WriteFileAtomically(photos / "a b.tiff", "the user's own TIFF");
    WriteFileAtomically(photos / "a b.thumb.jpg", "the user's own preview");
    TQVSettings settings;
    settings.WriteTextSetting(TextSettingId::DcrawPath, QString::fromStdString(current.program().string()));
    settings.WriteTextSetting(TextSettingId::DcrawOriginalPath, QString::fromStdString(original.program().string()));
    // Both answer with an 8-bit TIFF, as dcraw -T does.
    testing_support::WritePicture(home.path() / "developed.tiff", 12, 8);
    // The same 12 x 8 picture serves both builds, so the size of a JPEG shows that it was
    // developed, and the recorded calls show by which build.
    const std::string tiff = ReadWholeFile(home.path() / "developed.tiff");
    current.SetOutput(tiff);
    original.SetOutput(tiff);
  }
  // In byte order, because the tests compare whole listings with ==: "a b.th" comes before "a
  // b.ti".
  std::vector<std::string> UsersFiles() const { return {"a b.nef", "a b.thumb.jpg", "a b.tiff"}; }
};

TEST(DcrawRunner, DevelopmentsRunTheirBuildWithOneArgumentPerValueAndWriteOnlyTheJpeg) {
  struct Case {
    // Plain function pointers, so the four developments must keep one signature to share this
    // table.
    void (*run)(const fs::path&, const fs::path&);
    bool original;
    bool half;
  };
  const Case cases[] = {{TDcrawRunner::Run, false, false},
                        {TDcrawRunner::RunHalf, false, true},
                        {TDcrawRunner::RunOriginal, true, false},
                        {TDcrawRunner::RunHalfOriginal, true, true}};
  for (const Case& c : cases) {
    // A new home for each case: the recorded calls and the folder listings below must hold this
    // case's traces alone.
    FakeDcraw fake;
    const fs::path jpeg = TFileOperations::JpgFileName(fake.raw);
    c.run(fake.raw, jpeg);
    std::vector<std::string> expected = {"-c", "-T", "-w"};
    if (c.half) expected.push_back("-h");
    // The file name is one element, blanks included; split at the blank, "a b.nef" would arrive as
    // two arguments and the comparison would fail.
    expected.push_back(fake.raw.string());
    EXPECT_EQ((c.original ? fake.original : fake.current).Calls(), Calls{expected});
    EXPECT_TRUE((c.original ? fake.current : fake.original).Calls().empty());
    EXPECT_EQ(ReadPictureSize(jpeg), (PictureSize{12, 8}));
    EXPECT_TRUE(testing_support::RestartsEveryRow(ReadWholeFile(jpeg)));  // decoded in parts
    EXPECT_EQ(ReadWholeFile(fake.photos / "a b.tiff"), "the user's own TIFF");
    std::vector<std::string> files = fake.UsersFiles();
    // Goes to the front because capital letters sort before small ones, 'Q' before 'a'.
    // JpgFileName puts the working JPEG into this subfolder, as "a b.nef.jpg".
    files.insert(files.begin(), "Quintaro");
    EXPECT_EQ(FolderEntries(fake.photos), files);
    EXPECT_EQ(FolderEntries(fake.photos / "Quintaro"), std::vector<std::string>{"a b.nef.jpg"});
    EXPECT_TRUE(FolderEntries(TFileOperations::GetTemp()).empty());  // the private folder is gone
  }
}

TEST(DcrawRunner, AFailedDevelopmentReportsDcrawsErrorsAndKeepsTheOldJpeg) {
  FakeDcraw fake;
  const fs::path jpeg = fake.photos / "old.jpg";
  WriteFileAtomically(jpeg, "old working JPEG");
  fake.current.SetExitCode(1);
  fake.current.SetError("a b.nef: Cannot decode file\n");
  try {
    TDcrawRunner::RunHalf(fake.raw, jpeg);
    FAIL() << "a failed development passed";
  } catch (const ProcessFailure& failure) {
    // The message joins the exit code and the tool's error text, without the line break that ended
    // it.
    EXPECT_EQ(std::string(failure.what()), "dcraw failed with exit code 1: a b.nef: Cannot decode file");
  }
  // Now the tool succeeds but its output is no picture, so the failure comes from decoding and has
  // another type, ImageError.
  fake.current.SetExitCode(0);
  fake.current.SetOutput("not a TIFF");
  EXPECT_THROW(TDcrawRunner::Run(fake.raw, jpeg), ImageError);
  // Both failed runs had this JPEG as their target, so one check covers them.
  EXPECT_EQ(ReadWholeFile(jpeg), "old working JPEG");
  TQVSettings().WriteTextSetting(TextSettingId::DcrawPath, "/no/such/dcraw");
  EXPECT_THROW(TDcrawRunner::Run(fake.raw, jpeg), ProcessFailure);
  EXPECT_TRUE(FolderEntries(TFileOperations::GetTemp()).empty());
}

TEST(DcrawRunner, TwoDevelopmentsOfOneFileAtOnceDoNotMeet) {
  FakeDcraw fake;
  // The delay makes the two runs overlap. They share the RAW file and differ in the target, so an
  // intermediate file named after the RAW file alone would be shared by both.
  fake.current.SetDelay("0.2");
  // Without std::launch::async the library may defer the call until get(), and the two would then
  // run one after the other.
  auto first = std::async(std::launch::async, [&] { TDcrawRunner::Run(fake.raw, fake.photos / "1.jpg"); });
  auto second = std::async(std::launch::async, [&] { TDcrawRunner::Run(fake.raw, fake.photos / "2.jpg"); });
  EXPECT_NO_THROW(first.get());
  EXPECT_NO_THROW(second.get());
  EXPECT_EQ(ReadPictureSize(fake.photos / "1.jpg"), (PictureSize{12, 8}));
  EXPECT_EQ(ReadPictureSize(fake.photos / "2.jpg"), (PictureSize{12, 8}));
}

TEST(DcrawRunner, PreviewComesFromStandardOutputPreferringTheOlderBuild) {
  FakeDcraw fake;
  // The blank after \xE0 ends the escape; an "a" directly behind it would be read as another hex
  // digit. The rest is no decodable picture, so the equality below shows that the bytes are stored
  // as they came.
  const std::string preview = "\xFF\xD8\xFF\xE0 a camera preview";
  fake.original.SetOutput(preview);
  const fs::path target = fake.home.path() / "preview.jpg";
  EXPECT_TRUE(TDcrawRunner::ExtractJPG(fake.raw, target));
  EXPECT_EQ(ReadWholeFile(target), preview);
  EXPECT_EQ(fake.original.Calls(), (Calls{{"-c", "-e", fake.raw.string()}}));
  EXPECT_EQ(ReadWholeFile(fake.photos / "a b.thumb.jpg"), "the user's own preview");
  EXPECT_EQ(FolderEntries(fake.photos), fake.UsersFiles());

  // Without the older build the current one is used; no preview writes nothing.
  TQVSettings().WriteTextSetting(TextSettingId::DcrawOriginalPath, "/no/such/dcraw_o");
  fake.current.SetOutput("");
  fake.current.SetError("a b.nef has no thumbnail.\n");
  const fs::path none = fake.home.path() / "none.jpg";
  EXPECT_FALSE(TDcrawRunner::ExtractJPG(fake.raw, none));
  // A single call: the extraction above went to the other build and left no trace here.
  EXPECT_EQ(fake.current.Calls(), (Calls{{"-c", "-e", fake.raw.string()}}));
  EXPECT_FALSE(fs::exists(none));
  fake.current.SetOutput("P6\n160 120\n255\n...");  // a bitmap preview is no JPEG
  EXPECT_FALSE(TDcrawRunner::ExtractJPG(fake.raw, none));
  EXPECT_FALSE(fs::exists(none));
}

TEST(DcrawRunner, InformationParsedFromStandardOutput) {
  FakeDcraw fake;
  fake.original.SetOutput(
      "\nFilename: /photos/Camera: x.nef\nTimestamp: Sat Jun  5 10:11:12 2021\n"
      "Camera: Nikon D610\nISO speed: 400\nShutter: 1/125.0 sec\nAperture: f/8.0\n"
      "Focal length: 50.0 mm\nEmbedded ICC profile: no\nCamera multipliers: 2.1 1 1.4 0\n");
  // The sample holds two traps for the parser: "Camera: " also occurs inside the file name's line,
  // and "Camera multipliers" begins with the same word. The shutter's "sec" is expected back as
  // "s".
  const TExifBasics basics = TDcrawRunner::GetExifData(fake.raw);
  EXPECT_EQ(basics.Camera, "Nikon D610");
  EXPECT_EQ(basics.ISO, "400");
  EXPECT_EQ(basics.ShutterSpeed, "1/125.0 s");
  EXPECT_EQ(basics.Aperture, "f/8.0");
  EXPECT_EQ(basics.FocalLength, "50.0 mm");
  EXPECT_EQ(fake.original.Calls(), (Calls{{"-i", "-v", fake.raw.string()}}));
  EXPECT_EQ(FolderEntries(fake.photos), fake.UsersFiles());

  fake.original.SetExitCode(1);
  fake.original.SetError("a b.nef: Cannot decode file\n");
  EXPECT_THROW(TDcrawRunner::GetExifData(fake.raw), ProcessFailure);
}

TEST(DcrawRunner, RelativeNamesCannotPassForOptions) {
  FakeDcraw fake;
  // This builds the command without running it. The leading dash would make dcraw take the name
  // for an option; as an absolute path it starts with a slash.
  const ProcessOptions command = TDcrawRunner::InformationCommand("-v.nef");
  EXPECT_EQ(command.arguments.back(), (fs::current_path() / "-v.nef").string());
  const ProcessOptions kelvaro = TDcrawRunner::KelvaroCommand(fake.raw, fake.photos / "a b.jpg");
  EXPECT_EQ(kelvaro.program, ExecutableFolder() / "kelvaro");
  EXPECT_EQ(kelvaro.arguments, (std::vector<std::string>{fake.raw.string(), (fake.photos / "a b.jpg").string()}));
  // No front end beside the test program: that is an error, not a silent success.
  EXPECT_THROW(TDcrawRunner::RunKelvaro(fake.raw, fake.photos / "a b.jpg"), ProcessFailure);
}

TEST(DcrawRunner, BackgroundDevelopmentFinishesOnTheUiThread) {
  FakeDcraw fake;
  auto ui = std::make_shared<QueuedDispatcher>();
  // Has to be in place before the developments start, since their completions are delivered
  // through it and run when this thread pumps the queue.
  InstallDispatcher(ui);
  const auto uiThread = std::this_thread::get_id();
  struct Outcome {
    bool done = false;
    std::thread::id thread;
    std::exception_ptr failure;
  };
  Outcome full, original;
  // The callbacks write into full and original by reference, so both must outlive the workers; the
  // pumping and joining below see to that.
  auto recorder = [&](Outcome& outcome) {
    return [&outcome](std::exception_ptr failure) {
      outcome = {true, std::this_thread::get_id(), failure};
    };
  };
  fake.original.SetExitCode(1);
  fake.original.SetError("Cannot decode file");
  TDcrawRunner::RunAsync(fake.raw, fake.photos / "full.jpg", recorder(full));
  TDcrawRunner::RunAsyncOriginal(fake.raw, fake.photos / "original.jpg", recorder(original));
  EXPECT_TRUE(ui->PumpUntil([&] { return full.done && original.done; }));
  // Joined before the dispatcher is taken away and before the locals and the fake home go, so no
  // worker outlives what it uses.
  TThreadRuner::JoinLiveRunners();
  InstallDispatcher(nullptr);

  EXPECT_EQ(full.thread, uiThread);
  EXPECT_FALSE(full.failure);
  EXPECT_EQ(ReadPictureSize(fake.photos / "full.jpg"), (PictureSize{12, 8}));
  EXPECT_EQ(fake.current.Calls(), (Calls{{"-c", "-T", "-w", fake.raw.string()}}));
  EXPECT_EQ(original.thread, uiThread);
  // ASSERT, not EXPECT: rethrowing a null exception_ptr is undefined, so the test must stop here
  // if no failure arrived.
  ASSERT_TRUE(original.failure);
  EXPECT_THROW(std::rethrow_exception(original.failure), ProcessFailure);
  EXPECT_FALSE(fs::exists(fake.photos / "original.jpg"));
}

TEST(RunProcess, ExitCodeOrMinusOne) {
  FakeDcraw fake;
  fake.current.SetExitCode(3);
  // The last argument chooses whether to wait: with true the tool's exit code, 3, comes back; with
  // false the call returns -1 at once. A program that cannot be started gives -1 too, so -1 alone
  // does not tell these apart.
  EXPECT_EQ(RunProcess(fake.current.program(), {"a b"}, {}, true), 3);
  fake.current.SetDelay("5");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunProcess(fake.current.program(), {}, {}, false), -1);
  // The tool takes 5 seconds, so returning in under 2 shows that the call did not wait for it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_EQ(RunProcess(fake.home.path() / "missing", {}, {}, true), -1);
  EXPECT_EQ(RunProcess(fake.home.path() / "missing", {}, {}, false), -1);
}

TEST(DcrawSmoke, DebiansDcrawDevelopsATinyDngAndLeavesTheUsersTiffAlone) {
  if (!fs::exists("/usr/bin/dcraw")) GTEST_SKIP() << "dcraw is not installed";
  TempHome home;  // the settings fall back to /usr/bin/dcraw
  const fs::path photos = home.path() / "photos";
  fs::create_directories(photos);
  const fs::path raw = photos / "x.dng";
  testing_support::WriteTinyDng(raw, 64, 48);
  WriteFileAtomically(photos / "x.tiff", "the user's own TIFF");

  // The half-size JPEG goes beside the RAW file and the full one into the Quintaro subfolder,
  // which is why the listing below names half.jpg but not the other.
  const fs::path half = photos / "half.jpg", full = TFileOperations::JpgFileName(raw);
  TDcrawRunner::RunHalf(raw, half);
  TDcrawRunner::Run(raw, full);
  // Half size halves each side: 64 x 48 becomes 32 x 24.
  EXPECT_EQ(ReadPictureSize(half), (PictureSize{32, 24}));
  EXPECT_EQ(ReadPictureSize(full), (PictureSize{64, 48}));
  EXPECT_EQ(ReadWholeFile(photos / "x.tiff"), "the user's own TIFF");
  EXPECT_EQ(FolderEntries(photos), (std::vector<std::string>{"Quintaro", "half.jpg", "x.dng", "x.tiff"}));

  const TExifBasics basics = TDcrawRunner::GetExifData(raw);
  EXPECT_EQ(basics.Camera, "Quintaro Test Camera");
  EXPECT_TRUE(basics.ShutterSpeed.endsWith(" s")) << basics.ShutterSpeed.toStdString();
  EXPECT_FALSE(TDcrawRunner::ExtractJPG(raw, photos / "preview.jpg"));  // it has none

  // A RAW file's extension with plain text inside: the real dcraw must report failure, and no JPEG
  // may be left behind.
  WriteFileAtomically(photos / "not.nef", "no camera wrote this");
  EXPECT_THROW(TDcrawRunner::GetExifData(photos / "not.nef"), ProcessFailure);
  EXPECT_THROW(TDcrawRunner::RunHalf(photos / "not.nef", photos / "not.jpg"), ProcessFailure);
  EXPECT_FALSE(fs::exists(photos / "not.jpg"));
}

}  // namespace
}  // namespace quintaro
