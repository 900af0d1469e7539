// The main window's side of the parameter panels: it makes the panels' state over the
// working record and the settings column over it, lends them the preview loop's triggers,
// and holds the actions of the panels: the show and reset actions of each panel, R, F5,
// Ctrl+F5 and actFinnishEditing.

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

#include "editor/controls/effect_pickers.h"
#include "editor/controls/parameter_panels_widget.h"
#include "editor/controls/settings_column.h"
#include "editor/controls/skin_slider_widget.h"
#include "editor/preview/histogram_painter.h"
#include "editor/preview/preview_wait.h"
#include "editor/window/main_window.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace {

// The column's panels sit below the histogram at its top and above the tool bar.
constexpr int kSettingsColumnLeft = 8;
constexpr int kSettingsColumnTop = kHistogramControlTop + kHistogramControlHeight + kColumnPanelGap;
constexpr int kSettingsColumnBottomMargin = 50;
// The Metadata and Templates heights are reckoned for a column that ends this far above the
// window's bottom; ours ends higher (the film-roll button sits below it), so they follow
// the column's end and the Templates header stays in view under an unfolded Metadata.
constexpr int kDesignedColumnBottomMargin = 19;

}  // namespace

void TfrmMorvanePhotosMain::CreateParameterPanels() {
  panels_ = std::make_unique<TParameterPanels>(state_, PanelTriggers());
  TParameterPanelsWidget::THooks hooks;
  hooks.Translate = [this](const QString& text) { return dictionary_->Translate(text); };
  hooks.RunAction = [this](std::string_view name) {
    if (QAction* action = Action(name)) action->trigger();
  };
  hooks.FinishEditing = [this] { actFinnishEditing(); };
  hooks.RandomScratchType = [this](const TScratchRange& range) { RandomScratchType(range); };
  hooks.MainWindowHeight = [] {
    return PrimaryScreenDimensions().Height - (kSettingsColumnBottomMargin - kDesignedColumnBottomMargin);
  };
  panels_widget_ = new TParameterPanelsWidget(*panels_, std::move(hooks), this);
  PlaceSettingsColumn();
  CreatePanelActions();

  // The dirt menu is also the right-click menu of the zoom label.
  if (QLabel* zoom = lblZoomPercentage()) {
    zoom->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(zoom, &QWidget::customContextMenuRequested, this, [this, zoom](const QPoint& at) {
      panels_widget_->ScratchesMenu()->popup(zoom->mapToGlobal(at));
    });
  }
  // Two more buttons of the window run the red flash's "<" and ">".
  const auto redButton = [this](const char* name, const char* caption, void (TParameterPanels::*step)(int)) {
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
    QObject::connect(button, &QAbstractButton::clicked, this, [this, step] { (panels_.get()->*step)(kRedFlash); });
  };
  redButton("btn7", "<", &TParameterPanels::PriorFlashPosition);
  redButton("btn8", ">", &TParameterPanels::NextFlashPosition);
}

void TfrmMorvanePhotosMain::CreatePanelActions() {
  for (int p = 0; p < kColumnPanelCount; ++p) {
    const TColumnPanelRow& row = kColumnPanels[static_cast<std::size_t>(p)];
    AddAction(row.showAction, {}, [this, p] { ExecuteShowAction(p); });
    if (p < kPanelGroupCount)
      AddAction(row.resetAction, {}, [this, p] { panels_->ExecuteGroupReset(static_cast<TPanelGroup>(p)); });
  }
  // Keys bound here until the key map takes them over by these action names.
  AddAction("actReset", QKeySequence(Qt::Key_R), [this] { actResetExecute(); })
      ->setToolTip(QStringLiteral("Reset all settings"));
  AddAction("actApplyRandomEffects", QKeySequence(Qt::Key_F5), [this] { actApplyRandomEffectsExecute(); })
      ->setToolTip(QStringLiteral("Random effects"));
  AddAction("actRandomLightsDirtAndScratches", QKeySequence(Qt::CTRL | Qt::Key_F5),
            [this] { actRandomLightsDirtAndScratchesExecute(); })
      ->setText(QStringLiteral("Random"));
}

TPanelTriggers TfrmMorvanePhotosMain::PanelTriggers() {
  // Until the preview loop exists (during creation) a change only changes the controls.
  TPanelTriggers t;
  t.SliderChanged = [this] {
    if (preview_) preview_->gbr_Change();
  };
  t.DetailedChange = [this] {
    if (preview_) preview_->gbr_DetailedChange();
  };
  t.SliderChangeFinished = [this] {
    if (preview_) preview_->SliderChangeFinished();
  };
  t.SliderResetByDoubleClick = [this] {
    if (preview_) preview_->SliderResetByDoubleClick();
  };
  t.ScheduleEffectsRefresh = [this](std::chrono::milliseconds interval) {
    if (preview_) preview_->ScheduleEffectsRefresh(interval);
  };
  t.ScheduleEffectsRefreshSoon = [this] {
    if (preview_) preview_->ScheduleEffectsRefreshSoon();
  };
  t.EndBrushMode = [this] { EndBrushMode(); };
  t.FinishEditing = [this] { actFinnishEditing(); };
  t.EnableTypingShortcuts = [this](bool enabled) { EnableTypingShortcuts(enabled); };
  t.RefreshCurvesEditor = [this] { RefreshCurvesEditor(); };
  return t;
}

void TfrmMorvanePhotosMain::PlaceSettingsColumn() {
  if (!panels_widget_) return;
  panels_widget_->setGeometry(kSettingsColumnLeft, kSettingsColumnTop, kSettingsColumnWidth,
                              std::max(0, height() - kSettingsColumnTop - kSettingsColumnBottomMargin));
}

void TfrmMorvanePhotosMain::LayoutSettingsPanels() { panels_widget_->LayoutSettingsPanels(); }

void TfrmMorvanePhotosMain::ExecuteShowAction(int panel) {
  const bool shown = panels_widget_->ToggleColumnPanel(panel);
  if (shown && panel == pgCurves) RefreshCurvesEditor();
}

void TfrmMorvanePhotosMain::EnableTypingShortcuts(bool enabled) {
  for (std::string_view name : kShortcutsSuspendedWhileTyping)
    if (QAction* action = Action(name)) action->setEnabled(enabled);
}

// --- the record -----------------------------------------------------------------------------------

void TfrmMorvanePhotosMain::ControlsToParams() { state_.LomoProcessorParams = panels_->ControlsToParams(); }

void TfrmMorvanePhotosMain::ParamsToControls() { panels_->ParamsToControls(state_.LomoProcessorParams); }

void TfrmMorvanePhotosMain::ResetAllPanels() { panels_->ResetAllPanels(); }

// --- actions ----------------------------------------------------------------------------------------

void TfrmMorvanePhotosMain::actFinnishEditing() {
  if (!panels_widget_) return;
  const std::optional<int> slider = FinishEditingSlider(panels_widget_->ContentVisibility());
  if (slider) panels_widget_->Slider(*slider)->setFocus(Qt::OtherFocusReason);
}

void TfrmMorvanePhotosMain::actResetExecute() {
  if (MasksPanelVisible() || state_.MouseOverCurves) return;
  ResetAllPanels();
  ControlsToParams();
  RestartUndoTimer();
  Preview().ScheduleEffectsRefresh(kPanelRefreshInterval);
}

void TfrmMorvanePhotosMain::actApplyRandomEffectsExecute() {
  if (MasksPanelVisible()) return;
  // The screen engine is the preview worker's while a run is in progress.
  const std::optional<TEngineAccess> access = LogIfRefused(Preview().TakeEngines(*clock_), "Random effects");
  if (!access) return;
  TLomoProcessor& engine = UiEngine(*engines_.LomoProcessor);
  engine.RandomGenerator().Seed(ClockSeed(*clock_));
  ResetAllPanels();
  ControlsToParams();
  engine.SetImageSimplification(1);
  if (state_.PictureLoaded()) engine.PrepairImage(PreviewSourceFileName());
  state_.LomoProcessorParams = engine.RandomParams(state_.LomoProcessorParams);
  ParamsToControls();
  Preview().ScheduleEffectsRefresh(kPanelRefreshInterval);
  // The new pictures are fitted while the refresh timer waits; the run waits for that.
  if (state_.PictureLoaded()) engine.FitEffectsPicturesAhead(state_.LomoProcessorParams);
}

void TfrmMorvanePhotosMain::actRandomLightsDirtAndScratchesExecute() {
  if (BrushModeOn()) return;
  RandomScratchType(kAllScratchTypes);
}

void TfrmMorvanePhotosMain::RandomScratchType(const TScratchRange& range) {
  random_.Seed(ClockSeed(*clock_));
  panels_->ChooseScratchType(quintaro::RandomScratchType(random_, range));
}

}  // namespace quintaro
