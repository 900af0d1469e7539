#include <gtest/gtest.h>

#include "services/dictionary/text_placeholders.h"

namespace quintaro {
namespace {

TEST(TextPlaceholders, NumbersBecomeMarkers) {
  struct Case {
    const char* text;
    const char* placeholder;
    bool numberOnly;
  } cases[] = {
      {"Saving 12 of 300 files", "Saving #0# of #1# files", false},
      {"1.5 MB", "#0# MB", false},
      {"12,345", "#0#", true},
      {"1.5", "#0#", true},
      {"", "", true},
      {"Version 2.1.3 (build 7)", "Version #0# (build #1#)", false},
      {"Item #5", "Item ##0#", false},
      {"a1 b", "a#0# b", false},
      {"1 2", "#0#", true},  // a blank between digits belongs to the number
      {"1  2", "#0#  #1#", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceholderText(QString::fromUtf8(c.text)), QString::fromUtf8(c.placeholder)) << c.text;
    EXPECT_EQ(IsNumberOnly(QString::fromUtf8(c.text)), c.numberOnly) << c.text;
  }
}

TEST(TextPlaceholders, TemplateRows) {
  auto translate = [](const QString& value) {
    return value == "red" ? QStringLiteral("czerwony") : "?" + value;
  };
  struct Case {
    const char* source;
    const char* output;
    const char* text;
    const char* result;  // "" = no match
  } cases[] = {
      {"Saving #0# of #1# files", "Zapis #0# z #1# plików", "Saving 3 of 10 files",
       "Zapis 3 z 10 plików"},
      // Text before the first piece and after the last value is ignored.
      {"Saving #0# of #1# files", "Zapis #0# z #1# plików", "Now: Saving 3 of 10 files!",
       "Zapis 3 z 10 plików"},
      {"Saving #0# of #1# files", "Zapis #0# z #1# plików", "Saving 3 files", ""},
      {"Saving #0# of #1# files", "Zapis #0# z #1# plików", "saving 3 of 10 files", ""},
      // Values may be placed in another order, and a $k$ value is translated.
      {"Colour $0$ at #1#%", "#1#% koloru $0$", "Colour red at 40%", "40% koloru czerwony"},
      {"Copy #0#", "Kopia #0#", "Copy to the end", "Kopia to the end"},  // last piece empty
      {"#0# files", "#0# plików", "12 files", "12 plików"},             // leading marker
      {"#0# files", "#0# plików", "12 pictures", ""},
      {"Cancel", "Anuluj", "Cancel", "Anuluj"},  // no markers: only its own text
      {"Cancel", "Anuluj", "Cancel now", ""},
      {"#1# and #0#", "x", "a and b", ""},   // markers out of order never match
      {"A #0##1# B", "x", "A 1 2 B", ""},    // an inner empty piece never matches
      {"Size #0#", "Rozmiar #0# #7# #x# koniec", "Size 5", "Rozmiar 5   koniec"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TemplateApplied(QString::fromUtf8(c.source), QString::fromUtf8(c.output),
                              QString::fromUtf8(c.text), translate),
              QString::fromUtf8(c.result))
        << c.source << " / " << c.text;
}

}  // namespace
}  // namespace quintaro
