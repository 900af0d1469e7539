#pragma once
// The pictures of the publish buttons in the tool bar.

#include <QPixmap>
#include <QString>

namespace quintaro {

// A white letter or mark in a rounded frame, 24 by 24 pixels.
QPixmap PublishButtonGlyph(const QString& mark);

}  // namespace quintaro
