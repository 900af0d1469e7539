// The main window's side of the metadata: the panel in the settings column, the rating
// keys F8 to F12, the exposure line and the text of the M overlay. A load asks the reader
// for the opened file's tags and returns at once; the panel fills when they arrive.

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "editor/controls/control_table.h"
#include "editor/controls/parameter_panels_widget.h"
#include "editor/window/main_window.h"
#include "editor/window/metadata_panel_widget.h"
#include "services/metadata/metadata_reader.h"
#include "services/metadata/metadata_write_report.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace {

constexpr int kOverlayPixels = 15;
constexpr int kSummaryWidth = 420;
constexpr int kSummaryHeight = 18;
constexpr int kSummaryRightMargin = 8;
constexpr int kSummaryBottomMargin = 22;

struct TRatingAction {
  const char* name;
  int stars;
};
constexpr std::array<TRatingAction, kMaximumRating> kRatingActions{{
    {"actSetOneStarRating", 1},
    {"actSetTwoStarRating", 2},
    {"actSetThreeStarRating", 3},
    {"actSetFourStarRating", 4},
    {"actSetFiveStarRating", 5},
}};

}  // namespace

struct TWindowMetadata : QObject {
  explicit TWindowMetadata(TfrmMorvanePhotosMain& window) : w(window) {}
  ~TWindowMetadata() override {
    // Stop the reader and the failure route before the panel and its model go.
    reader.reset();
    failures.reset();
    w.removeEventFilter(this);
    // The panel shows the model: it goes first.
    delete panel;
    panel = nullptr;
  }

  // The overlay and the exposure line follow the tags.
  void ShowTags() {
    const QString overlay = model().OverlayText();
    w.lbl_exif_->setText(overlay);
    w.lbl_exif2_->setText(overlay);
    summary->setText(model().SummaryText());
  }

  void PlaceSummary() {
    summary->setGeometry(w.width() - kSummaryWidth - kSummaryRightMargin, w.height() - kSummaryBottomMargin,
                         kSummaryWidth, kSummaryHeight);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &w && event->type() == QEvent::Resize) PlaceSummary();
    return false;
  }

  MetadataModel& model() { return *model_; }

  TfrmMorvanePhotosMain& w;
  std::unique_ptr<MetadataModel> model_ = std::make_unique<MetadataModel>();
  TMetadataPanelWidget* panel = nullptr;
  QLabel* summary = nullptr;
  std::unique_ptr<MetadataReader> reader;
  std::unique_ptr<MetadataWriteFailureRoute> failures;
};

void TfrmMorvanePhotosMain::CreateMetadata() {
  metadata_ = std::make_shared<TWindowMetadata>(*this);
  TWindowMetadata& m = *metadata_;

  TMetadataPanelWidget::THooks hooks;
  hooks.Translate = [this](const QString& text) { return dictionary_->Translate(text); };
  hooks.ShowInformation = [this](const QString& text) { ShowInformation(text); };
  hooks.TagsChanged = [&m] { m.ShowTags(); };
  QWidget* content = panels_widget_->Content(kMetadataPanel);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  m.panel = new TMetadataPanelWidget(m.model(), std::move(hooks), content);
  layout->addWidget(m.panel);
  for (QLineEdit* box : {m.panel->CommentsBox(), m.panel->KeywordsBox(), m.panel->SearchBox()})
    AddFocusReleasingEditBox(box);

  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  mono.setPixelSize(kOverlayPixels);
  for (QLabel* label : {lbl_exif_, lbl_exif2_}) {
    label->setFont(mono);
    label->setTextFormat(Qt::PlainText);
  }

  m.summary = new QLabel(this);
  m.summary->setObjectName(QStringLiteral("lblExifParamsData"));
  m.summary->setTextFormat(Qt::PlainText);
  m.summary->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPalette palette = m.summary->palette();
  palette.setColor(QPalette::WindowText, QColor(200, 200, 200));
  m.summary->setPalette(palette);
  m.summary->setAttribute(Qt::WA_TransparentForMouseEvents);
  m.PlaceSummary();
  installEventFilter(&m);

  m.reader = std::make_unique<MetadataReader>([&m](const MetadataReadResult& result) {
    if (!m.model().ReadArrived(result)) return;
    m.panel->ShowModel();
    m.ShowTags();
  });
  m.failures = std::make_unique<MetadataWriteFailureRoute>(
      [this, &m](const std::filesystem::path& picture, const QString& text) {
        m.model().WriteFailed(picture);
        ShowInformation(text);
      });

  for (const TRatingAction& rating : kRatingActions)
    AddAction(rating.name, {}, [&m, stars = rating.stars] { m.panel->SetRating(stars); });
}

void TfrmMorvanePhotosMain::PrepareMetadataReads() {
  if (metadata_ && metadata_->reader) metadata_->reader->Prepare();
}

void TfrmMorvanePhotosMain::ShowPictureMetadata(const std::filesystem::path&,
                                                const std::filesystem::path& metadataSource) {
  if (!metadata_) return;
  TWindowMetadata& m = *metadata_;
  const std::uint64_t generation = m.model().BeginLoad(metadataSource);
  m.panel->ShowModel();
  m.ShowTags();
  m.reader->Read(generation, metadataSource);
}

void TfrmMorvanePhotosMain::ScrollMetadataGrid(int delta) {
  if (metadata_ && metadata_->panel) metadata_->panel->ScrollRows(delta);
}

}  // namespace quintaro
