/*
 * Wraps Qt's file and message dialogs behind the prompt interface. Both file methods give the
 * caller a plain name, with an empty string as the one sign of a cancelled dialog.
 */
#include "rawfront/kelvaro_prompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "services/files/file_operations.h"

namespace quintaro {

QString RawFileFilter() {
  QStringList patterns;
  for (const std::string_view extension : kRawExtensions) {
    const QString lower = QString::fromLatin1(extension.data(), static_cast<qsizetype>(extension.size()));
    patterns << QStringLiteral("*") + lower << QStringLiteral("*") + lower.toUpper();
  }
  return QStringLiteral("RAW (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
}

QString TQtKelvaroPrompts::OpenRawFileName(QWidget* parent, const QString& title) {
  return QFileDialog::getOpenFileName(parent, title, QString(), RawFileFilter());
}

QString TQtKelvaroPrompts::SaveJpegFileName(QWidget* parent, const QString& title, const QString& proposed) {
  QFileDialog dialog(parent, title, proposed, QStringLiteral("JPG (*.jpg)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Qt appends this to a name typed without a suffix, so "picture" becomes "picture.jpg". A name
  // that has another suffix keeps it, which is why the window still checks the result.
  dialog.setDefaultSuffix(QStringLiteral("jpg"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

void TQtKelvaroPrompts::ShowError(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::critical(parent, title, text);
}

}  // namespace quintaro
