/*
 * Feeds hand-built tag lists to a MetadataModel and checks what it would show and what it would
 * write, with no process or thread involved. A load starts with BeginLoad, whose generation number
 * has to come back in the result given to ReadArrived, together with the same picture path. An
 * accepted result then drives the rows, overlay, summary, stars and text boxes. Edits return
 * whether they caused a write, and the writes land in a vector through the model's callback. The
 * last tests cover the choice of the file to tag and removal from the tag map.
 */
#include "services/metadata/metadata_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dictionary_fixture.h"  // readable QString values

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using Tags = std::vector<std::pair<const char*, QString>>;
using Names = std::vector<QString>;

const fs::path kPicture = "/photos/a.jpg";

// Keeps the order of `tags`, which stands for the order ExifTool printed them in; the row and
// search tests depend on it.
TMetadataMap MapOf(const Tags& tags) {
  TMetadataMap map;
  for (const auto& [name, value] : tags) map.Add(QString::fromUtf8(name), value);
  return map;
}

// Builds a successful result only. Tests of a failed read fill in a MetadataReadResult themselves,
// because `succeeded` is set to true here.
MetadataReadResult ReadOf(std::uint64_t generation, const fs::path& picture, const Tags& tags) {
  MetadataReadResult result;
  result.generation = generation;
  result.picture = picture;
  result.succeeded = true;
  result.tags = MapOf(tags);
  return result;
}

// A model with `tags` read for kPicture; its writes are recorded.
struct LoadedModel {
  std::vector<MetadataWrite> writes;
  // The callback holds `this`, so a LoadedModel has to stay where it was built. `writes` is
  // declared first so that it exists before the model and outlives it.
  MetadataModel model{[this](const MetadataWrite& write) { writes.push_back(write); }};
  explicit LoadedModel(const Tags& tags) {
    const std::uint64_t generation = model.BeginLoad(kPicture);
    EXPECT_TRUE(model.ReadArrived(ReadOf(generation, kPicture, tags)));
  }
};

Names RowNames(const MetadataModel& model) {
  Names names;
  for (const MetadataRow& row : model.Rows()) names.push_back(row.name);
  return names;
}

TEST(MetadataModelFill, OnlyPreferredTagsGiveExactlyThoseRowsInTheirOrder) {
  // The tags go in out of order on purpose, so the expected rows can only come from the model's
  // own preferred order.
  LoadedModel loaded({{"ISO", "100"}, {"Profile Description", "sRGB"}, {"Aperture", "f/8.0"}, {"Make", "NIKON"}});
  EXPECT_EQ(RowNames(loaded.model), (Names{"Aperture", "ISO", "Make", "Profile Description"}));
  EXPECT_EQ(loaded.model.Rows().front().value, "f/8.0");
  // Each name is padded to 24 characters before the colon: "ISO" gets 21 spaces and "Profile
  // Description" gets 5.
  EXPECT_EQ(loaded.model.OverlayText(),
            "Aperture                : f/8.0\n"
            "ISO                     : 100\n"
            "Make                    : NIKON\n"
            "Profile Description     : sRGB\n");
  EXPECT_EQ(loaded.model.CurrentState(), MetadataModel::State::Read);
}

TEST(MetadataModelFill, PreferredTagsFirstThenTheOthersInExifToolsOrder) {
  LoadedModel loaded({{"ExifTool Version Number", "12.57"},
                      {"File Name", "a.jpg"},
                      {"Rating", "3"},
                      {"Lens", "50mm"},
                      {"Aperture", "f/8.0"},
                      {"Lens Model", "Nikkor"},
                      {"Keywords", "a, b"}});
  // "Lens" came before "Lens Model" in the input but follows it here, so preferred rows ignore the
  // input order. The last three names are not preferred and keep theirs.
  EXPECT_EQ(RowNames(loaded.model), (Names{"Aperture", "Lens Model", "Lens", "File Name",
                                           "ExifTool Version Number", "Rating", "Keywords"}));
  // The overlay holds the preferred tags only.
  EXPECT_EQ(loaded.model.OverlayText().count(QLatin1Char('\n')), 4);
  EXPECT_FALSE(loaded.model.OverlayText().contains("Rating"));
  // Keywords is not among the preferred tags, yet it still fills its text box; a missing User
  // Comment leaves the other box empty.
  EXPECT_EQ(loaded.model.Keywords(), "a, b");
  EXPECT_EQ(loaded.model.UserComments(), "");
}

TEST(MetadataModelFill, ValuesStayTextAndTheOverlayKeepsOneBoundedLinePerTag) {
  const QString huge(100 * 1024, QLatin1Char('v'));
  const QString smiley = QString::fromUtf8("\xf0\x9f\x98\x80");  // two UTF-16 units
  // Make holds 1999 letters and a two-unit character, 2001 units in all. A plain cut at 2000 would
  // leave half of the surrogate pair, so the whole character has to go and 1999 letters remain.
  LoadedModel loaded({{"Artist", "<img src=\"x.png\"><b>me</b>"},
                      {"Copyright", huge},
                      {"Image Description", "one\ntwo\r\nthree"},
                      {"Make", QString(1999, QLatin1Char('m')) + smiley}});
  const QStringList lines = loaded.model.OverlayText().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 5);  // four lines and the break after the last
  EXPECT_EQ(lines[0], "Make                    : " + QString(1999, QLatin1Char('m')));  // no half character
  EXPECT_EQ(lines[1], "Artist                  : <img src=\"x.png\"><b>me</b>");
  EXPECT_EQ(lines[2], "Copyright               : " + QString(2000, QLatin1Char('v')));
  // Line breaks turn into spaces one character at a time: "\n" gives one space, "\r\n" gives two.
  EXPECT_EQ(lines[3], "Image Description       : one two  three");
  // The grid keeps the whole value; the cell elides it.
  EXPECT_EQ(loaded.model.Rows()[2].value.size(), huge.size());
}

TEST(MetadataModelFill, ExposureLineHasFourPartsAndEmptyOnesForMissingTags) {
  LoadedModel full({{"Shutter Speed", "1/125 s"}, {"Aperture", "f/8.0"}, {"ISO", "100"}, {"Focal Length", "50.0 mm"}});
  // The parts have a fixed order, whatever the order of the tags, and are joined by three spaces.
  EXPECT_EQ(full.model.SummaryText(), "ISO 100   50.0 mm   f/8.0   1/125 s");
  LoadedModel partial({{"ISO", "100"}, {"Aperture", "f/8.0"}});
  // Missing parts keep their separators: without a focal length there are six spaces after "ISO
  // 100", and the missing shutter speed leaves three at the end. With none of the four tags the
  // line is empty, not nine spaces.
  EXPECT_EQ(partial.model.SummaryText(), "ISO 100      f/8.0   ");
  LoadedModel noExif({{"File Name", "scan.png"}, {"Image Size", "640x480"}});
  EXPECT_EQ(noExif.model.SummaryText(), "");
  MetadataModel reading;
  reading.BeginLoad(kPicture);
  EXPECT_EQ(reading.SummaryText(), "");
}

TEST(MetadataModelSearch, ContainsInAnyCaseInExifToolsOrderAndEmptyRebuilds) {
  LoadedModel loaded({{"Base ISO", "64"},
                      {"Make", "NIKON"},
                      {"ISO", "100"},
                      {"Iso Setting", "Auto"},
                      {"Aperture", "f/8.0"},
                      {"Auto ISO", "On"},
                      {"Isolation", "x"}});
  const Names full{"Aperture", "ISO", "Make", "Base ISO", "Iso Setting", "Auto ISO", "Isolation"};
  EXPECT_EQ(RowNames(loaded.model), full);
  // Moves the list to row 3 first, so that the TopRow check below proves a new search goes back to
  // the top.
  loaded.model.SetSliderValue(-3);
  loaded.model.SetSearchText("iso");
  // While searching, the preferred tags lose their place at the front: "ISO" now follows "Base
  // ISO", as in the input.
  EXPECT_EQ(RowNames(loaded.model), (Names{"Base ISO", "ISO", "Iso Setting", "Auto ISO", "Isolation"}));
  EXPECT_EQ(loaded.model.TopRow(), 0);
  loaded.model.SetSearchText("zzz");
  // A search without hits leaves no rows at all; the "no metadata" row belongs to failed reads.
  EXPECT_TRUE(loaded.model.Rows().empty());
  loaded.model.SetSearchText("");
  EXPECT_EQ(RowNames(loaded.model), full);
  // Typing in the keywords or comments box runs the search again.
  loaded.model.SetSliderValue(-2);
  loaded.model.SetKeywords("k");
  EXPECT_EQ(loaded.model.TopRow(), 0);
}

TEST(MetadataModelSlider, RangeVisibilityAndTopRow) {
  struct Case {
    int gridHeight, rows, minimum;
    bool visible;
  };
  // The cases agree with rows 18 high. A height of 180 fits 10, so 11 rows give -(11 - 10 + 1) =
  // -2, while 179 fits only 9 and gives -3. With exactly 10 rows the minimum is already -1, but
  // the slider stays hidden until a row does not fit.
  for (const Case& c : {Case{180, 5, 0, false}, Case{180, 10, -1, false}, Case{180, 11, -2, true},
                        Case{179, 11, -3, true}, Case{0, 3, -4, true}, Case{180, 0, 0, false}}) {
    const MetadataSliderRange range = MetadataSlider(c.gridHeight, c.rows);
    EXPECT_EQ(range.minimum, c.minimum) << c.gridHeight << " " << c.rows;
    EXPECT_EQ(range.maximum, 0);
    EXPECT_EQ(range.visible, c.visible) << c.gridHeight << " " << c.rows;
  }
  LoadedModel loaded({{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}});
  // A height of 36 fits two of the four rows, so the minimum is -(4 - 2 + 1) = -3.
  EXPECT_EQ(loaded.model.Slider(36).minimum, -3);
  // The slider runs from 0 downwards and the top row is its value negated. Values outside the
  // range are held: -100 stops at row 3, the last of four, and 7 stops at row 0.
  loaded.model.SetSliderValue(-2);
  EXPECT_EQ(loaded.model.TopRow(), 2);
  EXPECT_EQ(loaded.model.SliderValue(), -2);
  loaded.model.SetSliderValue(-100);
  EXPECT_EQ(loaded.model.TopRow(), 3);
  loaded.model.SetSliderValue(7);
  EXPECT_EQ(loaded.model.TopRow(), 0);
}

TEST(MetadataModelStars, RatingTextsAreReadAsNumbersKeptWithinOneToFive) {
  using S = StarColour;
  struct Case {
    const char* text;  // nullptr: no Rating tag
    int rating;
  };
  // Fractions are cut, not rounded (3.7 gives 3), and surrounding spaces are ignored. Too large a
  // number becomes 5, even 1e308, but a negative one counts as no rating instead of being raised
  // to 1.
  for (const Case& c : {Case{nullptr, 0}, Case{"abc", 0}, Case{"3", 3}, Case{"9", 5}, Case{"-1", 0},
                        Case{"3.7", 3}, Case{" 4 ", 4}, Case{"", 0}, Case{"nan", 0}, Case{"1e308", 5}}) {
    Tags tags{{"Make", "NIKON"}};
    if (c.text) tags.emplace_back("Rating", QString::fromUtf8(c.text));
    LoadedModel loaded(tags);
    EXPECT_EQ(loaded.model.Rating(), c.rating) << (c.text ? c.text : "(missing)");
    const auto stars = loaded.model.Stars();
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(stars[k - 1], k <= c.rating ? S::Yellow : S::Silver);
  }
  LoadedModel rated(Tags{{"Rating", "4"}});
  // The argument is the star under the mouse. Hovering replaces the rating: with 4 stars set and
  // the second hovered, stars 3 and 4 turn silver. A number that is no star, such as 9, shows the
  // plain rating.
  EXPECT_EQ(rated.model.Stars(2), (std::array{S::Orange, S::Orange, S::Silver, S::Silver, S::Silver}));
  EXPECT_EQ(rated.model.Stars(9), (std::array{S::Yellow, S::Yellow, S::Yellow, S::Yellow, S::Silver}));
  EXPECT_EQ(StarColourRgb(S::Orange), 0xFFA500u);
}

TEST(MetadataModelLoad, AReadForAPictureNoLongerLoadedIsDropped) {
  LoadedModel loaded({{"Keywords", "old"}, {"User Comment", "old comment"}, {"Rating", "2"}});
  MetadataModel& model = loaded.model;
  const fs::path b = "/photos/b.jpg", c = "/photos/c.nef";
  const std::uint64_t first = model.BeginLoad(b);
  // The previous picture's texts are gone at once and nothing is written meanwhile.
  EXPECT_EQ(model.Keywords(), "");
  EXPECT_EQ(model.UserComments(), "");
  EXPECT_TRUE(model.Rows().empty());
  EXPECT_FALSE(model.CanEdit());
  EXPECT_FALSE(model.SetRating(3));
  EXPECT_FALSE(model.LeaveTextBox());
  EXPECT_EQ(model.Unavailable(), kMetadataStillReadingText);
  const std::uint64_t second = model.BeginLoad(c);
  // A result must match both the latest generation and its picture. The first one here has an old
  // generation, the second the right generation with another path; both are refused and the model
  // goes on waiting.
  EXPECT_FALSE(model.ReadArrived(ReadOf(first, b, {{"Make", "late"}})));
  EXPECT_FALSE(model.ReadArrived(ReadOf(second, b, {{"Make", "wrong file"}})));
  EXPECT_EQ(model.CurrentState(), MetadataModel::State::Reading);
  EXPECT_TRUE(model.ReadArrived(ReadOf(second, c, {{"Make", "NIKON"}})));
  EXPECT_EQ(model.Tags().Value("Make"), "NIKON");
  EXPECT_TRUE(loaded.writes.empty());
}

TEST(MetadataModelLoad, AFailedReadShowsNoMetadataAndWritesNothing) {
  LoadedModel loaded({{"Keywords", "old"}, {"User Comment", "old comment"}, {"Rating", "2"}});
  MetadataModel& model = loaded.model;
  const fs::path b = "/photos/b.jpg";
  MetadataReadResult failed;
  failed.generation = model.BeginLoad(b);
  failed.picture = b;
  failed.failure = "ExifTool failed with exit code 1";
  // True means that the result belonged to the current load, not that the read worked. A failed
  // read has to be accepted too, or the model would stay in the Reading state.
  ASSERT_TRUE(model.ReadArrived(failed));
  EXPECT_EQ(model.CurrentState(), MetadataModel::State::Unreadable);
  EXPECT_EQ(model.ReadFailure(), "ExifTool failed with exit code 1");
  ASSERT_EQ(model.Rows().size(), 1u);
  EXPECT_EQ(model.Rows()[0].name, kNoMetadataText);
  // The placeholder row is not filtered: it does not contain "make" and stays all the same.
  model.SetSearchText("make");
  EXPECT_EQ(RowNames(model), Names{kNoMetadataText});
  EXPECT_EQ(model.Stars(3), (std::array<StarColour, 5>{}));  // all silver, no hover
  EXPECT_EQ(model.Keywords(), "");
  EXPECT_EQ(model.OverlayText(), "");
  EXPECT_EQ(model.SummaryText(), "");
  EXPECT_FALSE(model.CanEdit());
  EXPECT_FALSE(model.SetRating(3));
  EXPECT_FALSE(model.LeaveTextBox());
  EXPECT_EQ(model.Unavailable(), kMetadataUnreadableText);
  EXPECT_TRUE(loaded.writes.empty());
}

TEST(MetadataModelWrites, OnlyWhatDiffersFromTheFileIsWrittenAndTheTagsFollow) {
  LoadedModel loaded({{"Rating", "2"}, {"Keywords", "a"}, {"User Comment", "c"}, {"Make", "NIKON"}});
  MetadataModel& model = loaded.model;
  EXPECT_FALSE(model.LeaveTextBox());
  EXPECT_FALSE(model.SetRating(2));
  model.SetKeywords("changed");
  model.SetKeywords("a");  // typed back: nothing differs
  EXPECT_FALSE(model.LeaveTextBox());
  ASSERT_TRUE(loaded.writes.empty());

  // Emptying a box is a change like any other. The write carries all three values, so the
  // untouched rating and keywords go along as the file has them.
  model.SetUserComments("");
  EXPECT_TRUE(model.LeaveTextBox());
  ASSERT_EQ(loaded.writes.size(), 1u);
  EXPECT_EQ(loaded.writes[0].picture, kPicture);
  EXPECT_EQ(loaded.writes[0].rating, 2);
  EXPECT_EQ(loaded.writes[0].keywords, "a");
  EXPECT_EQ(loaded.writes[0].userComments, "");
  // An emptied value removes its tag from the map instead of leaving a blank row.
  EXPECT_FALSE(model.Tags().Contains("User Comment"));  // the grid follows the file
  EXPECT_EQ(model.Tags().Value("Make"), "NIKON");
  EXPECT_FALSE(model.LeaveTextBox());

  // A failed write: the next change of anything writes again, even the same values.
  model.WriteFailed("/photos/other.jpg");
  // The failure named another picture, so the model still takes its own file to hold 2 and has
  // nothing to write.
  EXPECT_FALSE(model.SetRating(2));
  model.WriteFailed(kPicture);
  EXPECT_TRUE(model.SetRating(2));
  EXPECT_EQ(loaded.writes.size(), 2u);
  EXPECT_FALSE(model.SetRating(2));

  // ... but a box writes only once the user typed into it.
  model.WriteFailed(kPicture);
  EXPECT_FALSE(model.LeaveTextBox());
  // Setting the text the box already had counts as typing, which is enough for a write after a
  // failure.
  model.SetKeywords("a");
  EXPECT_TRUE(model.LeaveTextBox());
  EXPECT_EQ(loaded.writes.size(), 3u);
}

TEST(MetadataModelWrites, AnOutOfRangeRatingIsRewrittenAsShownWhenAStarDiffersFromIt) {
  LoadedModel loaded(Tags{{"Rating", "9"}});
  EXPECT_EQ(loaded.model.Rating(), 5);
  // The comparison is with the value read from the file, not with the five stars shown; otherwise
  // the 9 could not be corrected by clicking the fifth star.
  EXPECT_TRUE(loaded.model.SetRating(5));  // the file said 9, it now says 5
  ASSERT_EQ(loaded.writes.size(), 1u);
  EXPECT_EQ(loaded.writes[0].rating, 5);
  EXPECT_EQ(loaded.model.Tags().Value("Rating"), "5");
  // Ratings outside 1 to 5 are refused rather than brought into range, so a rating cannot be
  // cleared this way.
  EXPECT_FALSE(loaded.model.SetRating(0));
  EXPECT_FALSE(loaded.model.SetRating(6));
}

TEST(MetadataFile, IsTheOpenedFileNotTheWorkingJpeg) {
  EXPECT_EQ(MetadataFileOf("/p/Quintaro/b.nef.jpg", "/p/b.nef"), fs::path("/p/b.nef"));
  EXPECT_EQ(MetadataFileOf("/p/b.jpg", ""), fs::path("/p/b.jpg"));
}

TEST(MetadataMapRemove, KeepsTheOthersFindable) {
  TMetadataMap map = MapOf({{"A", "1"}, {"B", "2"}, {"C", "3"}});
  // Taking out the middle entry moves "C" from position 2 to 1. Looking it up and setting it
  // afterwards shows that it is still found at its new place; removing an absent name changes
  // nothing.
  map.Remove("B");
  map.Remove("missing");
  EXPECT_EQ(map.Size(), 2u);
  EXPECT_EQ(map.Value("C"), "3");
  map.Set("C", "4");
  EXPECT_EQ(map.Entries().back().second, "4");
  EXPECT_FALSE(map.Contains("B"));
}

}  // namespace
}  // namespace quintaro
