#pragma once
// What the view models (view_zoom.h, picture_views.h) ask of the rest of the window: the
// widgets of the picture area, the engines' pictures and sizes, and the steps of other
// features. The window implements them over its widgets and engines; tests over fakes.
// Everything here runs on the UI thread.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "editor/preview/engine_guard.h"
#include "editor/preview/view_geometry.h"
#include "engine/brush_masks.h"
#include "platform/bitmap.h"

namespace quintaro {

// The pictures an engine shows: its result, its prepared picture before effects, that
// picture without colour, and the result's marked copies.
enum class TEngineView {
  WithEffects,
  BeforeEffects,
  InBlackAndWhite,
  BlackAndWhitePixelsMarked,
  BlackMarked,
  DeepShadowsMarked,
  ShadowsMarked,
  LightsMarked,
  HighLightsMarked,
  WhiteMarked,
};

// The screen engine (fitted view) and the 1:1 detail engine, as the views use them on the UI
// thread while no preview run uses them.
class TViewEngines {
 public:
  virtual ~TViewEngines() = default;
  // The screen engine's full-size picture size; empty without a picture.
  virtual TViewSize ScreenFullSize() const = 0;
  virtual void SetScreenResultHeight(int height) = 0;
  // The next preview run prepares the detail engine again, on the worker: from the visible
  // part of the screen engine's full-size source, with the screen engine's tones median.
  virtual void PrepareDetailOnNextRun() = 0;
  // A picture of the detail engine (`detail`) or of the screen engine.
  virtual const Bitmap& Picture(bool detail, TEngineView view) = 0;
};

// The widgets of the picture area. "Photo" is the picture control of the fitted view that
// shows the enlarged screen result under the detail picture in 1:1 zoom; "part" is the 1:1
// detail picture.
class TViewDisplay {
 public:
  virtual ~TViewDisplay() = default;
  // The container of the pictures (the 1:1 view's size) and the fitted picture control's box.
  virtual TViewSize ContainerSize() const = 0;
  virtual TViewSize FittedBox() const = 0;

  // The fitted view: container and photo back in their places, the photo's picture shown
  // fitted, the detail picture hidden.
  virtual void ShowFitted() = 0;
  // 1:1 zoom: the photo shows `screenResult` enlarged to `full` over the container.
  virtual void ShowZoomed(const Bitmap& screenResult, TViewSize full) = 0;
  // Where the enlarged photo's top-left corner stands (0 or negative on each axis).
  virtual void SetPhotoPosition(TViewPoint position) = 0;
  virtual void SetPhotoPicture(const Bitmap& picture) = 0;
  virtual void SetPartPicture(const Bitmap& picture) = 0;
  virtual void HideDetailPicture() = 0;
  virtual void RepaintPhoto() = 0;

  // Cursors by number (cursor_table.h).
  virtual void SetPhotoCursor(int cursor) = 0;
  virtual void SetPartCursor(int cursor) = 0;
  // The pointer's cursor while a panning drag moves the picture; none: back to normal.
  virtual void SetDragCursor(std::optional<int> cursor) = 0;
  // The control under the pointer takes its new cursor at once.
  virtual void NudgeCursor() = 0;
  virtual void CaptureMouse(bool capture) = 0;

  virtual void SetZoomLabel(const std::string& text) = 0;

  // The navigator button with its picture, at `rect` in the container.
  virtual void ShowNavigatorButton(const Bitmap& glyph, const TViewRect& rect) = 0;
  virtual void HideNavigatorButton() = 0;
  // The large navigator with its picture, at `rect` in the container, raised.
  virtual void ShowLargeNavigator(const Bitmap& picture, const TViewRect& rect) = 0;
  virtual void HideLargeNavigator() = 0;
};

// A mouse event on one of the two pictures.
struct TViewMouse {
  enum class TSource { Photo, Part };
  TSource source = TSource::Photo;
  TViewPoint position;  // in the control
  TViewPoint global;    // on the screen
  bool left = false, right = false;
  bool ctrl = false;
};

// The steps of other features the views call; an empty one does nothing (or answers no).
struct TViewHooks {
  // The curves editor: the mouse is over it, a curve point is being dragged, and its
  // channel buttons step RGB, R, G, B.
  std::function<bool()> MouseOverCurves;
  std::function<bool()> CurvePointDragged;
  std::function<void()> NextCurveChannel;
  // Crop mode's frame is shown, over a picture of its own.
  std::function<bool()> CropFrameShown;
  // Masks and brushes.
  std::function<bool()> MasksPanelVisible;
  std::function<void()> MasksAreDone;
  std::function<void()> ShowMasksPanel;
  std::function<void()> EndBrushMode;
  // Which brush modes are on, by engine/brush_masks.h's order (at most one).
  std::function<std::array<bool, kBrushCount>()> BrushModesOn;
  // A brush mode's command (it toggles the mode).
  std::function<void(Brush)> ToggleBrushMode;
  // The masks of the visible part go to the detail engine.
  std::function<void()> HandMasksToDetailEngine;
  // The white-balance and tone pickers take a click, a press or a move on a picture first;
  // true when they did.
  std::function<bool(const TViewMouse&)> PickerClick;
  std::function<bool(const TViewMouse&)> PickerMouseDown;
  std::function<bool(const TViewMouse&)> PickerMouseMove;
  // The next picture of the folder is about to load.
  std::function<bool()> NextFileLoadPending;
  // A hold-a-letter mouse adjust is running.
  std::function<bool()> MouseAdjustRunning;
  // The preview loop.
  std::function<void(std::chrono::milliseconds)> ScheduleEffectsRefresh;
  std::function<void()> StopEffectsRefreshTimer;
  std::function<void()> RunEffectsInline;
  // The engines for the UI: waits, serving the workers' synchronised calls, until no preview
  // run is in progress; nothing when one still is.
  std::function<std::optional<TEngineAccess>()> TakeEngines;
  // The size of the picture the fitted view's result is made from; nothing when unknown.
  std::function<std::optional<TViewSize>()> ZoomSourceSize;
  // Redraws the histogram from the screen engine.
  std::function<void()> DrawHistogram;
  // The 1:1 zoom was entered or left (the tool bar lights its button).
  std::function<void()> ModesChanged;
};

}  // namespace quintaro
