#pragma once
// The program's one palette: light text on dark grounds, as the main window is drawn. Set
// on the application, so menus, message boxes and dialogs match the dark window instead of
// the desktop's light defaults.

#include <QPalette>

namespace quintaro {

QPalette DarkPalette();

}  // namespace quintaro
