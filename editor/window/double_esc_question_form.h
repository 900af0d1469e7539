#pragma once
// The question after Esc was pressed twice: close the program? With " Never ask again" the
// answer is kept (see TEscapeClose). Closing the question without a button counts as No.

#include "editor/app/escape_close.h"

class QWidget;

namespace quintaro {

class TDoubleEscPressQuestion {
 public:
  // Modal over `mainWindow`; texts through the installed dictionary.
  static TDoubleEscPressAnswer Ask(QWidget* mainWindow);
};

}  // namespace quintaro
