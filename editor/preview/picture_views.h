#pragma once
// The other pictures the view can show in place of the result, each from the active engine
// (the detail engine in 1:1 zoom, else the screen engine): the picture before effects (the
// show-original button and O), without colour (G), the clipped pixels marked (Q), and the
// tonal zones marked while the mouse is over the histogram.
//
// Q turns the clipped-pixel view on; released within 500 ms it stays on through later
// preview runs until the next Q released after that time, or an O or G released, ends it.
// Engines are read only while no preview run is in progress, and none of these views
// replaces crop mode's own picture (the unedited one the frame is drawn over). UI thread only.

#include <optional>

#include "editor/session/editor_state.h"
#include "editor/preview/histogram_painter.h"
#include "editor/preview/ui_timer.h"
#include "editor/preview/view_ports.h"

namespace quintaro {

inline constexpr std::chrono::milliseconds kShowBurnedOutsDelay{500};

class TPictureViews {
 public:
  // The timer is the view's own (tmrShowBurnedOutsDelay; its handler is set here).
  TPictureViews(TEditorState& state, TViewEngines& engines, TViewDisplay& display, TViewHooks hooks,
                TUiTimer& burnedOutsDelay);
  ~TPictureViews();

  // The show-original button entered and left; nothing while a run is in progress or in
  // crop mode.
  void ShowOriginalImage();
  void ShowImageWithEffects();

  // Keys (nothing while a run is in progress, in crop mode or while the masks panel is shown).
  void OKeyDown();
  void GKeyDown();  // not over the curves editor
  void QKeyDown();
  void QKeyUp();
  // O or G released: the clipped-pixel view ends and the result shows again.
  void OOrGKeyUp();

  // The mouse over the histogram at x (control pixels) and leaving it.
  void HistogramMouseMove(int x);
  void HistogramMouseLeave();
  // The photo's picture was replaced (a preview run showed its result).
  void PhotoPictureReplaced() { shown_zone_.reset(); }

 private:
  bool ViewsAllowed() const;
  bool KeysAllowed() const;
  void Show(TEngineView view);

  TEditorState& state_;
  TViewEngines& engines_;
  TViewDisplay& display_;
  TViewHooks hooks_;
  TUiTimer& burned_outs_delay_;
  std::optional<TZoneView> shown_zone_;
};

}  // namespace quintaro
