#pragma once
// The questions and messages of the front end. The program's are Qt dialogs; tests
// answer them.

#include <QString>

class QWidget;

namespace quintaro {

// The open dialog's filter: every RAW extension the file services know, each in lower and
// upper case (file systems here tell case apart).
QString RawFileFilter();

class TKelvaroPrompts {
 public:
  virtual ~TKelvaroPrompts() = default;
  // Empty when the user cancelled. Texts shown are translated by the caller's dictionary.
  virtual QString OpenRawFileName(QWidget* parent, const QString& title) = 0;
  // The save dialog starts at `proposed` (its folder, and its name to keep or change).
  virtual QString SaveJpegFileName(QWidget* parent, const QString& title, const QString& proposed) = 0;
  virtual void ShowError(QWidget* parent, const QString& title, const QString& text) = 0;
};

class TQtKelvaroPrompts : public TKelvaroPrompts {
 public:
  QString OpenRawFileName(QWidget* parent, const QString& title) override;
  QString SaveJpegFileName(QWidget* parent, const QString& title, const QString& proposed) override;
  void ShowError(QWidget* parent, const QString& title, const QString& text) override;
};

}  // namespace quintaro
