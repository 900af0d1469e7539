#include "editor/document/open_dialog_filters.h"

#include <array>

namespace quintaro {

namespace {

struct TOpenFilter {
  const char* caption;
  const char* patterns;  // separated by ';'
};

constexpr std::array<TOpenFilter, 19> kOpenFilters{{
    {"Graphic files",
     "*.jpg;*.bmp;*.png;*.tif;*.tiff;*.exr;*.arw;*.srf;*.sr;*.bay;*.crw;*.cr2;*.kdc;*.mrw;*.nef;*.nrw;*.orf;"
     "*.ptx;*.pef;*.raf;*.raw;*.rw2;*.x3f;*.srw;*.dng"},
    {"BMP", "*.bmp"},
    {"JPG", "*.jpg"},
    {"PNG", "*.png"},
    {"TIFF", "*.tif;*.tiff"},
    {"SONY RAW", "*.arw;*.srf;*.sr"},
    {"CASIO RAW", "*.bay"},
    {"CANNON RAW", "*.crw;*.cr2"},
    {"KODAK RAW", "*.kdc"},
    {"MINOLTA RAW", "*.mrw"},
    {"NIKON RAW", "*.nef;*.nrw"},
    {"OLYMPUS RAW", "*.orf"},
    {"PENTAX RAW", "*.ptx;*.pef"},
    {"FUJI RAW", "*.raf"},
    {"PANASONIC RAW", "*.raw;*.rw2"},
    {"SIGMA RAW", "*.x3f"},
    {"SAMSUNG RAW", "*.srw"},
    {"DNG", "*.dng"},
    {"EXR", "*.exr"},
}};

}  // namespace

QString AnyCasePattern(const QString& pattern) {
  QString result;
  for (const QChar c : pattern) {
    if (c.isLetter() && c.toLower() != c.toUpper())
      result += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
    else
      result += c;
  }
  return result;
}

QStringList OpenDialogFilters() {
  QStringList filters;
  for (const TOpenFilter& filter : kOpenFilters) {
    QStringList patterns;
    for (const QString& pattern : QString::fromLatin1(filter.patterns).split(QLatin1Char(';')))
      patterns << AnyCasePattern(pattern);
    filters << QString::fromLatin1(filter.caption) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QLatin1Char(')');
  }
  filters << QStringLiteral("Any file (*)");
  return filters;
}

}  // namespace quintaro
