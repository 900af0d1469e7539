#pragma once
// Cropping, rotating, straightening and the lens: crop mode with its frame and panel,
// committing the crop, the reset of crop and rotation, quarter turns, the straighten tool
// and the rotation preview. The frame's logic is the crop session's; every stored change
// saves the history and opens the picture again, which makes its prepared copy with the new
// geometry. The controller makes its three widgets and is their only caller; what it needs
// of the window that holds it comes through TCropHost.

#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "editor/controls/panel_state.h"
#include "editor/crop/crop_session.h"
#include "editor/preview/engine_guard.h"
#include "editor/preview/view_geometry.h"
#include "platform/bitmap.h"

class QAction;
class QCursor;
class QWidget;

namespace quintaro {

class TCropFrameWidget;
class TParameterPanels;
class TRotateCropPanelWidget;
class TStraightenOverlayWidget;
class TUndoHistory;
class TranslationDictionary;
struct TEditGeometry;
struct TEditHistory;
struct TEditorEngines;
struct TEditorState;

// The window's side of cropping: the steps of other features crop mode calls, and the photo
// of the picture area it shows its pictures on.
class TCropHost {
 public:
  // The picture as opened, screen-sized; null while the window opens no pictures yet.
  virtual const Bitmap* CropSourcePicture() const = 0;
  // Another tool holds the picture area (the masks panel): the crop commands do nothing.
  virtual bool CropLockedOut() const = 0;
  // The screen and detail engines, once the preview run in progress has ended; nothing
  // when it still runs.
  virtual std::optional<TEngineAccess> LeaseEnginesForCrop() = 0;
  virtual void EndBrushModeForCrop() = 0;
  // The 1:1 view goes back to the fitted view.
  virtual void LeaveZoomForCrop() = 0;
  // Writes the picture's history file.
  virtual void SaveCropHistory(const TEditHistory& history) = 0;
  virtual void ShowCropMessage(const QString& message) = 0;
  // Opens the picture again, then runs `then` (perhaps later: the user's input is held
  // until then).
  virtual void ReopenAfterCrop(const std::filesystem::path& fileName, std::function<void()> then) = 0;
  // Every group's controls back to their reset values, and into the working record.
  virtual void ResetControlsForCrop() = 0;
  // The picture with its effects again: at once, or after `delay`.
  virtual void ShowEffectsAfterCrop() = 0;
  virtual void RefreshEffectsAfterCrop(std::chrono::milliseconds delay) = 0;
  // The histogram gives way to the crop panel.
  virtual void ShowHistogramBesideCrop(bool shown) = 0;
  virtual const QCursor& StraightenCursor() const = 0;
  // The photo of the fitted view: its picture, its place in the picture area and where the
  // picture lies on it (picture-area pixels).
  virtual void ShowCropPicture(const Bitmap& picture, bool repaintNow) = 0;
  virtual TViewRect CropPhotoPlace() const = 0;
  virtual TViewRect CropPictureRect() const = 0;
  // The crop frame was shown or hidden (the tool bar lights its button).
  virtual void CropModeChanged() = 0;

 protected:
  ~TCropHost() = default;
};

// The widgets' places: the window (the panel's parent, whose edit boxes show the crop's and
// rotation's numbers), the picture area the frame and the straighten overlay cover, and the
// program's UserInterface folder of the panel's pictures.
struct TCropPlaces {
  QWidget& window;
  QWidget& pictureArea;
  std::filesystem::path pictures;
};

class TCropController {
 public:
  // `cropNow` is the Crop command; `tools` the crop, straighten, rotate right and rotate left
  // commands, shown on the panel's tool strip.
  TCropController(TCropHost& host, TEditorState& state, TEditorEngines& engines, TParameterPanels& panels,
                  TUndoHistory& undo, TranslationDictionary& dictionary, TCropPlaces places, QAction* cropNow,
                  const std::array<QAction*, 4>& tools);
  ~TCropController();
  TCropController(const TCropController&) = delete;
  TCropController& operator=(const TCropController&) = delete;

  // --- the commands ---
  // Tab: enters crop mode over the unedited picture, or leaves it without storing.
  void actCrop();
  // Stores the frame and the panel's rotation, lens and perspective.
  void actCropNow();
  // Ctrl+R: crop, rotation, lens and perspective back to none (the quarter turns stay), and
  // every control reset.
  void actResetWithCropAndRotation();
  // Ctrl+. and Ctrl+,: a quarter turn, then crop mode.
  void RotateRight();
  void RotateLeft();
  void actImageStraightenModeSwitch();
  // Another picture is about to be opened: crop mode and the straighten tool end without
  // storing anything (as Tab ends crop mode), so neither stays over the picture that follows;
  // the picture with its effects comes back should the opening fail.
  void LeaveForOpening();

  bool FrameShown() const;
  bool StraightenOn() const;
  TRotateCropPanelWidget* Panel() const;

  // --- what the crop widgets report ---
  TCropSession& Session() { return session_; }
  QString Tr(const char* text) const;
  void ChooseProportions(TCropProportions proportions);
  // The frame was moved or resized.
  void UpdateCropFrame();
  // The rotation slider, read and set by a drag on the frame's blinds.
  int RotationSlider() const;
  void SetRotationSlider(int value);
  // A panel slider changed (its value is read back).
  void RotationPreview();
  void SliderDoubleClicked(int slider);
  // The straighten line's start and, when the mouse moved, its end.
  void LineDrawn(TViewPoint start, std::optional<TViewPoint> end);

 private:
  bool CommandAllowed() const;
  const Bitmap& Original() const;
  void SaveHistory();
  void Reload(const TEditGeometry& before, std::function<void()> then = {});
  void ShowPanel();
  void HidePanel();
  void ShowToolGlyphs();
  TViewSize FileSizeAsDisplayed() const;
  void HideFrame();
  void ShowCropData();
  void QuarterTurn(int (*turn)(int));
  void RefreshRotationControls();
  void SetStraighten(bool on, bool refreshWhenOff);
  void SetBoxText(const char* name, const QString& text) const;

  TCropHost& host_;
  TEditorState& state_;
  TEditorEngines& engines_;
  TParameterPanels& panels_;
  TUndoHistory& undo_;
  TranslationDictionary& dictionary_;
  QWidget& window_;
  QWidget& picture_area_;

  TCropSession session_;
  QPointer<TCropFrameWidget> frame_;
  QPointer<TStraightenOverlayWidget> straighten_;
  QPointer<TRotateCropPanelWidget> panel_;
  QTimer crop_data_timer_;
  TViewSize size_before_rotate_and_crop_;
  double rotation_during_crop_ = 0.0, lens_during_crop_ = 0.0;
  int perspective_during_crop_ = 0;
  bool refreshing_rotation_controls_ = false;
};

}  // namespace quintaro
