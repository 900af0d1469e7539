/*
 * Runs a brush mode on two masks, one of the screen result's size and one of the detail result's,
 * with PhotoZoomedIn choosing the active one. Enter fills the masks, prepares the layer and reads
 * the source planes; ComposePreview then merges layer, result and mask into shown_, and Repaint
 * passes that to the host at a limited rate. Leave folds the detail mask into the screen mask,
 * saves it and gives the masks back to the engines. The order inside Enter and Leave matters,
 * because several steps change the result or the mode that later steps read.
 */
#include "editor/brushes/brush_painting.h"

#include <algorithm>
#include <utility>

#include "engine/brushes/brush_effects.h"
#include "engine/film/grain.h"
#include "engine/film/random_generator.h"
#include "engine/filters/threaded_filters.h"
#include "engine/layer_merge.h"
#include "platform/bitmap_ops.h"
#include "platform/imageops/adjust.h"
#include "platform/imageops/red_eye.h"
#include "platform/numeric.h"
#include "platform/resample.h"
#include "services/sidecars/sidecar_names.h"

namespace quintaro {

namespace {

// Sets a flag for the lifetime of the scope; clears it on every path.
class TFlagScope {
 public:
  TFlagScope(bool& flag, bool value) : flag_(flag), old_(flag) { flag_ = value; }
  // Puts back the value found on entry rather than false, so RefreshOutputImage returns to what it
  // was after Enter's hidden run.
  ~TFlagScope() { flag_ = old_; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& flag_;
  bool old_;
};

// Lighten and darken are left out because PrepareLayer takes their effect out with
// RemoveBrushEffect.
bool HidesEffectOnEntry(Brush mode) { return mode != Brush::Lighten && mode != Brush::Darken; }
bool RunsOnEntry(Brush mode) {
  return mode == Brush::Soften || mode == Brush::Saturation || mode == Brush::RedEyesRemoval;
}
bool IsMultiplierBrush(Brush mode) {
  return mode == Brush::Lighten || mode == Brush::Darken || mode == Brush::Sharpen;
}

// An 8-bit copy of `mask` of width x height.
Bitmap MaskOfSize(const Bitmap& mask, int width, int height) {
  Bitmap grey = mask.IsGray() ? mask : ToGray(mask);
  if (grey.Width() == width && grey.Height() == height) return grey;
  return Resample(grey, width, height, ResampleFilter::FastLinear);
}

}  // namespace

TBrushPainting::TBrushPainting(TEditorState& state, TBrushEngine& screen, TBrushEngine& detail, Clock& clock,
                               TUiTimer& repaintTimer, TBrushPaintingHost& host)
    : state_(state),
      screen_(screen),
      detail_(detail),
      clock_(clock),
      repaint_timer_(repaintTimer),
      host_(host),
      tones_(MakeToneTable(TToneRange::FullRange)) {
  repaint_timer_.SetInterval(kBrushRepaintInterval);
  repaint_timer_.SetOnTimer([this] {
    // Stopping here makes the timer fire once per Start. A forced repaint clears the pending flag
    // without stopping the timer, so it may fire with nothing left to show.
    repaint_timer_.Stop();
    if (repaint_pending_) Repaint(true);
  });
}

std::array<bool, kBrushCount> TBrushPainting::BrushModesOn() const {
  std::array<bool, kBrushCount> on{};
  if (mode_) on[static_cast<std::size_t>(*mode_)] = true;
  return on;
}

// The reference follows the view: after PhotoZoomedIn changes, a new call gives the other mask.
Bitmap& TBrushPainting::ActiveMask() { return state_.PhotoZoomedIn ? zoomed_in_mask_ : zoomed_out_mask_; }

// --- mode commands ------------------------------------------------------------------------

void TBrushPainting::ToggleBrushMode(Brush mode) {
  if (command_running_ || !state_.PictureLoaded()) return;
  TFlagScope running(command_running_, true);
  // The engines are the preview run's until it ends: nothing is read or assigned before.
  const std::optional<TEngineAccess> access = TakeEngines("Brush mode");
  if (!access) return;
  if (screen_.Result().Empty()) return;
  host_.Busy(true);
  // Held until the hourglass is off again, then rethrown to the caller.
  std::exception_ptr failure;
  try {
    MaskBlurModeOn = false;
    host_.EndMaskBlurMode();
    if (mode_ && *mode_ != mode) Leave(*mode_);
    // Leave resets mode_, so with soften on, a call for sharpen leaves soften, fails this test and
    // enters sharpen. A call for soften passes it and just leaves.
    if (mode_ == mode)
      Leave(mode);
    else
      Enter(mode);
  } catch (...) {
    failure = std::current_exception();
  }
  host_.Busy(false);
  if (failure) std::rethrow_exception(failure);
}

void TBrushPainting::EndBrushMode() {
  if (command_running_ || !mode_) return;
  ToggleBrushMode(*mode_);
}

void TBrushPainting::Enter(Brush mode) {
  mode_ = mode;
  left_down_ = right_down_ = false;
  host_.ModeChanged(mode, true);
  if (mode == Brush::RedEyesRemoval) {
    controls_.MaskValue = controls_.Strength = 255;
    controls_.SlidersEnabled = false;
  } else {
    const int strength = host_.BrushStrength(mode);
    // A stored strength of 0 starts at 255, while 40 stays 40 and 300 becomes 255. Leave writes
    // the mask value back, so an untouched 0 ends as 255 in the record.
    controls_.MaskValue = strength == 0 ? 255 : std::clamp(strength, 0, 255);
  }
  host_.ModeControlsChanged();

  TBrushEngine& engine = ActiveEngine();
  if (HidesEffectOnEntry(mode)) engine.ShowBrush(mode, false);
  if (RunsOnEntry(mode)) {
    TFlagScope hidden(state_.RefreshOutputImage, false);
    host_.RunEffectsInline();
  }
  // Read after the inline run, which may replace the result. The screen mask is made in the 1:1
  // view too, since FoldDetailMask needs it as its target.
  const Bitmap& screenResult = screen_.Result();
  const Bitmap& screenMask = screen_.BrushMask(mode);
  zoomed_out_mask_ = screenMask.Empty() ? Bitmap(screenResult.Width(), screenResult.Height(), PixelFormat::Gray8)
                                        : MaskOfSize(screenMask, screenResult.Width(), screenResult.Height());
  // The detail result has to match the navigator's new place before its size and mask are read
  // below.
  if (host_.MinitureAreaMoved()) host_.RunEffectsInline();
  if (state_.PhotoZoomedIn) {
    const Bitmap& detailResult = detail_.Result();
    const Bitmap& engineMask = detail_.BrushMask(mode);
    zoomed_in_mask_ = engineMask.Empty() ? Bitmap(detailResult.Width(), detailResult.Height(), PixelFormat::Gray8)
                                         : MaskOfSize(engineMask, detailResult.Width(), detailResult.Height());
  }
  // Must precede the reading of the result below: for lighten, darken and sharpen it takes the
  // brush's effect out of that result.
  PrepareLayer(mode);
  saturation_background_ready_ = false;
  last_saturation_alpha_ = -1;

  // Hue and brightness of the source, once for the whole mode.
  const Bitmap& result = engine.Result();
  const Bitmap& source = engine.Source();
  // The planes must have the mask's size, because a dab reads both at the same pixel.
  source_ = source.Width() == result.Width() && source.Height() == result.Height()
                ? TBrushSource(source)
                : TBrushSource(Resample(source, result.Width(), result.Height(), ResampleFilter::FastLinear));
  // ComposePreview returns early when sizes differ; the plain result is then what the forced
  // repaint shows.
  shown_ = result;
  ComposePreview(NoRect());
  Repaint(true);
  // Both snapshots belong to this view: an undo never brings a mask of another view.
  TakeMaskRedoSnapshot();
  mask_undo_ = mask_redo_;
}

void TBrushPainting::Leave(Brush mode) {
  // The mask file first: a later read of the masks (reload, crop, reopen) finds the strokes.
  std::exception_ptr failure;
  // Folding comes first because the file is written from the screen mask, and both come before
  // mode_ is reset because WriteMaskFile needs it. A failure is kept until the end, so the engines
  // still get the masks and the effect is shown again.
  try {
    FoldDetailMask();
    WriteMaskFile();
  } catch (...) {
    failure = std::current_exception();
  }
  mode_.reset();
  left_down_ = right_down_ = false;
  repaint_pending_ = false;
  repaint_timer_.Stop();
  host_.ModeChanged(mode, false);
  if (mode == Brush::RedEyesRemoval) {
    controls_.SlidersEnabled = true;
    host_.ModeControlsChanged();
  } else {
    host_.SetBrushStrength(mode, controls_.MaskValue);
  }
  // The screen engine takes its mask first, so that BrushAssigned below already answers for the
  // whole mask.
  if (!zoomed_out_mask_.Empty()) screen_.AssignBrush(mode, zoomed_out_mask_);
  if (state_.PhotoZoomedIn && !zoomed_in_mask_.Empty())
    detail_.AssignBrushPart(mode, zoomed_in_mask_, screen_.BrushAssigned(mode));
  ActiveEngine().ShowBrush(mode, true);
  host_.RunEffectsInline();
  layer_ = Bitmap();
  saturation_background_ = Bitmap();
  if (failure) std::rethrow_exception(failure);
}

void TBrushPainting::PrepareLayer(Brush mode) {
  TBrushEngine& engine = ActiveEngine();
  const bool zoomedIn = state_.PhotoZoomedIn;
  switch (mode) {
    case Brush::Soften: {
      layer_ = engine.Result();
      const TViewSize full = engine.FullSize();
      ThreadedBlur(layer_, SoftenBlurRadius(engine.Source().Height(), full.Height, zoomedIn), blur_scratch_);
      const int noise = state_.LomoProcessorParams.SoftenBrushNoise;
      const int grain = SoftenGrainAmount(noise, layer_.Width(), full.Width, zoomedIn);
      // A noise above 0 can still scale to a grain amount of 0, so both are tested.
      if (noise != 0 && grain != 0) {
        LomoRandom random(engine.GrainSeed());
        AddGrain(layer_, grain, random);
      }
      break;
    }
    case Brush::RedEyesRemoval:
      layer_ = engine.Result();
      RemoveRedEyes(layer_);
      break;
    // Saturation needs no layer: ComposePreview lays the result itself over a less saturated copy.
    case Brush::Saturation: layer_ = Bitmap(); break;
    default:
      if (IsMultiplierBrush(mode)) {
        engine.RemoveBrushEffect(mode);
        layer_ = engine.MultiplierLayer(mode);
      }
      break;
  }
}

// --- masks --------------------------------------------------------------------------------

void TBrushPainting::TakeMaskRedoSnapshot() { mask_redo_ = ActiveMask(); }

void TBrushPainting::FoldDetailMask() {
  if (!state_.PhotoZoomedIn || zoomed_in_mask_.Empty() || zoomed_out_mask_.Empty()) return;
  const TViewRect r = host_.VisiblePartRectInResult();
  if (r.Empty()) return;
  // Nearest brings in no values that the detail mask lacks, so stroke edges gain no new greys.
  const Bitmap part = Resample(zoomed_in_mask_, r.Width(), r.Height(), ResampleFilter::Nearest);
  // Clipped to the screen mask by the copy.
  CopyRect(part, FullRect(part), zoomed_out_mask_, r.Left, r.Top);
}

void TBrushPainting::WriteMaskFile() {
  if (!mode_ || zoomed_out_mask_.Empty()) return;
  const std::filesystem::path file = screen_.BrushFileName(*mode_);
  if (file.empty()) return;
  MakeSidecarFolder(state_.sFileName);
  SaveBrushMaskFile(zoomed_out_mask_, file);
}

std::optional<TEngineAccess> TBrushPainting::TakeEngines(const char* step) {
  return LogIfRefused(host_.TakeEngines(), step);
}

void TBrushPainting::StoreMasks(bool saveFiles) {
  if (!mode_) return;
  // The engines' result and the view are the preview run's while it computes.
  const std::optional<TEngineAccess> access = TakeEngines("Brush masks");
  if (!access) return;
  FoldDetailMask();
  if (saveFiles) WriteMaskFile();
  // The flag is set while ComposePreview is on the stack, including its call to the host's
  // ShowPicture. A store made from there must not start a second merge inside the first.
  if (!drawing_running_) {
    ComposePreview(NoRect());
    Repaint(true);
  }
  // The order shifts the history: with A in redo and B as the active mask, undo becomes A and redo
  // B. Swapped, both would hold B.
  mask_undo_ = mask_redo_;
  mask_redo_ = ActiveMask();
}

void TBrushPainting::HandMasksToDetailEngine() {
  const TViewRect r = host_.VisiblePartRectInResult();
  if (r.Empty()) return;
  const TLomoProcessorParamsV2& record = state_.LomoProcessorParams;
  const std::array<std::pair<Brush, bool>, kBrushCount> brushes{{
      {Brush::Lighten, record.LightenBrush != 0},
      {Brush::Darken, record.DarkenBrush != 0},
      {Brush::Soften, record.SoftenBrush != 0},
      {Brush::Sharpen, record.SharpenBrush != 0},
      {Brush::Saturation, record.SaturationBrush != 0},
      {Brush::RedEyesRemoval, screen_.BrushAssigned(Brush::RedEyesRemoval)},
  }};
  for (const auto& [brush, wanted] : brushes) {
    if (!wanted) continue;
    const Bitmap& mask = screen_.BrushMask(brush);
    if (mask.Empty()) continue;
    const Rect cut = ClipRect(InclusiveRect(r), mask.Width(), mask.Height());
    if (cut.Empty()) continue;
    detail_.AssignBrushPart(brush, Crop(mask, cut), screen_.BrushAssigned(brush));
  }
}

void TBrushPainting::ClearMaskInRange() {
  if (!mode_) return;
  // The table is rebuilt only when the tone range differs from the one it was made for.
  if (tones_range_ != controls_.Tone) {
    tones_ = MakeToneTable(controls_.Tone);
    tones_range_ = controls_.Tone;
  }
  // The qualifier is needed because the member of the same name hides the free function. Only the
  // mask changes here; the shown picture follows at the next compose.
  quintaro::ClearMaskInRange(ActiveMask(), source_, tones_, controls_.Colour);
}

// --- the live preview ---------------------------------------------------------------------

const Bitmap& TBrushPainting::SaturationBackground(int alpha) {
  if (!saturation_background_ready_ || alpha != last_saturation_alpha_) {
    saturation_background_ = ActiveEngine().Result();
    // The copy loses saturation in step with the mask value: 255 gives -100, and 128 gives 50.2,
    // rounded to -50. Dabs at an unchanged value reuse the copy.
    AdjustSaturation(saturation_background_, -RoundHalfEven(alpha / 255.0 * 100));
    last_saturation_alpha_ = alpha;
    saturation_background_ready_ = true;
  }
  return saturation_background_;
}

void TBrushPainting::ShowBrushPreview(Rect rect) {
  if (!mode_) return;
  const std::optional<TEngineAccess> access = TakeEngines("Brush preview");
  if (access) ComposePreview(rect);
}

void TBrushPainting::ComposePreview(Rect rect) {
  TFlagScope running(drawing_running_, true);
  const Bitmap* background = &ActiveEngine().Result();
  const Bitmap& mask = ActiveMask();
  if (background->Empty() || mask.Width() != background->Width() || mask.Height() != background->Height()) return;
  int alpha = std::clamp(controls_.MaskValue, 0, 255);
  const Bitmap* top = &layer_;
  if (*mode_ == Brush::RedEyesRemoval) alpha = 255;
  if (*mode_ == Brush::Saturation) {
    // The order matters: top has to take the result before background is pointed at the less
    // saturated copy.
    top = background;
    background = &SaturationBackground(alpha);
  }
  // White replaces the layer, so the mask itself shows as white over the background. The plane is
  // kept until the size changes.
  if (ShowingMaskOn) {
    if (white_.Width() != background->Width() || white_.Height() != background->Height()) {
      white_ = Bitmap(background->Width(), background->Height());
      Fill(white_, {255, 255, 255});
    }
    top = &white_;
  }
  if (top->Width() != background->Width() || top->Height() != background->Height()) return;
  // A merge limited to `rect` leaves the other pixels alone, so a picture of a new size starts as
  // the whole background.
  if (shown_.Width() != background->Width() || shown_.Height() != background->Height()) shown_ = *background;
  MergeLayers(*top, *background, mask, alpha, shown_, rect);
  Repaint(false);
}

void TBrushPainting::Repaint(bool force) {
  const Clock::time_point now = clock_.Now();
  // The interval must be exceeded: 50 ms after the last draw the call is still put off, at 51 ms
  // it draws.
  if (force || now - last_draw_ > kBrushRepaintInterval) {
    repaint_pending_ = false;
    last_draw_ = now;
    host_.ShowPicture(shown_);
    return;
  }
  // The last dabs of a stroke are shown when the throttle skipped them.
  repaint_pending_ = true;
  // A running timer is not restarted, so a steady flow of dabs cannot keep pushing the delayed
  // repaint back.
  if (!repaint_timer_.Enabled()) repaint_timer_.Start();
}

}  // namespace quintaro
