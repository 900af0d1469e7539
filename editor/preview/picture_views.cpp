/*
 * Answers the keys, the show-original button and the mouse over the histogram by asking the
 * engines for another picture and handing it to the display. Each handler passes ViewsAllowed, or
 * the stricter KeysAllowed, before touching the display. The Q view is also recorded in
 * state_.ShowBurnedMode, and shown_zone_ names the zone picture on display, so Show clears it.
 */
#include "editor/preview/picture_views.h"

#include <array>

namespace quintaro {

namespace {

struct TZoneEngineView {
  TZoneView zone;
  TEngineView view;
};
constexpr std::array<TZoneEngineView, 6> kZoneViews{{
    {TZoneView::Black, TEngineView::BlackMarked},
    {TZoneView::DeepShadows, TEngineView::DeepShadowsMarked},
    {TZoneView::Shadows, TEngineView::ShadowsMarked},
    {TZoneView::Lights, TEngineView::LightsMarked},
    {TZoneView::HighLights, TEngineView::HighLightsMarked},
    {TZoneView::White, TEngineView::WhiteMarked},
}};

TEngineView EngineViewOf(TZoneView zone) {
  for (const TZoneEngineView& row : kZoneViews)
    if (row.zone == zone) return row.view;
  return TEngineView::WithEffects;
}

// A hook left unset answers false, so it does not block a view.
template <typename Hook>
bool Ask(const Hook& hook) {
  return hook && hook();
}

}  // namespace

TPictureViews::TPictureViews(TEditorState& state, TViewEngines& engines, TViewDisplay& display, TViewHooks hooks,
                             TUiTimer& burnedOutsDelay)
    : state_(state), engines_(engines), display_(display), hooks_(std::move(hooks)), burned_outs_delay_(burnedOutsDelay) {
  burned_outs_delay_.SetInterval(kShowBurnedOutsDelay);
  // The timer repeats, so its handler stops it at the first call; Enabled() then means the delay
  // since Q went down has not run out.
  burned_outs_delay_.SetOnTimer([this] { burned_outs_delay_.Stop(); });
}

// The handler captures this and the timer is only held by reference, so the handler must go before
// the object does.
TPictureViews::~TPictureViews() { burned_outs_delay_.SetOnTimer({}); }

void TPictureViews::Show(TEngineView view) {
  const bool detail = state_.PhotoZoomedIn;
  const Bitmap& picture = engines_.Picture(detail, view);
  if (picture.Empty()) return;
  if (detail)
    display_.SetPartPicture(picture);
  else
    display_.SetPhotoPicture(picture);
  shown_zone_.reset();
}

void TPictureViews::ShowOriginalImage() {
  if (ViewsAllowed()) Show(TEngineView::BeforeEffects);
}

void TPictureViews::ShowImageWithEffects() {
  if (ViewsAllowed()) Show(TEngineView::WithEffects);
}

bool TPictureViews::ViewsAllowed() const { return !state_.ThreadRunning && !Ask(hooks_.CropFrameShown); }

bool TPictureViews::KeysAllowed() const { return ViewsAllowed() && !Ask(hooks_.MasksPanelVisible); }

void TPictureViews::OKeyDown() {
  if (KeysAllowed()) Show(TEngineView::BeforeEffects);
}

void TPictureViews::GKeyDown() {
  if (KeysAllowed() && !Ask(hooks_.MouseOverCurves)) Show(TEngineView::InBlackAndWhite);
}

void TPictureViews::QKeyDown() {
  // A press while the view is on, key repeat included, does not restart the delay. Q released at
  // 200 ms leaves the view on; the next press changes nothing and its release, past 500 ms, ends
  // the view in QKeyUp.
  if (!KeysAllowed() || state_.ShowBurnedMode) return;
  state_.ShowBurnedMode = true;
  Show(TEngineView::BlackAndWhitePixelsMarked);
  burned_outs_delay_.Stop();
  burned_outs_delay_.Start();
  if (hooks_.DrawHistogram) hooks_.DrawHistogram();
}

void TPictureViews::QKeyUp() {
  // A tap shorter than the delay leaves the view on.
  if (!KeysAllowed() || burned_outs_delay_.Enabled() || !state_.ShowBurnedMode) return;
  state_.ShowBurnedMode = false;
  Show(TEngineView::WithEffects);
  if (hooks_.DrawHistogram) hooks_.DrawHistogram();
}

void TPictureViews::OOrGKeyUp() {
  if (!KeysAllowed()) return;
  state_.ShowBurnedMode = false;
  Show(TEngineView::WithEffects);
}

void TPictureViews::HistogramMouseMove(int x) {
  if (Ask(hooks_.MouseAdjustRunning) || !ViewsAllowed()) return;
  const TZoneView zone = ZoneViewAt(x);
  if (shown_zone_ == zone) return;  // the marked copy is made once per zone
  // The screen engine is read even in 1:1 zoom, because zones are marked on the photo picture.
  const Bitmap& picture = engines_.Picture(false, EngineViewOf(zone));
  if (picture.Empty()) return;
  display_.SetPhotoPicture(picture);
  shown_zone_ = zone;
}

void TPictureViews::HistogramMouseLeave() {
  // Cleared before the gate, so after a leave during a run the next move over the same zone marks
  // it again.
  shown_zone_.reset();
  if (!ViewsAllowed()) return;
  const Bitmap& result = engines_.Picture(false, TEngineView::WithEffects);
  if (!result.Empty()) display_.SetPhotoPicture(result);
}

}  // namespace quintaro
