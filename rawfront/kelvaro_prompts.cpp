#include "rawfront/kelvaro_prompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace quintaro {

QString TQtKelvaroPrompts::OpenRawFileName(QWidget* parent, const QString& title) {
  // File systems here tell case apart: both spellings of each extension are offered.
  return QFileDialog::getOpenFileName(parent, title, QString(),
                                      QStringLiteral("RAW (*.dng *.nef *.cr2 *.DNG *.NEF *.CR2)"));
}

QString TQtKelvaroPrompts::SaveJpegFileName(QWidget* parent, const QString& title) {
  QFileDialog dialog(parent, title, QString(), QStringLiteral("JPG (*.jpg)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("jpg"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

void TQtKelvaroPrompts::ShowError(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::critical(parent, title, text);
}

}  // namespace quintaro
