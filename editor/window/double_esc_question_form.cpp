/*
 * Shows a modal question over the whole main window and turns the way it was closed into an
 * answer. Ask builds the dialog, runs it until a button or a dismissal ends it, then reads the
 * dialog result and the check box while the dialog still exists. The dark ground is painted by
 * hand, and the fixed-size panel with the controls is centred again on each resize.
 */
#include "editor/window/double_esc_question_form.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "dialogs/form_translate.h"

namespace quintaro {

namespace {

const QColor kGround(22, 22, 22);

QLabel* Line(const QString& text, int pointSize, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  QFont font = label->font();
  font.setPointSize(pointSize);
  label->setFont(font);
  return label;
}

}  // namespace

TDoubleEscPressQuestion::TDoubleEscPressQuestion(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint),
      panel_(new QWidget(this)),
      yes_(new QPushButton(QStringLiteral("Yes"), panel_)),
      no_(new QPushButton(QStringLiteral("No"), panel_)),
      never_again_(new QCheckBox(QStringLiteral(" Never ask again"), panel_)) {
  setObjectName(QStringLiteral("DoubleEscPressQuestion"));
  setWindowTitle(QStringLiteral("Quintaro"));
  // Needed for the alpha in paintEvent to let the main window show through.
  setAttribute(Qt::WA_TranslucentBackground);
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, Qt::white);
  colours.setColor(QPalette::Button, QColor(60, 60, 60));
  colours.setColor(QPalette::ButtonText, Qt::white);
  colours.setColor(QPalette::Base, QColor(40, 40, 40));
  colours.setColor(QPalette::Text, Qt::white);
  setPalette(colours);

  panel_->setObjectName(QStringLiteral("pnlQuestion"));
  panel_->resize(kPanelWidth, kPanelHeight);
  QLabel* pressed = Line(QStringLiteral("You have pressed the Esc key twice."), 13, panel_);
  QLabel* question = Line(QStringLiteral("Do you want to close the program?"), 13, panel_);
  pressed->setGeometry(0, 30, kPanelWidth, 28);
  question->setGeometry(0, 62, kPanelWidth, 28);
  yes_->setObjectName(QStringLiteral("btnYes"));
  no_->setObjectName(QStringLiteral("btnNo"));
  // Half of 547 is 273, so Yes spans 163 to 263 and No 283 to 383; the check box below runs from
  // 163 to 383, flush with both.
  yes_->setGeometry(kPanelWidth / 2 - 110, 114, 100, 32);
  no_->setGeometry(kPanelWidth / 2 + 10, 114, 100, 32);
  // Enter pressed right after opening therefore keeps the program running.
  no_->setDefault(true);
  never_again_->setObjectName(QStringLiteral("chkNeverAgain"));
  never_again_->setGeometry(kPanelWidth / 2 - 110, 166, 220, 24);
  connect(yes_, &QPushButton::clicked, this, &QDialog::accept);
  connect(no_, &QPushButton::clicked, this, &QDialog::reject);

  if (mainWindow) setGeometry(mainWindow->geometry());
  FormTranslate(this);
}

TDoubleEscPressAnswer TDoubleEscPressQuestion::Answer() const {
  TDoubleEscPressAnswer answer;
  // The result is Rejected unless Yes was clicked, so Esc or closing the window counts as No. The
  // check box is reported with either answer.
  answer.Answer = result() == QDialog::Accepted ? TDoubleEscPressAnswer::aYes : TDoubleEscPressAnswer::aNo;
  answer.NeverAskAgain = never_again_->isChecked();
  return answer;
}

TDoubleEscPressAnswer TDoubleEscPressQuestion::Ask(QWidget* mainWindow) {
  TDoubleEscPressQuestion question(mainWindow);
  question.exec();
  return question.Answer();
}

void TDoubleEscPressQuestion::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor ground = kGround;
  // 240 of 255 is about 94 percent opaque; the alpha goes on a copy because kGround is constant.
  ground.setAlpha(kAlpha);
  painter.fillRect(rect(), ground);
}

void TDoubleEscPressQuestion::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // In a 1920 by 1080 window the panel lands at 686, 432. A window smaller than the panel gives
  // negative offsets, cutting it off on both sides.
  panel_->move((width() - kPanelWidth) / 2, (height() - kPanelHeight) / 2);
}

}  // namespace quintaro
