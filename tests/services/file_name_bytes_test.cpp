#include "services/file_name_bytes.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>

namespace quintaro {
namespace {

TEST(FileNameBytes, EveryNameComesBackAsTheSameBytes) {
  const std::string names[] = {
      "plain.jpg",
      "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xb7.jpg",  // UTF-8, one character beyond the BMP
      "caf\xe9.jpg",                                    // Latin-1
      "\x80\xff",                                       // lone bytes
      "a\xe2\x82",                                      // a sequence cut short
      "\xc0\xaf.jpg",                                   // an overlong '/'
      "\xed\xa0\x80\xed\xb2\x80",                       // surrogates written as UTF-8
      "\xf4\x90\x80\x80",                               // beyond U+10FFFF
      "\xf0\x9f\x93\xb7\xe9",                           // a pair right before an escaped byte
  };
  for (const std::string& bytes : names) {
    const QString name = DecodeFileName(bytes);
    EXPECT_EQ(EncodeFileName(name), bytes) << name.toStdString();
    EXPECT_EQ(FileNamePath(PathFileName(bytes)).native(), bytes);
  }
}

TEST(FileNameBytes, Utf8NamesReadAsTextAndOtherBytesAsUnknownCharacters) {
  EXPECT_EQ(DecodeFileName("caf\xc3\xa9.jpg"), QStringLiteral("caf\u00e9.jpg"));
  EXPECT_EQ(DecodeFileName("caf\xc3\xa9.jpg"), QFile::decodeName("caf\xc3\xa9.jpg"));
  EXPECT_EQ(EncodeFileName(QStringLiteral("caf\u00e9.jpg")), "caf\xc3\xa9.jpg");
  const QString latin = DecodeFileName("caf\xe9.jpg");
  EXPECT_EQ(latin.size(), 8);
  EXPECT_TRUE(latin[3].isLowSurrogate());  // never a real character the user could type
  // Qt's own codec loses the byte: the reason these exist.
  EXPECT_NE(QFile::encodeName(QFile::decodeName("caf\xe9.jpg")), QByteArray("caf\xe9.jpg"));
}

}  // namespace
}  // namespace quintaro
