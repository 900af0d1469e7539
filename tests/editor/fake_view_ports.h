/*
 * FakeViewEngines keeps pictures under a pair of detail flag and view, FakeViewDisplay keeps the
 * last value it was given rather than a history, and FakeViewHooks builds hooks that read its
 * fields at the moment of each call and append to events. A test can therefore change an answer
 * after the hooks were handed out. The hooks hold a pointer to their FakeViewHooks, which has to
 * outlive them and stay in its place.
 */
#pragma once
// Engines, widgets and hooks for the view models' tests: the engines hold pictures the test
// gives them and record what they are asked; the widgets record what they show; the hooks
// record the steps of other features as events.

#include <map>
#include <string>
#include <vector>

#include "editor/preview/view_ports.h"

namespace quintaro::testing_support {

class FakeViewEngines : public TViewEngines {
 public:
  // A screen engine holding a full-size picture of `full` and a result of `result`, each
  // pixel telling where it is (blue = x, green = y, low bytes).
  void SetPicture(TViewSize full, TViewSize result) {
    full_ = full;
    // Empties the pictures, those of the detail engine too, without erasing their entries, so
    // references that Picture handed out earlier stay valid and now show an empty bitmap.
    for (auto& [key, picture] : pictures_) picture = Bitmap();
    Set(false, TEngineView::WithEffects, Numbered(result));
  }
  void Set(bool detail, TEngineView view, Bitmap picture) { pictures_[{detail, view}] = std::move(picture); }

  TViewSize ScreenFullSize() const override { return full_; }
  // Only recorded: the stored picture keeps its size until the test sets another with SetPicture
  // or Set.
  void SetScreenResultHeight(int height) override { resultHeights.push_back(height); }
  void PrepareDetailOnNextRun() override { ++detailPreparationsAsked; }
  const Bitmap& Picture(bool detail, TEngineView view) override {
    asked.push_back({detail, view});
    // A picture that was never set is created empty here, so asking for it is no error, and asked
    // lists the request all the same.
    return pictures_[{detail, view}];
  }

  static Bitmap Numbered(TViewSize size) {
    if (size.Empty()) return {};
    Bitmap picture(size.Width, size.Height);
    for (int y = 0; y < size.Height; ++y)
      for (int x = 0; x < size.Width; ++x) {
        // Only the low byte is kept: x = 300 is stored as 44, so places 256 pixels apart look
        // alike. The third byte is not written.
        picture.Row(y)[3 * x] = static_cast<std::uint8_t>(x);
        picture.Row(y)[3 * x + 1] = static_cast<std::uint8_t>(y);
      }
    return picture;
  }

  std::vector<int> resultHeights;
  int detailPreparationsAsked = 0;
  std::vector<std::pair<bool, TEngineView>> asked;

 private:
  TViewSize full_;
  std::map<std::pair<bool, TEngineView>, Bitmap> pictures_;
};

class FakeViewDisplay : public TViewDisplay {
 public:
  TViewSize container{820, 565};  // a window of 1101 x 600
  // 20 less than the container each way. The two fields are independent, so a test that changes
  // one has to change the other to keep that margin.
  TViewSize box{800, 545};

  TViewSize ContainerSize() const override { return container; }
  TViewSize FittedBox() const override { return box; }
  void ShowFitted() override {
    zoomed = false;
    partShown = false;
  }
  void ShowZoomed(const Bitmap& screenResult, TViewSize full) override {
    zoomed = true;
    // SetPhotoPicture writes the same field, so photo holds whichever of the two calls came last.
    photo = screenResult;
    enlargedTo = full;
  }
  void SetPhotoPosition(TViewPoint p) override { position = p; }
  void SetPhotoPicture(const Bitmap& picture) override { photo = picture; }
  void SetPartPicture(const Bitmap& picture) override { part = picture; }
  void HideDetailPicture() override { partShown = false; }
  void RepaintPhoto() override {}
  void SetPhotoCursor(int cursor) override { photoCursor = cursor; }
  void SetPartCursor(int cursor) override { partCursor = cursor; }
  void SetDragCursor(std::optional<int> cursor) override { dragCursor = cursor; }
  void NudgeCursor() override {}
  void CaptureMouse(bool capture) override { captured = capture; }
  void SetZoomLabel(const std::string& text) override { label = text; }
  void ShowNavigatorButton(const Bitmap& glyph, const TViewRect& rect) override {
    navigatorButton = glyph;
    navigatorButtonRect = rect;
  }
  // Hidden is stored as an empty bitmap, so navigatorButton.Empty() tells whether the button
  // shows; the rectangle keeps its last value. The large navigator works the same way.
  void HideNavigatorButton() override { navigatorButton = Bitmap(); }
  void ShowLargeNavigator(const Bitmap& picture, const TViewRect& rect) override {
    largeNavigator = picture;
    largeNavigatorRect = rect;
  }
  void HideLargeNavigator() override { largeNavigator = Bitmap(); }

  bool zoomed = false;
  // Starts true and is only cleared in this class, by ShowFitted and HideDetailPicture;
  // SetPartPicture leaves it alone. To watch for a second hiding, a test sets it back itself.
  bool partShown = true;
  bool captured = false;
  Bitmap photo, part, navigatorButton, largeNavigator;
  TViewRect navigatorButtonRect, largeNavigatorRect;
  TViewSize enlargedTo;
  TViewPoint position;
  int photoCursor = 0, partCursor = 0;
  std::optional<int> dragCursor;
  std::string label;
};

// Hooks that record each call as an event; the answers are fields the test sets.
struct FakeViewHooks {
  bool overCurves = false, pointDragged = false, masksPanel = false, nextFilePending = false, mouseAdjust = false;
  bool cropFrame = false;
  bool runFinishes = true;  // what waiting for a preview run ends in
  bool pickersTake = false;
  // Indexed by the number of the Brush. ToggleBrushMode flips one entry, MasksAreDone clears them
  // all.
  std::array<bool, kBrushCount> modesOn{};
  std::optional<TViewSize> sourceSize;
  std::vector<std::string> events;

  TViewHooks Hooks() {
    TViewHooks hooks;
    hooks.MouseOverCurves = [this] { return overCurves; };
    hooks.CurvePointDragged = [this] { return pointDragged; };
    hooks.NextCurveChannel = [this] { events.push_back("next channel"); };
    hooks.CropFrameShown = [this] { return cropFrame; };
    hooks.MasksPanelVisible = [this] { return masksPanel; };
    hooks.MasksAreDone = [this] {
      events.push_back("masks done");
      masksPanel = false;
      modesOn = {};  // ending mask editing leaves the brush mode
    };
    hooks.ShowMasksPanel = [this] { events.push_back("show masks panel"); };
    // Leaves modesOn unchanged, unlike MasksAreDone, so a test that needs the mode off afterwards
    // clears it itself.
    hooks.EndBrushMode = [this] { events.push_back("end brush mode"); };
    hooks.BrushModesOn = [this] { return modesOn; };
    hooks.ToggleBrushMode = [this](Brush mode) {
      events.push_back("brush " + std::to_string(static_cast<int>(mode)));
      // Flips only the brush asked for; another mode that is on stays on, so two can be on at once
      // here.
      modesOn[static_cast<std::size_t>(mode)] = !modesOn[static_cast<std::size_t>(mode)];
    };
    hooks.HandMasksToDetailEngine = [this] { events.push_back("hand masks"); };
    // One handler serves all three picker hooks, so the event does not tell which of them was
    // called. A refused mouse event returns false and leaves nothing in events.
    hooks.PickerClick = hooks.PickerMouseDown = hooks.PickerMouseMove = [this](const TViewMouse&) {
      if (pickersTake) events.push_back("picker");
      return pickersTake;
    };
    hooks.NextFileLoadPending = [this] { return nextFilePending; };
    hooks.MouseAdjustRunning = [this] { return mouseAdjust; };
    hooks.ScheduleEffectsRefresh = [this](std::chrono::milliseconds interval) {
      events.push_back("refresh " + std::to_string(interval.count()));
    };
    hooks.StopEffectsRefreshTimer = [this] { events.push_back("stop refresh"); };
    hooks.RunEffectsInline = [this] { events.push_back("run inline"); };
    hooks.TakeEngines = [this]() -> std::optional<TEngineAccess> {
      // Recorded before the result is chosen, so "wait" is listed even when runFinishes is false
      // and no engines are handed out.
      events.push_back("wait");
      if (!runFinishes) return std::nullopt;
      return TEngineAccess({});
    };
    hooks.ZoomSourceSize = [this] { return sourceSize; };
    hooks.DrawHistogram = [this] { events.push_back("histogram"); };
    return hooks;
  }
};

}  // namespace quintaro::testing_support
