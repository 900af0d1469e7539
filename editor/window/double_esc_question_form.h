#pragma once
// The question after Esc was pressed twice: close the program? It covers the main window
// in dark grey (almost opaque), the two questions, "Yes" and "No" and " Never ask again"
// centred on it. With " Never ask again" the answer is kept (see TEscapeClose). Closing
// the question without a button counts as No.

#include <QDialog>

#include "editor/session/escape_close.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace quintaro {

class TDoubleEscPressQuestion : public QDialog {
 public:
  static constexpr int kPanelWidth = 547;
  static constexpr int kPanelHeight = 216;
  static constexpr int kAlpha = 240;

  // Modal over `mainWindow`, in its place and size; texts through the installed dictionary.
  static TDoubleEscPressAnswer Ask(QWidget* mainWindow);

  explicit TDoubleEscPressQuestion(QWidget* mainWindow);
  // What the user answered, once the question has closed.
  TDoubleEscPressAnswer Answer() const;

  QPushButton* btnYes() const { return yes_; }
  QPushButton* btnNo() const { return no_; }
  QCheckBox* chkNeverAgain() const { return never_again_; }
  QWidget* pnlQuestion() const { return panel_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* panel_;
  QPushButton* yes_;
  QPushButton* no_;
  QCheckBox* never_again_;
};

}  // namespace quintaro
