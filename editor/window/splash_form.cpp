/*
 * Builds a fixed-size dialog from two labels: the picture fills it, and the version label, created
 * second, lies on top. The constructor loads the picture and centres the box, showEvent fills in
 * the version, and a mouse press accepts the dialog.
 */
#include "editor/window/splash_form.h"

#include <QLabel>
#include <QMouseEvent>

#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/qt/bitmap_qimage.h"
#include "services/program/exe_version.h"

namespace quintaro {

TfrmSplash::TfrmSplash(const std::filesystem::path& userInterface, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(new QLabel(this)),
      version_(new QLabel(this)) {
  setObjectName(QStringLiteral("frmSplash"));
  setWindowTitle(QStringLiteral("Quintaro"));
  setFixedSize(kWidth, kHeight);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);

  picture_->setObjectName(QStringLiteral("imgSplash"));
  picture_->setGeometry(0, 0, kWidth, kHeight);
  picture_->setAlignment(Qt::AlignCenter);
  // Without the catch, a picture that fails to load would keep the dialog from being built; the
  // name in large text takes its place.
  try {
    picture_->setPixmap(QPixmap::fromImage(ToQImage(LoadImageFile(userInterface / "splash.bmp"))));
  } catch (const std::exception& error) {
    LogLine(std::string("About picture: ") + error.what());
    QPalette white = picture_->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    picture_->setPalette(white);
    QFont large = picture_->font();
    large.setPointSize(36);
    picture_->setFont(large);
    picture_->setText(QStringLiteral("Quintaro"));
  }

  version_->setObjectName(QStringLiteral("lblVersion"));
  QPalette silver = version_->palette();
  silver.setColor(QPalette::WindowText, QColor(192, 192, 192));
  version_->setPalette(silver);
  version_->setGeometry(24, kHeight - 36, 300, 20);

  if (mainWindow) {
    const QRect around = mainWindow->geometry();
    // Half the spare room goes on either side: a main window at left 100 and 1000 wide puts the
    // box at 100 + 422 / 2 = 311. A narrower window gives a negative offset, still centred.
    move(around.left() + (around.width() - kWidth) / 2, around.top() + (around.height() - kHeight) / 2);
  }
}

void TfrmSplash::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  version_->setText(QStringLiteral("ver. ") + GetExeVersionText());
}

void TfrmSplash::mousePressEvent(QMouseEvent* event) {
  QDialog::mousePressEvent(event);
  accept();
}

}  // namespace quintaro
