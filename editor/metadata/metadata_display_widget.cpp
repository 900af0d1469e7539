/*
 * Shows the metadata on the window: the constructor styles the overlay labels and makes the
 * exposure line, Attach adds the panel, and the TMetadataView calls then fill them. Before Attach
 * there is no panel, and ShowModel does nothing. An event filter on the window keeps the exposure
 * line in its corner as the size changes.
 */
#include "editor/metadata/metadata_display_widget.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

#include "editor/metadata/metadata_panel_widget.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace {

constexpr int kOverlayPixels = 15;
constexpr int kSummaryWidth = 420;
constexpr int kSummaryHeight = 18;
constexpr int kSummaryRightMargin = 8;
constexpr int kSummaryBottomMargin = 22;

}  // namespace

TMetadataDisplay::TMetadataDisplay(QWidget& window, QLabel* overlay, QLabel* overlayShadow,
                                   std::function<void(const QString&)> showInformation)
    : window_(window),
      overlay_(overlay),
      overlay_shadow_(overlayShadow),
      show_information_(std::move(showInformation)) {
  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  mono.setPixelSize(kOverlayPixels);
  for (QLabel* label : {overlay_, overlay_shadow_}) {
    label->setFont(mono);
    // Tag text is shown as it is; markup in it is not interpreted.
    label->setTextFormat(Qt::PlainText);
  }

  summary_ = new QLabel(&window_);
  summary_->setObjectName(QStringLiteral("lblExifParamsData"));
  summary_->setTextFormat(Qt::PlainText);
  summary_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPalette palette = summary_->palette();
  palette.setColor(QPalette::WindowText, QColor(200, 200, 200));
  summary_->setPalette(palette);
  // Clicks on the line reach the window beneath it.
  summary_->setAttribute(Qt::WA_TransparentForMouseEvents);
  PlaceSummary();
  window_.installEventFilter(this);
}

TMetadataDisplay::~TMetadataDisplay() {
  // The controller is used through a plain pointer, so it must still exist here, as must the
  // window and the content widget, whose destruction would already have deleted the panel.
  if (controller_) controller_->Stop();
  window_.removeEventFilter(this);
  delete panel_;
  panel_ = nullptr;
}

void TMetadataDisplay::Attach(TMetadataController& controller, QWidget* content, TranslationDictionary& dictionary) {
  controller_ = &controller;
  TMetadataPanelWidget::THooks hooks;
  // The hooks keep references to the controller and the dictionary, so both must outlive the
  // panel.
  hooks.Translate = [&dictionary](const QString& text) { return dictionary.Translate(text); };
  hooks.ShowInformation = [this](const QString& text) { ShowInformation(text); };
  hooks.TagsChanged = [&controller] { controller.TagsChanged(); };
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  panel_ = new TMetadataPanelWidget(controller.Model(), std::move(hooks), content);
  layout->addWidget(panel_);
}

void TMetadataDisplay::ShowModel() {
  if (panel_) panel_->ShowModel();
}

void TMetadataDisplay::ShowTags(const QString& overlay, const QString& summary) {
  overlay_->setText(overlay);
  overlay_shadow_->setText(overlay);
  summary_->setText(summary);
}

void TMetadataDisplay::ShowInformation(const QString& text) {
  if (show_information_) show_information_(text);
}

void TMetadataDisplay::PlaceSummary() {
  // In a window of 1000 by 700 the line starts at 572, 678 and ends at 992, 696.
  summary_->setGeometry(window_.width() - kSummaryWidth - kSummaryRightMargin,
                        window_.height() - kSummaryBottomMargin, kSummaryWidth, kSummaryHeight);
}

bool TMetadataDisplay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::Resize) PlaceSummary();
  // False lets the window handle the event itself as well.
  return false;
}

}  // namespace quintaro
