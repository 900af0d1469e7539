/*
 * Checks how TPresets fills its slots from a record file, writes them back and reports failures.
 * The fixture gives each test a temporary folder and collects the log lines, while the helpers
 * build records that can be told apart and turn them into file bytes. A test writes a file or sets
 * slots, calls LoadPresets or SavePresets, then compares the slots, the log and the folder. The
 * value 30 in PopupColorsTolerance marks a slot that still holds the reset record.
 */
#include "services/templates/presets.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/record_file.h"
#include "platform/log.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

// The number goes into two fields, so a record in the wrong slot shows up. Even Marked(0) differs
// from a zero record, by its height of 1000 and its vignette flag.
TLomoProcessorParamsV2 Marked(int n) {
  TLomoProcessorParamsV2 r{};
  r.ResultHeight = 1000 + n;
  r.ApplyVignette = 1;
  r.VignetteStregth = n;
  return r;
}

TLomoProcessorParamsV2 ResetRecord() {
  TLomoProcessorParamsV2 r{};
  r.PopupColorsTolerance = 30;
  return r;
}

// Replaces what the file held before. The stream is a temporary, so it is flushed and closed
// before the function returns.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string NewRecordBytes(int count) {
  std::vector<TLomoProcessorParamsV2> records;
  for (int i = 0; i < count; ++i) records.push_back(Marked(i));
  return SerializeRecords(records);
}

class PresetsTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_);
    SetLogSink([this](const std::string& line) { log_.push_back(line); });
  }
  // The sink captures this fixture, so it has to go before log_ does; a later log line would
  // otherwise write into a destroyed vector.
  void TearDown() override { SetLogSink({}); }

  testing_support::TempFolder root_;
  // Built from root_, which therefore has to be declared first.
  fs::path folder_ = root_ / "Tarvolt" / "Quintaro";
  std::vector<std::string> log_;
};

TEST_F(PresetsTest, StartsWithResetAndZeroSlots) {
  TPresets presets(folder_, ResetRecord());
  presets.LoadPresets();  // no file: nothing changes, nothing logged
  for (int s = 0; s < kPresetSlotCount; ++s) EXPECT_EQ(presets.Slot(s).PopupColorsTolerance, s < 10 ? 30 : 0) << s;
  EXPECT_TRUE(log_.empty());
}

TEST_F(PresetsTest, TheFileSizeDecidesWhatIsRead) {
  struct Case {
    const char* what;
    std::string bytes;
    int newRecords;   // slots filled from Marked(i)
    bool oldRecords;  // twenty converted old records
    bool logged;  // and kept aside as .bad
  };
  const std::string twentyOld(20 * kRecordSizeV1, '\x01');
  const std::vector<Case> cases{
      {"empty", "", 0, false, false},
      {"1,000 bytes", std::string(1000, '\x07'), 0, false, true},
      {"three records", NewRecordBytes(3), 3, false, false},
      {"twenty records", NewRecordBytes(20), 20, false, false},
      {"twenty-one records", NewRecordBytes(21), 20, false, false},
      {"twenty old records", twentyOld, 0, true, false},
  };
  // All cases share one folder, so each writes the presets file anew, drops a .bad file left by an
  // earlier case and starts with a new TPresets.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_.clear();
    WriteBytes(folder_ / kPresetsFileName, c.bytes);
    fs::remove(folder_ / "Presets.zpf.bad");
    TPresets presets(folder_, ResetRecord());
    fs::path keptAside;
    presets.LoadPresets(&keptAside);
    EXPECT_EQ(!log_.empty(), c.logged);
    // An unreadable file is kept aside, so the next save does not write over what it held.
    EXPECT_EQ(keptAside.empty(), !c.logged);
    if (c.logged) {
      EXPECT_EQ(keptAside, folder_ / "Presets.zpf.bad");
      EXPECT_EQ(fs::file_size(keptAside), c.bytes.size());
      // The file was moved, not copied.
      EXPECT_FALSE(fs::exists(folder_ / kPresetsFileName));
    }
    // The expected values come from the parser itself, so this case checks which record lands in
    // which slot, not the conversion.
    const std::vector<TLomoProcessorParamsV2> old = ParseRecordFile(twentyOld).records;
    for (int s = 0; s < kPresetSlotCount; ++s) {
      TLomoProcessorParamsV2 expected = s < 10 ? ResetRecord() : TLomoProcessorParamsV2{};
      // Slots past the end of the file keep their starting values: after three records, slots 3 to
      // 9 still hold the reset record and the later ones zeros. A twenty-first record is ignored.
      if (s < c.newRecords) expected = Marked(s);
      if (c.oldRecords) expected = old[static_cast<std::size_t>(s)];
      EXPECT_EQ(std::memcmp(&presets.Slot(s), &expected, sizeof expected), 0) << "slot " << s;
    }
  }
}

TEST_F(PresetsTest, SavingWritesAllTwentyAndMakesTheFolders) {
  fs::remove_all(root_ / "Tarvolt");
  TPresets presets(folder_, ResetRecord());
  presets.SetSlot(3, Marked(3));
  presets.SetSlot(12, Marked(12));
  ASSERT_TRUE(presets.SavePresets());
  // Twenty records of 1,080 bytes each, although only two slots were set.
  EXPECT_EQ(fs::file_size(folder_ / kPresetsFileName), 21600u);

  // This object's own reset record is all zeros, so the 30 found in slot 5 can only have come from
  // the file.
  TPresets again(folder_, TLomoProcessorParamsV2{});
  again.LoadPresets();
  EXPECT_EQ(again.Slot(3).VignetteStregth, 3);
  EXPECT_EQ(again.Slot(12).VignetteStregth, 12);
  EXPECT_EQ(again.Slot(5).PopupColorsTolerance, 30);
  EXPECT_THROW(presets.SetSlot(20, Marked(1)), std::out_of_range);
}

TEST_F(PresetsTest, AFolderInPlaceOfTheFileIsLoggedAndTheSlotsStay) {
  fs::create_directory(folder_ / kPresetsFileName);
  TPresets presets(folder_, ResetRecord());
  presets.SetSlot(1, Marked(1));
  EXPECT_NO_THROW(presets.LoadPresets());
  EXPECT_FALSE(log_.empty());
  // Emptied so that the save's log can be compared as exactly one line.
  log_.clear();
  std::string failure;
  EXPECT_FALSE(presets.SavePresets(&failure));
  // The file and the reason, in the log and for the window.
  EXPECT_NE(failure.find((folder_ / kPresetsFileName).string()), std::string::npos) << failure;
  EXPECT_NE(failure.find(std::strerror(EISDIR)), std::string::npos) << failure;
  EXPECT_EQ(log_, std::vector<std::string>{"SavePresets Exception: " + failure});
  EXPECT_EQ(presets.Slot(1).VignetteStregth, 1);
  EXPECT_TRUE(fs::is_directory(folder_ / kPresetsFileName));
}

TEST_F(PresetsTest, AFailedSaveLeavesTheOldFileWhole) {
  TPresets presets(folder_, ResetRecord());
  presets.SetSlot(0, Marked(0));
  ASSERT_TRUE(presets.SavePresets());
  // A parent that is a file: no folder can be made, nothing is written.
  WriteBytes(root_ / "NotAFolder", "x");
  TPresets elsewhere(root_ / "NotAFolder" / "Quintaro", ResetRecord());
  std::string failure;
  EXPECT_FALSE(elsewhere.SavePresets(&failure));
  EXPECT_NE(failure.find((root_ / "NotAFolder").string()), std::string::npos) << failure;
  EXPECT_EQ(fs::file_size(folder_ / kPresetsFileName), 21600u);
}

}  // namespace
}  // namespace quintaro
