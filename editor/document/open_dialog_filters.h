#pragma once
// The filters of the open dialog. Each pattern matches its extension in any case, since a
// camera names its files IMG_0001.JPG and Linux file names keep their case.

#include <QString>
#include <QStringList>

namespace quintaro {

// "Graphic files (...)", then one filter per format, then "Any file (*)"; the default first.
QStringList OpenDialogFilters();

// "*.jpg" becomes "*.[jJ][pP][gG]"; a pattern without letters stays.
QString AnyCasePattern(const QString& pattern);

}  // namespace quintaro
