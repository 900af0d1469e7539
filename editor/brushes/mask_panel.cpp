/*
 * Turns panel commands and keys into changes of the active mask, the brush controls and the mask
 * views. Commands that edit the mask change it in place through TBrushPainting and then store it,
 * while the host is told what to redraw. Three timers give keys their second-press meaning and
 * delay the blurring of the mask. Most commands do nothing outside brush mode.
 */
#include "editor/brushes/mask_panel.h"

#include <array>
#include <utility>

#include "engine/filters/threaded_filters.h"
#include "engine/layer_merge.h"
#include "engine/sharpen/edges_mask.h"
#include "platform/bitmap_ops.h"
#include "platform/resample.h"

namespace quintaro {

namespace {

// The range letters of the panel.
struct TToneKey {
  TKey key;
  TToneRange range;
};
constexpr std::array<TToneKey, 4> kToneKeys{{
    {TKey::S, TToneRange::Shadows},
    {TKey::I, TToneRange::Midtones},
    {TKey::H, TToneRange::Highlights},
    {TKey::F, TToneRange::FullRange},
}};
struct TColourKey {
  TKey key;
  TColourRange range;
};
constexpr std::array<TColourKey, 3> kColourKeys{{
    {TKey::K, TColourRange::SkinColors},
    {TKey::E, TColourRange::ExceptSkinColors},
    {TKey::A, TColourRange::AllColors},
}};

}  // namespace

// Gives a grey picture of exactly the size asked for, or an empty one when there is nothing to
// paste or no room for it.
Bitmap PastedMask(const Bitmap& clipboard, int width, int height) {
  if (clipboard.Empty() || width <= 0 || height <= 0) return {};
  Bitmap grey = ToGray(clipboard);
  grey.RemoveAlpha();
  if (grey.Width() == width && grey.Height() == height) return grey;
  return Resample(grey, width, height, ResampleFilter::FastLinear);
}

// A mask of another size cannot be laid over the result, which is then returned as it is.
Bitmap MaskOverlayPicture(const Bitmap& result, const Bitmap& mask) {
  Bitmap shown = result;
  if (result.Empty() || mask.Width() != result.Width() || mask.Height() != result.Height()) return shown;
  Bitmap white(result.Width(), result.Height(), result.Format());
  Fill(white, {255, 255, 255});
  MergeLayers(white, result, mask, 255, shown);
  return shown;
}

TMaskPanel::TMaskPanel(TEditorState& state, TBrushPainting& painting, TBrushEngine& screen, TBrushEngine& detail,
                       TUiTimer& showDelay, TUiTimer& toggleDelay, TUiTimer& blurDelay, TMaskPanelHost& host)
    : state_(state),
      painting_(painting),
      screen_(screen),
      detail_(detail),
      show_delay_(showDelay),
      toggle_delay_(toggleDelay),
      blur_delay_(blurDelay),
      host_(host) {
  // Each timer stops itself when it fires: a window for one second press only.
  show_delay_.SetInterval(kMaskKeyRepeatWindow);
  show_delay_.SetOnTimer([this] { show_delay_.Stop(); });
  toggle_delay_.SetInterval(kMaskKeyRepeatWindow);
  toggle_delay_.SetOnTimer([this] { toggle_delay_.Stop(); });
  blur_delay_.SetInterval(kMaskBlurDelay);
  // The mode is asked again because ToggleMaskBlur can turn it off without stopping this timer.
  // The callbacks hold `this`, so the panel must outlive their use.
  blur_delay_.SetOnTimer([this] {
    blur_delay_.Stop();
    if (painting_.MaskBlurModeOn) BlurMask();
  });
}

// --- the panel ------------------------------------------------------------------------------

void TMaskPanel::ShowPanel() {
  visible_ = true;
  host_.PanelShown(true);
}

void TMaskPanel::ModeEntered() {
  if (!visible_) ShowPanel();
}

// The masks are stored while brush mode is still on, before EndBrushMode.
void TMaskPanel::Done() {
  painting_.StoreMasks(true);
  painting_.EndBrushMode();
  visible_ = false;
  host_.PanelShown(false);
}

// --- mask commands --------------------------------------------------------------------------

void TMaskPanel::ClearMask() {
  if (!ModeOn()) return;
  painting_.ClearMaskInRange();
  painting_.StoreMasks(true);
}

void TMaskPanel::InvertMask() {
  if (!ModeOn() || painting_.ActiveMask().Empty()) return;
  Negative(painting_.ActiveMask());
  painting_.StoreMasks(true);
}

void TMaskPanel::PasteMask(const Bitmap& clipboard) {
  if (!ModeOn()) return;
  Bitmap& mask = painting_.ActiveMask();
  // The active mask sets the size; when it has no width or height, PastedMask returns an empty
  // picture and the mask is left alone.
  Bitmap pasted = PastedMask(clipboard, mask.Width(), mask.Height());
  if (pasted.Empty()) return;
  mask = std::move(pasted);
  painting_.StoreMasks(true);
}

std::optional<Bitmap> TMaskPanel::MaskToCopy() {
  if (!ModeOn() || painting_.ActiveMask().Empty()) return std::nullopt;
  return painting_.ActiveMask();
}

// --- blur painting --------------------------------------------------------------------------

void TMaskPanel::ToggleMaskBlur() {
  painting_.MaskBlurModeOn = !painting_.MaskBlurModeOn;
  host_.GlyphsChanged();
  if (painting_.MaskBlurModeOn) BlurMask();
}

// Replaces the blurred copy that blur painting mixes in; the active mask itself is not changed. An
// empty mask clears the copy.
void TMaskPanel::BlurMask() {
  const Bitmap& mask = painting_.ActiveMask();
  if (mask.Empty()) {
    painting_.SetBluredMask(Bitmap());
    return;
  }
  Bitmap colour = ToColor(mask);
  // A whole-number division: size 40 blurs with radius 10, while sizes below 4 give 0 and skip the
  // blur.
  const int radius = painting_.Controls().BrushSize / 4;
  if (radius > 0) ThreadedBlur(colour, radius, blur_scratch_);
  Bitmap blured;
  AverageGrayscale(colour, blured);
  painting_.SetBluredMask(std::move(blured));
}

void TMaskPanel::EndMaskBlurMode() {
  painting_.MaskBlurModeOn = false;
  blur_delay_.Stop();
  host_.GlyphsChanged();
}

// Starts the wait anew, so a quick run of calls leads to one blur after the last of them.
void TMaskPanel::RestartMaskBlurDelay() {
  blur_delay_.Stop();
  blur_delay_.Start();
}

// --- undo and redo --------------------------------------------------------------------------

void TMaskPanel::AssignSnapshot(const Bitmap& snapshot) {
  if (!ModeOn()) return;
  Bitmap& mask = painting_.ActiveMask();
  // A snapshot of the other view (a zoom toggle since) would not fit the active mask.
  if (snapshot.Empty() || snapshot.Width() != mask.Width() || snapshot.Height() != mask.Height()) return;
  mask = snapshot;
  painting_.StoreMasks(true);
}

void TMaskPanel::MaskUndo() { AssignSnapshot(Bitmap(painting_.MaskUndo())); }
void TMaskPanel::MaskRedo() { AssignSnapshot(Bitmap(painting_.MaskRedo())); }

// --- views ----------------------------------------------------------------------------------

void TMaskPanel::ShowMaskOverlay() {
  // `access` stays in scope while the engine's result is read; when the engines cannot be taken
  // the overlay is left as it was.
  const std::optional<TEngineAccess> access = painting_.TakeEngines("Mask view");
  if (access) host_.ShowOverlay(MaskOverlayPicture(ActiveEngine().Result(), painting_.ActiveMask()));
}

void TMaskPanel::ShowWithoutMask() {
  const std::optional<TEngineAccess> access = painting_.TakeEngines("Mask view");
  if (access) host_.ShowOverlay(ActiveEngine().Result());
}

void TMaskPanel::HideMaskOverlay() { host_.HideOverlay(); }

void TMaskPanel::ToggleWhiteMask() {
  painting_.ShowingMaskOn = !painting_.ShowingMaskOn;
  host_.GlyphsChanged();
  painting_.ShowBrushPreview(NoRect());
}

void TMaskPanel::WithoutMaskEnded() {
  // Remembered before the flag is cleared, so that the preview is redrawn only if the white was
  // showing.
  const bool wasOn = painting_.ShowingMaskOn;
  painting_.ShowingMaskOn = false;
  host_.GlyphsChanged();
  HideMaskOverlay();
  // The picture under the view shows the effect again, not the white.
  if (wasOn) painting_.ShowBrushPreview(NoRect());
}

void TMaskPanel::SelectTone(TToneRange range) {
  painting_.Controls().Tone = range;
  host_.ControlsChanged();
}

void TMaskPanel::SelectColour(TColourRange range) {
  painting_.Controls().Colour = range;
  host_.ControlsChanged();
}

// --- keys -----------------------------------------------------------------------------------

void TMaskPanel::FlipSwitchOnSecondPress(bool edgeSensitive) {
  if (!ModeOn() || ctrl_down_) return;
  ctrl_down_ = true;
  if (!toggle_delay_.Enabled()) {
    toggle_delay_.Start();
    return;
  }
  TBrushControls& c = painting_.Controls();
  // A reference into the controls, so the flip takes effect there before it is stored and the host
  // is told.
  bool& on = edgeSensitive ? c.EdgeSensitive : c.LowerFlow;
  on = !on;
  host_.StoreSwitch(edgeSensitive ? std::string_view("EdgeSensitiveBrush") : std::string_view("LowerBrushFlow"), on);
  host_.ControlsChanged();
}

void TMaskPanel::KeyDown(TKey key) {
  // The range letters are looked up before the mode is asked, so they also work outside brush
  // mode.
  for (const TToneKey& row : kToneKeys)
    if (row.key == key) SelectTone(row.range);
  for (const TColourKey& row : kColourKeys)
    if (row.key == key) SelectColour(row.range);
  if (!ModeOn()) return;
  switch (key) {
    case TKey::M:
      // With the white display already on, pressing M does nothing; its release turns the display
      // off.
      if (painting_.ShowingMaskOn) break;
      // A repeat within the window turns the white display on while M is held.
      if (show_delay_.Enabled()) {
        ToggleWhiteMask();
      } else {
        ShowMaskOverlay();
        show_delay_.Start();
      }
      break;
    case TKey::O: ShowWithoutMask(); break;
    case TKey::Shift:
      // A held Shift repeats KeyDown, and the test keeps the repeats from switching the blur off
      // again.
      if (!painting_.MaskBlurModeOn) ToggleMaskBlur();
      break;
    case TKey::Control: FlipSwitchOnSecondPress(true); break;
    case TKey::Alt: FlipSwitchOnSecondPress(false); break;
    default: break;
  }
}

void TMaskPanel::KeyUp(TKey key) {
  if (!ModeOn()) return;
  switch (key) {
    case TKey::M:
      ToggleWhiteMask();
      HideMaskOverlay();
      break;
    case TKey::O: WithoutMaskEnded(); break;
    case TKey::Shift:
      if (painting_.MaskBlurModeOn) ToggleMaskBlur();
      break;
    default: break;
  }
}

// Must follow the release of Control or Alt: KeyUp does not clear `ctrl_down_`, and while it is
// set FlipSwitchOnSecondPress ignores both keys.
void TMaskPanel::ModifierUp() {
  ctrl_down_ = false;
  painting_.BrushStrengthChanging = false;
}

}  // namespace quintaro
