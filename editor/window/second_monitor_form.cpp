/*
 * Shows a picture full screen in a black window of its own. ShowOn places the window, and each
 * resize stretches the picture widget over the whole client area, so no layout is needed.
 * SecondScreen finds a monitor other than the primary one.
 */
#include "editor/window/second_monitor_form.h"

#include <QGuiApplication>
#include <QScreen>

#include "editor/window/picture_widget.h"

namespace quintaro {

TfrmSecondMonitor::TfrmSecondMonitor(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), picture_(new TPictureWidget(this)) {
  setWindowTitle(QStringLiteral("Quintaro"));
  // The program ends with the main window, whatever this one shows.
  setAttribute(Qt::WA_QuitOnClose, false);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  // The picture fills the monitor, in its proportions.
  picture_->setObjectName(QStringLiteral("imgSecondImage"));
  picture_->SetStretch(true);
}

void TfrmSecondMonitor::ShowOn(QScreen* screen) {
  // With null the window goes full screen on the screen it already has; otherwise it is moved
  // there first.
  if (screen) {
    setScreen(screen);
    setGeometry(screen->geometry());
  }
  showFullScreen();
}

void TfrmSecondMonitor::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  picture_->setGeometry(rect());
}

QScreen* SecondScreen() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  for (QScreen* screen : QGuiApplication::screens())
    if (screen != primary) return screen;
  return nullptr;
}

}  // namespace quintaro
