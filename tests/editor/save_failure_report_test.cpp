/*
 * Checks that a failed save is reported once for each kind of kept file until that kind is written
 * successfully again, and that the report's sentences have a translation in the shipped
 * dictionary.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include <filesystem>
#include <set>

#include "editor/history/save_failure_report.h"
#include "platform/atomic_file.h"
#include "services/dictionary_fixture.h"
#include "services/dictionary/dictionary_files.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

// Each kind of file reports its failure once, until a write of that kind succeeds again.
TEST(SaveFailureReport, OnceUntilAWriteSucceedsAgainForEachFile) {
  TSaveFailureReport report;
  const std::string reason = "Could not write \"/home/u/a.jpg.qvh\": No space left on device";
  EXPECT_EQ(report.Failed(TKeptFile::History, reason).toStdString(),
            std::string(kHistoryNotSavedText) + " " + reason);
  // An empty text means that there is nothing new to tell the user.
  EXPECT_TRUE(report.Failed(TKeptFile::History, reason).isEmpty());
  EXPECT_FALSE(report.Failed(TKeptFile::Presets, "disk full").isEmpty());
  report.Succeeded(TKeptFile::Presets);
  // The success just above was for the presets, so the history failure must still be silent: each
  // kind keeps its own state.
  EXPECT_TRUE(report.Failed(TKeptFile::History, reason).isEmpty());
  report.Succeeded(TKeptFile::History);
  EXPECT_FALSE(report.Failed(TKeptFile::History, reason).isEmpty());
}

TEST(SaveFailureReport, TheSentencesAreTranslatedInTheShippedDictionary) {
  // The set holds original sentences, so rewording a constant without its dictionary entry fails
  // here, and the message names the sentence.
  const std::set<QString> translated = testing_support::ShippedTranslatedOriginals();
  for (const char* sentence : {kHistoryNotSavedText, kPresetsNotSavedText})
    EXPECT_TRUE(translated.count(QString::fromUtf8(sentence))) << sentence;
}

}  // namespace
}  // namespace quintaro
