/*
 * Builds the dialog's filter strings from a fixed table and picks its first folder by testing the
 * candidates on disk in order.
 */
#include "editor/document/open_dialog_filters.h"

#include <array>

namespace quintaro {

namespace {

struct TOpenFilter {
  const char* caption;
  const char* patterns;  // separated by ';'
};

// Rows appear in the dialog in this order. Each extension stands in its format's row and again in
// the first, so a new one goes into both; a new row also needs the array size raised.
constexpr std::array<TOpenFilter, 19> kOpenFilters{{
    {"Graphic files",
     "*.jpg;*.jpeg;*.bmp;*.png;*.tif;*.tiff;*.exr;*.arw;*.srf;*.sr;*.bay;*.crw;*.cr2;*.kdc;*.mrw;*.nef;*.nrw;*.orf;"
     "*.ptx;*.pef;*.raf;*.raw;*.rw2;*.x3f;*.srw;*.dng"},
    {"BMP", "*.bmp"},
    {"JPG", "*.jpg;*.jpeg"},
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

QStringList OpenDialogFilters() {
  QStringList filters;
  // The row "JPG" with "*.jpg;*.jpeg" becomes "JPG (*.jpg *.jpeg)": Qt expects spaces between the
  // patterns.
  for (const TOpenFilter& filter : kOpenFilters)
    filters << QString::fromLatin1(filter.caption) + QStringLiteral(" (") +
                   QString::fromLatin1(filter.patterns).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
  filters << QStringLiteral("Any file (*)");
  return filters;
}

std::filesystem::path OpenDialogStartFolder(const std::filesystem::path& openPicture,
                                            const std::filesystem::path& picturesFolder,
                                            const std::filesystem::path& home) {
  // With an error code is_directory returns false instead of throwing, so a folder that is gone or
  // unreachable just leads to the next candidate.
  std::error_code error;
  for (const std::filesystem::path& folder : {openPicture.empty() ? openPicture : openPicture.parent_path(),
                                               picturesFolder})
    if (!folder.empty() && std::filesystem::is_directory(folder, error)) return folder;
  return home;
}

}  // namespace quintaro
