#pragma once
// The open dialog's filters and the folder it starts in. The patterns are shown as they are
// ("*.jpg"); the dialog matches them in any case, since a camera names its files
// IMG_0001.JPG and Linux file names keep their case.

#include <QString>
#include <QStringList>

#include <filesystem>

namespace quintaro {

// "Graphic files (...)", then one filter per format, then "Any file (*)"; the default first.
QStringList OpenDialogFilters();

// The folder of the picture open now when it still exists, else `picturesFolder` when it
// exists, else `home`.
std::filesystem::path OpenDialogStartFolder(const std::filesystem::path& openPicture,
                                            const std::filesystem::path& picturesFolder,
                                            const std::filesystem::path& home);

}  // namespace quintaro
