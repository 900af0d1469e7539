/*
 * A modal dialog with fixed pixel positions, sized once from its message. Input builds it on the
 * stack, runs it and reads the edit box before it is destroyed.
 */
#include "editor/window/input_box_form.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editor/window/main_window.h"
#include "editor/window/small_forms_layout.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

TfrmInputBox::TfrmInputBox(const QString& title, const QString& message, const QString& defaultValue,
                           QWidget* owner)
    : QDialog(owner),
      message_(new QLabel(message, this)),
      input_(new QLineEdit(defaultValue, this)),
      ok_(new QPushButton(TranslateText(QStringLiteral("OK")), this)),
      cancel_(new QPushButton(TranslateText(QStringLiteral("Cancel")), this)) {
  setObjectName(QStringLiteral("frmInputBox"));
  setWindowTitle(title);
  message_->setObjectName(QStringLiteral("lblMessage"));
  message_->setTextFormat(Qt::PlainText);
  input_->setObjectName(QStringLiteral("edtInput"));
  // Measured in the edit box's font. A 300-pixel message gives a width of 320 and a label of 304,
  // so the text fits.
  const int width = InputBoxWidth(QFontMetrics(input_->font()).horizontalAdvance(message));
  setFixedSize(width, kHeight);
  message_->setGeometry(8, 6, width - 16, 18);
  input_->setGeometry(8, 26, width - 16, 24);
  // Both buttons are placed from the right edge: at width 212 Cancel starts at 124 and OK at 38, 6
  // pixels apart.
  cancel_->setGeometry(width - 8 - 80, 56, 80, 26);
  ok_->setGeometry(width - 8 - 80 - 6 - 80, 56, 80, 26);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(input_, &QLineEdit::returnPressed, this, &QDialog::accept);
  input_->selectAll();
  input_->setFocus();
  // With no owner and no main window either, the position is left to Qt.
  if (owner) {
    const QRect around = owner->geometry();
    move(around.left() + (around.width() - width) / 2, around.top() + (around.height() - kHeight) / 2);
  }
}

QString TfrmInputBox::Input(const QString& title, const QString& message, const QString& defaultValue,
                            const QString& valueWhenCanceled, QWidget* owner) {
  if (!owner) owner = TfrmMorvanePhotosMain::Instance();
  TfrmInputBox box(title, message, defaultValue, owner);
  // An emptied box accepted with OK returns an empty string, not the cancel value; Escape and
  // closing the dialog count as cancel.
  return box.exec() == QDialog::Accepted ? box.edtInput()->text() : valueWhenCanceled;
}

}  // namespace quintaro
