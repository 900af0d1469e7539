/*
 * Shows a strip of thumbnails over its owner, with a slider below and buttons to select and export
 * pictures. Position, selection and delays live in model_: the form passes it mouse, slider and
 * resize events, then calls Sync, which sets the slider, repaints the view and arms one timer for
 * the next delay. Thumbnails go from Fill through RequestLoads to loader_ and come back in
 * ThumbnailArrived, tagged with the generation of the list they were asked for. An export takes
 * the model's selected files and the dialog's settings to export_. StopWorkers ends both workers
 * and has to run before the members go.
 */
#include "filmroll/film_roll_form.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <chrono>

#include "filmroll/thumbnail_view_widget.h"
#include "platform/qt/bitmap_qimage.h"
#include "services/files/files_in_a_folder_list.h"
#include "services/film_roll/film_roll_layout.h"
#include "services/film_roll/film_roll_thumbnails.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// The thumbnails' row (150 and a border of 4 above and below), the slider under it, and
// the column of the two buttons at the right.
constexpr int kViewHeight = kThumbnailSize + 2 * kThumbnailBorder;
constexpr int kSliderHeight = 20;
constexpr int kButtonColumn = 44;
constexpr int kButtonSize = 36;

TFolderListSnapshot ProgramFolderList() {
  const TFilesInAFolderList& list = TFilesInAFolderList::GetInstance();
  return {list.GetFileList(), list.FileIndex()};
}

// Simple white glyphs: a disk for the export, a pair of frames for the selection.
QPixmap Glyph(bool selectAll) {
  QPixmap glyph(24, 24);
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  p.setPen(QPen(Qt::white, 2));
  if (selectAll) {
    p.drawRect(3, 7, 12, 12);
    p.drawRect(9, 3, 12, 12);
  } else {
    p.drawRect(3, 3, 18, 18);
    p.fillRect(7, 3, 10, 7, Qt::white);
    p.drawRect(7, 13, 10, 8);
  }
  return glyph;
}

QToolButton* FlatButton(QWidget* parent, const char* name, bool selectAll) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRaise(true);
  button->setIcon(Glyph(selectAll));
  button->setIconSize(QSize(24, 24));
  // The button takes no focus, so a click on it does not draw the keys away from the widget that
  // has them.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

// The base class reads host.owner before host is moved into host_. The clock is then taken from
// the member and handed to the model, so both measure delays by the same one; host_, clock_ and
// model_ have to be declared in this order.
TfrmFolder::TfrmFolder(TFilmRollHost host)
    : QWidget(host.owner),
      host_(std::move(host)),
      clock_(host_.clock ? *host_.clock : SystemClock()),
      model_(clock_) {
  // Missing hooks get the program's defaults here, before loader_ is built from MakeThumbnail
  // below. FileLoad, KeyDown and KeyUp may stay empty and are tested where they are used.
  if (!host_.FolderList) host_.FolderList = ProgramFolderList;
  if (!host_.GetSettings)
    host_.GetSettings = [this](TExportTarget target) { return TExportSettingsForm::GetSettings(target, host_.ExportDialog); };
  if (!host_.MakeThumbnail)
    host_.MakeThumbnail = [maker = ProgramThumbnailMaker()](const fs::path& picture) { return maker.Make(picture); };
  setObjectName(QStringLiteral("frmFolder"));
  Build();

  // The export enables its command again when it has ended.
  TExportWindowCalls calls = host_.ExportCalls;
  calls.Finished = [this, finished = host_.ExportCalls.Finished](const QString& message) {
    act_export_selected_->setEnabled(true);
    if (finished) finished(message);
  };
  TExportEnvironment environment = DefaultExportEnvironment();
  environment.Uploads = host_.Uploads;
  export_ = std::make_unique<TBatchExport>(std::move(calls), std::move(environment));
  loader_ = std::make_unique<TThumbnailLoader>(
      host_.MakeThumbnail,
      [this](std::uint64_t generation, int index, Bitmap thumbnail) { ThumbnailArrived(generation, index, thumbnail); },
      host_.thumbnailThreads);
  // A child that was never hidden by a call would appear together with its parent; this one waits
  // for ShowImagesFromTheFolder.
  hide();
}

// The callbacks given to the workers use this object, so both are joined while its members still
// exist.
TfrmFolder::~TfrmFolder() { StopWorkers(); }

void TfrmFolder::Build() {
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);

  view_ = new TThumbnailView(model_, thumbnails_, this);
  view_->OnGesture = [this] { Sync(); };
  view_->installEventFilter(this);

  scroller_ = new QSlider(Qt::Horizontal, this);
  scroller_->setObjectName(QStringLiteral("gbrThumbnailScroller"));
  scroller_->setSingleStep(kThumbnailStep);
  scroller_->setPageStep(kThumbnailStep);
  scroller_->setFocusPolicy(Qt::NoFocus);
  // With tracking on, moves arrive without a pressed button, and eventFilter needs those to notice
  // the mouse over the slider.
  scroller_->setMouseTracking(true);
  scroller_->setStyleSheet(QStringLiteral(
      "QSlider::groove:horizontal { height: 4px; background: rgb(70, 70, 70); }"
      "QSlider::handle:horizontal { width: 40px; margin: -6px 0; background: rgb(200, 200, 200); }"));
  scroller_->installEventFilter(this);
  QObject::connect(scroller_, &QSlider::valueChanged, this, [this](int value) {
    if (syncing_) return;
    model_.ScrollTo(value);
    Sync();
  });

  btn_save_ = FlatButton(this, "btnSave", false);
  btn_select_all_ = FlatButton(this, "btnSelectAll", true);
  act_export_selected_ = new QAction(this);
  act_export_selected_->setObjectName(QStringLiteral("actExportSelected"));
  act_export_selected_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  act_export_selected_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(act_export_selected_, &QAction::triggered, this, [this] { actExportSelectedExecute(); });
  addAction(act_export_selected_);
  a_select_all_ = new QAction(this);
  a_select_all_->setObjectName(QStringLiteral("aSelectAll"));
  a_select_all_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  a_select_all_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(a_select_all_, &QAction::triggered, this, [this] { aSelectAllExecute(); });
  addAction(a_select_all_);
  // The click goes through the action, so button and shortcut end in the same method.
  QObject::connect(btn_save_, &QToolButton::clicked, act_export_selected_, &QAction::trigger);
  QObject::connect(btn_select_all_, &QToolButton::clicked, a_select_all_, &QAction::trigger);

  due_timer_.setSingleShot(true);
  QObject::connect(&due_timer_, &QTimer::timeout, this, [this] { RunDueDelays(); });
  setFocusPolicy(Qt::ClickFocus);
  Translate();
}

// --- showing and filling ----------------------------------------------------------------------

void TfrmFolder::PlaceOverOwner() {
  // The strip is a child, so its place is counted from the parent's corner and follows from the
  // parent's size. Without a parent it stays where it is.
  if (!parentWidget()) return;
  const TFilmRollRect r = FilmRollGeometry(parentWidget()->width(), parentWidget()->height());
  setGeometry(r.Left, r.Top, r.Width, r.Height);
}

void TfrmFolder::ShowImagesFromTheFolder() {
  PlaceOverOwner();
  Fill();
  Translate();
  show();
  raise();
}

void TfrmFolder::ShowImagesFromTheFolderWithAutoHide() {
  model_.SetAutohide(true);
  ShowImagesFromTheFolder();
}

void TfrmFolder::HideStrip() { hide(); }

void TfrmFolder::Fill() {
  if (stopped_) return;
  const auto [files, current] = host_.FolderList();
  // A true answer means that the pictures have to be loaded afresh. The thumbnails are emptied and
  // sized to the new list before loads are requested, so each index has its slot when a picture
  // arrives. Otherwise the loaded ones are kept, and Sync still shows a changed position.
  if (model_.Fill(files, current)) {
    thumbnails_.assign(files.size(), QPixmap());
    RequestLoads(model_.TakeLoads());
  }
  Sync();
}

void TfrmFolder::Translate() {
  btn_save_->setToolTip(TranslateText(QStringLiteral("Export selected images")));
  act_export_selected_->setToolTip(btn_save_->toolTip());
  // select_all_hint_ keeps the untranslated text, so it can be looked up anew each time Translate
  // runs.
  btn_select_all_->setToolTip(TranslateText(QString::fromLatin1(select_all_hint_)));
  a_select_all_->setToolTip(btn_select_all_->toolTip());
}

void TfrmFolder::resizeEvent(QResizeEvent*) {
  // A width of 844 leaves 800 for the thumbnails; the buttons then stand at x = 800 + (44 - 36) /
  // 2 = 804, with their tops at 10 and 54. A strip narrower than the button column gets a view of
  // width 0, not a negative one.
  const int viewWidth = std::max(0, width() - kButtonColumn);
  view_->setGeometry(0, 0, viewWidth, kViewHeight);
  scroller_->setGeometry(0, kViewHeight + 2, viewWidth, kSliderHeight);
  const int x = viewWidth + (kButtonColumn - kButtonSize) / 2;
  btn_save_->setGeometry(x, 10, kButtonSize, kButtonSize);
  btn_select_all_->setGeometry(x, 10 + kButtonSize + 8, kButtonSize, kButtonSize);
  model_.SetViewWidth(viewWidth);
  Sync();
}

void TfrmFolder::Sync() {
  // Setting the slider fires valueChanged, which would scroll the model and call Sync again. If
  // the maximum falls from 900 to 300 with the slider at 500, Qt moves it to 300 at once, before
  // the model's position is set. The maximum goes first, as setValue is cut to it.
  syncing_ = true;
  scroller_->setMaximum(model_.SliderMaximum());
  scroller_->setValue(model_.Position());
  syncing_ = false;
  view_->update();
  if (const auto due = model_.NextDue()) {
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*due - clock_.Now());
    // A delay already past gives 0 and fires at once. A long one is cut to 60 seconds: one due in
    // 90 seconds wakes the timer after 60, and the Sync in RunDueDelays arms it for the remaining
    // 30.
    due_timer_.start(static_cast<int>(std::clamp<long long>(wait.count(), 0, 60'000)));
  } else {
    due_timer_.stop();
  }
}

// --- delays and thumbnails ----------------------------------------------------------------------

void TfrmFolder::RunDueDelays() {
  const TFilmRollDue due = model_.Tick();
  if (!due.load.empty()) RequestLoads(due.load);
  if (due.hide) hide();
  Sync();
  // Opening comes last, so a host that calls back into the strip finds loads, hiding and the timer
  // already dealt with.
  if (due.open && host_.FileLoad) host_.FileLoad(*due.open);
}

// The indexes are not checked against the list, so they must come from the model and belong to its
// present files. The generation sent along lets a late answer be told from one for the present
// list.
void TfrmFolder::RequestLoads(std::vector<int> indexes) {
  if (indexes.empty() || stopped_) return;
  std::vector<TThumbnailRequest> requests;
  requests.reserve(indexes.size());
  for (const int i : indexes) requests.push_back({i, model_.ListOfFiles()[static_cast<std::size_t>(i)]});
  loader_->Load(model_.Generation(), std::move(requests));
}

void TfrmFolder::ThumbnailArrived(std::uint64_t generation, int index, const Bitmap& thumbnail) {
  // The model is asked before thumbnails_ is touched. After a change from 50 files to 10, an
  // answer for index 40 would lie outside the vector. An empty thumbnail is reported as failed and
  // leaves its slot a null pixmap.
  if (!model_.ThumbnailArrived(generation, index, !thumbnail.Empty())) return;
  if (!thumbnail.Empty()) thumbnails_[static_cast<std::size_t>(index)] = QPixmap::fromImage(ToQImage(thumbnail));
  const auto [first, last] = model_.VisibleRange();
  if (index >= first && index <= last) view_->update();
}

// An index out of range gives a shared null pixmap. Other references point into thumbnails_ and
// end with the next Fill that reloads it.
const QPixmap& TfrmFolder::Thumbnail(int index) const {
  static const QPixmap none;
  if (index < 0 || static_cast<std::size_t>(index) >= thumbnails_.size()) return none;
  return thumbnails_[static_cast<std::size_t>(index)];
}

// --- the mouse ---------------------------------------------------------------------------------

void TfrmFolder::enterEvent(QEnterEvent*) {
  // Here as in leaveEvent and hideEvent, Sync has to follow, so that the timer fits the delay the
  // model now has, or stops.
  model_.MouseEntered();
  Sync();
}

void TfrmFolder::leaveEvent(QEvent*) {
  model_.MouseLeft();
  Sync();
}

void TfrmFolder::hideEvent(QHideEvent*) {
  model_.Hidden();
  Sync();
}

// An ignored key goes on to the parent widget, so without a host handler the owner still gets it.
void TfrmFolder::keyPressEvent(QKeyEvent* event) {
  if (host_.KeyDown) host_.KeyDown(event);
  else event->ignore();
}

void TfrmFolder::keyReleaseEvent(QKeyEvent* event) {
  if (host_.KeyUp) host_.KeyUp(event);
  else event->ignore();
}

bool TfrmFolder::eventFilter(QObject* watched, QEvent* event) {
  // The wheel over the slider scrolls as over the thumbnails; moving over the slider keeps
  // the strip.
  if (watched == scroller_ && event->type() == QEvent::Wheel) {
    // The view handles the wheel in place of the slider; true keeps the slider from moving a
    // second time by its own step. A mouse move, in contrast, goes on to the slider, which needs
    // it for dragging.
    QCoreApplication::sendEvent(view_, event);
    return true;
  }
  if (watched == scroller_ && event->type() == QEvent::MouseMove) {
    model_.MouseEntered();
    Sync();
  }
  return false;
}

// --- commands and the export ----------------------------------------------------------------------

void TfrmFolder::aSelectAllExecute() {
  // SelectAll returns the text for the button's hint, so Translate has to run after it.
  select_all_hint_ = model_.SelectAll();
  Translate();
  Sync();
}

void TfrmFolder::actExportSelectedExecute() {
  if (ExportRunning() || stopped_) return;
  StartExport(host_.GetSettings(TExportTarget::etFolder));
}

void TfrmFolder::Export(TExportTarget ExportTarget) {
  if (ExportRunning() || stopped_) return;
  const TExportSettings settings = host_.GetSettings(ExportTarget);
  // Checked before Fill, so a cancelled dialog leaves the strip as it was. Fill then brings the
  // list up to date before the selected files are read.
  if (settings.Cancelled) return;
  Fill();
  StartExport(settings);
}

void TfrmFolder::StartExport(const TExportSettings& settings) {
  if (settings.Cancelled) return;
  export_settings_ = settings;
  model_.ExportStarted();
  // The action is disabled only if the export began, because it is Finished that enables it again.
  if (export_->Start(model_.SelectedFiles(), settings)) act_export_selected_->setEnabled(false);
  Sync();
}

void TfrmFolder::SetExportToTerminate() { export_->SetExportToTerminate(); }

bool TfrmFolder::ExportRunning() const { return export_->Running(); }

void TfrmFolder::StopWorkers() {
  if (stopped_) return;
  // Set before the joins, so from here on Fill, RequestLoads and the export commands do nothing
  // and give the workers no new work. A second call returns at once, which lets the destructor
  // follow an earlier stop.
  stopped_ = true;
  due_timer_.stop();
  export_->StopAndJoin();
  loader_->StopAndJoin();
}

}  // namespace quintaro
