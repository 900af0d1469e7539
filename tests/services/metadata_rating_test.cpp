// Rating, keywords and comments written through ExifTool: the fake one records the command
// lines, Debian's real one proves the round trip.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/ui_dispatcher.h"
#include "services/files/file_operations.h"
#include "services/metadata/metadata_model.h"
#include "services/metadata/metadata_reader.h"
#include "services/exiftool/metadata_write_queue.h"
#include "services/metadata/metadata_write_report.h"
#include "fake_exiftool.h"
#include "raw_fixtures.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::FakeExifTool;
using testing_support::TempHome;
using Args = std::vector<std::string>;

// The model of `picture` filled from what the fake tool prints for it; writes go through
// the program's queue to the fake tool.
std::unique_ptr<MetadataModel> ModelRead(const FakeExifTool& fake, const fs::path& picture,
                                         const std::string& toolOutput) {
  // The output has to be in place before GetExifData runs the tool below.
  fake.tool.SetOutput(toolOutput);
  auto model = std::make_unique<MetadataModel>();
  MetadataReadResult result;
  result.generation = model->BeginLoad(picture);
  result.picture = picture;
  try {
    // This read is the first command the fake tool records, which is why the tests pass 1 to
    // WritesTo. A ProcessFailure becomes a failed result, so the model can be tested in its
    // Unreadable state as well.
    result.tags = TFileOperations::GetExifData(picture);
    result.succeeded = true;
  } catch (const ProcessFailure& failure) {
    result.failure = failure.what();
  }
  EXPECT_TRUE(model->ReadArrived(result));
  return model;
}

// Returns the commands recorded after the first `reads` ones. It waits for the queue first,
// because writes run in the background. The recorded calls are not used up, so a later call with
// the same count returns the earlier writes again.
std::vector<Args> WritesTo(const FakeExifTool& fake, std::size_t reads) {
  EXPECT_TRUE(TMetadataWriteQueue::Instance().WaitUntilIdle(10s));
  std::vector<Args> calls = fake.tool.Calls();
  // Taking the smaller number keeps erase inside the vector when fewer calls than expected were
  // recorded.
  calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(std::min(reads, calls.size())));
  return calls;
}

// The one command a write consists of. Each value is a single argument, so spaces and quotes need
// no escaping, and "--" keeps a file name that starts with a dash from being read as an option.
// The separator lets ExifTool split the keyword text into a list.
Args WriteArgs(int rating, const std::string& keywords, const std::string& comments, const fs::path& picture) {
  return {"-Rating=" + std::to_string(rating), "-keywords=" + keywords, "-usercomment=" + comments,
          "-codedcharacterset=utf8", "-sep", ", ", "-F", "-overwrite_original", "--", picture.string()};
}

TEST(MetadataRating, F10WithoutARatingWritesThreeWithTheCurrentTextsAndShowsThreeStars) {
  FakeExifTool fake;
  const fs::path picture = fake.photos / "a.jpg";
  auto model = ModelRead(fake, picture,
                         "File Name                       : a.jpg\n"
                         "Keywords                        : sea, sky\n"
                         "User Comment                    : at noon\n");
  EXPECT_EQ(model->Rating(), 0);
  EXPECT_TRUE(model->SetRating(3));
  EXPECT_EQ(WritesTo(fake, 1), std::vector<Args>{WriteArgs(3, "sea, sky", "at noon", picture)});
  using S = StarColour;
  EXPECT_EQ(model->Stars(), (std::array{S::Yellow, S::Yellow, S::Yellow, S::Silver, S::Silver}));
  EXPECT_EQ(model->Tags().Value("Rating"), "3");
  // The model changed its own Rating tag when the write was queued, so the same rating again finds
  // no difference. The count below is still one write in total.
  EXPECT_FALSE(model->SetRating(3));
  EXPECT_EQ(WritesTo(fake, 1).size(), 1u);
}

TEST(MetadataRating, LeavingAnUnchangedBoxWritesNothingAndAChangedOneWritesAllThreeOnce) {
  FakeExifTool fake;
  const fs::path picture = fake.photos / "a.jpg";
  auto model = ModelRead(fake, picture,
                         "Rating                          : 4\n"
                         "Keywords                        : sea\n"
                         "User Comment                    : at noon\n");
  EXPECT_FALSE(model->LeaveTextBox());
  EXPECT_TRUE(WritesTo(fake, 1).empty());
  // Letters outside ASCII and double quotes have to reach the command line byte for byte, without
  // any added quoting.
  const std::string polish = "morze, \xc5\xbc\xc3\xb3\xc5\x82w, \"quoted\"";
  model->SetKeywords(QString::fromUtf8(polish));
  EXPECT_TRUE(model->LeaveTextBox());
  EXPECT_FALSE(model->LeaveTextBox());
  EXPECT_EQ(WritesTo(fake, 1), std::vector<Args>{WriteArgs(4, polish, "at noon", picture)});
}

TEST(MetadataRating, ARawPictureIsWrittenItselfNotItsWorkingJpeg) {
  FakeExifTool fake;
  const fs::path raw = fake.photos / "b.nef";
  const fs::path working = fake.photos / "Quintaro" / "b.nef.jpg";
  auto model = ModelRead(fake, MetadataFileOf(working, raw), "File Name                       : b.nef\n");
  // The picture path is the last argument of the read command, so this shows that the raw file was
  // read before the write below is checked.
  ASSERT_EQ(fake.tool.Calls().at(0).back(), raw.string());
  EXPECT_TRUE(model->SetRating(5));
  EXPECT_EQ(WritesTo(fake, 1), std::vector<Args>{WriteArgs(5, "", "", raw)});
}

TEST(MetadataRating, AfterAFailedReadF10WritesNothing) {
  FakeExifTool fake;
  // Both settings must come before ModelRead, since the read itself is what has to fail.
  fake.tool.SetExitCode(1);
  fake.tool.SetError("Error: File format error");
  auto model = ModelRead(fake, fake.photos / "a.jpg", "");
  EXPECT_EQ(model->CurrentState(), MetadataModel::State::Unreadable);
  EXPECT_FALSE(model->SetRating(3));
  EXPECT_FALSE(model->Unavailable().isEmpty());
  // The failed read was recorded as a call too, so one call is still skipped here.
  EXPECT_TRUE(WritesTo(fake, 1).empty());
}

TEST(MetadataRating, AFailedWriteIsReportedOnceOnTheUiThreadAndTheNextRatingWritesAgain) {
  FakeExifTool fake;
  const fs::path picture = fake.photos / "a.jpg";
  auto model = ModelRead(fake, picture, "Rating                          : 1\n");
  // Calls meant for the UI thread wait in this dispatcher until the test pumps it, which makes the
  // test thread the UI thread.
  auto ui = std::make_shared<QueuedDispatcher>();
  InstallDispatcher(ui);
  std::vector<QString> shown;
  bool onUiThread = true;
  const std::thread::id uiThread = std::this_thread::get_id();
  {
    // The route lives in an inner block so that it is gone before the dispatcher is removed and
    // before the variables it refers to.
    MetadataWriteFailureRoute route([&](const fs::path& failed, const QString& text) {
      onUiThread = onUiThread && std::this_thread::get_id() == uiThread;
      shown.push_back(text);
      // Passing the failure on to the model makes it forget what it believed the file holds;
      // without this, the second SetRating(4) would find nothing to write.
      model->WriteFailed(failed);
    });
    fake.tool.SetExitCode(2);
    fake.tool.SetError("Error: Not a valid JPG");
    EXPECT_TRUE(model->SetRating(4));
    // Pumps instead of just waiting, because the report has to run on this thread. The extra
    // ProcessQueuedCalls then handles anything still queued when the pending count reached zero.
    ASSERT_TRUE(ui->PumpUntil([&] { return TMetadataWriteQueue::Instance().PendingCount() == 0; }));
    ui->ProcessQueuedCalls();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "The rating, keywords and comments could not be written into the picture: a.jpg");
    EXPECT_TRUE(onUiThread);

    fake.tool.SetExitCode(0);
    EXPECT_TRUE(model->SetRating(4));  // the same rating: the file may not hold it
    ASSERT_TRUE(ui->PumpUntil([&] { return TMetadataWriteQueue::Instance().PendingCount() == 0; }));
    EXPECT_EQ(shown.size(), 1u);
  }
  InstallDispatcher(nullptr);
  EXPECT_EQ(WritesTo(fake, 1).size(), 2u);
}

// Debian's exiftool on a small JPEG.
struct RealExifTool : ::testing::Test {
  // A skip in SetUp also skips the test body, so machines without the tool do not fail.
  void SetUp() override {
    if (!fs::exists("/usr/bin/exiftool")) GTEST_SKIP() << "exiftool is not installed";
    fs::create_directories(photos);
    testing_support::WritePicture(picture, 16, 12);
  }
  TempHome home;  // the settings fall back to /usr/bin/exiftool
  // The order of these members matters: `photos` is built from `home`, and `picture` from
  // `photos`.
  fs::path photos = home.path() / "photos";
  fs::path picture = photos / "a.jpg";
};

TEST_F(RealExifTool, AKeywordListComesBackAsSeparateKeywords) {
  TFileOperations::SetExifData(picture, 2, "a, b, c", "x, y");
  ASSERT_TRUE(TMetadataWriteQueue::Instance().WaitUntilIdle(30s));
  ProcessOptions list;
  list.program = "/usr/bin/exiftool";
  // Asking for "|" between list items tells three keywords from one keyword with commas in it: the
  // latter would print as "a, b, c". The comment is not a list and keeps its comma.
  list.arguments = {"-s3", "-sep", "|", "-Keywords", "-UserComment", "--", picture.string()};
  const ProcessResult result = RunChildProcess(list);
  ASSERT_TRUE(result.Succeeded()) << result.standardError;
  EXPECT_EQ(result.standardOutput, "a|b|c\nx, y\n");
  EXPECT_EQ(TFileOperations::GetExifData(picture).Value("Keywords"), "a, b, c");
}

TEST_F(RealExifTool, AQueuedWriteThenAReadOfThePictureReadsTheNewRating) {
  std::vector<MetadataReadResult> delivered;
  std::mutex lock;
  // This test installs no dispatcher, so the lock guards `delivered` whichever thread the result
  // arrives on.
  MetadataReader reader([&](const MetadataReadResult& result) {
    std::lock_guard<std::mutex> guard(lock);
    delivered.push_back(result);
  });
  MetadataModel model;
  reader.Read(model.BeginLoad(picture), picture);
  ASSERT_TRUE(reader.WaitUntilIdle(30s));
  ASSERT_EQ(delivered.size(), 1u);
  ASSERT_TRUE(model.ReadArrived(delivered[0]));
  EXPECT_EQ(model.Rating(), 0);

  ASSERT_TRUE(model.SetRating(4));
  // Nothing waits for the write here. The read must hold back by itself until the queued write of
  // this picture is done, or it would still find no rating.
  reader.Read(model.BeginLoad(picture), picture);  // the same picture loaded again at once
  ASSERT_TRUE(reader.WaitUntilIdle(30s));
  ASSERT_EQ(delivered.size(), 2u);
  ASSERT_TRUE(model.ReadArrived(delivered[1]));
  EXPECT_EQ(model.Rating(), 4);
}

TEST_F(RealExifTool, AFileItCannotWriteIsReportedAsAFailedWrite) {
  const fs::path text = photos / "notes.jpg";
  // The name says JPEG but the content is plain text, so ExifTool refuses to write it. The file
  // must come through unchanged.
  WriteFileAtomically(text, "not a picture");
  std::vector<fs::path> failed;
  {
    MetadataWriteFailureRoute route([&](const fs::path& picture, const QString&) { failed.push_back(picture); });
    TFileOperations::SetExifData(text, 3, "", "");
    // The wait stays inside the block, because the route must still exist when the failure is
    // reported.
    ASSERT_TRUE(TMetadataWriteQueue::Instance().WaitUntilIdle(30s));
  }
  EXPECT_EQ(failed, std::vector<fs::path>{text});
  EXPECT_EQ(ReadWholeFile(text), "not a picture");
}

}  // namespace
}  // namespace quintaro
