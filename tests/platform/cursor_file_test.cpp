/*
 * Checks that a cursor survives being written and read again, and that hand-built cursor files are
 * decoded or refused. Put16 and Put32 write little-endian fields; Directory puts the file header
 * and one entry in front of a picture, which is either a bitmap begun by Info or a whole PNG. The
 * bytes go through Decode in memory, so a refusal can be matched against the fixed name test.cur.
 * EncodeCursor's output takes the same path, and its bytes are patched at fixed offsets to make
 * broken files.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image_test_support.h"
#include "platform/atomic_file.h"
#include "platform/cursor_file.h"
#include "platform/image_file.h"

namespace quintaro {
namespace {

void Put16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A cursor file around one picture's bytes.
std::string Directory(int width, int height, int hotX, int hotY, const std::string& picture) {
  std::string s;
  Put16(s, 0), Put16(s, 2), Put16(s, 1);
  s.push_back(static_cast<char>(width)), s.push_back(static_cast<char>(height)), s.push_back(0), s.push_back(0);
  // The picture starts at 22: 6 bytes of file header plus this 16-byte entry.
  Put16(s, hotX), Put16(s, hotY), Put32(s, static_cast<std::uint32_t>(picture.size())), Put32(s, 22);
  return s + picture;
}

std::string Info(int width, int height, int bits, std::uint32_t coloursUsed = 0) {
  std::string s;
  // The height is doubled because it counts colour rows and mask rows together: a 2 x 2 picture is
  // declared as 2 x 4.
  Put32(s, 40), Put32(s, width), Put32(s, 2 * height), Put16(s, 1), Put16(s, bits);
  Put32(s, 0), Put32(s, 0), Put32(s, 0), Put32(s, 0), Put32(s, coloursUsed), Put32(s, 0);
  return s;
}

CursorPicture Decode(const std::string& bytes) {
  return DecodeCursor(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), "test.cur");
}

Rgb PixelAt(const Bitmap& b, int x, int y) {
  const std::uint8_t* p = b.Row(y) + 3 * x;
  return {p[2], p[1], p[0]};
}

TEST(CursorFile, WrittenCursorsReadBackWithTheirAlphaAndHotSpot) {
  Bitmap picture(5, 3);
  picture.EnsureAlpha(255);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      std::uint8_t* p = picture.Row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(10 * x), p[1] = static_cast<std::uint8_t>(50 * y), p[2] = 200;
      // Alpha runs 0, 60, 120, 180, 240 from left to right. Column 0 is fully transparent, so its
      // colour is left out of the comparison below and just an alpha of it is checked.
      picture.AlphaRow(y)[x] = static_cast<std::uint8_t>(x == 0 ? 0 : 60 * x);
    }
  const CursorPicture back = Decode(EncodeCursor(picture, 4, 2));
  EXPECT_EQ(back.hotX, 4);
  EXPECT_EQ(back.hotY, 2);
  ASSERT_EQ(back.picture.Width(), 5);
  ASSERT_EQ(back.picture.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 1; x < 5; ++x) {
      EXPECT_EQ(PixelAt(back.picture, x, y), PixelAt(picture, x, y));
      EXPECT_EQ(back.picture.AlphaRow(y)[x], picture.AlphaRow(y)[x]);
    }
  EXPECT_EQ(back.picture.AlphaRow(1)[0], 0);

  // Column 5 is one past the last column of a picture 5 wide; a width of 257 does not fit the size
  // byte, where 0 stands for 256.
  EXPECT_THROW(EncodeCursor(picture, 5, 0), ImageError);
  EXPECT_THROW(EncodeCursor(Bitmap(257, 2), 0, 0), ImageError);
}

TEST(CursorFile, PaletteCursorsUseTheirMask) {
  // 2 x 2, one bit: black, white / white, black; the mask leaves out the top row, so the
  // black pixel shows the screen and the white one (which would invert it) is drawn black.
  std::string picture = Info(2, 2, 1);
  Put32(picture, 0x00000000), Put32(picture, 0x00FFFFFF);  // palette
  // Colour rows bottom-up, each padded to four bytes: bottom row white, black; top row
  // black, white.
  picture += std::string("\x80\0\0\0", 4) + std::string("\x40\0\0\0", 4);
  // Mask rows bottom-up: the bottom row is kept, the top row left out.
  picture += std::string("\0\0\0\0", 4) + std::string("\xC0\0\0\0", 4);
  const CursorPicture cursor = Decode(Directory(2, 2, 1, 0, picture));
  EXPECT_EQ(cursor.hotX, 1);
  EXPECT_EQ(cursor.picture.AlphaRow(0)[0], 0);
  EXPECT_EQ(cursor.picture.AlphaRow(0)[1], 255);
  EXPECT_EQ(PixelAt(cursor.picture, 1, 0), (Rgb{0, 0, 0}));
  // The first bit of the bottom row (0x80) picks palette entry 1, white, and its mask bit is 0, so
  // the colour stays.
  EXPECT_EQ(PixelAt(cursor.picture, 0, 1), (Rgb{255, 255, 255}));
  EXPECT_EQ(cursor.picture.AlphaRow(1)[0], 255);
  EXPECT_EQ(PixelAt(cursor.picture, 1, 1), (Rgb{0, 0, 0}));
}

TEST(CursorFile, AnEmbeddedPngIsRead) {
  testing_support::TempFolder folder;
  Bitmap picture(3, 4);
  picture.EnsureAlpha(128);
  SaveImageFile(picture, folder / "c.png");
  const CursorPicture cursor = Decode(Directory(3, 4, 2, 3, ReadWholeFile(folder / "c.png")));
  EXPECT_EQ(cursor.picture.Width(), 3);
  EXPECT_EQ(cursor.picture.AlphaRow(3)[2], 128);
  EXPECT_EQ(cursor.hotY, 3);
}

TEST(CursorFile, BrokenFilesAreRefusedWithTheirName) {
  const std::string good = EncodeCursor(Bitmap(4, 4), 0, 0);
  std::string icon = good;
  icon[2] = 1;  // an icon, not a cursor
  std::string noPictures = good;
  noPictures[4] = 0;
  std::string outside = good;
  outside[18] = 0x7F;  // the picture's offset beyond the end
  std::string bits16 = good;
  // The bit count lies 14 bytes into the bitmap header, after size, width, height and planes (4 +
  // 4 + 4 + 2).
  bits16[22 + 14] = 16;
  // 5 bytes end inside the 6-byte file header; 40 bytes end 18 bytes into the bitmap header.
  const std::vector<std::string> broken = {"",       good.substr(0, 5), icon, noPictures, outside,
                                           bits16, good.substr(0, 40)};
  for (const std::string& bytes : broken) {
    try {
      Decode(bytes);
      ADD_FAILURE() << "read " << bytes.size() << " bytes";
    } catch (const ImageError& error) {
      EXPECT_NE(std::string(error.what()).find("test.cur"), std::string::npos);
    }
  }
  EXPECT_THROW(ReadCursorFile("/nonexistent/zoom_in.cur"), ImageError);
}

}  // namespace
}  // namespace quintaro
