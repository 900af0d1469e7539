/*
 * Decides what an application has to redo, by comparing the new record with the last one and
 * looking at the brush state. The Changed tests choose between the stages and the fast paths and
 * pick the first stage to run. The HaveWork tests ask of one record whether a group would alter
 * the picture, and the FastPathExact tests build on them to tell whether a group may be applied
 * last. Nothing here keeps state, so the answers hold only for the brush and helper states passed
 * in.
 */
#include "engine/pipeline/change_tests.h"

#include <cstring>

namespace quintaro {

namespace {

// Compares bytes, not values: 0.0 and -0.0 in a double count as a change, which costs a needless
// run but never misses one.
bool Differs(const TLomoProcessorParamsV2& n, const TLomoProcessorParamsV2& p,
             const RecordField& field) {
  return std::memcmp(RecordBytes(n).data() + field.offset, RecordBytes(p).data() + field.offset,
                     field.Size()) != 0;
}

const BrushTestState& StateOf(const BrushTestStates& brushes, Brush brush) {
  return brushes[static_cast<int>(brush)];
}

// A painted mask was replaced, shown or hidden, or its strength changed; or a mask whose
// effect the caches hold was cleared.
bool BrushDiffers(const TLomoProcessorParamsV2& n, const TLomoProcessorParamsV2& p,
                  const BrushTestStates& brushes, Brush brush) {
  // Without a painted mask the strength does not matter: moving it from 0 to 50 is no change. Only
  // a mask that was there when the caches were made still counts, because its effect has to be
  // taken out.
  const BrushTestState& s = StateOf(brushes, brush);
  if (!s.assigned) return s.priorAssigned;
  return s.changed || BrushStrength(n, brush) != BrushStrength(p, brush);
}

// Fields both brush tests compare (the luminance noise reduction and the light balance).
bool SharedBrushFieldsDiffer(const TLomoProcessorParamsV2& n, const TLomoProcessorParamsV2& p) {
  return n.LuminanceNoiseReduction != p.LuminanceNoiseReduction ||
         n.ApplyLuminanceNoiseReduction != p.ApplyLuminanceNoiseReduction ||
         n.LeftCrop != p.LeftCrop || n.ApplyLightBalance != p.ApplyLightBalance;
}

bool CurvesAreStraight(const TLomoProcessorParamsV2& r) {
  return !CurveIsShaped(r.TonalCurvePoints) && !CurveIsShaped(r.RedCurvePoints) &&
         !CurveIsShaped(r.GreenCurvePoints) && !CurveIsShaped(r.BlueCurvePoints);
}

}  // namespace

bool GroupFieldsDiffer(const TLomoProcessorParamsV2& n, const TLomoProcessorParamsV2& p,
                       RecordGroup group) {
  // A field may carry several group bits, so one edit can make more than one group differ.
  for (const RecordField& field : kRecordFields)
    if ((field.groups & group) != 0 && Differs(n, p, field)) return true;
  return false;
}

bool KeepsColour(const TLomoProcessorParamsV2& r) {
  return r.DesaturationType == dtNone && r.Saturation != -100;
}

bool SharpAndCleanChanged(const TLomoProcessorParamsV2& n, const TLomoProcessorParamsV2& p,
                          SharpAndCleanHelpers helpers) {
  if (GroupFieldsDiffer(n, p, kGroupSharpAndClean)) return true;
  // The chroma cleaning runs only on pictures that keep their colours.
  const bool chromaWork =
      IsTrue(n.ApplyChromaNoiseReduction) || IsTrue(n.ApplyChromaticAberrationRemoval);
  // The group's own fields may be equal here. Saturation going from -100 to -50 makes the picture
  // keep its colours again, so chroma cleaning that was left out before is now due.
  if (chromaWork && KeepsColour(n) != KeepsColour(p)) return true;
  // A helper that the group would use and that is not built yet. Helpers the group never
  // builds (switch off, grey picture) do not count, or nothing would ever stop running.
  const bool keeps = KeepsColour(n);
  if (n.ChromaticAberrationRemoval > 0 && IsTrue(n.ApplyChromaticAberrationRemoval) && keeps &&
      !helpers.chromaticAberrationReady)
    return true;
  return n.ChromaNoiseReduction > 0 && IsTrue(n.ApplyChromaNoiseReduction) && keeps &&
         !helpers.chromaNoiseReady;
}

// A true result sends the application through the stages, while part B alone may take the brushes
// fast path. As the shared fields are in both parts, a change of light balance or luminance noise
// reduction goes through the stages.
bool BrushesPartAChanged(const TLomoProcessorParamsV2& n, const TLomoProcessorParamsV2& p,
                         const BrushTestStates& brushes) {
  if (SharedBrushFieldsDiffer(n, p)) return true;
  if (BrushDiffers(n, p, brushes, Brush::Soften)) return true;
  // The noise setting acts through the soften mask, so it counts only while that mask is painted.
  if (StateOf(brushes, Brush::Soften).assigned && n.SoftenBrushNoise != p.SoftenBrushNoise)
    return true;
  if (BrushDiffers(n, p, brushes, Brush::Saturation)) return true;
  // Red-eye removal has no strength to compare, so showing or hiding it is tested by itself.
  const BrushTestState& redEyes = StateOf(brushes, Brush::RedEyesRemoval);
  return BrushDiffers(n, p, brushes, Brush::RedEyesRemoval) ||
         (redEyes.assigned && redEyes.shown != redEyes.priorShown);
}

bool BrushesPartBChanged(const TLomoProcessorParamsV2& n, const TLomoProcessorParamsV2& p,
                         const BrushTestStates& brushes) {
  return SharedBrushFieldsDiffer(n, p) || BrushDiffers(n, p, brushes, Brush::Sharpen) ||
         BrushDiffers(n, p, brushes, Brush::Lighten) ||
         BrushDiffers(n, p, brushes, Brush::Darken);
}

bool ColoursChanged(const TLomoProcessorParamsV2& n, const TLomoProcessorParamsV2& p) {
  return GroupFieldsDiffer(n, p, kGroupColours);
}

bool TonesChanged(const TLomoProcessorParamsV2& n, const TLomoProcessorParamsV2& p) {
  return GroupFieldsDiffer(n, p, kGroupTones);
}

// Kept apart from the tones although both are redone in the Basics stage: a change here forces the
// stages, whereas a change of tones alone may use the fast path.
bool BasicColoursChanged(const TLomoProcessorParamsV2& n, const TLomoProcessorParamsV2& p) {
  return GroupFieldsDiffer(n, p, kGroupBasicColours);
}

bool GeneralEffectsChanged(const TLomoProcessorParamsV2& n, const TLomoProcessorParamsV2& p) {
  return GroupFieldsDiffer(n, p, kGroupGeneralEffects);
}

// A third point in use bends the curve even when both ends are at their start places. The start
// points (0, 0), (199, 199), (-1, -1) count as straight, and moving the first to (0, 10) makes the
// curve shaped.
bool CurveIsShaped(const T8PointsArray& curve) {
  return curve[0] != TPoint{0, 0} || curve[1] != TPoint{199, 199} || curve[2].X != -1;
}

bool ColoursHaveWork(const TLomoProcessorParamsV2& r) {
  const TColorsParams& rgb = r.RGBIntensityParams;
  return r.RedContrast != 0 || r.GreenContrast != 0 || r.BlueContrast != 0 ||
         r.PopupSurroundingSaturation != 0 || rgb.Red != 0 || rgb.Green != 0 || rgb.Blue != 0 ||
         r.LightsSaturation != 0 || r.ShadowsSaturation != 0 || r.CrossProcessStrength != 0 ||
         r.Temperature != 0 || r.Tint != 0 || r.PopupColors != 0 ||
         IsTrue(r.ApplyRemoveRedChanel) || IsTrue(r.ApplyRemoveGreenChanel) ||
         IsTrue(r.ApplyRemoveBlueChanel) || IsTrue(r.ApplyTekniKolor) ||
         r.DesaturationType != dtNone;
}

// Every term of BasicColoursHaveWork is repeated here. TonesFastPathExact relies on that: work
// here and none there means that a tone setting or a curve has work. A new basic colour belongs in
// both.
bool BasicsHaveWork(const TLomoProcessorParamsV2& r) {
  return r.Lights != 0 || r.Shadows != 0 || r.Contrast != 0 || r.Brightness != 0 ||
         r.Vibrance != 0 || r.Saturation != 0 || r.DeepSkyRange != 0 ||
         IsTrue(r.ApplyInfraRed) || IsTrue(r.ApplyRoseNGreen) || !CurvesAreStraight(r);
}

// Goes by the amounts and not by the Apply switches, so an amount other than 0 whose switch is off
// still makes the group not empty.
bool SharpAndCleanEmpty(const TLomoProcessorParamsV2& r) {
  return r.Sharpness == 0 && r.SmartContrast == 0 && r.RightCrop == 0 && r.Blur == 0 &&
         r.Glow == 0 && r.Noise == 0 && r.ChromaticAberrationRemoval == 0 &&
         r.LuminanceNoiseReduction == 0 && r.ChromaNoiseReduction == 0;
}

bool BasicColoursHaveWork(const TLomoProcessorParamsV2& r) {
  return r.Vibrance != 0 || r.Saturation != 0 || r.DeepSkyRange != 0 || IsTrue(r.ApplyRoseNGreen) ||
         IsTrue(r.ApplyInfraRed);
}

bool ColourLooksHaveWork(const TLomoProcessorParamsV2& r) {
  return IsTrue(r.ApplyCrossProcess) || IsTrue(r.ApplyPolaroid) || IsTrue(r.ApplyBadPrint);
}

bool GeneralEffectsHaveWork(const TLomoProcessorParamsV2& r) {
  // From the table, so an effect added to the group counts: any switch of the group, and a
  // flash by its alpha.
  const std::uint8_t* bytes = RecordBytes(r).data();
  for (const RecordField& field : kRecordFields) {
    if ((field.groups & kGroupGeneralEffects) == 0) continue;
    // Only switches and flashes decide. An amount left in the record while its switch is off is no
    // work.
    if (field.type == FieldType::Boolean && bytes[field.offset] != 0) return true;
    if (field.type == FieldType::Flash) {
      TFlashParams flash;
      std::memcpy(&flash, bytes + field.offset, sizeof flash);
      if (flash.alpha > 0) return true;
    }
  }
  return false;
}

namespace {

// The brush changes the picture when the stages reach it.
bool BrushInEffect(const TLomoProcessorParamsV2& r, const BrushTestStates& brushes, Brush brush) {
  const BrushTestState& s = StateOf(brushes, brush);
  // A hidden mask or a strength of 0 leaves the picture alone. Red-eye removal is excepted from
  // the strength test because BrushStrength gives 0 for it, which would rule it out for good.
  return s.assigned && s.shown && (brush == Brush::RedEyesRemoval || BrushStrength(r, brush) != 0);
}

// What the stages apply after the brushes has work.
bool AfterBrushesHaveWork(const TLomoProcessorParamsV2& r) {
  return ColoursHaveWork(r) || ColourLooksHaveWork(r) || BasicsHaveWork(r) || GeneralEffectsHaveWork(r);
}

}  // namespace

bool TonesFastPathExact(const TLomoProcessorParamsV2& n) {
  // Tones that ask for nothing are skipped by the stages; the fast path would map them.
  return BasicsHaveWork(n) && !BasicColoursHaveWork(n) && !GeneralEffectsHaveWork(n);
}

bool SharpAndCleanFastPathExact(const TLomoProcessorParamsV2& n, const BrushTestStates& brushes) {
  // Light balance and the brushes come after this group in RunStages, so each of them in effect
  // rules the fast path out, as do the later stages.
  if (IsTrue(n.ApplyLightBalance) || AfterBrushesHaveWork(n)) return false;
  for (int b = 0; b < kBrushCount; ++b)
    if (BrushInEffect(n, brushes, static_cast<Brush>(b))) return false;
  return true;
}

bool BrushesFastPathExact(const TLomoProcessorParamsV2& n, const BrushTestStates& brushes) {
  // Soften and light balance need no test, since RunStages applies them before sharpen, lighten
  // and darken. Saturation and red-eye removal come after those three and would be applied in the
  // wrong order.
  return !AfterBrushesHaveWork(n) && !BrushInEffect(n, brushes, Brush::Saturation) &&
         !BrushInEffect(n, brushes, Brush::RedEyesRemoval);
}

int BrushStrength(const TLomoProcessorParamsV2& r, Brush brush) {
  switch (brush) {
    case Brush::Lighten: return r.LightenBrush;
    case Brush::Darken: return r.DarkenBrush;
    case Brush::Soften: return r.SoftenBrush;
    case Brush::Sharpen: return r.SharpenBrush;
    case Brush::Saturation: return r.SaturationBrush;
    case Brush::RedEyesRemoval: return 0;
  }
  // Reached only by a value that is none of the named brushes; it counts as having no strength.
  return 0;
}

}  // namespace quintaro
