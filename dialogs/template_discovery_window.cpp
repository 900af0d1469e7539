/*
 * Shows the discovery model's results in an overlay on the main window and turns clicks into model
 * steps. Prior, next and the discover command go through Run, which sets the busy state, starts
 * the step and, when the report arrives, clears it and hands the report to Finished. Success leads
 * to ShowFound, which fills in the label and pictures, places the overlay and makes it visible; a
 * failure is logged and told through the environment's callback. Import takes the same path
 * without waiting, as the model answers it at once.
 */
#include "dialogs/template_discovery_window.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "dialogs/form_translate.h"
#include "platform/log.h"
#include "platform/qt/bitmap_qimage.h"
#include "services/files/file_operations.h"
#include "services/templates/last_template_id.h"
#include "services/settings/qv_settings.h"
#include "services/templates/template_importer.h"
#include "services/dictionary/translation_dictionary.h"
#include "services/web/web_service_setup.h"

namespace quintaro {

namespace fs = std::filesystem;

// The after picture, and the before picture while the mouse is over it, scaled into the
// widget in proportion.
class TTemplateDiscoveryPreview::TPicture : public QWidget {
 public:
  explicit TPicture(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

  // Leaves hovered_ alone, so when the mouse is already over the widget the new before picture
  // appears straight away.
  void SetPictures(QImage before, QImage after) {
    before_ = std::move(before);
    after_ = std::move(after);
    update();
  }
  bool ShowingBefore() const { return hovered_; }

 protected:
  void enterEvent(QEnterEvent*) override {
    hovered_ = true;
    update();
  }
  void leaveEvent(QEvent*) override {
    hovered_ = false;
    update();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QImage& shown = hovered_ ? before_ : after_;
    // Until the first template arrives both images are null, and only the background is seen.
    if (shown.isNull()) return;
    // Fits the whole picture and centres it. A 400 x 300 picture in a 200 x 200 widget becomes 200
    // x 150, drawn at x = 0 and y = (200 - 150) / 2 = 25.
    const QSize fitted = shown.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, shown);
  }

 private:
  QImage before_;
  QImage after_;
  bool hovered_ = false;
};

namespace {

// Turns the window's environment into the model's callbacks. The service and download pointers are
// plain ones, so the environment must keep its shared pointers for as long as the model lives. The
// settings object is captured as a pointer too and must outlive the model.
TDiscoveryCalls ModelCalls(TDiscoveryEnvironment& environment) {
  TDiscoveryCalls calls;
  calls.service = environment.service.get();
  calls.downloads = environment.downloads.get();
  calls.limits = environment.limits;
  TQVSettings* settings = environment.settings;
  const QString setting = QString::fromLatin1(kLastTemplateIdSetting);
  calls.readLastTemplateId = [settings, setting] { return settings->GetSetting(setting); };
  calls.writeLastTemplateId = [settings, setting](const QString& id) { settings->SetSetting(setting, id); };
  // An empty path or an empty import function selects the default here, so the model needs no
  // defaults of its own.
  calls.workFolder = environment.workFolder.empty() ? TFileOperations::GetTemp() : environment.workFolder;
  calls.importTemplate = environment.importTemplate
                             ? environment.importTemplate
                             : [](const fs::path& file) { return TTemplateImporter::Import(file); };
  calls.refreshTemplateList = environment.refreshTemplateList;
  return calls;
}

QToolButton* StripButton(const char* name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRaise(true);
  button->setFixedSize(kDiscoveryStripHeight, kDiscoveryStripHeight);
  return button;
}

}  // namespace

// The model is built from the member environment_, not from the parameter, which has been moved
// from by then. This relies on environment_ being declared before model_; the same order destroys
// the model first, while the service it points to still exists.
TTemplateDiscoveryPreview::TTemplateDiscoveryPreview(TDiscoveryEnvironment environment, QWidget* mainWindow)
    : QWidget(mainWindow), environment_(std::move(environment)), model_(ModelCalls(environment_)) {
  setObjectName(QStringLiteral("TemplateDiscoveryPreview"));
  QPalette colours = palette();
  // fromRgb ignores the alpha byte, which is 0 in this constant, and gives an opaque colour.
  colours.setColor(QPalette::Window, QColor::fromRgb(kDiscoveryPreviewColour));
  colours.setColor(QPalette::WindowText, Qt::white);
  colours.setColor(QPalette::ButtonText, Qt::white);
  setPalette(colours);
  // A plain child widget does not paint its own background; without this the main window would
  // show through around the picture and in the strip.
  setAutoFillBackground(true);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* strip = new QHBoxLayout;
  strip->setContentsMargins(0, 0, 0, 0);
  strip->setSpacing(0);
  prior_ = StripButton("btnPrior", this);
  prior_->setArrowType(Qt::LeftArrow);
  prior_->setToolTip(QStringLiteral("Prior template"));
  next_ = StripButton("btnNext", this);
  next_->setArrowType(Qt::RightArrow);
  next_->setToolTip(QStringLiteral("Next template"));
  download_ = StripButton("btnDownload", this);
  download_->setArrowType(Qt::DownArrow);
  download_->setToolTip(QStringLiteral("Download template"));
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("lblTemplate"));
  // The author and name come from the service; as plain text, any markup in them is shown
  // literally and not rendered.
  label_->setTextFormat(Qt::PlainText);
  label_->setMinimumWidth(0);
  // With the Ignored policy a long name does not force the strip wider than the picture; the label
  // takes whatever room the buttons leave.
  label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  close_ = StripButton("btnClose", this);
  close_->setText(QStringLiteral("X"));
  close_->setToolTip(QStringLiteral("Close"));
  strip->addWidget(prior_);
  strip->addWidget(next_);
  strip->addWidget(download_);
  strip->addSpacing(6);
  strip->addWidget(label_, 1);
  strip->addWidget(close_);
  column->addLayout(strip);
  picture_ = new TPicture(this);
  picture_->setObjectName(QStringLiteral("imgTemplate"));
  column->addWidget(picture_, 1);

  QObject::connect(prior_, &QToolButton::clicked, this, [this] { btnPriorClick(); });
  QObject::connect(next_, &QToolButton::clicked, this, [this] { btnNextClick(); });
  QObject::connect(download_, &QToolButton::clicked, this, [this] { btnDownloadClick(); });
  QObject::connect(close_, &QToolButton::clicked, this, [this] { btnCloseClick(); });

  // Runs once the controls exist and have their texts, so that it can reach them. Without a
  // dictionary of its own the window uses the installed one.
  if (environment_.dictionary) FormTranslate(this, *environment_.dictionary);
  else FormTranslate(this);
  // An explicit hide keeps the overlay from appearing along with its parent when the main window
  // is first shown, and DiscoverButtonClick relies on isHidden to tell the two states apart.
  hide();
}

// Closing down during a step means that its callback never comes, because the model's flag stops
// it. The wait cursor belongs to the whole application and would stay, so it is taken back here.
TTemplateDiscoveryPreview::~TTemplateDiscoveryPreview() {
  if (busy_) QApplication::restoreOverrideCursor();
}

bool TTemplateDiscoveryPreview::ShowingBefore() const { return picture_->ShowingBefore(); }
QWidget* TTemplateDiscoveryPreview::imgTemplate() const { return picture_; }

void TTemplateDiscoveryPreview::DiscoverButtonClick(int topLimit) {
  if (!environment_.configured) {
    // The text is passed with its length, so it does not depend on a terminating null.
    const QString message = QString::fromUtf8(kWebServiceNotConfiguredMessage.data(),
                                              static_cast<qsizetype>(kWebServiceNotConfiguredMessage.size()));
    if (environment_.showInformation)
      environment_.showInformation(environment_.dictionary ? environment_.dictionary->Translate(message)
                                                           : TranslateText(message));
    return;
  }
  if (!isHidden()) {
    hide();
    return;
  }
  // Kept for later, because ShowFound places the overlay again once the new picture's size is
  // known. The overlay stays hidden until then.
  top_limit_ = topLimit;
  Place();
  Run([this](TTemplateDiscoveryModel::Done done) { model_.ShowTemplate(std::move(done)); });
}

void TTemplateDiscoveryPreview::btnPriorClick() {
  Run([this](TTemplateDiscoveryModel::Done done) { model_.Prior(std::move(done)); });
}

void TTemplateDiscoveryPreview::btnNextClick() {
  Run([this](TTemplateDiscoveryModel::Done done) { model_.Next(std::move(done)); });
}

void TTemplateDiscoveryPreview::btnDownloadClick() {
  if (busy_) return;
  // The import runs inside this call, so the busy state covers just this block and is cleared
  // before any message is shown.
  SetBusy(true);
  const TDiscoveryReport report = model_.Download();
  SetBusy(false);
  Finished(report, "The shared template could not be downloaded:");
}

// Busy is set before the step starts because the model may call back at once, as it does for an
// ignored step. It is cleared before Finished, so the buttons work again whatever the outcome.
void TTemplateDiscoveryPreview::Run(const std::function<void(TTemplateDiscoveryModel::Done)>& step) {
  if (busy_) return;
  SetBusy(true);
  step([this](const TDiscoveryReport& report) {
    SetBusy(false);
    Finished(report, "The shared template could not be shown:");
  });
}

void TTemplateDiscoveryPreview::SetBusy(bool busy) {
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. Skipping repeated
  // calls with the same value keeps the two in balance.
  if (busy == busy_) return;
  busy_ = busy;
  for (QToolButton* button : {prior_, next_, download_}) button->setEnabled(!busy);
  if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

void TTemplateDiscoveryPreview::Finished(const TDiscoveryReport& report, const char* failedLead) {
  switch (report.outcome) {
    // Only this outcome changes what is displayed; when there is no template the old picture,
    // label and position stay, without a message.
    case TDiscoveryOutcome::doShown: ShowFound(); break;
    case TDiscoveryOutcome::doFailed:
      // The log gets the full message, before it is shortened for the user.
      LogLine("Template discovery: " + report.message.toStdString());
      if (environment_.showInformation) {
        const QString lead = QString::fromUtf8(failedLead);
        // Line breaks and runs of spaces become single spaces, and anything over 200 characters is
        // cut and ends in "...". The lead is translated, the detail is not.
        QString detail = report.message.simplified();
        if (detail.size() > 200) detail = detail.left(200) + QStringLiteral("...");
        environment_.showInformation(
            (environment_.dictionary ? environment_.dictionary->Translate(lead) : TranslateText(lead)) +
            QLatin1Char(' ') + detail);
      }
      break;
    case TDiscoveryOutcome::doNoTemplate:
    case TDiscoveryOutcome::doImported:
    case TDiscoveryOutcome::doIgnored: break;
  }
}

void TTemplateDiscoveryPreview::ShowFound() {
  // Dereferenced without a test: doShown is reported only after the model has stored a template.
  const TDiscoveredTemplate& shown = *model_.Shown();
  label_->setText(shown.label);
  picture_->SetPictures(ToQImage(shown.before), ToQImage(shown.after));
  // Placed before show, so that the overlay does not appear at its old size or position first.
  // raise then puts it above its sibling widgets.
  Place();
  show();
  raise();
}

void TTemplateDiscoveryPreview::Place() {
  const QWidget* host = parentWidget();
  const auto& shown = model_.Shown();
  // Before the first template there is nothing to measure, so the current size is kept and only
  // the position is set. The test also keeps an empty picture out of the divisions below.
  if (shown && !shown->before.Empty()) {
    // Sized from the before picture, smaller in proportion when the main window is.
    int width = shown->before.Width(), height = shown->before.Height();
    if (host) {
      // The smallest of 1, the width ratio and the height ratio, so the picture is never enlarged.
      // For an 800 x 600 picture in a 641 x 624 main window: (641 - 241) / 800 = 0.5 and (624 -
      // 24) / 600 = 1, so it becomes 400 x 300 and the overlay 400 x 324.
      const double room = std::min(
          {1.0, static_cast<double>(std::max(1, host->width() - kDiscoveryPreviewLeft)) / width,
           static_cast<double>(std::max(1, host->height() - kDiscoveryStripHeight)) / height});
      // Rounded down so as not to exceed the room, but at least one pixel, even in a very small
      // main window.
      width = std::max(1, static_cast<int>(std::floor(width * room)));
      height = std::max(1, static_cast<int>(std::floor(height * room)));
    }
    resize(width, height + kDiscoveryStripHeight);
  }
  const int hostHeight = host ? host->height() : height();
  // Needs the new height, so it follows resize. With a main window 624 high and an overlay of 324,
  // a limit of 500 gives top 300, which keeps the bottom edge inside; a limit of 100 is used as it
  // is. An overlay taller than the window starts at 0.
  move(kDiscoveryPreviewLeft, std::max(0, std::min(hostHeight - height(), top_limit_)));
}

}  // namespace quintaro
