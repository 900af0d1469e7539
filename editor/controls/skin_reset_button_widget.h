#pragma once
// The small reset button of a panel: the skin's reset glyph, brighter under the mouse.

#include <QAbstractButton>
#include <QPixmap>

namespace quintaro {

class TSkinResetButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TSkinResetButton(QWidget* parent = nullptr);

  void SetGlyph(const QPixmap& glyph);
  const QPixmap& Glyph() const { return glyph_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap glyph_;
};

}  // namespace quintaro
