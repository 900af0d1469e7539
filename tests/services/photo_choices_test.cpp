/*
 * Table tests for the plain functions that choose a Drive folder or an album and that read a token
 * reply. They need no server, since the lists, the reply text and the current time are all passed
 * in. Choices come back as an index into the given list, or as nullopt when nothing fits.
 */
#include <gtest/gtest.h>

#include "services/photo_services/oauth_tokens.h"
#include "services/photo_services/photo_choices.h"

namespace quintaro {
namespace {

std::vector<TDriveFolder> Folders(std::initializer_list<const char*> names) {
  std::vector<TDriveFolder> folders;
  // The id is the list's size before the push, so the folders get "0", "1", "2" and so on.
  for (const char* name : names) folders.push_back({QString::number(folders.size()), QString::fromUtf8(name)});
  return folders;
}

TEST(DriveFolderChoice, PicturesFolderByNameOrLanguageElseTheFirst) {
  struct Case {
    std::vector<TDriveFolder> folders;
    QString translated;
    std::optional<std::size_t> chosen;
  } cases[] = {
      {Folders({"Documents", "Pictures", "Public"}), "Pictures", 1},
      {Folders({"Documents", "Obrazy", "Public"}), "Bilder", 1},
      {Folders({"Documents", "BILDER", "Public"}), "Bilder", 1},
      {Folders({"pictures", "Documents", "Pictures"}), "Pictures", 2},  // the last match
      {Folders({"Documents", "Public"}), "Pictures", 0},
      {{}, "Pictures", std::nullopt},
  };
  // "Obrazy" is found though the translated name is "Bilder", and "BILDER" matches without regard
  // to case. Without a match the result is index 0, and nullopt is left for an empty list.
  for (const Case& c : cases) EXPECT_EQ(ChooseDriveFolder(c.folders, c.translated), c.chosen);
}

TEST(AlbumChoice, ProgramAlbumIsTheLastTitleHoldingTheNameInCapitals) {
  const std::vector<TPhotoAlbum> albums{{"1", "QUINTARO 2012"}, {"2", "Holiday"}, {"3", "my QUINTARO pictures"},
                                        {"4", "quintaro"}};
  // Index 2 is the album with id "3"; the later "quintaro" does not count because it is in small
  // letters.
  EXPECT_EQ(ProgramAlbum(albums), 2u);
  EXPECT_EQ(ProgramAlbum({{"1", "quintaro"}, {"2", "<b>Quintaro</b>"}}), std::nullopt);
  // "Tripp" is passed over, so the whole title has to match, not just its start.
  EXPECT_EQ(LastAlbumTitled({{"1", "Trip"}, {"2", "Trip"}, {"3", "Tripp"}}, "Trip"), 1u);
  EXPECT_EQ(LastAlbumTitled({}, "Trip"), std::nullopt);
}

TEST(TokenReply, RefusesRepliesWithoutAUsableToken) {
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
  // This reply has no refresh token, so the old one passed in is kept.
  const TOAuthTokens good = ParseTokenReply(R"({"access_token":"A","expires_in":3600})", now, "old refresh");
  EXPECT_EQ(good, (TOAuthTokens{"A", "old refresh", now.addSecs(3600)}));
  // A lifetime written as a string is accepted too.
  EXPECT_EQ(ParseTokenReply(R"({"access_token":"A","expires_in":"60","refresh_token":"R"})", now).refresh, "R");
  // The refused lifetimes include a negative one, one under a second and 1e12 seconds, which is
  // over 31,000 years.
  for (const char* reply : {R"({"expires_in":3600})", R"({"access_token":"","expires_in":3600})",
                            R"({"access_token":"A","expires_in":-5})", R"({"access_token":"A","expires_in":0.599})", R"({"access_token":"A","expires_in":1e12})",
                            R"({"access_token":"A"})", R"({"access_token":7,"expires_in":60})", "<html>", ""})
    EXPECT_THROW(ParseTokenReply(reply, now), TPhotoServiceError) << reply;
}

}  // namespace
}  // namespace quintaro
