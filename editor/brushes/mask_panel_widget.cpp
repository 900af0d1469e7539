/*
 * Builds the black masks panel from a ready-made controls widget and the buttons it creates
 * itself, then passes clicks and hovers on. The constructor places the fixed parts, SetCommands
 * wires their buttons to actions, and AddModeButton stacks the mode buttons and pushes the two
 * buttons below them further down. Command buttons trigger their QAction directly, while the mask
 * toggle and the hover events go out through std::function members that may be empty. State comes
 * back only as pictures, through ShowGlyphs or an action's changed signal.
 */
#include "editor/brushes/mask_panel_widget.h"

#include <QAction>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

#include <string>

#include "editor/brushes/brush_controls_widget.h"
#include "editor/controls/skin_widget_pictures.h"

namespace quintaro {

namespace {

constexpr int kButtonSize = 32;
constexpr int kButtonStep = 40;
constexpr int kDoneHeight = 28;

// The toolbar button of a mode's command: actLighten -> btnLightenBrush, actSharpenBrush ->
// btnSharpenBrush, actRedEyeRemoval -> btnRedEyeRemoveBrush.
QString ModeButtonName(const QString& action) {
  // Answered first because the general path would make btnRedEyeRemovalBrush of it.
  if (action == QStringLiteral("actRedEyeRemoval")) return QStringLiteral("btnRedEyeRemoveBrush");
  // Drops three letters without looking at them, so the action's object name must already be set
  // and start with act.
  QString name = QStringLiteral("btn") + action.mid(3);
  if (!name.endsWith(QStringLiteral("Brush"))) name += QStringLiteral("Brush");
  return name;
}

void PaintBlack(QWidget* widget) {
  // Without this a plain child widget paints no background, and the black Window colour would not
  // show.
  widget->setAutoFillBackground(true);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, Qt::black);
  palette.setColor(QPalette::WindowText, Qt::white);
  palette.setColor(QPalette::ButtonText, Qt::white);
  widget->setPalette(palette);
}

// Drawn pictures for the copy and paste buttons, which have no picture file: two sheets,
// and a sheet over a clipboard.
QIcon DrawnGlyph(bool paste) {
  // 28 x 28, the icon size that AddButton sets.
  QPixmap glyph(kButtonSize - 4, kButtonSize - 4);
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  p.setPen(QPen(Qt::white, 2));
  if (paste) {
    p.drawRect(4, 6, 16, 19);
    p.fillRect(9, 3, 6, 5, Qt::white);
    // The black fill covers the lines of the first shape where the next sheet lies over it, so the
    // front sheet has to be drawn last.
    p.setBrush(Qt::black);
    p.drawRect(11, 12, 12, 13);
  } else {
    p.drawRect(3, 3, 13, 16);
    p.setBrush(Qt::black);
    p.drawRect(10, 9, 13, 16);
  }
  return QIcon(glyph);
}

}  // namespace

TMaskPanelWidget::TMaskPanelWidget(TBrushControlsWidget* controls, std::filesystem::path pictures,
                                   std::function<QString(const QString&)> translate, QWidget* parent)
    : QWidget(parent), pictures_(std::move(pictures)), translate_(std::move(translate)) {
  setObjectName(QStringLiteral("pnlMask"));
  PaintBlack(this);
  settings_ = controls;
  // setParent gives the panel ownership and also hides the widget, so the show() below is needed.
  controls->setParent(this);
  controls->move(0, 0);
  controls->show();

  // The mask buttons in the row the controls leave free under the caption.
  constexpr int left = 12;
  // Five buttons 40 pixels apart, at x = 12, 52, 92, 132 and 172. They are children of the
  // controls, not of the panel, so they move and die with them.
  mask_toggle_ = AddButton(controls, "btnMaskToggle", "Show mask", "mask", left, kMaskButtonsRowTop);
  invert_ = AddButton(controls, "btnInvertMask", "", nullptr, left + kButtonStep, kMaskButtonsRowTop);
  copy_ = AddButton(controls, "btnCopyMask", "Copy mask", nullptr, left + 2 * kButtonStep, kMaskButtonsRowTop);
  paste_ = AddButton(controls, "btnPasteMask", "Paste mask", nullptr, left + 3 * kButtonStep, kMaskButtonsRowTop);
  clear_ = AddButton(controls, "btnClearMask", "Delete mask", nullptr, left + 4 * kButtonStep, kMaskButtonsRowTop);
  // The callback is looked up at click time, so the owner may set it after construction or leave
  // it empty.
  connect(mask_toggle_, &QToolButton::clicked, this, [this] {
    if (MaskToggleClicked) MaskToggleClicked();
  });

  done_ = new QPushButton(this);
  done_->setObjectName(QStringLiteral("btnMaskReady"));
  // White words on a dark button: the panel's white text would vanish on the light default.
  QPalette button = done_->palette();
  button.setColor(QPalette::Button, QColor(0x3F, 0x3F, 0x3F));
  button.setColor(QPalette::ButtonText, Qt::white);
  done_->setPalette(button);
  // Placed from the controls' present height, so they must have their final size before they are
  // passed in.
  done_->setGeometry(12, controls->height() + 8, kBrushControlsWidth - 24, kDoneHeight);

  toolbar_ = new QWidget(this);
  toolbar_->setObjectName(QStringLiteral("pnlMaskToolbar"));
  PaintBlack(toolbar_);
  // The height stays 0 until AddModeButton sizes the toolbar to its contents.
  toolbar_->setGeometry(kBrushControlsWidth, 0, kMaskToolbarWidth, 0);
  blur_ = AddButton(toolbar_, "btnMaskBlur", "Blur the mask", "mask_blur", 4, 0);
  without_mask_ = AddButton(toolbar_, "btnShowWithoutMask", "Show without the mask (O)", "eye", 4, 0);
  // QToolButton has no signals for the mouse entering or leaving, so both hover buttons are
  // watched through eventFilter.
  without_mask_->installEventFilter(this);
  mask_toggle_->installEventFilter(this);
  setFixedWidth(kMaskPanelWidth);
}

QToolButton* TMaskPanelWidget::AddButton(QWidget* parent, const char* name, const char* hint, const char* glyph, int x,
                                         int y) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromUtf8(name));
  button->setAutoRaise(true);
  button->setGeometry(x, y, kButtonSize, kButtonSize);
  button->setIconSize(QSize(kButtonSize - 4, kButtonSize - 4));
  // The hint is dereferenced, so "no hint" is an empty string and not null; the glyph may be null.
  if (*hint) button->setToolTip(translate_(QString::fromUtf8(hint)));
  if (glyph) SetGlyph(button, glyph);
  return button;
}

void TMaskPanelWidget::SetGlyph(QToolButton* button, const char* glyph) {
  SetButtonGlyph(button, pictures_, glyph, QString::fromUtf8(glyph).left(2));
}

// Call this once: a second call would connect every button again and run each command twice per
// click.
void TMaskPanelWidget::SetCommands(QAction* invert, QAction* copy, QAction* paste, QAction* clear, QAction* done,
                                   QAction* blur) {
  const auto bind = [](QAbstractButton* button, QAction* action) {
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
  };
  bind(invert_, invert);
  bind(copy_, copy);
  bind(paste_, paste);
  bind(clear_, clear);
  bind(done_, done);
  bind(blur_, blur);
  // Drawn stand-ins for the commands without a picture of their own.
  QFont symbols(QStringLiteral("DejaVu Sans"));
  symbols.setPixelSize(20);
  invert_->setFont(symbols);
  clear_->setFont(symbols);
  invert_->setText(QStringLiteral("◐"));
  copy_->setIcon(DrawnGlyph(false));
  paste_->setIcon(DrawnGlyph(true));
  clear_->setText(QStringLiteral("✕"));
  done_->setText(translate_(QStringLiteral("Done")));
}

void TMaskPanelWidget::AddModeButton(QAction* mode, const char* glyph) {
  // Name and tip are left empty here because both come from the action, whose tip is used as it
  // stands.
  auto* button = AddButton(toolbar_, "", "", glyph, 4, next_mode_top_);
  button->setObjectName(ModeButtonName(mode->objectName()));
  button->setToolTip(mode->toolTip());
  connect(button, &QToolButton::clicked, mode, &QAction::trigger);
  // The orange picture while the mode is on.
  connect(mode, &QAction::changed, button, [this, button, mode, normal = std::string(glyph)] {
    // changed also fires for other properties of the action, so the picture is chosen afresh from
    // isChecked each time. The name was copied into the lambda because this runs long after the
    // caller's pointer was passed.
    SetGlyph(button, (mode->isChecked() ? normal + "_orange" : normal).c_str());
  });
  // The first mode button sits at 8, which puts blur at 56, the eye at 96 and the toolbar's height
  // at 136. After six modes these are 256, 296 and 336.
  next_mode_top_ += kButtonStep;
  blur_->move(4, next_mode_top_ + 8);
  without_mask_->move(4, next_mode_top_ + 8 + kButtonStep);
  toolbar_->resize(kMaskToolbarWidth, without_mask_->y() + kButtonStep);
}

void TMaskPanelWidget::ShowGlyphs(bool showingMask, bool blurOn) {
  SetGlyph(mask_toggle_, showingMask ? "mask_orange" : "mask");
  SetGlyph(blur_, blurOn ? "mask_blur_orange" : "mask_blur");
}

bool TMaskPanelWidget::eventFilter(QObject* watched, QEvent* event) {
  const bool enter = event->type() == QEvent::Enter;
  const bool leave = event->type() == QEvent::Leave;
  if (enter || leave) {
    // Whatever is not the mask toggle counts as the show-without-mask button, which holds while
    // the filter is installed on these two only.
    const std::function<void()>& step = watched == mask_toggle_ ? (enter ? MaskToggleEntered : MaskToggleLeft)
                                                                 : (enter ? WithoutMaskEntered : WithoutMaskLeft);
    if (step) step();
  }
  // The event is not swallowed, so the button still gets its own hover look.
  return QWidget::eventFilter(watched, event);
}

}  // namespace quintaro
