#pragma once
// The editor's main window and the composition root of the program: it owns the three
// engines, the settings, the state the features share and the models of each feature, and
// wires them together; no model knows the window. Borderless and black over the primary
// screen's work area, titled "Quintaro".
//
// Creation (FormCreate), the first show, the start-up continuation 100 ms later and closing
// run in a fixed order; the features that arrive later plug into the named steps of
// the features' main_window_*.cpp files. Threads that may use the engines are ended before the engines are
// freed.

#include <QAction>
#include <QCursor>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/session/close_sequence.h"
#include "editor/session/editor_engines.h"
#include "editor/session/editor_environment.h"
#include "editor/session/editor_state.h"
#include "editor/session/escape_close.h"
#include "editor/session/held_input.h"
#include "editor/brushes/brush_settings.h"
#include "editor/brushes/brushes_controller.h"
#include "editor/controls/parameter_panels.h"
#include "editor/crop/crop_controller.h"
#include "editor/curves/curves_model.h"
#include "editor/history/preset_actions.h"
#include "editor/history/save_failure_report.h"
#include "editor/history/undo_history.h"
#include "editor/controls/key_router.h"
#include "editor/controls/pickers.h"
#include "editor/document/folder_stepper.h"
#include "editor/document/picture_load_window.h"
#include "editor/document/picture_loader.h"
#include "editor/preview/effects_refresh_scheduler.h"
#include "editor/preview/lomo_view_engines.h"
#include "editor/preview/picture_views.h"
#include "editor/preview/qt_ui_timer.h"
#include "editor/preview/view_zoom.h"
#include "editor/preview/second_monitor_worker.h"
#include "editor/preview/cursor_table.h"
#include "editor/window/information_line.h"
#include "editor/window/main_window_view_display.h"
#include "editor/window/picture_widget_exchange.h"
#include "editor/window/screen_dimensions.h"
#include "editor/window/skin_pictures.h"
#include "engine/film/random_generator.h"
#include "services/sidecars/edit_geometry.h"
#include "services/templates/presets.h"
#include "services/settings/qv_settings.h"

class QAbstractButton;
class QKeyEvent;
class QLabel;
class QWheelEvent;
class QProgressBar;

namespace quintaro {

class TBrushHelp;
class TBrushPainting;
class TClickLabel;
class TCurvesEditorWidget;
class TParameterPanelsWidget;
class TfrmFolder;
class TfrmSecondMonitor;
class TfrmSettings;
class TfrmTranslations;
class TMainHelp;
struct TWindowKeys;
class TPictureWidget;
class TTemplateDiscoveryPreview;
class TTemplateSharing;
class TTitlePicture;
class TToolbarWidget;
class TranslationDictionary;
class TTemplatesController;
class TTemplatesHost;
class TTemplatesPanelWidget;
class TMetadataController;
class TMetadataDisplay;
class TDrivePublish;
class TPublishController;
class TPublishHost;

// Tool tips stay this long.
inline constexpr int kHintHidePauseMs = 8000;
// The start-up continuation runs this long after the first show.
inline constexpr int kStartupContinuationDelayMs = 100;

class TfrmMorvanePhotosMain : public QWidget, private TCropHost, private TViewDisplayHost,
                              private TBrushesWindow, private TOpeningWindowCalls {
 public:
  explicit TfrmMorvanePhotosMain(TEditorEnvironment environment, QWidget* parent = nullptr);
  // Ends the threads (EndThreads), then frees the engines.
  ~TfrmMorvanePhotosMain() override;

  // The one main window while it exists.
  static TfrmMorvanePhotosMain* Instance();
  // The main window's own rectangle (the work area while there is no window); the film
  // roll, the overlays, the help forms and the About box place themselves by it.
  static TScreenDimensions PrimaryScreenDimensions();
  // The primary screen's work area.
  static TScreenDimensions WorkAreaDimensions();

  // The start-up continuation: the command line's picture, or the template it names and
  // the picture of the last run; then the check for a newer online template.
  void tmrShowSplashTimer();
  // Opens a picture (its errors are shown by the opening itself), read in the background with
  // the user's input held, then runs `then`; asked for while an opening runs, it follows that
  // one.
  void FileLoad(const std::filesystem::path& fileName, std::function<void()> then = {});
  // Ctrl+O, the RAW reload, Ctrl+Right and Ctrl+Left.
  void actLoadFileExecute();
  void actRawReloadExecute();
  void actNextFileFromTheFolder();
  void actPriorFileFormTheFolder();
  TPictureLoader& Loader() { return *loader_; }
  TFolderStepper& Stepper() { return *stepper_; }

  // --- the film roll ---
  // The strip (frmFolder), a child over the window's bottom.
  TfrmFolder* frmFolder() const { return folder_; }
  // F and btnShowFolder: hides a visible strip, else shows it; nothing while the masks
  // panel is shown.
  void actShowThumbnailsExecute();
  QAction* actShowThumbnails() const { return act_show_thumbnails_; }
  // Every second: the strip pops up with auto-hide when the mouse is in the window's
  // bottom 10 pixels and nothing else is going on.
  void tmrFolderAutohideMonitorTimer();
  // After the open command loaded a picture: a visible strip shows the new folder list.
  void RefreshFilmRoll();

  // Esc.
  void actCloseExecute();
  // The close button, and the end of the session (SIGTERM, SIGINT, SIGHUP).
  void CloseButtonClick();
  // Alt+F12: sends the log, off the UI thread; nothing while offline.
  void actSendErrorLogExecute();
  // "Share template": the selected template to the template service (nothing while
  // offline); disabled until the share has ended.
  void actShareTemplateExecute();
  // Both discover buttons (nothing while offline): the orange one gives way to the normal
  // one; a shown discovery preview hides, else it is placed and shows the current template.
  void btnDiscoverNewTemplatesClick();

  // A worker that may use the engines registers how it is stopped and joined.
  void AddThreadStopper(std::function<void()> stopAndJoin);
  // Stops the registered workers in order and joins the thread runner's threads (serving
  // the dispatcher meanwhile). Runs once; the destructor runs it too.
  void EndThreads();
  // Starts what metadata reads need ahead of the first picture (main_window_metadata.cpp).
  // Called once the window shows, not on construction: windows built in tests start no
  // outside program.
  void PrepareMetadataReads();

  // --- publishing (editor/publish/publish_controller.h) ---
  TDrivePublish& DrivePublish();

  // --- chrome, information line, small forms ---
  // A short message in the title strip: red, white after 300 ms, gone 20 s later. From a
  // worker thread it goes through the UI dispatcher.
  void ShowInformation(const QString& info);
  // The waiting indicator of a long preview run at step 1..4; hidden again.
  void ShowWaitingIndicator(int step);
  void HideWaitingIndicator();
  // F2 and the settings button: the settings dialog, then the second-monitor window as
  // the settings now say.
  void actSettingsExecute();
  // The About button.
  void actAboutExecute();
  void actMinimize();
  // The maximise button: the whole monitor or the work area (MainWindowMaximized).
  void aMaximize();
  // Gives the controls under `root` their skin pictures by their names (the panels call
  // it once they are built).
  void ApplySkinPictures(QWidget* root);
  const TSkinPictures& SkinPictures() const { return skins_; }
  QAbstractButton* btnBreakExportThread() const;
  QProgressBar* prgExportProgress() const { return export_progress_; }
  QLabel* lblInformation() const;
  QLabel* lblZoomPercentage() const;
  QWidget* shpWaitingIndicator() const;
  QAction* actSettings() const { return act_settings_; }
  TfrmSettings* SettingsForm() const { return settings_form_; }
  // The help overlays once F1 made them; null before.
  TMainHelp* MainHelp() const { return main_help_; }
  TBrushHelp* BrushHelp() const { return brush_help_; }
  // The lit picture of the window buttons shown now; null when none.
  QWidget* HoverPicture() const;

  // --- the window's actions ---
  // A window action (named, with its shortcut, none when empty). Like every action of the
  // window it first ends a pending edit in an edit box (actFinnishEditing), then runs
  // `handler`. Features add their actions here. Keys reach the actions through the key map
  // (editor/controls/key_map.h) by their names; the shortcut here is only shown.
  QAction* AddAction(std::string_view name, const QKeySequence& shortcut, std::function<void()> handler);
  // The window's action of that name; null when there is none.
  QAction* Action(std::string_view name) const;
  // The action a shortcut row names: the window's, else the film roll's while it shows.
  QAction* ShortcutAction(std::string_view name) const;

  // --- parameter panels ---
  TParameterPanels& Panels() { return *panels_; }
  // The settings column.
  TParameterPanelsWidget* SettingsPanels() const { return panels_widget_; }
  // The controls into the working record, and the working record into the controls (undo,
  // presets, templates and opening call it, then schedule a refresh).
  void ControlsToParams();
  void ParamsToControls();
  void ResetAllPanels();
  // Moves the focus out of an edit box onto the slider of the last shown panel.
  void actFinnishEditing();
  // R: every group's reset (nothing with the masks panel shown or the mouse over the curves).
  void actResetExecute();
  // F5: random effects from the screen engine's generator, seeded from the clock.
  void actApplyRandomEffectsExecute();
  // Ctrl+F5: a random dirt, scratch or light-leak picture (nothing while a brush mode is on).
  void actRandomLightsDirtAndScratchesExecute();

  // --- undo history, presets, curves editor (main_window_history.cpp) ---
  // The picture's undo history (the opening sets it up, StartNew or Assign).
  TUndoHistory& UndoHistory() { return *undo_; }
  // The twenty preset slots; null until the window's creation read them.
  TPresets* Presets() const { return presets_.get(); }
  TCurvesModel& CurvesEditor() { return *curves_; }
  TCurvesEditorWidget* CurvesEditorWidget() const { return curves_widget_; }
  // Ctrl+Z, Ctrl+Y: the mask's snapshots while the masks panel is shown, else the history.
  void actUndoExecute();
  void actRedoExecute();
  // --- keys, the mouse adjust, the wheel and the pickers (main_window_keys.cpp) ---
  // A key the window previews, or one the film roll forwards: true when a shortcut took it.
  bool FormKeyDown(const QKeyEvent* event);
  void FormKeyUp(const QKeyEvent* event);
  // A key by its place is held down now.
  bool IsKeyDown(TKey key) const;
  TWindowKeys& Keys() { return *keys_; }
  // The metadata labels over the picture's top-right corner (M held).
  QLabel* lblExif() const { return lbl_exif_; }

  // A left press anywhere but on the box takes the keyboard focus away from these edit boxes.
  void AddFocusReleasingEditBox(QWidget* box);
  // The keyboard focus goes to the window itself, where every key reaches the key router.
  void ReturnFocusToWindow();

  TEditorState& State() { return state_; }
  TEditorEngines& Engines() { return engines_; }
  // The preview refresh loop: every edit ends in ScheduleEffectsRefresh, StartEffectsNow or
  // ScheduleEffectsRefreshSoon, or in the slider triggers.
  TEffectsRefreshScheduler& Preview() { return *preview_; }
  TSecondMonitorWorker& SecondMonitorWorker() { return *second_monitor_worker_; }
  TQVSettings& Settings() { return settings_; }
  TranslationDictionary& Dictionary() { return *dictionary_; }
  const TBrushSettings& BrushSettings() const { return brushes_->Settings(); }
  const TEscapeClose& EscapeClose() const { return escape_; }
  // Cursor 1..8 (cursor_table.h).
  const QCursor& Cursor(int number) const;
  QWidget* pnlImageContainer() const { return image_container_; }
  TPictureWidget* imgLomoPhoto() const { return lomo_photo_; }
  // The 1:1 detail picture; hidden in the fitted view.
  TPictureWidget* imgLomoPhotoPart() const { return lomo_photo_part_; }
  TfrmSecondMonitor* SecondMonitorForm() const { return second_monitor_; }
  // The brush modes and painting; a mode's command (Shift+1..6).
  TBrushPainting* BrushPainting() const;
  void ToggleBrushMode(Brush mode);
  // --- view and zoom, histogram ---
  // The fitted view against 1:1 zoom, the navigator and the keypad (Space, the zoom buttons).
  TViewZoom& Zoom() { return *zoom_; }
  // The picture before effects, without colour, clipped pixels and zones marked (the
  // show-original button calls ShowOriginalImage and ShowImageWithEffects).
  TPictureViews& PictureViews() { return *picture_views_; }
  QAction* actPhotosMagnifyChange() const { return act_photos_magnify_change_; }
  // The navigator button and the large navigator (1:1 zoom only).
  TPictureWidget* btnMiniture() const { return btn_miniture_; }
  TPictureWidget* imgMiniture() const { return img_miniture_; }
  TPictureWidget* imgHistogram() const { return img_histogram_; }
  // Redraws the histogram from the screen engine (the engine must be idle).
  void DrawHistogram();
  // The tool bar's show-original button: the picture before effects while the mouse is
  // over it.
  void ConnectShowOriginalButton(QWidget* button);
  // The tool bar (pnlToolbar), beside the picture area (main_window_toolbar.cpp).
  TToolbarWidget* Toolbar() const;
  TfrmTranslations* TranslationForm() const { return translations_; }
  QAction* actClose() const { return act_close_; }
  QAction* actSendErrorLog() const { return act_send_error_log_; }
  QAction* actShareTemplate() const { return act_share_template_; }
  // The template-discovery preview, a child overlay of the window; hidden until discovered.
  TTemplateDiscoveryPreview* DiscoveryPreview() const { return discovery_preview_; }
  // The orange "discover" button is lit: the web service has a template the user has not seen.
  bool DiscoverButtonIsOrange() const { return discover_orange_; }
  // An updated build was swapped in at creation and is starting: this program ends unseen.
  bool EndingForRestart() const { return ending_for_restart_; }
  // How the last close went; none before.
  const std::optional<TCloseOutcome>& LastCloseOutcome() const { return close_outcome_; }

 protected:
  void showEvent(QShowEvent* event) override;    // the first one is FormShow
  void closeEvent(QCloseEvent* event) override;  // the close query; closing is always allowed
  void resizeEvent(QResizeEvent* event) override;
  // The application's events: keys, the wheel, left presses and tool tips of every widget.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormCloseQuery();
  void CreateActions();
  void PlaceOverWorkArea();
  void PlacePictureArea();
  void CreateTranslationForm();
  void ShowSecondMonitorWhenWanted();
  void LoadCursors();
  void RestoreMainWindowMaximized();
  void ShowLastPicture();
  void CheckNewestTemplate();
  void SaveLastPicture();
  bool WorkersBusy() const;
  bool Closing() const override;
  void LeaveCropModeForOpening() override;

  // Chrome and small forms (main_window_chrome.cpp).
  void CreateTitleStrip();
  void PlaceTitleStrip();
  void ShowHoverPicture(TTitlePicture* lit);
  // The lit picture goes once the pointer is off it: a pointer that jumps off the window in
  // one move never gives the picture its own leave.
  void HideHoverPictureWhenLeft();
  void ShowInformationNow(const QString& info);
  void InformationTimer();
  void ShowHelp(bool brushHelp);
  void HideHelp();

  // The preview loop and the second-monitor worker (main_window_preview.cpp).
  void CreatePreviewWorkers();
  TPreviewHooks PreviewHooks();
  TSecondMonitorHooks SecondMonitorHooks();
  void ShowScreenPicture(const Bitmap& picture);
  void ShowDetailedPartPicture(const Bitmap& picture, int containerWidth, int containerHeight);
  void ShowSecondMonitorPicture(const Bitmap& picture);
  void ShowSecondMonitorFailure(const std::string& message);
  void PlaceFilmRollButton();

  // The parameter panels and their actions (main_window_panels.cpp).
  void CreateParameterPanels();
  void CreatePanelActions();
  TPanelTriggers PanelTriggers();
  void PlaceSettingsColumn();
  void LayoutSettingsPanels();
  void ExecuteShowAction(int panel);
  void EnableTypingShortcuts(bool enabled);
  void RandomScratchType(const TScratchRange& range);
  void ActionListExecute(const QAction* action);

  // Undo history, presets and curves editor (main_window_history.cpp).
  void CreateHistoryFeatures();
  void CreateHistoryActions();
  void CreateCurvesEditor();
  void ShowWorkingRecord();
  void SaveUndoHistory(const TEditHistory& history);
  void ReportSave(TKeptFile file, bool saved, const std::string& failure);
  // The photo services, the publish commands and their buttons (main_window_publish.cpp).
  void CreatePublishing();
  // The film roll, its button and pop-up, the export's calls (main_window_film_roll.cpp).
  void CreateFilmRoll();
  void PlaceFilmRoll();

  // The tool bar (main_window_toolbar.cpp): the strip first, its buttons once the
  // actions they run exist; placed with the picture area, laid out after every opening.
  void CreateToolbar();
  void CreateToolbarButtons();
  void PlaceToolbar(int left);
  void LayoutToolbar(bool rawPicture);
  // A mode with a button on the tool bar was switched on or off: its glyph follows at once.
  void ModesChanged();

  // Steps of the features that plug in (in their features' main_window_*.cpp files).
  void CreateSettingsForm();
  void LoadSkinPictures();
  void LoadPresets();
  void CreateCropNodes();
  void ShowTemplatesFolder();
  void CreateBrushBitmaps();
  void InitCurves();
  void ImportTemplate(const std::filesystem::path& fileName);
  std::optional<QCursor> ReadCursorFile(const std::filesystem::path& fileName);
  bool MasksPanelVisible() const;
  bool CropFrameShown() const override;  // the brushes ask too
  void actMasksAreDone();
  bool SecondMonitorWorkerAlive() const;
  void FlushPendingHistory();
  void RestartUndoTimer();
  void EndBrushMode();
  bool BrushModeOn() const;
  void RefreshCurvesEditor();
  std::filesystem::path PreviewSourceFileName() const;
  void ShowDiscoverButtonOrange();
  TEditGeometry EditGeometry() const;
  bool DoingTemplatePreview() const;
  void SetParamsAfterTemplateListMouseLeave(const TLomoProcessorParamsV2& record);
  void SetBrushStrength(int strength);
  void MaskUndo();
  void MaskRedo();
  void ShowDiscoverButtonNormal();
  // The template selected in the list (empty when none), the list read again, and where
  // the templates header lies in the settings column.
  std::filesystem::path SelectedTemplateFile() const;
  void RefreshTemplateList();
  int TemplatesHeaderTop() const;

  // Sharing and discovering templates (main_window_online_templates.cpp).
  void CreateOnlineTemplates();
  // Steps of later features the views call (in their features' main_window_*.cpp files).
  bool MouseOverCurves() const;
  bool CurvePointDragged() const;
  void NextCurveChannel();
  std::array<bool, kBrushCount> BrushModesOn() const;
  void actShowMasksPanel();
  void HandMasksToDetailEngine();
  bool PickerClick(const TViewMouse& mouse);
  bool PickerMouseDown(const TViewMouse& mouse);
  bool PickerMouseMove(const TViewMouse& mouse);
  bool NextFileLoadPending() const;
  bool MouseAdjustRunning() const;
  std::filesystem::path ZoomSourceFileName() const;
  // Steps of later features the keys and the wheel call (in their features' main_window_*.cpp files): the masks
  // panel's keys, the brush strength, the metadata grid; the curves
  // editor's tone curve (main_window_history.cpp).
  void MasksPanelKeyDown(TKey key);
  void MasksPanelKeyUp(TKey key);
  void BrushModifierUp();
  void ScrollMetadataGrid(int delta);
  TToneCurve* ToneCurve();

  // Keys, the mouse adjust, the wheel and the pickers (main_window_keys.cpp).
  void CreateKeyRouter();
  TAdjustHooks AdjustHooks();
  TKeyRouterHooks KeyRouterHooks();
  TPickerHooks PickerHooks();
  bool RouteApplicationEvent(QObject* watched, QEvent* event);
  bool RouteWheel(QWheelEvent* event);
  std::optional<int> ParameterSliderAt(QPoint global) const;
  std::optional<TPickedColor> ColorUnderMouse(const TViewMouse& mouse) const;
  void ShowExifLabels(bool shown);

  // What crop mode asks of the window (main_window_crop.cpp).
  const Bitmap* CropSourcePicture() const override;
  bool CropLockedOut() const override;
  std::optional<TEngineAccess> LeaseEnginesForCrop() override;
  void EndBrushModeForCrop() override;
  void LeaveZoomForCrop() override;
  void SaveCropHistory(const TEditHistory& history) override;
  void ShowCropMessage(const QString& message) override;
  void ReopenAfterCrop(const std::filesystem::path& fileName, std::function<void()> then) override;
  void ResetControlsForCrop() override;
  void ShowEffectsAfterCrop() override;
  void RefreshEffectsAfterCrop(std::chrono::milliseconds delay) override;
  void ShowHistogramBesideCrop(bool shown) override;
  const QCursor& StraightenCursor() const override;
  void ShowCropPicture(const Bitmap& picture, bool repaintNow) override;
  TViewRect CropPhotoPlace() const override;
  TViewRect CropPictureRect() const override;
  void CropModeChanged() override;

  // Brush modes, painting and the masks panel (editor/brushes/brushes_controller.h): the window
  // builds the controller and answers its calls (main_window_brushes.cpp).
  QAction* AddCommand(std::string_view name, const QKeySequence& shortcut, std::function<void()> handler) override;
  QAction* Command(std::string_view name) const override;
  void ApplySkin(QWidget* root) override;
  std::optional<TEngineAccess> LeasePreviewEngines() override;
  void RunEffectsInline() override;
  bool MinitureAreaMoved() override;
  TViewRect VisiblePartRectInResult() override;
  void ShowPicture(const Bitmap& picture) override;
  QRect FittedPictureShown() const override;
  QSize FittedPictureControlSize() const override;
  void ShowNavigatorButton(bool visible) override;
  void ShowOverPicture(const Bitmap& picture, QWidget* onTop) override;
  void HideOverPicture() override;
  void MasksPanelShownChanged() override;

  // Opening pictures and stepping through the folder (main_window_document.cpp).
  void CreatePictureLoading();
  void CreatePictureActions();
  void ShowQuickPreview(const TQuickPreviewChoice& choice);
  void SteppingEvent(const QEvent* event);

  // The metadata controller and its views (main_window_metadata.cpp).
  void CreateMetadata();

  // View and zoom, histogram (main_window_view.cpp); what the view display asks of the window.
  void PlaceViews() override;
  const QCursor& ViewCursor(int number) const override;
  void CreateViews();
  // The view widgets call nothing once the window is being freed.
  void DisconnectViews();
  TViewHooks ViewHooks();
  void actPhotosMagnifyChangeExecute();
  TVisiblePart VisiblePart() const;
  // A preview run's histogram (fitted view only).
  void RefreshHistogram(const Histogram& histogram);
  // The UI thread's way to the screen and detail engines: waits for the preview run in
  // progress (at most ten seconds); nothing when it still runs.
  std::optional<TEngineAccess> TakePreviewEngines();
  std::optional<TViewSize> ZoomSourceSize() const;
  TViewMouse ViewMouse(TViewMouse::TSource source, const QMouseEvent* event) const;

  std::shared_ptr<TranslationDictionary> dictionary_;
  const QStringList arguments_;
  const TOnlineServices online_;
  Clock* const clock_;
  const std::filesystem::path program_path_;
  const std::filesystem::path program_folder_;
  const std::function<TExportSettings(TExportTarget)> export_settings_;

  TQVSettings settings_;
  TEditorState state_;
  TEditorEngines engines_;
  TEscapeClose escape_;
  // The parameter panels' state and handlers, over state_.
  std::unique_ptr<TParameterPanels> panels_;
  // The window's own generator for the random picks of the dirt menu.
  LomoRandom random_;
  TTemplateServiceLink template_service_;
  std::function<TPhotoServiceSet(const TQVSettings&)> photo_services_factory_;
  std::unique_ptr<TPublishHost> publish_host_;
  std::unique_ptr<TPublishController> publish_;
  std::unique_ptr<TTemplateSharing> sharing_;
  TTemplateDiscoveryPreview* discovery_preview_ = nullptr;

  QWidget* image_container_;
  TPictureWidget* lomo_photo_;
  TPictureWidget* lomo_photo_part_;
  TfrmSecondMonitor* second_monitor_ = nullptr;
  TfrmFolder* folder_ = nullptr;
  QAction* act_show_thumbnails_ = nullptr;
  QTimer tmr_folder_autohide_monitor_;
  TfrmTranslations* translations_ = nullptr;
  QAction* act_close_ = nullptr;
  QAction* act_send_error_log_ = nullptr;
  QAction* act_share_template_ = nullptr;
  QAction* act_settings_ = nullptr;
  QAction* act_finnish_editing_ = nullptr;
  // The folder steps: the only commands before which a step still waiting is not opened.
  QAction* act_next_file_ = nullptr;
  QAction* act_prior_file_ = nullptr;
  TParameterPanelsWidget* panels_widget_ = nullptr;
  TToolbarWidget* toolbar_ = nullptr;
  QTimer tmr_show_splash_;

  // Chrome and small forms.
  TSkinPictures skins_;
  std::array<QPixmap, kSkinPictureCount> skin_pixmaps_;
  TInformationLine information_;
  QTimer tmr_clearing_information_;
  TTitlePicture* hover_ = nullptr;  // imgHover
  QTimer tmr_hover_check_;
  QProgressBar* export_progress_ = nullptr;
  int waiting_step_ = 0;            // 0: hidden
  TfrmSettings* settings_form_ = nullptr;
  TMainHelp* main_help_ = nullptr;
  TBrushHelp* brush_help_ = nullptr;
  std::array<QCursor, kCursorCount + 1> cursors_;  // by number; 0 unused
  std::vector<QPointer<QWidget>> focus_releasing_boxes_;
  std::vector<std::function<void()>> thread_stoppers_;

  bool shown_ = false;
  bool closing_ = false;
  bool threads_ended_ = false;
  bool discover_orange_ = false;
  bool ending_for_restart_ = false;
  std::optional<TCloseOutcome> close_outcome_;

  // The preview loop: after the engines and the state it uses, ended (EndThreads) before them.
  TQtUiTimer tmr_refreshing_detailed_image_;  // the refresh timer
  TQtUiTimer tmr_waiting_animation_;
  // The fitted result made ready for lomo_photo_ on the preview worker (before preview_: its
  // worker uses it).
  TPictureExchange screen_pictures_;
  std::unique_ptr<TLomoPreviewEngine> screen_preview_engine_, detail_preview_engine_, second_monitor_preview_engine_;
  std::unique_ptr<TEffectsRefreshScheduler> preview_;
  std::unique_ptr<TSecondMonitorWorker> second_monitor_worker_;

  // Undo history, presets, curves editor.
  TQtUiTimer tmr_saving_params_to_undo_history_;
  std::unique_ptr<TUndoHistory> undo_;
  std::unique_ptr<TPresets> presets_;
  std::unique_ptr<TPresetActions> preset_actions_;
  TSaveFailureReport save_failures_;
  std::unique_ptr<TCurvesModel> curves_;
  TCurvesEditorWidget* curves_widget_ = nullptr;
  std::unique_ptr<TToneCurve> tone_curve_;  // made on first use
  // View and zoom, histogram: after the preview loop, whose detail engine they prepare.
  QAction* act_photos_magnify_change_ = nullptr;
  TPictureWidget* btn_miniture_ = nullptr;
  TPictureWidget* img_miniture_ = nullptr;
  TPictureWidget* img_histogram_ = nullptr;
  TQtUiTimer tmr_show_burned_outs_delay_;
  std::unique_ptr<TLomoViewEngines> view_engines_;
  std::unique_ptr<TWindowViewDisplay> view_display_;
  std::unique_ptr<TViewZoom> zoom_;
  std::unique_ptr<TPictureViews> picture_views_;

  // Keys and pickers: after the panels, the view and the preview loop they drive.
  std::unique_ptr<TWindowKeys> keys_;
  QLabel* lbl_exif_ = nullptr;
  QLabel* lbl_exif2_ = nullptr;
  // Brush modes, painting and the masks panel: over the engines, the panels and the view.
  std::unique_ptr<TBrushesController> brushes_;
  TPictureWidget* img_mask_ = nullptr;
  // Crop, rotation, straightening and lens: over the state, the engines, the panels and the
  // undo history.
  std::unique_ptr<TCropController> crop_;
  // The templates list: over the panels, the undo history and the preview loop.
  std::shared_ptr<TTemplatesHost> templates_host_;
  std::shared_ptr<TTemplatesController> templates_;
  TTemplatesPanelWidget* templates_panel_ = nullptr;
  // Opening pictures: after the preview loop and the views it hands the picture to.
  std::unique_ptr<TPictureLoadWindow> load_window_;
  std::unique_ptr<TRawDevelopment> raw_development_;
  std::unique_ptr<TPictureLoader> loader_;
  // The user's input while a picture is read in the background (after the window's own
  // filter, so it sees each event first).
  std::unique_ptr<THeldInput> held_input_;
  TQtUiTimer tmr_load_next_delay_;
  std::unique_ptr<TFolderStepper> stepper_;
  // Metadata: first to go, so no read result reaches a window being freed; its views go
  // before it and stop its reads first.
  std::shared_ptr<TMetadataController> metadata_;
  std::shared_ptr<TMetadataDisplay> metadata_display_;
};

}  // namespace quintaro
