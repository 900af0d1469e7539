#pragma once
// The metadata's widgets: the panel in the settings column, the exposure line at the
// window's bottom right and the two labels of the M overlay (its text and its shadow).

#include <QObject>

#include <functional>

#include "editor/metadata/metadata_controller.h"

class QLabel;
class QWidget;

namespace quintaro {

class TMetadataPanelWidget;
class TranslationDictionary;

class TMetadataDisplay final : public QObject, public TMetadataView {
 public:
  // The exposure line is made on `window`, placed by its size; `showInformation` is the
  // window's information line.
  TMetadataDisplay(QWidget& window, QLabel* overlay, QLabel* overlayShadow,
                   std::function<void(const QString&)> showInformation);
  // Stops the controller's reads before the panel that shows its model goes.
  ~TMetadataDisplay() override;

  // The panel over `controller`'s model, in `content` (the metadata panel of the settings
  // column).
  void Attach(TMetadataController& controller, QWidget* content, TranslationDictionary& dictionary);

  TMetadataPanelWidget* Panel() const { return panel_; }
  QLabel* Summary() const { return summary_; }

  void ShowModel() override;
  void ShowTags(const QString& overlay, const QString& summary) override;
  void ShowInformation(const QString& text) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceSummary();

  QWidget& window_;
  QLabel* overlay_;
  QLabel* overlay_shadow_;
  std::function<void(const QString&)> show_information_;
  TMetadataController* controller_ = nullptr;
  TMetadataPanelWidget* panel_ = nullptr;
  QLabel* summary_ = nullptr;
};

}  // namespace quintaro
