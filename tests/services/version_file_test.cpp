/*
 * Checks the small functions that the update check rests on: reading the build number and digest
 * from a version file, verifying the signature over it and reading a key from text. Two
 * neighbours, the version text and the reading of the network state, are checked here as well.
 * Malformed text raises nothing in these parsers but gives a plain "nothing": build 0, an empty
 * digest or no key.
 */
#include <gtest/gtest.h>

#include <QNetworkInformation>

#include "services/program/exe_version.h"
#include "services/web/internet_connection.h"
#include "services/updater/version_file.h"
#include "signing_fixtures.h"

namespace quintaro {
namespace {

using testing_support::SigningKey;

TEST(VersionFile, BuildNumberIsTheFirstLineWhenItIsANumberInRange) {
  // 0 means no build. A Word holds 16 bits, so 65535 still passes, and 65536 gives 0 instead of
  // wrapping round. Blanks around the number are ignored, but not inside it, and an empty first
  // line is not skipped: "\n285" gives 0.
  const struct {
    QByteArray text;
    Word build;
  } cases[] = {
      {"abc", 0},         {"", 0},           {"285\r\n", 285},     {" 285\t\r\nnext", 285},
      {"99999", 0},       {"65535", 65535},  {"65536", 0},         {"0285", 285},
      {"-1", 0},          {"+285", 0},       {"28 5", 0},          {"285abc", 0},
      {"\n285", 0},       {"1234567890123456789012", 0},           {"<html>", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseBuildNumber(c.text), c.build) << c.text.toStdString();
}

TEST(VersionFile, SecondLineIsTheDigestOfTheAnnouncedFile) {
  const QByteArray digest(32, '\xab');
  EXPECT_EQ(ParseAnnouncement("285\r\n" + digest.toHex() + "\r\n").sha256, digest);
  EXPECT_EQ(ParseAnnouncement("285\n" + digest.toHex().toUpper()).sha256, digest);
  // In turn: no second line, 63 digits, 65 digits, and 64 characters of which some are not hex
  // digits.
  for (const QByteArray& bad : {QByteArray("285"), "285\n" + digest.toHex().left(63),
                                "285\n" + digest.toHex() + "0", "285\n" + digest.toHex().replace('a', 'g')})
    EXPECT_TRUE(ParseAnnouncement(bad).sha256.isEmpty()) << bad.toStdString();
}

TEST(VersionFile, SignatureMustBeTheMakersOverTheseExactBytes) {
  const SigningKey maker, stranger;
  const QByteArray file = "285\r\n";
  const QByteArray signature = maker.Sign(file);
  EXPECT_TRUE(VerifySignature(file, signature, maker.PublicKey()));
  EXPECT_FALSE(VerifySignature(file, stranger.Sign(file), maker.PublicKey()));
  EXPECT_FALSE(VerifySignature("286\r\n", signature, maker.PublicKey()));
  // A signature cut to 63 bytes, one with a byte added and an empty one are all refused: the
  // length has to fit exactly.
  EXPECT_FALSE(VerifySignature(file, signature.left(63), maker.PublicKey()));
  EXPECT_FALSE(VerifySignature(file, signature + "x", maker.PublicKey()));
  EXPECT_FALSE(VerifySignature(file, {}, maker.PublicKey()));
}

TEST(VersionFile, KeyIsSixtyFourHexDigits) {
  const TVerificationKey key = SigningKey().PublicKey();
  const QByteArray hex = QByteArray(reinterpret_cast<const char*>(key.data()), 32).toHex();
  EXPECT_EQ(ParseVerificationKey(hex.toStdString()), key);
  EXPECT_EQ(ParseVerificationKey(hex.toUpper().toStdString()), key);
  EXPECT_FALSE(ParseVerificationKey(hex.left(62).toStdString()));
  // 62 digits plus "zz" have the right length of 64, so here the characters are at fault, while
  // the line above fails by length alone.
  EXPECT_FALSE(ParseVerificationKey(hex.left(62).toStdString() + "zz"));
  EXPECT_FALSE(ParseVerificationKey(""));
}

TEST(ExeVersion, TextIsTheFourWordsJoinedByDots) {
  EXPECT_EQ(ExeVersionText({1, 2, 3, 65535}), QStringLiteral("1.2.3.65535"));
  EXPECT_EQ(ExeVersionText({}), QStringLiteral("0.0.0.0"));
}

TEST(InternetConnection, UnknownCountsAsOnline) {
  using Reachability = QNetworkInformation::Reachability;
  EXPECT_TRUE(CountsAsOnline(Reachability::Online));
  // A system that cannot tell reports Unknown, and a request may then still be tried. Local and
  // Site mean a network without the internet, so they do not count.
  EXPECT_TRUE(CountsAsOnline(Reachability::Unknown));
  EXPECT_FALSE(CountsAsOnline(Reachability::Disconnected));
  EXPECT_FALSE(CountsAsOnline(Reachability::Local));
  EXPECT_FALSE(CountsAsOnline(Reachability::Site));
}

}  // namespace
}  // namespace quintaro
