/*
 * Converts bitmaps to Qt pixmaps and puts them on buttons. SetButtonGlyph loads a file and passes
 * it through SkinPixmap; a std::exception or a null pixmap both lead to the text.
 */
#include "editor/controls/skin_widget_pictures.h"

#include <QAbstractButton>
#include <QIcon>
#include <QImage>

#include <string>

#include "platform/image_file.h"

namespace quintaro {

QPixmap SkinPixmap(const Bitmap& source) {
  if (source.Empty()) return {};
  const int w = source.Width(), h = source.Height();
  QImage image(w, h, QImage::Format_ARGB32);
  const int channels = source.Channels();
  // Row 0 is the top row, as in QImage, so the last row starts with the bottom-left pixel.
  // Three-channel pixels are read as blue, green, red.
  const std::uint8_t* corner = source.Row(h - 1);
  const QRgb key = channels == 3 ? qRgb(corner[2], corner[1], corner[0]) : qRgb(corner[0], corner[0], corner[0]);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* p = source.Row(y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x, p += channels) {
      const QRgb colour = channels == 3 ? qRgb(p[2], p[1], p[0]) : qRgb(p[0], p[0], p[0]);
      if (source.HasAlpha()) {
        out[x] = qRgba(qRed(colour), qGreen(colour), qBlue(colour), source.AlphaRow(y)[x]);
      } else {
        // qRgb sets full alpha, so a pixel that differs from the key stays opaque.
        out[x] = colour == key ? qRgba(0, 0, 0, 0) : colour;
      }
    }
  }
  return QPixmap::fromImage(image);
}

}  // namespace quintaro

namespace quintaro {

void SetButtonGlyph(QAbstractButton* button, const std::filesystem::path& folder, std::string_view name,
                    const QString& standIn) {
  QPixmap picture;
  try {
    picture = SkinPixmap(LoadImageFile(folder / (std::string(name) + ".bmp")));
  } catch (const std::exception&) {
    // A missing picture leaves the stand-in text.
  }
  if (picture.isNull()) {
    // Icon and text replace each other, so a button given another skin keeps nothing of the old
    // one.
    button->setIcon(QIcon());
    button->setText(standIn);
    return;
  }
  button->setText(QString());
  button->setIcon(QIcon(picture));
}

}  // namespace quintaro
