#pragma once
// The edit box beside a parameter slider (and the read-only geometry boxes that share its
// handling): only digits, the minus sign, Backspace and Enter are typed into it; Tab stays
// in it; Enter ends the edit. It reports taking and losing the focus, but not when only its
// window was deactivated or a popup opened.

#include <QLineEdit>

#include <functional>

namespace quintaro {

class TParameterEdit : public QLineEdit {
 public:
  explicit TParameterEdit(QWidget* parent = nullptr);

  std::function<void()> OnEnter;
  std::function<void()> OnFocusIn;
  std::function<void()> OnFocusOut;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace quintaro
