#include "editor/window/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFont>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QToolTip>

#include <exception>
#include <string>

#include "editor/session/startup_opening.h"
#include "editor/controls/effect_pickers.h"
#include "editor/controls/parameter_panels_widget.h"
#include "editor/document/toolbar_layout.h"
#include "editor/publish/publish_controller.h"
#include "editor/window/double_esc_question_form.h"
#include "editor/window/hud_form.h"
#include "editor/window/main_window_keys.h"
#include "editor/window/main_window_view_display.h"
#include "editor/window/picture_widget.h"
#include "editor/window/second_monitor_form.h"
#include "engine/bitmap_io/jpeg_bitmap.h"
#include "engine/thread_runner.h"
#include "filmroll/film_roll_form.h"
#include "dialogs/form_translate.h"
#include "dialogs/template_discovery_window.h"
#include "editor/templates/template_sharing.h"
#include "editor/templates/templates_controller.h"
#include "editor/templates/templates_panel_widget.h"
#include "dialogs/translations_window.h"
#include "platform/log.h"
#include "platform/user_folders.h"
#include "services/program/exception_log.h"
#include "services/files/file_operations.h"
#include "services/templates/last_template_id.h"
#include "services/export/photo_service_links.h"
#include "services/files/file_name_bytes.h"
#include "services/program/program_data_folders.h"
#include "services/templates/template_association.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

TfrmMorvanePhotosMain* g_main_window = nullptr;

// The language whose texts are shown untranslated.
constexpr int kUntranslatedLanguage = 6;

// A step of the window's creation that may fail without stopping the start: its failure
// is logged and start-up goes on.
void Guarded(const char* step, const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
    LogLine(std::string(step) + ": " + FailureText(std::current_exception()));
  }
}

bool IsRegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

fs::path RunningProgram() {
  return fs::path(QCoreApplication::applicationFilePath().toStdString());
}

}  // namespace

TfrmMorvanePhotosMain::TfrmMorvanePhotosMain(TEditorEnvironment environment, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      dictionary_(environment.dictionary ? std::move(environment.dictionary) : InstalledTranslationDictionary()),
      arguments_(std::move(environment.arguments)),
      online_(std::move(environment.online)),
      clock_(environment.clock ? environment.clock : &SystemClock()),
      program_path_(environment.programPath.empty() ? RunningProgram() : std::move(environment.programPath)),
      program_folder_(environment.programFolder.empty() ? ExecutableFolder() : std::move(environment.programFolder)),
      export_settings_(std::move(environment.exportSettings)),
      escape_(*clock_, settings_, [this] { return TDoubleEscPressQuestion::Ask(this); }),
      template_service_(environment.templateService ? environment.templateService(settings_) : TTemplateServiceLink{}),
      photo_services_factory_(std::move(environment.photoServices)),
      image_container_(new QWidget(this)),
      lomo_photo_(new TPictureWidget(image_container_)),
      lomo_photo_part_(new TPictureWidget(image_container_)),
      information_(*clock_) {
  if (!dictionary_) dictionary_ = std::make_shared<TranslationDictionary>(QStringLiteral("Quintaro"));
  if (!g_main_window) g_main_window = this;
  setObjectName(QStringLiteral("frmMorvanePhotosMain"));
  image_container_->setObjectName(QStringLiteral("pnlImageContainer"));
  lomo_photo_->setObjectName(QStringLiteral("imgLomoPhoto"));
  lomo_photo_part_->setObjectName(QStringLiteral("imgLomoPhotoPart"));
  lomo_photo_part_->hide();
  setWindowTitle(QStringLiteral("Quintaro"));
  setFont(QFont(QStringLiteral("Carlito")));
  tmr_show_splash_.setSingleShot(true);
  tmr_show_splash_.setInterval(kStartupContinuationDelayMs);
  QObject::connect(&tmr_show_splash_, &QTimer::timeout, this, [this] { tmrShowSplashTimer(); });
  CreateActions();
  CreateTitleStrip();
  CreateParameterPanels();
  CreateHistoryFeatures();
  TfrmHUD::SetHost(this);
  qApp->installEventFilter(this);
  FormCreate();
}

TfrmMorvanePhotosMain::~TfrmMorvanePhotosMain() {
  qApp->removeEventFilter(this);
  EndThreads();
  DisconnectViews();
  // Calls to the template service still running end here, their answers unheard.
  delete discovery_preview_;
  sharing_.reset();
  // The templates list calls its controller from its mouse events: it goes first, so that no
  // event between the members' end and the child widgets' reaches a freed controller.
  if (templates_) templates_->SetView(nullptr);
  delete templates_panel_;
  templates_panel_ = nullptr;
  if (g_main_window == this) g_main_window = nullptr;
  // The engines go with the members, after every thread that used them has ended.
}

TfrmMorvanePhotosMain* TfrmMorvanePhotosMain::Instance() { return g_main_window; }

TScreenDimensions TfrmMorvanePhotosMain::PrimaryScreenDimensions() {
  if (!g_main_window) return WorkAreaDimensions();
  const QRect area = g_main_window->geometry();
  return TScreenDimensions::FromRect(area.left(), area.top(), area.width(), area.height());
}

TScreenDimensions TfrmMorvanePhotosMain::WorkAreaDimensions() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QRect area = screen->availableGeometry();
  return TScreenDimensions::FromRect(area.left(), area.top(), area.width(), area.height());
}

// --- creation -----------------------------------------------------------------------------

void TfrmMorvanePhotosMain::FormCreate() {
  CreateToolbar();
  PlaceOverWorkArea();
  PlaceFilmRollButton();
  LayoutToolbar(false);

  Guarded("Translation form", [this] { CreateTranslationForm(); });
  Guarded("Settings form", [this] { CreateSettingsForm(); });
  Guarded("UpdateExeVersion", [this] {
    if (online_.UpdateExeVersion) ending_for_restart_ = online_.UpdateExeVersion(settings_);
  });
  Guarded("RegisterTemplateFileAssociation", [this] { RegisterTemplateFileAssociation(program_path_); });

  Guarded("LoadSkinPictures", [this] {
    LoadSkinPictures();
    panels_widget_->ShareResetGlyph();
  });
  if (dictionary_->GetLanguageID() != kUntranslatedLanguage) FormTranslate(this, *dictionary_);
  panels_widget_->FitCaptions();

  random_.Seed(ClockSeed(*clock_));
  state_.CanStartEffects = false;
  state_.EffectsAppliedQuickly = false;
  LayoutSettingsPanels();
  state_.PhotoZoomedIn = false;

  ResetAllPanels();
  ControlsToParams();
  state_.ZeroParams = state_.LomoProcessorParams;
  // The labels the panels fill themselves ("Off" stays untranslated).
  panels_widget_->ShowAll();
  Guarded("LoadPresets", [this] { LoadPresets(); });

  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);

  second_monitor_ = new TfrmSecondMonitor(this);
  second_monitor_->setObjectName(QStringLiteral("frmSecondMonitor"));
  CreateCropNodes();
  ShowSecondMonitorWhenWanted();
  Guarded("Photo services", [this] { CreatePublishing(); });
  CreateFilmRoll();

  Guarded("CreateProgramDataFolders", [] { CreateProgramDataFolders(); });
  ShowTemplatesFolder();
  Guarded("Online templates", [this] { CreateOnlineTemplates(); });

  LoadCursors();
  CreateBrushBitmaps();
  state_.ThreadRunning = false;
  lomo_photo_->setCursor(Cursor(kZoomInCursor));
  lomo_photo_part_->setCursor(Cursor(kGrabUpCursor));
  CreatePreviewWorkers();
  CreateViews();
  CreateKeyRouter();
  CreateMetadata();
  CreatePictureLoading();
  CreateToolbarButtons();
  LayoutToolbar(false);
  state_.WaitingForFullSizeRAW = false;

  InitCurves();
  state_.GoingToClose = false;

  RestoreMainWindowMaximized();
  brushes_->RestoreSettings();
}

void TfrmMorvanePhotosMain::CreateActions() {
  act_finnish_editing_ = AddAction("actFinnishEditing", {}, [this] { actFinnishEditing(); });
  act_close_ = AddAction("actClose", QKeySequence(Qt::Key_Escape), [this] { actCloseExecute(); });
  act_send_error_log_ =
      AddAction("actSendErrorLog", QKeySequence(Qt::ALT | Qt::Key_F12), [this] { actSendErrorLogExecute(); });
  act_settings_ = AddAction("actSettings", QKeySequence(Qt::Key_F2), [this] { actSettingsExecute(); });
  act_share_template_ = AddAction("actShareTemplate", {}, [this] { actShareTemplateExecute(); });
  act_share_template_->setText(QStringLiteral("Share template"));
  CreatePictureActions();
}

QAction* TfrmMorvanePhotosMain::AddAction(std::string_view name, const QKeySequence& shortcut,
                                          std::function<void()> handler) {
  auto* action = new QAction(this);
  action->setObjectName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  // Shown only: the action is on no widget, so Qt never runs it from its shortcut; the key
  // router does, by the key map.
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  action->setShortcutContext(Qt::WidgetShortcut);
  QObject::connect(action, &QAction::triggered, this, [this, action, handler = std::move(handler)] {
    ActionListExecute(action);
    handler();
  });
  return action;
}

QAction* TfrmMorvanePhotosMain::Action(std::string_view name) const {
  return findChild<QAction*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                             Qt::FindDirectChildrenOnly);
}

// Run before every action's own handler: a pending edit ends first, and a folder step's
// opening still waiting for Ctrl's release comes now, so the command acts on the picture
// shown (the stepped one, previewed) and not on the one still open behind it.
void TfrmMorvanePhotosMain::ActionListExecute(const QAction* action) {
  if (action != act_finnish_editing_) actFinnishEditing();
  if (stepper_ && action != act_next_file_ && action != act_prior_file_) stepper_->OpenWaitingStep();
}

void TfrmMorvanePhotosMain::PlaceOverWorkArea() {
  const TScreenDimensions area = WorkAreaDimensions();
  setGeometry(area.Left, area.Top, area.Width, area.Height);
  PlacePictureArea();
}

void TfrmMorvanePhotosMain::PlacePictureArea() {
  // The settings column, and the masks and crop panels in its place, take the left 281
  // pixels, the title strip the top 20; the tool bar's column stands between them and the
  // picture area.
  const int w = width(), h = height();
  const TToolbarColumn column = ToolbarColumn(281, 281);
  image_container_->setGeometry(column.pictureLeft, 20, std::max(0, w - column.pictureLeft), std::max(0, h - 35));
  // In 1:1 zoom the photo covers the container and shows its enlarged part.
  if (state_.PhotoZoomedIn)
    lomo_photo_->setGeometry(0, 0, image_container_->width(), image_container_->height());
  else
    lomo_photo_->setGeometry(10, 10, std::max(0, image_container_->width() - 20), std::max(0, h - 55));
  PlaceToolbar(column.left);
}

void TfrmMorvanePhotosMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceSettingsColumn();
  PlacePictureArea();
  if (zoom_) zoom_->RefreshNavigatorButton();
  PlaceTitleStrip();
  PlaceFilmRollButton();
  PlaceFilmRoll();
}

void TfrmMorvanePhotosMain::CreateTranslationForm() {
  translations_ = new TfrmTranslations(dictionary_, this);
  translations_->setObjectName(QStringLiteral("frmTranslations"));
}

void TfrmMorvanePhotosMain::ShowSecondMonitorWhenWanted() {
  QScreen* second = SecondScreen();
  if (!second || settings_.SecondMonitorMode() == TSecondMonitorMode::smmOff) return;
  second_monitor_->ShowOn(second);
  UiEngine(*engines_.SecondMonitorLomoProcessor).SetResultImageHeight(std::max(1, second->geometry().height()));
}

void TfrmMorvanePhotosMain::LoadCursors() {
  const fs::path folder = program_folder_ / "cursors";
  for (const TCursorFile& row : kCursorFiles) {
    std::optional<QCursor> loaded;
    Guarded(std::string(row.fileName).c_str(), [&] { loaded = ReadCursorFile(folder / std::string(row.fileName)); });
    cursors_[static_cast<std::size_t>(row.number)] = loaded ? *loaded : QCursor(row.standIn);
  }
}

const QCursor& TfrmMorvanePhotosMain::Cursor(int number) const {
  if (number < 1 || number > kCursorCount) return cursors_[0];
  return cursors_[static_cast<std::size_t>(number)];
}

void TfrmMorvanePhotosMain::RestoreMainWindowMaximized() {
  if (settings_.GetSetting(QStringLiteral("MainWindowMaximized")) == QStringLiteral("1")) aMaximize();
}

// --- first show and the start-up continuation ---------------------------------------------

void TfrmMorvanePhotosMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  state_.CanStartEffects = true;
  tmr_show_splash_.start();
}

void TfrmMorvanePhotosMain::tmrShowSplashTimer() {
  tmr_show_splash_.stop();
  const TStartupOpening plan = PlanStartupOpening(arguments_, settings_.LastFileOpened(), IsRegularFile);
  if (plan.fileToOpen) {
    FileLoad(FileNamePath(*plan.fileToOpen));
  } else {
    if (plan.templateToImport) {
      Guarded("Template import", [&] { ImportTemplate(FileNamePath(*plan.templateToImport)); });
    }
    try {
      if (plan.showLastPicture) ShowLastPicture();
      if (plan.lastFileToOpen) FileLoad(FileNamePath(*plan.lastFileToOpen));
    } catch (...) {
      // The window stays empty; opening reports its own failures.
    }
  }
  CheckNewestTemplate();
}

void TfrmMorvanePhotosMain::ShowLastPicture() {
  try {
    const fs::path last = TFileOperations::GetTemp() / "last.jpg";
    if (!IsRegularFile(last)) return;
    Bitmap picture;
    if (!LoadJpegToBitmap(picture, last)) return;  // a broken one is simply not shown
    PlacePictureArea();
    lomo_photo_->SetPicture(picture);
    lomo_photo_->repaint();
  } catch (...) {
  }
}

void TfrmMorvanePhotosMain::CheckNewestTemplate() {
  if (!online_.IsInternetConnected || !online_.IsInternetConnected() || !online_.NewestTemplateID) return;
  auto newest = std::make_shared<std::optional<int>>();
  TThreadRuner::Run([fetch = online_.NewestTemplateID, newest] { *newest = fetch(); },
                    [this, newest](std::exception_ptr failure) {
                      if (failure) {
                        LogLine(FailureText(failure));
                        return;
                      }
                      if (*newest &&
                          IsNewerThanLastTemplateID(settings_.GetSetting(QString::fromLatin1(kLastTemplateIdSetting)), **newest))
                        ShowDiscoverButtonOrange();
                    });
}

// --- application events -------------------------------------------------------------------

void TfrmMorvanePhotosMain::AddFocusReleasingEditBox(QWidget* box) { focus_releasing_boxes_.emplace_back(box); }

void TfrmMorvanePhotosMain::ReturnFocusToWindow() {
  // The window takes no focus by a click or Tab, yet it may hold it: then a window that
  // comes back to the front gives it back to itself, not to the first edit box.
  setFocus(Qt::OtherFocusReason);
}

namespace {

// An edit box of the window takes the focus only from the user: a click on it, or back from
// its own context menu. Qt also hands the focus on when the focused control hides (the
// masks panel's "Done", a help overlay) and to the first box when the window comes back
// to the front after a dialog; keys typed then would go into the box, not to the window.
bool EditBoxMayTakeFocus(const QFocusEvent& event) {
  return event.reason() == Qt::MouseFocusReason || event.reason() == Qt::PopupFocusReason;
}

}  // namespace

bool TfrmMorvanePhotosMain::eventFilter(QObject* watched, QEvent* event) {
  SteppingEvent(event);
  if (keys_ && RouteApplicationEvent(watched, event)) return true;
  if (event->type() == QEvent::Leave && watched == this) {
    HideHoverPictureWhenLeft();
  } else if (event->type() == QEvent::FocusIn) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && box->window() == this && !EditBoxMayTakeFocus(*static_cast<QFocusEvent*>(event))) {
      ReturnFocusToWindow();
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonPress &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // The press itself goes on to its control; a press on the box itself keeps it.
    QWidget* focused = QApplication::focusWidget();
    auto* pressed = qobject_cast<QWidget*>(watched);
    if (focused && pressed && pressed != focused && !focused->isAncestorOf(pressed)) {
      for (const QPointer<QWidget>& box : focus_releasing_boxes_)
        if (box == focused) ReturnFocusToWindow();
    }
  } else if (event->type() == QEvent::ToolTip) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->toolTipDuration() < 0 && !widget->toolTip().isEmpty()) {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget, QRect(),
                         kHintHidePauseMs);
      return true;
    }
  }
  return false;
}

// --- closing ------------------------------------------------------------------------------

void TfrmMorvanePhotosMain::actCloseExecute() {
  switch (escape_.Escape(MasksPanelVisible())) {
    case TEscapeOutcome::eoMasksAreDone: actMasksAreDone(); break;
    case TEscapeOutcome::eoClose: close(); break;
    case TEscapeOutcome::eoArmed:
    case TEscapeOutcome::eoNothing: break;
  }
}

void TfrmMorvanePhotosMain::CloseButtonClick() {
  if (closing_) return;
  state_.GoingToClose = true;
  if (MasksPanelVisible()) actMasksAreDone();
  close();
}

void TfrmMorvanePhotosMain::closeEvent(QCloseEvent* event) {
  if (!closing_) {
    closing_ = true;
    FormCloseQuery();
  }
  event->accept();
}

bool TfrmMorvanePhotosMain::Closing() const { return closing_ || state_.GoingToClose; }

bool TfrmMorvanePhotosMain::WorkersBusy() const { return state_.ThreadRunning || SecondMonitorWorkerAlive(); }

void TfrmMorvanePhotosMain::FormCloseQuery() {
  TCloseSteps steps;
  steps.Hide = [this] {
    hide();
    second_monitor_->hide();
  };
  steps.WorkersBusy = [this] { return WorkersBusy(); };
  steps.FlushPendingHistory = [this] { FlushPendingHistory(); };
  steps.StopFileWorkers = [this] {
    if (folder_) folder_->StopWorkers();
  };
  steps.SaveLastPicture = [this] { SaveLastPicture(); };
  steps.ClearTempFolder = [](bool keepLastPicture) { ClearTempFolder(keepLastPicture ? "last.jpg" : ""); };
  if (online_.CheckForNewVersion) steps.CheckForNewVersion = [this] { online_.CheckForNewVersion(settings_); };
  if (online_.CheckForNewInstaller) steps.CheckForNewInstaller = [this] { online_.CheckForNewInstaller(settings_); };
  close_outcome_ = RunCloseSequence(steps, *clock_);
}

void TfrmMorvanePhotosMain::SaveLastPicture() {
  const Bitmap& result = UiEngine(*engines_.LomoProcessor).BitmapWithEffects();
  if (result.Empty()) return;  // no picture: nothing to show at the next start
  SaveBitmapAsJpeg(result, TFileOperations::GetTemp() / "last.jpg");
}

void TfrmMorvanePhotosMain::actSendErrorLogExecute() {
  if (!online_.IsInternetConnected || !online_.IsInternetConnected() || !online_.UploadErrorLog) return;
  TThreadRuner::Run([upload = online_.UploadErrorLog] { upload(ReadExceptionLog()); });
}

void TfrmMorvanePhotosMain::AddThreadStopper(std::function<void()> stopAndJoin) {
  thread_stoppers_.push_back(std::move(stopAndJoin));
}

void TfrmMorvanePhotosMain::EndThreads() {
  if (threads_ended_) return;
  threads_ended_ = true;
  for (const std::function<void()>& stop : thread_stoppers_) Guarded("Ending a worker", stop);
  // Finishing steps of background procedures still run here, on the UI thread.
  TThreadRuner::JoinLiveRunners();
}

}  // namespace quintaro
