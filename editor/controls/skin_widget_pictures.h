#pragma once
// A skin picture as Qt draws it: its own alpha when it has one, else transparent where it
// has the colour of its bottom-left pixel.

#include <QPixmap>

#include <filesystem>
#include <string_view>

#include "platform/bitmap.h"

class QAbstractButton;

namespace quintaro {

QPixmap SkinPixmap(const Bitmap& picture);

// A button's picture "<folder>/<name>.bmp" (the same colour rule). When the file is missing
// or unreadable the button shows `standIn` as its text instead.
void SetButtonGlyph(QAbstractButton* button, const std::filesystem::path& folder, std::string_view name,
                    const QString& standIn);

}  // namespace quintaro
