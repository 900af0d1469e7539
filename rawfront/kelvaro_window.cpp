/*
 * Runs the interactive development: a changed control restarts one of two single-shot timers, the
 * longer leading to a dcraw job in the work folder, the shorter to a new blend of the developments
 * already loaded. A third timer polls the running job; once it has finished, its results are
 * loaded at the fitted height or at full size, blended, and handed to the picture view and the
 * histogram. FormCreate has to succeed first, since without a work folder a change starts nothing.
 * Closing stops the timers, and "Done" then writes the JPEG while the caller waits.
 */
#include "rawfront/kelvaro_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QRadioButton>
#include <QShortcut>
#include <QSlider>
#include <QVBoxLayout>

#include "dialogs/form_translate.h"
#include "dialogs/translations_window.h"
#include "platform/log.h"
#include "rawfront/development_files.h"
#include "rawfront/histogram_view.h"
#include "rawfront/jpeg_output.h"
#include "rawfront/picture_view.h"
#include "services/raw/dcraw_runner.h"
#include "services/files/file_name_bytes.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

constexpr int kPanelWidth = 194;
// How often a running development is looked at; it ends with its processes.
constexpr int kJobCheckMs = 50;

fs::path LocalPath(const QString& name) { return PathOfQtFileName(name); }

}  // namespace

// Null prompts select the Qt dialogs. FormTranslate comes last because the captions it works on
// are created by BuildPanel.
TKelvaroMain::TKelvaroMain(std::shared_ptr<TranslationDictionary> dictionary, TKelvaroCommandLine commandLine,
                           std::shared_ptr<TKelvaroPrompts> prompts, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      dictionary_(std::move(dictionary)),
      command_line_(std::move(commandLine)),
      prompts_(prompts ? std::move(prompts) : std::make_shared<TQtKelvaroPrompts>()) {
  setWindowTitle(QStringLiteral("Kelvaro"));
  // Starting a running timer begins its interval again, which merges a burst of changes: with 500
  // ms, changes at 0, 200 and 400 ms give one development at 900 ms.
  development_timer_.setSingleShot(true);
  development_timer_.setInterval(kDevelopDelayMs);
  connect(&development_timer_, &QTimer::timeout, this, [this] { Develop(); });
  quick_timer_.setSingleShot(true);
  quick_timer_.setInterval(kRecomposeDelayMs);
  connect(&quick_timer_, &QTimer::timeout, this, [this] { QuickRecompose(); });
  // This one repeats, so a job's end is noticed up to about 50 ms late. JobEnded stops it.
  job_timer_.setInterval(kJobCheckMs);
  connect(&job_timer_, &QTimer::timeout, this, [this] { CheckJob(); });

  view_ = new TPictureView(this);
  histogram_ = new THistogramView(this);
  BuildPanel();

  translations_ = new TfrmTranslations(dictionary_, this);
  InstallDictionaryShortcut(this, translations_);
  FormTranslate(this, *dictionary_);
}

TKelvaroMain::~TKelvaroMain() {
  StopEverything();
  job_.reset();  // kills dcraw runs still going before their folder moves
  work_folder_.reset();
  // The override cursor belongs to the application and would outlive the window if it were still
  // set here.
  SetBusy(false);
}

void TKelvaroMain::BuildPanel() {
  auto* panel = new QWidget(this);
  panel->setFixedWidth(kPanelWidth);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(6, 6, 6, 6);
  column->addWidget(histogram_);

  auto* balance = new QGroupBox(QString::fromUtf8(kWhiteBalanceCaption), panel);
  auto* balanceColumn = new QVBoxLayout(balance);
  for (std::size_t i = 0; i < kWhiteBalanceChoices.size(); ++i) {
    auto* choice = new QRadioButton(QString::fromUtf8(kWhiteBalanceChoices[i]), balance);
    // The button's index doubles as the enum value, here and in the handler, so the captions must
    // stay in the order of TWhiteBalance.
    choice->setChecked(static_cast<int>(state_.whiteBalance) == static_cast<int>(i));
    connect(choice, &QRadioButton::clicked, this,
            [this, i] { SetWhiteBalance(static_cast<TWhiteBalance>(i)); });
    balanceColumn->addWidget(choice);
    white_balance_buttons_.push_back(choice);
  }
  column->addWidget(balance);

  for (const TControlRow& row : kControlRows) {
    // A row with a check member becomes a check box, any other row a slider. The handlers keep a
    // reference to the row itself, so the table has to outlive the window.
    if (row.check) {
      auto* box = new QCheckBox(QString::fromUtf8(row.caption), panel);
      box->setChecked(state_.*row.check);
      connect(box, &QCheckBox::clicked, this, [this, &row](bool checked) { SetControl(row, checked ? 1 : 0); });
      column->addWidget(box);
      control_widgets_.push_back(box);
      continue;
    }
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QString::fromUtf8(row.caption), panel));
    line->addStretch();
    auto* value = new QLabel(QString::number(state_.*row.slider), panel);
    line->addWidget(value);
    column->addSpacing(4);
    column->addLayout(line);
    auto* slider = new QSlider(Qt::Horizontal, panel);
    slider->setRange(row.minimum, row.maximum);
    slider->setValue(state_.*row.slider);
    // Connected after the range and the start value are set, so building the panel reports no
    // change. Unlike a check box's clicked signal, valueChanged also fires when code moves the
    // slider, which keeps the number beside it current.
    connect(slider, &QSlider::valueChanged, this, [this, &row, value](int v) {
      value->setNum(v);
      SetControl(row, v);
    });
    column->addWidget(slider);
    control_widgets_.push_back(slider);
  }

  column->addSpacing(8);
  auto* zoom = new QPushButton(QStringLiteral("Change zoom mode"), panel);
  zoom->setToolTip(QStringLiteral("Zoom in / Zoom out"));
  // Without the keyboard focus the button cannot take Space as a click of its own; the key is left
  // to the shortcut below.
  zoom->setFocusPolicy(Qt::NoFocus);
  connect(zoom, &QPushButton::clicked, this, [this] { actZoomChangeExecute(); });
  column->addWidget(zoom);
  auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
  connect(space, &QShortcut::activated, this, [this] { actZoomChangeExecute(); });
  column->addStretch();
  auto* done = new QPushButton(QStringLiteral("Done"), panel);
  // Push buttons in a Qt dialog are auto-default unless told otherwise, and Enter could then press
  // this one and end the session.
  done->setAutoDefault(false);
  connect(done, &QPushButton::clicked, this, [this] { btnCloseClick(); });
  column->addWidget(done);

  auto* window = new QHBoxLayout(this);
  window->setContentsMargins(0, 0, 0, 0);
  window->setSpacing(0);
  window->addWidget(panel);
  window->addWidget(view_, 1);
}

QString TKelvaroMain::Tr(const char* text) const { return dictionary_->Translate(QString::fromUtf8(text)); }

const fs::path& TKelvaroMain::WorkFolder() const {
  // Gives the returned reference something to refer to before FormCreate has made the folder.
  static const fs::path none;
  return work_folder_ ? work_folder_->GetWorkFolder() : none;
}

// The cheap checks come first: a bad JPEG name or a refused RAW file ends the start before any
// folder is created. RawFileRefusal returns null for a file that may be developed, otherwise the
// message to show.
bool TKelvaroMain::FormCreate() {
  if (!command_line_.jpegFileName.isEmpty() && !IsJpegFileName(command_line_.jpegFileName)) {
    ShowError(Tr(kNotAJpegName), command_line_.jpegFileName, {});
    return false;
  }
  if (command_line_.rawFileName.isEmpty())
    command_line_.rawFileName = prompts_->OpenRawFileName(this, Tr("Open a RAW file"));
  if (command_line_.rawFileName.isEmpty()) return false;
  if (const char* refusal = RawFileRefusal(LocalPath(command_line_.rawFileName))) {
    ShowError(Tr(refusal), command_line_.rawFileName, {});
    return false;
  }
  try {
    work_folder_ = std::make_unique<TWorkFolder>();
  } catch (const std::exception& error) {
    ShowError(Tr("There is no work folder to develop"), command_line_.rawFileName, error.what());
    return false;
  }
  setWindowTitle(QStringLiteral("Kelvaro - ") + RawName());
  dcraw_program_ = TDcrawRunner::DcrawProgram(TDcrawBuild::dbCurrent);
  // The first development takes the same delayed path as later ones, so a control moved within the
  // delay is still part of it.
  development_timer_.start();
  return true;
}

void TKelvaroMain::SetControl(const TControlRow& row, int value) {
  ControlChanged(quintaro::SetControl(state_, row, value));
  // The widget follows when the value was set from outside.
  const std::size_t index = static_cast<std::size_t>(&row - kControlRows.data());
  QWidget* widget = control_widgets_[index];
  // The value is read back from the state, not taken from the argument. Of the two casts below
  // only the one matching the widget's type succeeds. Moving a slider enters this method again
  // through valueChanged, and that inner call finds slider and state in agreement.
  const int shown = ControlValue(state_, row);
  if (auto* slider = qobject_cast<QSlider*>(widget); slider && slider->value() != shown) slider->setValue(shown);
  if (auto* box = qobject_cast<QCheckBox*>(widget); box && box->isChecked() != (shown != 0)) box->setChecked(shown != 0);
}

void TKelvaroMain::SetWhiteBalance(TWhiteBalance whiteBalance) {
  // Checking a button from code does not emit clicked, so this cannot call the method again.
  white_balance_buttons_[static_cast<std::size_t>(whiteBalance)]->setChecked(true);
  // A click on the group develops again, as any development control does.
  state_.whiteBalance = whiteBalance;
  ControlChanged(TControlChange::Redevelop);
}

// An empty change means nothing to redo. Before FormCreate the new value is merely kept in the
// state, and the first development picks it up.
void TKelvaroMain::ControlChanged(std::optional<TControlChange> change) {
  if (!change || closing_ || !work_folder_) return;
  if (*change == TControlChange::Redevelop) development_timer_.start();
  else RestartQuickChange();
}

void TKelvaroMain::RestartQuickChange() { quick_timer_.start(); }

void TKelvaroMain::Develop() {
  // Develop can also be called directly; a timeout still pending would then develop the same
  // settings a second time.
  development_timer_.stop();
  if (closing_ || !work_folder_) return;
  if (Developing()) {
    redevelop_ = true;  // once more when this one ends, with the controls as they are then
    return;
  }
  StartJob();
}

void TKelvaroMain::StartJob() {
  redevelop_ = false;
  // Freed before the next one is built: the assignment alone would construct the new job while the
  // old one still existed, both using the same work folder.
  job_.reset();
  job_ = std::make_unique<TDevelopmentJob>(LocalPath(command_line_.rawFileName), state_.Develop(),
                                           work_folder_->GetWorkFolder(), dcraw_program_, kWindowStartOrder);
  job_done_ = false;
  job_succeeded_ = false;
  ShowDeveloping(true);
  job_timer_.start();
}

void TKelvaroMain::CheckJob() {
  if (job_ && !job_done_ && job_->Finished()) JobEnded();
}

void TKelvaroMain::JobEnded() {
  job_timer_.stop();
  job_done_ = true;
  ShowDeveloping(false);
  // A copy, because StartJob below may free the job before the text is shown.
  std::string failure = job_->Failure();
  job_succeeded_ = failure.empty();
  if (job_succeeded_ && !LoadFinishedDevelopments(FitHeight())) {
    job_succeeded_ = false;
    failure = "dcraw's pictures could not be read";
  }
  if (job_succeeded_) QuickRecompose();
  // Restarted before the error is shown: a message dialog holds this method until it is closed,
  // and the waiting changes would be held up with it.
  if (redevelop_) StartJob();
  if (!failure.empty()) ShowError(Tr("Could not develop"), command_line_.rawFileName, failure);
}

bool TKelvaroMain::LoadFinishedDevelopments(std::optional<int> fitHeight) {
  return LoadDevelopments(developments_, work_folder_->GetWorkFolder(), fitHeight);
}

// No value asks the loader for full size.
std::optional<int> TKelvaroMain::FitHeight() const {
  if (!fit_to_form_) return std::nullopt;
  return view_->FitHeight();
}

// While a job runs, its output in the work folder is not reloaded; the blend then uses the copies
// in memory. With the job done, developments loaded at 800 pixels are read again if the view is
// now 900 high.
void TKelvaroMain::QuickRecompose() {
  quick_timer_.stop();
  // A fitted picture follows the window's height: the developments are loaded again.
  if (fit_to_form_ && job_ && job_done_ && job_succeeded_ && developments_.Low.Height() != view_->FitHeight())
    LoadFinishedDevelopments(FitHeight());
  if (!developments_.Complete()) return;
  picture_ = Compose(developments_, state_.Blend());
  view_->SetPicture(picture_);
  histogram_->SetPicture(picture_);
}

void TKelvaroMain::actZoomChangeExecute() {
  if (closing_) return;
  fit_to_form_ = !fit_to_form_;
  // Comes before FitHeight is asked, since fitting removes the scroll bars and a horizontal one
  // would take part of the measured height.
  view_->SetFitToWindow(fit_to_form_);
  // The developments on disk serve the other size; one still running loads at it anyway.
  if (job_ && job_done_ && job_succeeded_ && LoadFinishedDevelopments(FitHeight())) QuickRecompose();
}

void TKelvaroMain::actShowTranslationsExecute() { translations_->ShowWindow(); }

void TKelvaroMain::btnCloseClick() {
  if (closing_) return;
  // Timers and a running job go on behind this dialog, as closing_ is not yet set. A cancelled
  // dialog leaves the name empty, and the window then closes without writing.
  if (command_line_.jpegFileName.isEmpty())
    command_line_.jpegFileName = prompts_->SaveJpegFileName(this, Tr("Save the developed picture"),
                                                            ProposedJpegFileName(command_line_.rawFileName));
  if (!command_line_.jpegFileName.isEmpty() && !IsJpegFileName(command_line_.jpegFileName)) {
    // Refused: the window stays, and "Done" asks again.
    ShowError(Tr(kNotAJpegName), command_line_.jpegFileName, {});
    command_line_.jpegFileName.clear();
    return;
  }
  // Set before the timers are stopped, so that no later control change can start them again.
  closing_ = true;
  StopEverything();
  hide();
  if (!command_line_.jpegFileName.isEmpty()) save_failed_ = !WriteJpeg();
  QDialog::accept();
}

bool TKelvaroMain::WriteJpeg() {
  if (!work_folder_) return false;
  SetBusy(true);
  // Three cases follow. A job with these settings is reused, after waiting if it still runs; a
  // running job with other settings is cancelled; and where no job matches, a new one is run to
  // its end here.
  const TDevelopControls wanted = state_.Develop();
  // A development of other settings is of no use now; one of these is waited for.
  if (job_ && !job_done_ && job_->Controls() != wanted) job_->Cancel();
  if (job_) job_->Wait();
  if (!job_ || job_->Controls() != wanted) {
    job_ = std::make_unique<TDevelopmentJob>(LocalPath(command_line_.rawFileName), wanted,
                                             work_folder_->GetWorkFolder(), dcraw_program_, kWindowStartOrder);
    job_->Wait();
  }
  job_done_ = true;
  const std::string failure = job_->Failure();
  if (!failure.empty()) {
    // Each way out restores the cursor before a message appears, so the dialog is not shown with
    // the busy one.
    SetBusy(false);
    ShowError(Tr("Could not develop"), command_line_.rawFileName, failure);
    return false;
  }
  developments_ = {};  // the window's copies make room for the full size
  // Loaded afresh at full size, since the window's copies may have been at the fitted height.
  TDevelopments full;
  if (!LoadDevelopments(full, work_folder_->GetWorkFolder(), std::nullopt)) {
    SetBusy(false);
    ShowError(Tr("Could not develop"), command_line_.rawFileName, "dcraw's pictures could not be read");
    return false;
  }
  try {
    SaveJpeg(Compose(full, state_.Blend()), LocalPath(command_line_.jpegFileName));
  } catch (const std::exception& error) {
    SetBusy(false);
    ShowError(Tr("Could not save the picture"), command_line_.jpegFileName, error.what());
    return false;
  }
  SetBusy(false);
  return true;
}

// Dragging the window's edge restarts the short timer each time, giving one reload after the last
// step. A change of width alone needs none, because the canvas scales while painting.
void TKelvaroMain::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (fit_to_form_ && developments_.Complete() && developments_.Low.Height() != view_->FitHeight())
    RestartQuickChange();
}

// Reached by Escape and by the window's close button; no JPEG is written.
void TKelvaroMain::reject() {
  closing_ = true;
  StopEverything();
  QDialog::reject();
}

// Stops the timers but not the job: WriteJpeg may still wait for it, and otherwise the destructor
// ends it.
void TKelvaroMain::StopEverything() {
  development_timer_.stop();
  quick_timer_.stop();
  job_timer_.stop();
  redevelop_ = false;
}

QString TKelvaroMain::StatusText() const { return view_->Status(); }

QString TKelvaroMain::RawName() const { return QFileInfo(command_line_.rawFileName).fileName(); }

void TKelvaroMain::ShowDeveloping(bool developing) {
  // Only the picture is busy: the controls stay live while dcraw works, and the last
  // result stays shown until the new one is ready.
  if (developing) view_->viewport()->setCursor(Qt::BusyCursor);
  else view_->viewport()->unsetCursor();
  view_->SetStatus(developing ? Tr("Developing…") + QLatin1Char(' ') + RawName() : QString());
}

void TKelvaroMain::SetBusy(bool busy) {
  // Qt stacks override cursors, so each set needs exactly one restore; this guard keeps them
  // paired when a state is repeated.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) QApplication::setOverrideCursor(Qt::BusyCursor);
  else QApplication::restoreOverrideCursor();
}

void TKelvaroMain::ShowError(const QString& what, const QString& file, const std::string& detail) {
  QString text = what + QStringLiteral(" \"") + file + QStringLiteral("\"");
  if (!detail.empty()) text += QStringLiteral(":\n") + QString::fromStdString(detail);
  LogLine(text.toStdString());
  // Before the window is shown, and after "Done" has hidden it, the message gets no parent.
  prompts_->ShowError(isVisible() ? this : nullptr, QStringLiteral("Kelvaro"), text);
}

}  // namespace quintaro
