#pragma once
// The heads-up display: while a value is adjusted from the keyboard, a small rounded
// black panel (half transparent) low over the picture shows the setting's name and its
// value, as a row of up to twenty dots or as a text. It goes one second after the last
// call. Made on first use over the main window (SetHost) and kept.

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace quintaro {

class TSkinSlider;

class TfrmHUD : public QWidget {
 public:
  static constexpr int kHideAfterMs = 1000;
  static constexpr int kAlpha = 127;

  // The window the display shows over (the main window).
  static void SetHost(QWidget* host);
  // The slider's value as dots, left-aligned.
  static void ShowInfo(const QString& settingsName, const TSkinSlider& slider);
  static void ShowInfo(const QString& settingsName, int value, int minValue, int maxValue);
  // A text, centred.
  static void ShowInfo(const QString& settingsName, const QString& info);
  // The display once it was made; null before.
  static TfrmHUD* Instance();

  QLabel* lblSettingsName() const { return name_; }
  QLabel* lblSettingsValue() const { return value_; }
  QTimer& tmrHide() { return hide_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  explicit TfrmHUD(QWidget* host);
  static TfrmHUD* Ensure();
  void ShowWith(const QString& settingsName, const QString& value, Qt::Alignment alignment);

  QLabel* name_;
  QLabel* value_;
  QTimer hide_;
};

}  // namespace quintaro
