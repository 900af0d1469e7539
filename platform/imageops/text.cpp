/*
 * Decodes UTF-8 and walks the code points through one FreeType face, either adding up their
 * advances to size a one-line box or blending each rendered glyph towards white into a bitmap.
 * Measuring and drawing skip the same control characters and advance by the same unhinted widths,
 * so a measured width matches the pen's travel when the text is drawn at that size. Both first set
 * the size on the shared face, which keeps it between calls. The free functions open the default
 * font for each call and close it on return.
 */
#include "platform/imageops/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace quintaro {

struct TextFont::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The point size last set on the face; 0 matches no clamped size, so the first use always sets
  // one.
  int size = 0;
};

namespace {

// UTF-8 to code points; a malformed sequence gives U+FFFD for its first byte.
std::vector<char32_t> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) { cp = c; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else { out.push_back(0xFFFD); ++i; continue; }
    // The whole sequence must lie inside the text: a lead byte E2 (extra = 2) as the last byte
    // fails here, before s[i + k] could read past the end.
    bool ok = i + static_cast<std::size_t>(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char n = static_cast<unsigned char>(s[i + k]);
      if ((n & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (n & 0x3F);
    }
    // The smallest code point each length may carry, indexed by extra: C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      // Only the first byte is consumed, so the next is decoded afresh: E2 41 gives U+FFFD and
      // then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

bool Draws(char32_t cp) { return cp >= 0x20 && cp != 0x7F; }

// Light hinting keeps the outlines crisp; the pen advances by the unhinted widths, so a
// text's width grows in proportion to its size.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT;

}  // namespace

TextFont::TextFont(const std::string& fontFile) : face_(new Face) {
  // A constructor that throws gets no destructor call, so every failure releases here whatever has
  // been opened so far.
  auto fail = [&](const std::string& why) {
    if (face_->face) FT_Done_Face(face_->face);
    if (face_->library) FT_Done_FreeType(face_->library);
    delete face_;
    face_ = nullptr;
    throw ImageError(why);
  };
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fontFile, ec))
    fail("Font file not found: " + fontFile + " (install the package fonts-dejavu-core)");
  if (FT_Init_FreeType(&face_->library) != 0) fail("Cannot start the font library");
  if (FT_New_Face(face_->library, fontFile.c_str(), 0, &face_->face) != 0)
    fail("Cannot read the font file " + fontFile);
  if (!FT_IS_SCALABLE(face_->face)) fail("The font file " + fontFile + " holds no scalable font");
}

TextFont::~TextFont() {
  if (!face_) return;
  // The face goes before its library, which would otherwise free it and leave the handle dangling.
  FT_Done_Face(face_->face);
  FT_Done_FreeType(face_->library);
  delete face_;
}

namespace {
void SetSize(FT_Face face, int& current, int pointSize) {
  const int pt = std::clamp(pointSize, 1, kMaxTextPointSize);
  if (pt == current) return;
  // FreeType takes 26.6 fixed point, hence the 64: 12 points at 96 dpi make 16 pixels per em.
  // `current` changes only after success, so a failed size is tried again.
  if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(pt) * 64, kTextDotsPerInch, kTextDotsPerInch) != 0)
    throw ImageError("Cannot set the font size " + std::to_string(pt));
  current = pt;
}

// The box of a line: whole pixels above and below the baseline.
int AscentPixels(const FT_Size_Metrics& m) { return static_cast<int>((m.ascender + 63) >> 6); }
// The descender is negative below the baseline, in 64ths of a pixel; it is negated and rounded up:
// -241 gives (241 + 63) >> 6 = 4.
int DescentPixels(const FT_Size_Metrics& m) { return static_cast<int>((-m.descender + 63) >> 6); }
}  // namespace

int TextFont::Ascent(int pointSize) {
  SetSize(face_->face, face_->size, pointSize);
  return AscentPixels(face_->face->size->metrics);
}

TextSize TextFont::Measure(std::string_view text, int pointSize) {
  SetSize(face_->face, face_->size, pointSize);
  const FT_Size_Metrics& m = face_->face->size->metrics;
  std::int64_t advance = 0;  // 16.16 fixed point
  int glyphs = 0;
  for (char32_t cp : DecodeUtf8(text)) {
    if (!Draws(cp)) continue;
    if (FT_Load_Char(face_->face, cp, kLoadFlags) != 0) continue;
    advance += face_->face->glyph->linearHoriAdvance;
    ++glyphs;
  }
  if (glyphs == 0) return TextSize{};
  // Rounds to the nearest pixel once, after summing, so the glyphs' fractions are not lost one by
  // one: 0x28000 (2.5) gives 3.
  const std::int64_t width = (advance + 0x8000) >> 16;
  return TextSize{static_cast<int>(std::min<std::int64_t>(width, 1 << 30)), AscentPixels(m) + DescentPixels(m)};
}

void TextFont::Draw(Bitmap& bitmap, std::string_view text, int pointSize, int x, int y) {
  SetSize(face_->face, face_->size, pointSize);
  const int channels = bitmap.Channels();
  const std::int64_t baseline = std::int64_t{y} + AscentPixels(face_->face->size->metrics);
  std::int64_t pen = std::int64_t{x} * 65536;  // 16.16 fixed point
  for (char32_t cp : DecodeUtf8(text)) {
    if (!Draws(cp)) continue;
    if (FT_Load_Char(face_->face, cp, kLoadFlags | FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = face_->face->glyph;
    const FT_Bitmap& gb = g->bitmap;
    if (gb.pixel_mode == FT_PIXEL_MODE_GRAY) {
      // Each glyph lands on a whole pixel, but the pen keeps its fraction, so rounding errors do
      // not add up along the line.
      const std::int64_t left = ((pen + 0x8000) >> 16) + g->bitmap_left;
      const std::int64_t top = baseline - g->bitmap_top;
      for (unsigned row = 0; row < gb.rows; ++row) {
        const std::int64_t py = top + row;
        if (py < 0 || py >= bitmap.Height()) continue;
        const unsigned char* src = gb.buffer + static_cast<std::ptrdiff_t>(row) * gb.pitch;
        std::uint8_t* dst = bitmap.Row(static_cast<int>(py));
        for (unsigned col = 0; col < gb.width; ++col) {
          const std::int64_t px = left + col;
          const int cover = src[col];
          if (cover == 0 || px < 0 || px >= bitmap.Width()) continue;
          for (int c = 0; c < channels; ++c) {
            std::uint8_t& v = dst[px * channels + c];
            // Moves v towards 255 by the rounded share: v = 100 with cover 128 adds (155 * 128 +
            // 127) / 255 = 78 and gives 178; full cover gives exactly 255, so overlapping glyphs
            // cannot overflow.
            v = static_cast<std::uint8_t>(v + ((255 - v) * cover + 127) / 255);
          }
        }
      }
    }
    pen += g->linearHoriAdvance;
  }
}

TextSize MeasureText(std::string_view text, int pointSize) {
  TextFont font;
  return font.Measure(text, pointSize);
}

void DrawText(Bitmap& bitmap, std::string_view text, int pointSize, int x, int y) {
  TextFont font;
  font.Draw(bitmap, text, pointSize, x, y);
}

Bitmap RenderTextBitmap(std::string_view text, int pointSize, PixelFormat format) {
  TextFont font;
  const TextSize size = font.Measure(text, pointSize);
  if (size.width == 0 || size.height == 0) return Bitmap(0, 0, format);
  Bitmap out(size.width, size.height, format);
  font.Draw(out, text, pointSize, 0, 0);
  return out;
}

}  // namespace quintaro
