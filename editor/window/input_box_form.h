#pragma once
// The one-line input box (adding and renaming templates): a small dialog centred on the
// main window with a message, an edit box and OK / Cancel. Enter in the edit box is OK.
// It is 212 pixels wide, or as wide as the message plus 20 when the message is at least
// 192 pixels long.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quintaro {

class TfrmInputBox : public QDialog {
 public:
  static constexpr int kHeight = 88;

  // The edit box's text after OK, else `valueWhenCanceled`. Centred on `owner` (the main
  // window when null).
  static QString Input(const QString& title, const QString& message, const QString& defaultValue,
                       const QString& valueWhenCanceled, QWidget* owner = nullptr);

  TfrmInputBox(const QString& title, const QString& message, const QString& defaultValue, QWidget* owner);

  QLabel* lblMessage() const { return message_; }
  QLineEdit* edtInput() const { return input_; }
  QPushButton* btnOK() const { return ok_; }
  QPushButton* btnCancel() const { return cancel_; }

 private:
  QLabel* message_;
  QLineEdit* input_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace quintaro
