#include "editor/controls/parameter_edit_widget.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "editor/controls/slider_percent.h"

namespace quintaro {

namespace {

bool OnlyTheWindowChanged(const QFocusEvent* event) {
  return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

bool IsTab(const QKeyEvent* event) { return event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab; }

}  // namespace

TParameterEdit::TParameterEdit(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setFrame(false);
}

bool TParameterEdit::event(QEvent* event) {
  // Tab would move the focus on (or open the crop mode): it stays here.
  if (event->type() == QEvent::KeyPress && IsTab(static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  if (event->type() == QEvent::ShortcutOverride && IsTab(static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return QLineEdit::event(event);
}

void TParameterEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (OnEnter) OnEnter();
    event->accept();
    return;
  }
  // Typed characters other than those the box takes are dropped; editing keys and the
  // clipboard's shortcuts pass (pasted text that is no integer becomes 0 on leaving).
  const QString text = event->text();
  if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier) &&
      !EditBoxAcceptsCharacter(text.at(0).unicode())) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TParameterEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (!OnlyTheWindowChanged(event) && OnFocusIn) OnFocusIn();
}

void TParameterEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (!OnlyTheWindowChanged(event) && OnFocusOut) OnFocusOut();
}

}  // namespace quintaro
