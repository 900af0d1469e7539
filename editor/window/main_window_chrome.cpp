// The main window's chrome and small forms: the title strip with its window buttons and
// their lit pictures, the information line, the waiting indicator and the export's stop
// button and progress bar, the maximise toggle, the skin of the parameter controls and the
// cursors, the settings dialog and the About box, and the F1 help overlays.

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include <algorithm>

#include "editor/controls/skin_check_box_widget.h"
#include "editor/controls/skin_reset_button_widget.h"
#include "editor/controls/skin_slider_widget.h"
#include "editor/controls/skin_widget_pictures.h"
#include "editor/window/help_overlay_form.h"
#include "editor/window/main_window.h"
#include "editor/window/maximize_toggle.h"
#include "editor/window/second_monitor_form.h"
#include "editor/window/small_forms_layout.h"
#include "editor/window/splash_form.h"
#include "editor/window/title_strip_layout.h"
#include "editor/window/title_strip_widget.h"
#include "dialogs/settings_window.h"
#include "platform/cursor_file.h"
#include "platform/log.h"
#include "platform/ui_dispatcher.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

const QColor kInformationRed(255, 0, 0);
const QColor kInformationWhite(255, 255, 255);

// A string_view need not end in a null, so its length is passed along with the pointer.
QString Name(std::string_view name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }

// The lit window button is also checked against the pointer while it shows, beside the leave
// events: it is raised under a pointer that has not moved, so it gets no enter (and then no
// leave) until the pointer moves on it, and a window minimised by that very click, or covered
// while the pointer rests, gets no leave from the window system at all.
constexpr int kHoverCheckMs = 100;

// A prefix test, so that a platform plugin such as "wayland-egl" counts as well as plain
// "wayland".
bool OnWayland() { return QGuiApplication::platformName().startsWith(QStringLiteral("wayland")); }

// Works on a copy of the widget's palette and changes only the WindowText role, the one a QLabel
// draws its text with; the other colours stay as they were.
void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette colours = widget->palette();
  colours.setColor(QPalette::WindowText, colour);
  widget->setPalette(colours);
}

}  // namespace

// --- the title strip ----------------------------------------------------------------------

void TfrmMorvanePhotosMain::CreateTitleStrip() {
  // The window must be the parent and the object name must be set: PlaceTitleStrip and the
  // accessors below find these widgets by name among the window's direct children. An empty click
  // leaves the picture unconnected, as with the stop button, whose click CreateFilmRoll connects
  // later.
  auto picture = [this](const char* name, TTitleGlyph glyph, const std::function<void()>& click) {
    auto* p = new TTitlePicture(glyph, this);
    p->setObjectName(QString::fromLatin1(name));
    if (click) QObject::connect(p, &QAbstractButton::clicked, this, click);
    return p;
  };
  const auto close = [this] { CloseButtonClick(); };
  const auto maximize = [this] { aMaximize(); };
  const auto minimize = [this] { actMinimize(); };
  // Each window button with its lit picture, shown over it while the mouse is there.
  const struct {
    const char* normal;
    TTitleGlyph normalGlyph;
    const char* lit;
    TTitleGlyph litGlyph;
    std::function<void()> click;
  } buttons[] = {
      {"imgCloseOff", TTitleGlyph::tgClose, "imgCloseHover", TTitleGlyph::tgCloseLit, close},
      {"imgMaximize", TTitleGlyph::tgMaximize, "imgMaximizeHover", TTitleGlyph::tgMaximizeLit, maximize},
      {"imgMinimizeOff", TTitleGlyph::tgMinimize, "imgMinimizeHover", TTitleGlyph::tgMinimizeLit, minimize},
  };
  // Both pictures of a pair get the same click. Once the lit one is raised over the normal one, it
  // is the one that receives the mouse, so without its own connection the button would go dead
  // under the pointer.
  for (const auto& b : buttons) {
    TTitlePicture* normal = picture(b.normal, b.normalGlyph, b.click);
    TTitlePicture* lit = picture(b.lit, b.litGlyph, b.click);
    lit->hide();
    normal->OnEnter = [this, lit] { ShowHoverPicture(lit); };
    // Hides its own picture, but clears hover_ only if that still points to it. The pointer may
    // already have entered the neighbouring button, whose ShowHoverPicture has put its own picture
    // there. The check timer is left running; its next tick finds hover_ null and stops it.
    lit->OnLeave = [this, lit] {
      lit->hide();
      if (hover_ == lit) hover_ = nullptr;
    };
  }
  tmr_hover_check_.setInterval(kHoverCheckMs);
  QObject::connect(&tmr_hover_check_, &QTimer::timeout, this, [this] { HideHoverPictureWhenLeft(); });
  picture("btnSettings", TTitleGlyph::tgSettings, [this] { actSettingsExecute(); });
  picture("btnAbout", TTitleGlyph::tgAbout, [this] { actAboutExecute(); });
  picture("btnZoomSmall", TTitleGlyph::tgZoom, [this] { actPhotosMagnifyChangeExecute(); });

  auto* zoom = new TClickLabel(this);
  zoom->setObjectName(QStringLiteral("lblZoomPercentage"));
  zoom->setTextFormat(Qt::PlainText);
  zoom->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  SetTextColour(zoom, QColor(200, 200, 200));
  zoom->OnClick = [this] { actPhotosMagnifyChangeExecute(); };

  auto* information = new QLabel(this);
  information->setObjectName(QStringLiteral("lblInformation"));
  information->setTextFormat(Qt::PlainText);
  information->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Single shot because the waits differ: InformationTimer starts it again for each next change of
  // the line.
  tmr_clearing_information_.setSingleShot(true);
  QObject::connect(&tmr_clearing_information_, &QTimer::timeout, this, [this] { InformationTimer(); });

  // Shown only while the film roll exports.
  picture("btnBreakExportThread", TTitleGlyph::tgStop, nullptr)->hide();
  export_progress_ = new QProgressBar(this);
  export_progress_->setObjectName(QStringLiteral("prgExportProgress"));
  export_progress_->setTextVisible(false);
  export_progress_->setStyleSheet(
      QStringLiteral("QProgressBar { background: black; border: 1px solid rgb(90, 90, 90); }"
                     "QProgressBar::chunk { background: white; }"));
  export_progress_->hide();

  picture("shpWaitingIndicator", TTitleGlyph::tgWaiting, nullptr)->hide();
  // Comes last, since placing works by looking up the children made above.
  PlaceTitleStrip();
}

// Lays the strip out anew for the current window width. A table entry whose widget does not exist
// is skipped. It is also called when only the information text or the waiting step has changed,
// because the places of both are worked out here.
void TfrmMorvanePhotosMain::PlaceTitleStrip() {
  const int w = width();
  for (const TTitleStripPart& part : kTitleStripParts)
    if (auto* widget = findChild<QWidget*>(Name(part.name), Qt::FindDirectChildrenOnly))
      widget->setGeometry(AnchoredLeft(part.left, w), part.top, part.width, part.height);
  // The loop has just put the indicator at its table place, so the step's shift is applied again
  // after it. At step 2 it stands two kWaitingIndicatorStep further along than the table says.
  // This relies on the indicator being the last entry of kTitleStripParts.
  if (waiting_step_ > 0)
    shpWaitingIndicator()->move(AnchoredLeft(kTitleStripParts.back().left + kWaitingIndicatorStep * waiting_step_, w),
                                kTitleStripParts.back().top);
  // The label is just as wide as its text and grows leftwards from a fixed right edge: a text 120
  // pixels wide gives a label 124 wide that starts 124 pixels left of that edge. With no text the
  // width is 0, so an empty line covers nothing beside it.
  if (QLabel* information = lblInformation()) {
    const int textWidth = information->text().isEmpty()
                              ? 0
                              : information->fontMetrics().horizontalAdvance(information->text()) + 4;
    const int right = AnchoredLeft(kInformationRight, w);
    information->setGeometry(right - textWidth, 0, textWidth, kInformationHeight);
  }
}

// This and the next three accessors search by object name at each call and give null until
// CreateTitleStrip has made the widget.
QAbstractButton* TfrmMorvanePhotosMain::btnBreakExportThread() const {
  return findChild<QAbstractButton*>(QStringLiteral("btnBreakExportThread"), Qt::FindDirectChildrenOnly);
}
QLabel* TfrmMorvanePhotosMain::lblInformation() const {
  return findChild<QLabel*>(QStringLiteral("lblInformation"), Qt::FindDirectChildrenOnly);
}
QLabel* TfrmMorvanePhotosMain::lblZoomPercentage() const {
  return findChild<QLabel*>(QStringLiteral("lblZoomPercentage"), Qt::FindDirectChildrenOnly);
}
QWidget* TfrmMorvanePhotosMain::shpWaitingIndicator() const {
  return findChild<QWidget*>(QStringLiteral("shpWaitingIndicator"), Qt::FindDirectChildrenOnly);
}
QWidget* TfrmMorvanePhotosMain::HoverPicture() const { return hover_; }

// Keeps at most one lit picture on show: the former one is hidden before hover_ moves on. The
// picture is raised because it has to cover its normal twin, and the timer is started for the case
// where no leave event comes.
void TfrmMorvanePhotosMain::ShowHoverPicture(TTitlePicture* lit) {
  if (hover_ && hover_ != lit) hover_->hide();
  lit->show();
  lit->raise();
  hover_ = lit;
  tmr_hover_check_.start();
}

// Runs at each tick of the check timer. While the pointer is inside the lit picture, measured in
// that picture's own coordinates, nothing changes and the timer goes on. Otherwise the timer
// stops, even when a leave event has already cleared hover_.
void TfrmMorvanePhotosMain::HideHoverPictureWhenLeft() {
  if (hover_ && hover_->rect().contains(hover_->mapFromGlobal(QCursor::pos()))) return;
  tmr_hover_check_.stop();
  if (!hover_) return;
  hover_->hide();
  hover_ = nullptr;
}

void TfrmMorvanePhotosMain::actMinimize() { showMinimized(); }

// Changes the window's size first and then stores the matching text under MainWindowMaximized. The
// toggle functions decide both the new state and that text, so the two belong together.
void TfrmMorvanePhotosMain::aMaximize() {
  QString stored;
  if (OnWayland()) {
    // A client cannot place itself there: full screen against maximised.
    const TFullScreenStep step = FullScreenToggle(isFullScreen());
    if (step.fullScreen) showFullScreen();
    else showMaximized();
    stored = step.stored;
  } else {
    // Without a screen there is nothing to measure against, so the method returns before the
    // window or the stored setting is touched.
    const QScreen* monitor = QGuiApplication::primaryScreen();
    if (!monitor) return;
    const QRect m = monitor->geometry(), g = geometry();
    const TMaximizeStep step =
        MaximizeToggle(TScreenDimensions::FromRect(g.x(), g.y(), g.width(), g.height()),
                       TScreenDimensions::FromRect(m.x(), m.y(), m.width(), m.height()), WorkAreaDimensions());
    setGeometry(step.geometry.Left, step.geometry.Top, step.geometry.Width, step.geometry.Height);
    stored = step.stored;
  }
  // The window has already changed by now, so a setting that cannot be written is only logged and
  // the film roll button is still moved.
  try {
    settings_.SetSetting(QStringLiteral("MainWindowMaximized"), stored);
  } catch (const std::exception& error) {
    LogLine(error.what());
  }
  PlaceFilmRollButton();
}

// Keeps the button's x and puts its lower edge 10 pixels above the window's bottom: in a window
// 800 high, a button 32 high goes to y = 758. It must be called again whenever the height changes.
void TfrmMorvanePhotosMain::PlaceFilmRollButton() {
  if (auto* button = findChild<QWidget*>(QStringLiteral("btnShowFolder")))
    button->move(button->x(), height() - button->height() - 10);
}

// --- the information line and the waiting indicator ---------------------------------------

void TfrmMorvanePhotosMain::ShowInformation(const QString& info) {
  UiDispatcher& dispatcher = Dispatcher();
  if (!dispatcher.IsUiThread()) {
    // The text is captured by value, so the queued call does not depend on the caller's string.
    dispatcher.RunOnUiThread([this, info] { ShowInformationNow(info); });
    return;
  }
  ShowInformationNow(info);
}

// Calls InformationTimer directly rather than waiting for a tick, so that the label, its place and
// the next timer start all follow from the new text at once.
void TfrmMorvanePhotosMain::ShowInformationNow(const QString& info) {
  information_.Show(info);
  InformationTimer();
  // Red at once, even when the UI thread is busy right after.
  if (QLabel* label = lblInformation()) label->repaint();
}

// The one place that brings the label in line with information_, whether called by the timer or
// directly after a change. The text is set before PlaceTitleStrip, which measures it for the
// label's width.
void TfrmMorvanePhotosMain::InformationTimer() {
  information_.Update();
  if (QLabel* label = lblInformation()) {
    label->setText(information_.Text());
    SetTextColour(label, information_.Red() ? kInformationRed : kInformationWhite);
  }
  PlaceTitleStrip();
  if (const auto next = information_.NextChange()) {
    // A change that is already due gives a negative wait, which is raised to 0: 250 ms ahead waits
    // 250, while 30 ms ago fires as soon as the event loop runs.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*next - clock_->Now());
    tmr_clearing_information_.start(static_cast<int>(std::max<std::int64_t>(0, wait.count())));
  } else {
    tmr_clearing_information_.stop();
  }
}

void TfrmMorvanePhotosMain::ShowWaitingIndicator(int step) {
  // Steps outside 1 to 4 are pulled into that range, so 0 becomes 1 and 9 becomes 4. Zero itself
  // is kept for "not waiting", which PlaceTitleStrip tests for.
  waiting_step_ = std::clamp(step, 1, 4);
  PlaceTitleStrip();
  shpWaitingIndicator()->show();
  shpWaitingIndicator()->raise();
}

void TfrmMorvanePhotosMain::HideWaitingIndicator() {
  waiting_step_ = 0;
  shpWaitingIndicator()->hide();
}

// --- skins and cursors --------------------------------------------------------------------

void TfrmMorvanePhotosMain::LoadSkinPictures() {
  skins_ = LoadSkinPictureFiles(program_folder_ / "UserInterface");
  // The index is the TSkinPicture value itself, so skin_pixmaps_ must follow the order of that
  // enum; ApplySkinPictures looks pictures up in the same way.
  for (std::size_t i = 0; i < skin_pixmaps_.size(); ++i)
    skin_pixmaps_[i] = SkinPixmap(skins_.Picture(static_cast<TSkinPicture>(i)));
  ApplySkinPictures(this);
}

// Finds controls under root by both name and type and skips those that are not there. The same
// name lists therefore serve the whole window as well as a single panel made later, such as the
// crop panel.
void TfrmMorvanePhotosMain::ApplySkinPictures(QWidget* root) {
  auto pixmap = [this](TSkinPicture picture) { return skin_pixmaps_[static_cast<std::size_t>(picture)]; };
  // The unnamed pointer is never read; callers pass a typed null so that Control can be deduced
  // from it.
  auto each = [root]<typename Control>(const auto& names, Control*, const auto& apply) {
    for (std::string_view name : names)
      if (auto* control = root->findChild<Control*>(Name(name))) apply(*control, name);
  };
  const auto skinSlider = [&](TSkinSlider& slider, std::string_view name) {
    slider.SetRuler(pixmap(RulerOf(name)));
    slider.SetThumb(pixmap(TSkinPicture::SliderThumb));
  };
  each(kShortRulerSliders, static_cast<TSkinSlider*>(nullptr), skinSlider);
  each(kLongRulerSliders, static_cast<TSkinSlider*>(nullptr), skinSlider);
  each(kSkinnedCheckBoxes, static_cast<TSkinCheckBox*>(nullptr), [&](TSkinCheckBox& box, std::string_view) {
    box.SetPictures(pixmap(TSkinPicture::Checked), pixmap(TSkinPicture::Unchecked));
  });
  each(kSkinnedSwitches, static_cast<TSkinSwitch*>(nullptr), [&](TSkinSwitch& box, std::string_view) {
    box.SetPictures(pixmap(TSkinPicture::SwitchOn), pixmap(TSkinPicture::SwitchOff));
  });
  each(kSkinnedResetButtons, static_cast<TSkinResetButton*>(nullptr),
       [&](TSkinResetButton& button, std::string_view) { button.SetGlyph(pixmap(TSkinPicture::Reset)); });
}

std::optional<QCursor> TfrmMorvanePhotosMain::ReadCursorFile(const fs::path& fileName) {
  // The leading qualifier is needed: inside this method the plain name would find the member
  // itself, not the free function that reads the file.
  const CursorPicture cursor = ::quintaro::ReadCursorFile(fileName);
  return QCursor(SkinPixmap(cursor.picture), cursor.hotX, cursor.hotY);
}

// --- settings, About, help ----------------------------------------------------------------

void TfrmMorvanePhotosMain::CreateSettingsForm() { settings_form_ = new TfrmSettings(settings_, dictionary_, this); }

void TfrmMorvanePhotosMain::actSettingsExecute() {
  if (!settings_form_) return;
  settings_form_->ShowFullScreen();
  // Evaluated after the settings form call, so the mode is the one settings_ holds by then.
  // Together with whether the second window shows and how many screens there are, it decides
  // whether to close, show or leave that window.
  switch (SecondMonitorAfterSettings(second_monitor_->isVisible(), settings_.SecondMonitorMode(),
                                     static_cast<int>(QGuiApplication::screens().size()))) {
    case TSecondMonitorStep::smsClose: second_monitor_->close(); break;
    case TSecondMonitorStep::smsShow: ShowSecondMonitorWhenWanted(); break;
    case TSecondMonitorStep::smsNothing: break;
  }
}

void TfrmMorvanePhotosMain::actAboutExecute() {
  // Made anew for each call and destroyed when exec returns, so no state carries over between
  // showings.
  TfrmSplash splash(program_folder_ / "UserInterface", this);
  splash.exec();
}

// Each overlay is made the first time it is asked for and then kept, so later calls show the same
// object again.
void TfrmMorvanePhotosMain::ShowHelp(bool brushHelp) {
  THelpOverlay* overlay = nullptr;
  if (brushHelp) {
    if (!brush_help_) brush_help_ = new TBrushHelp(this, *dictionary_);
    overlay = brush_help_;
  } else {
    if (!main_help_) main_help_ = new TMainHelp(this, *dictionary_);
    overlay = main_help_;
  }
  overlay->ShowOverMainWindow();
}

// Either pointer is null as long as its overlay has never been asked for.
void TfrmMorvanePhotosMain::HideHelp() {
  if (main_help_) main_help_->hide();
  if (brush_help_) brush_help_->hide();
}

}  // namespace quintaro
