#pragma once
// A check box painted from the skin: the checked or unchecked picture, its caption in the
// window's text colour beside it. A click on the picture or the caption toggles it.
// TSkinSwitch is the same control with the switch pictures (the panels' group switches).

#include <QAbstractButton>
#include <QPixmap>

namespace quintaro {

class TSkinCheckBox : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TSkinCheckBox(QWidget* parent = nullptr);
  TSkinCheckBox(const QString& caption, QWidget* parent);

  void SetPictures(const QPixmap& checked, const QPixmap& unchecked);
  const QPixmap& CheckedPicture() const { return checked_; }
  const QPixmap& UncheckedPicture() const { return unchecked_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  QPixmap checked_;
  QPixmap unchecked_;
};

class TSkinSwitch : public TSkinCheckBox {
  Q_OBJECT

 public:
  using TSkinCheckBox::TSkinCheckBox;
};

}  // namespace quintaro
