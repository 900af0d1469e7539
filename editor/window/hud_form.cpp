/*
 * Keeps a single display as a child of the host window and reuses it for every message. The static
 * ShowInfo overloads turn a slider, a number or a text into a string and pass it to ShowWith
 * through Ensure, which makes the display when needed. ShowWith fills the labels, places the panel
 * for the host's present size and restarts the hide timer.
 */
#include "editor/window/hud_form.h"

#include <QPainter>
#include <QPainterPath>

#include "editor/controls/skin_slider_widget.h"
#include "editor/window/small_forms_layout.h"

namespace quintaro {

namespace {

// Both pointers turn null by themselves when their widget is destroyed. The display is the host's
// child and dies with it, so neither is left dangling.
QPointer<QWidget> g_host;
QPointer<TfrmHUD> g_hud;

QLabel* WhiteLabel(QWidget* parent, int pointSize, bool bold) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(colours);
  QFont font = label->font();
  font.setPointSize(pointSize);
  font.setBold(bold);
  label->setFont(font);
  return label;
}

}  // namespace

TfrmHUD::TfrmHUD(QWidget* host) : QWidget(host), name_(WhiteLabel(this, 11, false)), value_(WhiteLabel(this, 14, true)) {
  setObjectName(QStringLiteral("frmHUD"));
  // Shown over the main window, never in the way of the mouse.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  resize(kHudWidth, kHudHeight);
  name_->setObjectName(QStringLiteral("lblSettingsName"));
  name_->setGeometry(0, 0, kHudWidth, 25);
  name_->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  value_->setObjectName(QStringLiteral("lblSettingsValue"));
  value_->setGeometry(8, 33, 145, 24);
  hide_.setObjectName(QStringLiteral("tmrHide"));
  hide_.setSingleShot(true);
  hide_.setInterval(kHideAfterMs);
  QObject::connect(&hide_, &QTimer::timeout, this, [this] { hide(); });
  hide();
}

void TfrmHUD::SetHost(QWidget* host) { g_host = host; }

TfrmHUD* TfrmHUD::Instance() { return g_hud; }

TfrmHUD* TfrmHUD::Ensure() {
  if (!g_host) return nullptr;
  // A new host gets a new display: the old one is deleted first, so there are never two.
  if (!g_hud || g_hud->parentWidget() != g_host) {
    delete g_hud.data();
    g_hud = new TfrmHUD(g_host);
  }
  return g_hud;
}

void TfrmHUD::ShowInfo(const QString& settingsName, const TSkinSlider& slider) {
  ShowInfo(settingsName, slider.Value(), slider.MinValue(), slider.MaxValue());
}

void TfrmHUD::ShowInfo(const QString& settingsName, int value, int minValue, int maxValue) {
  // Without a host Ensure gives null and the call does nothing.
  if (TfrmHUD* hud = Ensure())
    hud->ShowWith(settingsName, QString::fromStdString(HudDots(value, minValue, maxValue)),
                  Qt::AlignLeft | Qt::AlignVCenter);
}

void TfrmHUD::ShowInfo(const QString& settingsName, const QString& info) {
  if (TfrmHUD* hud = Ensure()) hud->ShowWith(settingsName, info, Qt::AlignCenter);
}

void TfrmHUD::ShowWith(const QString& settingsName, const QString& value, Qt::Alignment alignment) {
  name_->setText(settingsName);
  value_->setText(value);
  // Set on every call because dots and texts share this label but align differently.
  value_->setAlignment(alignment);
  const QWidget* host = parentWidget();
  // The rectangle starts at 0, 0 because a child is moved in its parent's coordinates, not the
  // screen's.
  const THudPlace place = HudPlace(TScreenDimensions::FromRect(0, 0, host->width(), host->height()));
  move(place.left, place.top);
  show();
  raise();
  // Starting a running timer begins its interval again: calls at 0 and 600 ms hide the display at
  // 1600 ms.
  hide_.start();
}

void TfrmHUD::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  // Corners of 20 x 20: a radius of 10.
  shape.addRoundedRect(QRectF(rect()), 10, 10);
  painter.fillPath(shape, QColor(0, 0, 0, kAlpha));
}

}  // namespace quintaro
