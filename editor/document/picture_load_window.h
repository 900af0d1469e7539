#pragma once
// What an opening does to the editor around it (TPictureLoadWindow): the engines, the state,
// the undo history, the curves editor, the metadata and the crop and geometry boxes, and
// the few calls of the main window's own (TOpeningWindowCalls). Not modal: an opening never
// waits in an event loop of its own, where another opening could start.

#include "editor/document/picture_loader.h"

class QWidget;

namespace quintaro {

class Clock;
class TCurvesModel;
class TEffectsRefreshScheduler;
class TMetadataController;
class THeldInput;
class TUndoHistory;
class TViewZoom;
struct TEditorEngines;

// The main window's own calls an opening makes.
class TOpeningWindowCalls {
 public:
  // A preview run or the second monitor's worker holds the engines.
  virtual bool WorkersBusy() const = 0;
  virtual void ShowInformation(const QString& text) = 0;
  // The panels' reset, and the controls into the working record and back.
  virtual void ResetAllPanels() = 0;
  virtual void ControlsToParams() = 0;
  virtual void ParamsToControls() = 0;
  virtual void LayoutToolbar(bool rawPicture) = 0;
  virtual void RefreshFilmRoll() = 0;
  // The window has begun to close.
  virtual bool Closing() const = 0;
  // Crop mode and the straighten tool end before another picture opens.
  virtual void LeaveCropModeForOpening() = 0;

 protected:
  ~TOpeningWindowCalls() = default;
};

class TWindowPictureLoad final : public TPictureLoadWindow {
 public:
  // `window` holds the crop and geometry boxes (by their names), parents the messages and
  // gives the screen box its size. The view, the preview loop, the curves editor and the
  // metadata may be null (none: nothing to show there).
  struct TParts {
    TViewZoom* zoom = nullptr;
    TEffectsRefreshScheduler* preview = nullptr;
    TCurvesModel* curves = nullptr;
    TMetadataController* metadata = nullptr;
    THeldInput* heldInput = nullptr;
  };
  TWindowPictureLoad(QWidget& window, TOpeningWindowCalls& calls, TEditorState& state, TEditorEngines& engines,
                     Clock& clock, TUndoHistory& undo, TParts parts);
  ~TWindowPictureLoad() override;

  std::optional<TEngineAccess> TakeEngines(bool wait) override;
  void ShowMessage(const QString& text, const QString& caption) override;
  void ShowInformation(const QString& text) override;
  void SetHourglass(bool on) override;
  TScreenBox ScreenBox() const override;
  void HandGeometryToEngines(double rotationAngle, PercentRect crop) override;
  PercentRect ScreenEngineGeneralCrop() const override;
  void PrepairImage(const Bitmap& screenImage) override;
  void SetBaseImageFull(const Bitmap& picture) override;
  void RetryLater(std::function<void()> step) override;
  void ShowCropBoxes(PercentRect crop) override;
  TLomoProcessorParamsV2 ResetControls() override;
  void ShowRecord(const TLomoProcessorParamsV2& record) override;
  void ResetUndoHistory(const TLomoProcessorParamsV2& record) override;
  void RestoreUndoHistory(const TEditHistory& history) override;
  void FitView() override;
  void ScheduleEffectsRefresh() override;
  void ShowGeometry(const TEditGeometry& geometry) override;
  void ShowMetadata(const std::filesystem::path& opened, const std::filesystem::path& metadataSource) override;
  void LayoutToolbar(bool rawPicture) override;
  void RefreshFilmRoll() override;
  void FlushPendingHistory() override;
  void HoldInput(bool on) override;
  bool Closing() const override;
  void LeaveCropModeForOpening() override;
  void RunSoon(std::function<void()> step) override;

 private:
  QWidget& window_;
  TOpeningWindowCalls& calls_;
  TEditorState& state_;
  TEditorEngines& engines_;
  Clock& clock_;
  TUndoHistory& undo_;
  TParts parts_;
  bool hourglass_ = false;
};

}  // namespace quintaro
