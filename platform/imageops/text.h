#pragma once
// Text measured and drawn with FreeType at 96 dots per inch, white, anti-aliased, in one
// line. The font is DejaVu Sans from the Debian package fonts-dejavu-core (it stands in
// for Trebuchet MS); a missing or unreadable font file is an ImageError naming the file.
//
// Sizes are in points, as a font size is given elsewhere in the program: at 96 dpi one
// point is 4/3 pixel. A text's size is its width (the sum of the glyph advances, no
// kerning) by its height (the font's ascent plus descent), in whole pixels; drawing at
// (x, y) puts that box's top-left corner there, the baseline at y + ascent. Text is UTF-8
// (a malformed byte shows as U+FFFD); control characters draw nothing.

#include <string>
#include <string_view>

#include "platform/bitmap.h"

namespace quintaro {

inline constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr int kTextDotsPerInch = 96;
// Point sizes are limited to 1..kMaxTextPointSize.
inline constexpr int kMaxTextPointSize = 3000;

struct TextSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const TextSize&, const TextSize&) = default;
};

// One opened font. Measuring and drawing change its current size: use one per thread.
class TextFont {
 public:
  explicit TextFont(const std::string& fontFile = kDefaultFontFile);
  ~TextFont();
  TextFont(const TextFont&) = delete;
  TextFont& operator=(const TextFont&) = delete;

  TextSize Measure(std::string_view text, int pointSize);
  // Pixels above the baseline of a text box at that size.
  int Ascent(int pointSize);
  // Draws the text in white over whatever the bitmap holds (coverage c turns a value v into
  // v + (255 - v) * c / 255), the box's top-left corner at (x, y); clipped at the edges.
  void Draw(Bitmap& bitmap, std::string_view text, int pointSize, int x, int y);

 private:
  struct Face;
  Face* face_;
};

// With the default font.
TextSize MeasureText(std::string_view text, int pointSize);
void DrawText(Bitmap& bitmap, std::string_view text, int pointSize, int x, int y);

// A bitmap of exactly the text's size in `format`, black, with the text drawn in white at
// (0, 0): the picture of a text watermark. An empty text gives an empty (0 x 0) bitmap.
Bitmap RenderTextBitmap(std::string_view text, int pointSize, PixelFormat format = PixelFormat::Bgr24);

}  // namespace quintaro
