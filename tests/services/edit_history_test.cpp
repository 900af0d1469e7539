/*
 * Tests the edit history kept beside a picture: a file of fixed-size parameter records and a small
 * text file with the geometry, both in a Quintaro folder. Reading only looks at the files; storing
 * what was read rewrites them in the current layout and sets a file that does not hold records
 * aside with .bad added to its name. LoadHistory is checked for both effects, and the separate
 * read and store steps are tested too. The last test makes saving and storing fail in several ways
 * and checks that the old data stays.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/params_record.h"
#include "engine/params_record_v1.h"
#include "engine/record_file.h"
#include "platform/atomic_file.h"
#include "services/sidecars/edit_history.h"
#include "services/sidecars/sidecar_names.h"
#include "sidecar_fixtures.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::LogCapture;
using testing_support::TempFolder;

// The brightness serves as the record's number, so a record lost or out of order shows up in a
// comparison.
TLomoProcessorParamsV2 RecordNumber(int n) {
  TLomoProcessorParamsV2 record = NeutralParams();
  record.Brightness = n;
  record.ApplyBrightness = 1;
  return record;
}

std::string RecordBytes(int count, int first = 1) {
  std::vector<TLomoProcessorParamsV2> records;
  for (int i = 0; i < count; ++i) records.push_back(RecordNumber(first + i));
  return SerializeRecords(records);
}

// The folder is declared first because the paths after it are built from it. The picture itself is
// not created; its path only serves to find the history files.
struct Picture {
  TempFolder folder;
  fs::path working = folder / "a.jpg";
  fs::path history = folder / "Quintaro" / "a.jpg.qvh";
  fs::path geometry = folder / "Quintaro" / "a.jpg.qvc";
  void WriteHistory(const std::string& bytes) const {
    fs::create_directories(history.parent_path());
    WriteFileAtomically(history, bytes);
  }
};

// A record in the current layout takes 1080 bytes, so 1000 bytes cannot be a whole number of them.
// At 122 records, 131760 bytes, the size is a multiple of both record sizes, and the current
// layout must win.
TEST(EditHistory, TheSizeOfTheFileDecidesWhatItHolds) {
  struct Case {
    const char* name;
    std::string bytes;
    THistoryFileState state;
    std::size_t records;
    bool keptAsBad;
  };
  const std::string old(2 * kRecordSizeV1, '\0');
  const Case cases[] = {
      {"two records", RecordBytes(2), THistoryFileState::Records, 2, false},
      {"two old records", old, THistoryFileState::Records, 2, false},
      {"1000 bytes", std::string(1000, 'x'), THistoryFileState::NotRecords, 0, true},
      {"122 records fit both layouts", RecordBytes(122), THistoryFileState::Records, 122, false},
      {"no records", "", THistoryFileState::Records, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture;
    picture.WriteHistory(c.bytes);
    const TLoadedHistory loaded = LoadHistory(picture.working);
    EXPECT_EQ(loaded.historyFileState, c.state);
    ASSERT_EQ(loaded.history.records.size(), c.records);
    // The position points at the last record, and is -1 when there are none.
    EXPECT_EQ(loaded.history.position, static_cast<int>(c.records) - 1);
    EXPECT_EQ(fs::exists(picture.history.string() + ".bad"), c.keptAsBad);
    if (c.keptAsBad) {
      EXPECT_EQ(ReadWholeFile(picture.history.string() + ".bad"), c.bytes);
    }
    // Written back in the new layout, whatever was read.
    EXPECT_EQ(fs::file_size(picture.history), c.records * kRecordSizeV2);
  }
}

TEST(EditHistory, OldRecordsAreConvertedAndTheLastOneStays) {
  Picture picture;
  // Both records are zero except for one byte in the second, so a 77 at index 1 shows that the
  // order survived and the field was carried over.
  TLomoProcessorParamsV1 first, second;
  first.Bytes.fill(0);
  second.Bytes.fill(0);
  second.Bytes[0] = 77;  // ResultHeight, the first field of both layouts
  std::string bytes(reinterpret_cast<const char*>(first.Bytes.data()), kRecordSizeV1);
  bytes.append(reinterpret_cast<const char*>(second.Bytes.data()), kRecordSizeV1);
  picture.WriteHistory(bytes);
  const TLoadedHistory loaded = ReadEditHistory(picture.working);
  ASSERT_EQ(loaded.history.records.size(), 2u);
  EXPECT_EQ(loaded.history.records[1].ResultHeight, 77);
}

TEST(EditHistory, AHugeOrUnreadableHistoryIsKeptAsBad) {
  Picture picture;
  picture.WriteHistory("");
  // Gives a size above the limit that is still a whole number of records, so only the limit can
  // reject it. Taking off the remainder and adding two records always ends past the limit: with a
  // remainder of 80, it is 2160 - 80 = 2080 bytes over.
  fs::resize_file(picture.history, kMaxHistoryFileBytes + 2 * kRecordSizeV2 - kMaxHistoryFileBytes % kRecordSizeV2);
  EXPECT_EQ(ReadHistoryRecords(picture.history).state, THistoryFileState::Unreadable);
  LoadHistory(picture.working);
  EXPECT_GT(fs::file_size(picture.history.string() + ".bad"), kMaxHistoryFileBytes);
  EXPECT_EQ(fs::file_size(picture.history), 0u);
}

TEST(EditHistory, SaveWritesTheRecordsUpToThePosition) {
  Picture picture;
  TEditHistory history;
  for (int i = 0; i < 4; ++i) history.records.push_back(RecordNumber(i));
  struct Case {
    int position;
    std::size_t written;
  };
  // Position 2 writes records 0 to 2, three in all. -1 writes an empty file, and 9, past the end,
  // writes just the four there are.
  for (const Case c : {Case{2, 3}, Case{0, 1}, Case{-1, 0}, Case{3, 4}, Case{9, 4}}) {
    history.position = c.position;
    ASSERT_TRUE(SaveHistory(picture.working, history, TEditGeometry{}));
    const RecordFileContent content = ReadRecordFile(picture.history);
    ASSERT_EQ(content.records.size(), c.written) << c.position;
    for (std::size_t i = 0; i < c.written; ++i) EXPECT_EQ(content.records[i], history.records[i]);
  }
}

TEST(EditHistory, AFirstLoadWritesAnEmptyHistoryAndTheNeutralGeometry) {
  Picture picture;
  const TLoadedHistory read = ReadEditHistory(picture.working);
  EXPECT_FALSE(fs::exists(picture.folder / "Quintaro"));  // reading writes nothing
  EXPECT_EQ(read.historyFileState, THistoryFileState::Missing);
  EXPECT_FALSE(read.geometryFileFound);
  EXPECT_TRUE(StoreLoadedHistory(picture.working, read));
  EXPECT_EQ(fs::file_size(picture.history), 0u);
  // Compares the exact bytes, including the line end after the last value, so a change in the
  // order or the line ends shows.
  EXPECT_EQ(ReadWholeFile(picture.geometry), "0\r\n0\r\n100\r\n100\r\n0\r\n0\r\n0\r\n0\r\n");

  // The editor then pushes two entries; a reload finds them and the geometry.
  TEditHistory history{{TLomoProcessorParamsV2{}, RecordNumber(5)}, 1};
  TEditGeometry geometry;
  geometry.OrientationCorectionAngle = 180;
  geometry.CropRectangle = PercentRect{0, 10, 100, 90};
  ASSERT_TRUE(SaveHistory(picture.working, history, geometry));
  // Two records of 1080 bytes each.
  EXPECT_EQ(fs::file_size(picture.history), 2160u);
  const TLoadedHistory again = LoadHistory(picture.working);
  EXPECT_TRUE(again.geometryFileFound);
  EXPECT_EQ(again.geometry, geometry);
  EXPECT_EQ(again.history.position, 1);
  EXPECT_EQ(again.history.records[1], RecordNumber(5));
}

TEST(EditHistory, AFailedSaveIsLoggedNeverRaisedAndLosesNothing) {
  Picture picture;
  // A plain file takes the name the history folder needs, so the folder cannot be made and the
  // save has to fail.
  WriteFileAtomically(picture.folder / "Quintaro", "the user's file");
  LogCapture log;
  const TEditHistory history{{RecordNumber(1)}, 0};
  std::string failure;
  EXPECT_FALSE(SaveHistory(picture.working, history, TEditGeometry{}, &failure));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], "SaveHistory Exception: " + failure);
  EXPECT_NE(failure.find((picture.folder / "Quintaro").string()), std::string::npos) << failure;
  EXPECT_EQ(ReadWholeFile(picture.folder / "Quintaro"), "the user's file");

  // A full disk (a file size limit, its signal ignored, so the write fails as on a full
  // disk): the reason and the file reach the log and the caller; the old history stays.
  Picture full;
  ASSERT_TRUE(SaveHistory(full.working, TEditHistory{{RecordNumber(1), RecordNumber(2)}, 1}, TEditGeometry{}));
  log.Clear();
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Less than one record, so the write cannot finish. Only the soft limit is lowered, as a process
  // may raise it again up to the hard one.
  small.rlim_cur = 1000;
  // By default this signal ends the process; ignored, it lets the write return EFBIG.
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written =
      SaveHistory(full.working, TEditHistory{{RecordNumber(1), RecordNumber(2), RecordNumber(3)}, 2},
                  TEditGeometry{}, &failure);
  // The limit and the handler are restored before anything is checked, so a failing check cannot
  // leave the rest of the run under the small limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_NE(failure.find(full.history.string()), std::string::npos) << failure;
  EXPECT_NE(failure.find(std::strerror(EFBIG)), std::string::npos) << failure;
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"SaveHistory Exception: " + failure});
  // Still the two records of the first save, not a part of the three.
  EXPECT_EQ(fs::file_size(full.history), 2160u);

  // No picture loaded: nothing happens.
  log.Clear();
  EXPECT_FALSE(SaveHistory({}, history, TEditGeometry{}));
  EXPECT_TRUE(log.Lines().empty());

  // A history file that cannot be set aside is not replaced.
  Picture other;
  other.WriteHistory(std::string(1000, 'x'));
  // A directory with something in it holds the .bad name, and a rename cannot replace that.
  fs::create_directories(other.history.string() + ".bad/occupied");
  TLoadedHistory loaded = ReadEditHistory(other.working);
  // Starts with a value so that the check below proves a failed store clears it.
  fs::path keptAside = "stale";
  EXPECT_FALSE(StoreLoadedHistory(other.working, loaded, &keptAside));
  EXPECT_TRUE(keptAside.empty());
  EXPECT_EQ(ReadWholeFile(other.history), std::string(1000, 'x'));
  // Set aside, it tells where it went.
  fs::remove_all(other.history.string() + ".bad");
  // The same loaded history can be stored again once the name is free, as the failed try left the
  // history file in place.
  EXPECT_TRUE(StoreLoadedHistory(other.working, loaded, &keptAside));
  EXPECT_EQ(keptAside, fs::path(other.history.string() + ".bad"));
}

}  // namespace
}  // namespace quintaro
