// The main window's side of the undo history, the preset slots and the curves editor: it
// makes them over its state and panels, binds their keys from one table and lends them the
// preview loop.

#include <QAction>

#include <filesystem>

#include "editor/controls/parameter_panels_widget.h"
#include "editor/curves/curves_editor_widget.h"
#include "editor/history/history_keys.h"
#include "editor/window/main_window.h"
#include "editor/window/second_monitor_form.h"
#include "services/dictionary/translation_dictionary.h"
#include "services/files/file_name_bytes.h"
#include "services/files/file_operations.h"
#include "services/sidecars/edit_history.h"

namespace quintaro {
namespace {

// The tone picker's view of the curves editor: it adds to and moves the points of the RGB list.
class TCurvesEditorToneCurve final : public TToneCurve {
 public:
  TCurvesEditorToneCurve(TCurvesModel& curves, TParameterPanels& panels) : curves_(curves), panels_(panels) {}
  TCurvePoints TonePoints() const override { return panels_.State().Curves[ccRGB]; }
  void AddTonePoint(TPoint point) override {
    TCurvePoints points = TonePoints();
    points.push_back(point);
    panels_.SetCurvePoints(ccRGB, points);
  }
  void MoveLastTonePoint(TPoint point) override {
    TCurvePoints points = TonePoints();
    if (points.empty()) return;
    points.back() = point;
    panels_.SetCurvePoints(ccRGB, points);
  }
  void ActivateToneCurve() override { curves_.SetActiveChannel(ccRGB); }
  void Redraw() override { curves_.RefreshCurves(); }

 private:
  TCurvesModel& curves_;
  TParameterPanels& panels_;
};

}  // namespace

TToneCurve* TfrmMorvanePhotosMain::ToneCurve() {
  if (!tone_curve_ && curves_ && panels_) tone_curve_ = std::make_unique<TCurvesEditorToneCurve>(*curves_, *panels_);
  return tone_curve_.get();
}

void TfrmMorvanePhotosMain::CreateHistoryFeatures() {
  TUndoHooks undo;
  undo.DoingPreview = [this] { return DoingTemplatePreview(); };
  undo.SaveHistory = [this](const TEditHistory& history) { SaveUndoHistory(history); };
  undo.ShowRestoredRecord = [this](const TLomoProcessorParamsV2& record) {
    SetParamsAfterTemplateListMouseLeave(record);
    ShowWorkingRecord();
  };
  undo.AfterPushCheck = [this] {
    if (second_monitor_ && second_monitor_->isVisible() && second_monitor_worker_) second_monitor_worker_->Start();
  };
  undo_ = std::make_unique<TUndoHistory>(state_, tmr_saving_params_to_undo_history_, std::move(undo));
  CreateCurvesEditor();
  CreateHistoryActions();
}

void TfrmMorvanePhotosMain::CreateHistoryActions() {
  for (const THistoryAction& row : HistoryActions()) {
    const int tag = row.tag;
    std::function<void()> handler;
    switch (row.command) {
      case THistoryCommand::Undo: handler = [this] { actUndoExecute(); }; break;
      case THistoryCommand::Redo: handler = [this] { actRedoExecute(); }; break;
      case THistoryCommand::SavePreset:
        handler = [this, tag] {
          if (preset_actions_) preset_actions_->SavePreset(tag);
        };
        break;
      case THistoryCommand::UsePreset:
        handler = [this, tag] {
          if (preset_actions_) preset_actions_->UsePreset(tag);
        };
        break;
      case THistoryCommand::AddFromPreset:
        handler = [this, tag] {
          if (preset_actions_) preset_actions_->AddFromPreset(tag);
        };
        break;
    }
    QAction* action = AddAction(row.name, QKeySequence(row.modifiers | row.key), std::move(handler));
    action->setData(tag);
    if (!row.hint.empty()) action->setToolTip(QString::fromStdString(row.hint));
  }
}

void TfrmMorvanePhotosMain::CreateCurvesEditor() {
  TCurvesHooks hooks;
  hooks.Points = [this](TCurveChannel channel) -> const TCurvePoints& {
    return panels_->State().Curves[static_cast<std::size_t>(channel)];
  };
  hooks.SetPoints = [this](TCurveChannel channel, const TCurvePoints& points) {
    panels_->SetCurvePoints(channel, points);
  };
  hooks.IsKeyDown = [this](TCurveKey key) {
    switch (key) {
      case TCurveKey::R: return IsKeyDown(TKey::R);
      case TCurveKey::G: return IsKeyDown(TKey::G);
      case TCurveKey::B: return IsKeyDown(TKey::B);
      case TCurveKey::S: return IsKeyDown(TKey::S);
    }
    return false;
  };
  hooks.CurvePointDrag = [this] {
    if (preview_) preview_->CurvePointDrag();
  };
  hooks.ScheduleEffectsRefreshSoon = [this] {
    if (preview_) preview_->ScheduleEffectsRefreshSoon();
  };
  hooks.Changed = [this] {
    if (curves_widget_) curves_widget_->ShowModel();
  };
  curves_ = std::make_unique<TCurvesModel>(std::move(hooks), state_.MouseOverCurves);
  curves_widget_ = new TCurvesEditorWidget(
      *curves_,
      [this] {
        if (QAction* pick = Action("aPickTone")) pick->trigger();
      },
      panels_widget_->Content(pgCurves));
  curves_widget_->move(0, 0);
}

// --- the steps the window's creation, the preview loop and closing call -------------------

void TfrmMorvanePhotosMain::LoadPresets() {
  presets_ = std::make_unique<TPresets>(TFileOperations::GetProgramDataDirectory(), state_.ZeroParams);
  std::filesystem::path keptAside;
  presets_->LoadPresets(&keptAside);
  if (!keptAside.empty())
    ShowInformation(
        TextAndFileName(TranslateText(QStringLiteral("The presets file could not be read; it is kept as")), keptAside));
  TPresetHooks hooks;
  hooks.MasksPanelVisible = [this] { return MasksPanelVisible(); };
  hooks.SetBrushStrength = [this](int strength) { SetBrushStrength(strength); };
  hooks.ShowWorkingRecord = [this] { ShowWorkingRecord(); };
  hooks.PresetsSaved = [this](bool saved, const std::string& failure) {
    ReportSave(TKeptFile::Presets, saved, failure);
  };
  preset_actions_ = std::make_unique<TPresetActions>(state_, *presets_, std::move(hooks));
}

void TfrmMorvanePhotosMain::FlushPendingHistory() { undo_->FlushPendingPush(); }
void TfrmMorvanePhotosMain::RestartUndoTimer() { undo_->RestartUndoTimer(); }
void TfrmMorvanePhotosMain::InitCurves() { curves_->InitCurves(); }
void TfrmMorvanePhotosMain::RefreshCurvesEditor() {
  if (curves_) curves_->RefreshCurves();
}

// The view's Space steps the channel while the mouse is over the editor and no point is dragged.
bool TfrmMorvanePhotosMain::MouseOverCurves() const { return state_.MouseOverCurves; }
bool TfrmMorvanePhotosMain::CurvePointDragged() const { return curves_ && curves_->InReposition(); }
void TfrmMorvanePhotosMain::NextCurveChannel() {
  if (curves_) curves_->NextChannel();
}

// --- actions ------------------------------------------------------------------------------

void TfrmMorvanePhotosMain::actUndoExecute() {
  if (MasksPanelVisible())
    MaskUndo();
  else
    undo_->UndoStep();
}

void TfrmMorvanePhotosMain::actRedoExecute() {
  if (MasksPanelVisible())
    MaskRedo();
  else
    undo_->RedoStep();
}

void TfrmMorvanePhotosMain::ShowWorkingRecord() {
  ParamsToControls();
  if (preview_) preview_->ScheduleEffectsRefresh(kPanelRefreshInterval);
}

// Opening a picture: the undo history of a picture opened without one ([zero, reset record],
// position 1, written beside the picture), or the one its files held (position at its last
// entry, nothing written).

// The geometry written beside the undo history: the one the opening read, until the crop and
// rotation commands change it.
TEditGeometry TfrmMorvanePhotosMain::EditGeometry() const { return state_.Geometry; }

void TfrmMorvanePhotosMain::SaveUndoHistory(const TEditHistory& history) {
  std::string failure;
  const bool saved = SaveHistory(state_.sFileName, history, EditGeometry(), &failure);
  ReportSave(TKeptFile::History, saved, failure);
}

// A failed write of the history or the presets shows once on the information line; an
// empty failure is a save with nothing to write (no picture).
void TfrmMorvanePhotosMain::ReportSave(TKeptFile file, bool saved, const std::string& failure) {
  if (saved) {
    save_failures_.Succeeded(file);
    return;
  }
  if (failure.empty()) return;
  const QString text = save_failures_.Failed(file, failure);
  if (!text.isEmpty()) ShowInformation(text);
}

}  // namespace quintaro
