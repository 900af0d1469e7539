/*
 * These tests pin down what the user's settings turn into before any process starts. Control
 * values are clamped and classified as needing a new development or only a new blend. The
 * development settings then become the argument lists of three dcraw runs, which differ in
 * brightness and noise reduction. Separate groups check how the command line is split into RAW
 * name, JPEG name and mode word, and which file names the open dialog offers. The tests work on
 * plain values, without a window or a real dcraw.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "rawfront/command_line.h"
#include "rawfront/dcraw_runs.h"
#include "rawfront/kelvaro_controls.h"
#include "rawfront/kelvaro_prompts.h"
#include "services/files/file_operations.h"

namespace quintaro {
namespace {

using Arguments = std::vector<std::string>;

// Drops the eight arguments that the runs have in common, from "-b" to the "1" after "-o". The
// list must hold at least eight entries, or the iterator range is invalid.
Arguments Tail(const Arguments& all) { return Arguments(all.begin() + 8, all.end()); }

TEST(DcrawRuns, ArgumentListsOfTheThreeDevelopments) {
  const std::filesystem::path raw = "/photos/a b.nef";
  struct Case {
    const char* what;
    TDevelopControls controls;
    // An empty run1 means that only the first eight arguments of that case are checked.
    Arguments run1, run2, run3;  // from the white balance on
  };
  // Denoise 3 becomes "-n 150". Unchecked, "shadows only" denoises all but the first two cases'
  // worth of difference: see the lists, where checked gives the option to runs 1 and 2 as well as
  // run 3. At denoise 0 with the box checked, runs 1 and 2 still carry an explicit "-n 0", while
  // run 3 has no "-n" at all.
  const Case cases[] = {
      {"brightness 5", {TWhiteBalance::FromCamera, 0, true, 5}, {}, {}, {}},
      {"denoise 3, shadows only unchecked", {TWhiteBalance::FromCamera, 3, false, 2},
       {"-w", "-c", raw}, {"-w", "-c", raw}, {"-w", "-n", "150", "-c", raw}},
      {"denoise 3, shadows only checked", {TWhiteBalance::FromCamera, 3, true, 2},
       {"-w", "-n", "150", "-c", raw}, {"-w", "-n", "150", "-c", raw}, {"-w", "-n", "150", "-c", raw}},
      {"denoise 0, shadows only checked", {TWhiteBalance::FromCamera, 0, true, 2},
       {"-w", "-n", "0", "-c", raw}, {"-w", "-n", "0", "-c", raw}, {"-w", "-c", raw}},
      {"automatic white balance", {TWhiteBalance::Auto, 0, false, 2},
       {"-a", "-c", raw}, {"-a", "-c", raw}, {"-a", "-c", raw}},
  };
  for (const Case& c : cases) {
    const Arguments runs[] = {DcrawRunArguments(DcrawRun(1), c.controls, raw),
                              DcrawRunArguments(DcrawRun(2), c.controls, raw),
                              DcrawRunArguments(DcrawRun(3), c.controls, raw)};
    const int b = c.controls.brightness;
    for (int i = 0; i < 3; ++i) {
      // The brightness doubles from run to run through the shift: 5 gives 5, 10 and 20.
      EXPECT_EQ(Arguments(runs[i].begin(), runs[i].begin() + 8),
                (Arguments{"-b", std::to_string(b << i), "-T", "-H", "1", "-W", "-o", "1"}))
          << c.what;
    }
    if (c.run1.empty()) continue;
    EXPECT_EQ(Tail(runs[0]), c.run1) << c.what;
    EXPECT_EQ(Tail(runs[1]), c.run2) << c.what;
    EXPECT_EQ(Tail(runs[2]), c.run3) << c.what;
  }
  // The same doubling with its results written out, so that a mistake in the shift above could not
  // hide a mistake in the runs.
  EXPECT_EQ(DcrawRunArguments(DcrawRun(1), {TWhiteBalance::FromCamera, 0, true, 5}, raw)[1], "5");
  EXPECT_EQ(DcrawRunArguments(DcrawRun(2), {TWhiteBalance::FromCamera, 0, true, 5}, raw)[1], "10");
  EXPECT_EQ(DcrawRunArguments(DcrawRun(3), {TWhiteBalance::FromCamera, 0, true, 5}, raw)[1], "20");
}

TEST(DcrawRuns, EachRunWritesItsOwnFileInTheWorkFolderOnly) {
  const ProcessOptions command =
      DcrawRunCommand(DcrawRun(2), {}, "relative/-x.dng", "/cache/work-1", "/usr/bin/dcraw");
  EXPECT_EQ(command.program, "/usr/bin/dcraw");
  EXPECT_EQ(command.workingFolder, "/cache/work-1");
  // With "-c" dcraw writes the picture to standard output, so this redirection is what creates the
  // file. It keeps the result out of the RAW file's folder.
  EXPECT_EQ(command.standardOutputFile, "/cache/work-1/2.tiff");
  // A name that starts with '-' cannot pass for an option.
  EXPECT_EQ(command.arguments.back(), std::filesystem::absolute("relative/-x.dng").string());
  // The file name has to stay last, directly behind "-c".
  EXPECT_EQ(command.arguments[command.arguments.size() - 2], "-c");
  // Compared as texts: equal literals need not share an address.
  EXPECT_EQ((std::array<std::string, 3>{DcrawRun(1).output, DcrawRun(2).output, DcrawRun(3).output}),
            (std::array<std::string, 3>{"1.tiff", "2.tiff", "3.tiff"}));
}

TEST(KelvaroControls, TheTableStartsAtTheWindowsFirstValuesAndSaysWhatAChangeDoes) {
  TKelvaroState state;
  struct Expected {
    const char* caption;
    int first, minimum, maximum;
    TControlChange change;
  };
  // The order counts as well as the values: other tests pick rows by position, such as 2 for
  // brightness, 3 for recovery and 5 for the wider range.
  const Expected expected[] = {
      {"Denoise", 0, 0, 20, TControlChange::Redevelop},
      {"Shadows only", 1, 0, 1, TControlChange::Redevelop},
      {"Brightness", 2, 1, 20, TControlChange::Redevelop},
      {"Recovery", 128, 1, 255, TControlChange::Recompose},
      {"Filllight", 128, 1, 255, TControlChange::Recompose},
      {"Widen range", 0, 0, 1, TControlChange::Recompose},
      {"Purple glow remove", 1, 0, 1, TControlChange::Recompose},
  };
  // Stops the test on a mismatch, because the loop below uses the same index for both tables.
  ASSERT_EQ(std::size(expected), kControlRows.size());
  for (std::size_t i = 0; i < kControlRows.size(); ++i) {
    const TControlRow& row = kControlRows[i];
    EXPECT_STREQ(row.caption, expected[i].caption);
    EXPECT_EQ(ControlValue(state, row), expected[i].first) << row.caption;
    EXPECT_EQ(row.minimum, expected[i].minimum) << row.caption;
    EXPECT_EQ(row.maximum, expected[i].maximum) << row.caption;
    EXPECT_EQ(row.change, expected[i].change) << row.caption;
  }
  // The white balance has no row in the table, so its first value is checked separately.
  EXPECT_EQ(state.whiteBalance, TWhiteBalance::FromCamera);
}

TEST(KelvaroControls, SettingAValueClampsItAndReportsOnlyRealChanges) {
  TKelvaroState state;
  const TControlRow& brightness = kControlRows[2];
  // 2 is already the first value, so nothing has changed and no work is requested.
  EXPECT_EQ(SetControl(state, brightness, 2), std::nullopt);
  // 99 is cut to the maximum of 20. The change is reported because 20 still differs from 2.
  EXPECT_EQ(SetControl(state, brightness, 99), TControlChange::Redevelop);
  EXPECT_EQ(state.brightness, 20);
  // 0 lies below the minimum of 1, so recovery goes from 128 to 1.
  EXPECT_EQ(SetControl(state, kControlRows[3], 0), TControlChange::Recompose);
  EXPECT_EQ(state.recovery, 1);
  // A check box is a row with the range 0 to 1, so 7 becomes 1 and is stored as true.
  EXPECT_EQ(SetControl(state, kControlRows[5], 7), TControlChange::Recompose);
  EXPECT_TRUE(state.widenRange);
  EXPECT_EQ(state.Develop(), (TDevelopControls{TWhiteBalance::FromCamera, 0, true, 20}));
  EXPECT_EQ(state.Blend(), (TBlendControls{1, 128, true, true}));
}

TEST(KelvaroCommandLine, RawJpegAndSimple) {
  struct Case {
    QStringList arguments;
    QString raw, jpeg;
    bool simple;
  };
  // The mode word counts in any case but must match exactly: "simple " with its trailing space is
  // not accepted. It is recognised as the second argument too, which leaves the JPEG name empty.
  const Case cases[] = {
      {{}, "", "", false},
      {{"a.nef"}, "a.nef", "", false},
      {{"a.nef", "b.jpg"}, "a.nef", "b.jpg", false},
      {{"a.nef", "b.jpg", "simple"}, "a.nef", "b.jpg", true},
      {{"a.nef", "b.jpg", "Simple"}, "a.nef", "b.jpg", true},
      {{"a.nef", "b.jpg", "SIMPLE"}, "a.nef", "b.jpg", true},
      {{"a.nef", "b.jpg", "simple "}, "a.nef", "b.jpg", false},
      // The output name left out: simple mode without one, never a JPEG named "simple".
      {{"a.nef", "simple"}, "a.nef", "", true},
      {{"a.nef", "Simple"}, "a.nef", "", true},
  };
  for (const Case& c : cases) {
    const TKelvaroCommandLine line = ParseKelvaroCommandLine(c.arguments);
    EXPECT_EQ(line.rawFileName, c.raw);
    EXPECT_EQ(line.jpegFileName, c.jpeg);
    EXPECT_EQ(line.simple, c.simple) << c.arguments.join(' ').toStdString();
  }
}

TEST(KelvaroCommandLine, OnlyJpegNamesAreOutputs) {
  for (const char* name : {"out.jpg", "OUT.JPG", "a.b.Jpeg", "/photos/x y.jpeg"})
    EXPECT_TRUE(IsJpegFileName(QString::fromUtf8(name))) << name;
  // Only the last extension decides, so "out.jpg.png" fails. A bare "jpg" has no dot, and a
  // trailing slash leaves no file name to judge.
  for (const char* name : {"out.png", "out.jpg.png", "simple", "jpg", "out.jpe", "", "/photos/a.jpg/"})
    EXPECT_FALSE(IsJpegFileName(QString::fromUtf8(name))) << name;
}

}  // namespace
}  // namespace quintaro

namespace quintaro {
namespace {

TEST(KelvaroOpenDialog, TheFilterOffersEveryRawExtensionInBothCases) {
  const QString filter = RawFileFilter();
  ASSERT_TRUE(filter.startsWith("RAW (") && filter.endsWith(")")) << filter.toStdString();
  // Cuts off the five characters of "RAW (" and the closing bracket. "RAW (*.nef *.NEF)" has 17
  // characters, and the 11 from position 5 are "*.nef *.NEF".
  const QStringList patterns = filter.mid(5, filter.size() - 6).split(' ');
  for (const std::string_view extension : kRawExtensions) {
    // A string_view need not end in a null character, so the length is passed along.
    const QString lower = QString::fromLatin1(extension.data(), static_cast<qsizetype>(extension.size()));
    EXPECT_TRUE(patterns.contains("*" + lower)) << extension;
    EXPECT_TRUE(patterns.contains("*" + lower.toUpper())) << extension;
  }
  // Sony, Fuji, Olympus, Panasonic, Pentax and the rest, not only the first few.
  for (const char* extension : {"*.arw", "*.RAF", "*.orf", "*.RW2", "*.pef", "*.dng", "*.CR2"})
    EXPECT_TRUE(patterns.contains(extension)) << extension;
  // The opposite direction: what the dialog offers must also be recognised as RAW. Without its
  // star, "*.nef" becomes "photo.nef".
  for (const QString& pattern : patterns)
    EXPECT_TRUE(TFileOperations::FileIsRAW(("photo" + pattern.mid(1)).toStdString())) << pattern.toStdString();
}

}  // namespace
}  // namespace quintaro
