#pragma once
// The effect engine object: one per image pipeline (the editor's screen, detail and second
// monitor views, each export, each template preview). It holds the source at full size, a
// prepared copy at the result size, the working image the effects change, the stage caches of
// the pipeline, the brush masks and the helper images of the effect bodies.
//
// An engine has no lock: it is used by one thread at a time (its callers see to that), and
// engines on different threads share nothing.

#include <array>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/brush_mask_set.h"
#include "engine/colour/temperature_tint.h"
#include "engine/film/film_geometry.h"
#include "engine/film/flash_colours.h"
#include "engine/film/grain.h"
#include "engine/film/grain_picture.h"
#include "engine/film/overlay_pictures.h"
#include "engine/film/random_generator.h"
#include "engine/export_settings.h"
#include "engine/filters/scratch_set.h"
#include "engine/multiplier/multiplier_image.h"
#include "engine/params_record.h"
#include "engine/pipeline/change_tests.h"
#include "engine/pipeline/stage_store.h"
#include "engine/pipeline/stage_trace.h"
#include "engine/result_views.h"
#include "engine/sharpen/multiplier_chain.h"
#include "engine/stage_workers.h"
#include "engine/tones/basic_tones.h"
#include "engine/tones/curves.h"
#include "platform/bitmap.h"
#include "platform/buffer_pool.h"
#include "platform/histogram.h"
#include "platform/numeric.h"
#include "platform/percent_rect.h"

namespace quintaro {

class TLomoProcessor {
 public:
  TLomoProcessor();
  ~TLomoProcessor();
  TLomoProcessor(const TLomoProcessor&) = delete;
  TLomoProcessor& operator=(const TLomoProcessor&) = delete;

  // --- properties ---------------------------------------------------------------------------

  // False: band-threaded filters work in the engine's scratch set; True: in one of their own
  // (the headless renderer).
  bool UseOwnIEBitmapArray() const { return fUseOwnIEBitmapArray; }
  void SetUseOwnIEBitmapArray(bool value) { fUseOwnIEBitmapArray = value; }
  // Marks an engine that only renders into files (an export's, a publish's): SaveAs keeps
  // nothing for a preview afterwards. At full size the decoded picture itself is rendered
  // (no second copy), the prepared picture is let go before the file is written, and after
  // the save the engine holds no picture: the next preparation reads the file again.
  void SetSavesOnly(bool value) { SavesOnly = value; }
  // The caller gave the engine the source's pixels turned upright (SetBaseImageFull with a
  // turned picture): SaveAs then says Orientation 1 in the metadata it copies from the file.
  void SetSourceTurnedUpright(bool value) { SourceTurnedUpright = value; }
  // Marks the 1:1 detail engine: preparing from a file crops the source to the crop rectangle
  // and reads the masks for that crop; effect radii stay fixed; no frame.
  void SetPartImageVisible(bool partImageVisible) { FPartImageVisible = partImageVisible; }
  bool PartImageVisible() const { return FPartImageVisible; }

  // --- source and result size ---------------------------------------------------------------

  // Prepares the source from a file; the crop rectangle (pixels, both ends included) is used
  // by the detail engine, compared by every engine. The file is read only for a new name or a
  // forced reload; a new rectangle or divisor rebuilds from the full-size copy in memory.
  // Throws ImageError (naming the file) when the picture cannot be read or has no pixels; the
  // engine then keeps its previous source.
  void PrepairImage(const std::filesystem::path& fileName);
  void PrepairImage(const std::filesystem::path& fileName, Rect cropRect);
  // Prepares the source from a bitmap the caller keeps (no resampling, masks not read);
  // -1 for a full size means the bitmap's own. An equal picture is not prepared again.
  void PrepairImage(const Bitmap& bitmap, int fullHeight = -1, int fullWidth = -1);
  // After a preparation from a bitmap that is a part of a picture at full size: the part's
  // top-left pixel on the picture and the picture file's seed, so the part's grain is the
  // picture's own at that place.
  void PlacePart(TPoint origin, std::uint32_t seed);
  // The grain's seed: the placed part's picture file's, else the source file's.
  std::uint32_t GrainSeed() const;

  // Stores the source file name without reading anything.
  void SetBaseImageFileName(const std::filesystem::path& fileName);
  const std::filesystem::path& FileName() const { return sBaseImageFileName; }
  // Replaces the full-size source (the prepared image is rebuilt from it next time).
  void SetBaseImageFull(const Bitmap& full);
  // The editor's screen engine: a JPEG read by a preparation is first decoded reduced to the
  // result height, for a quick first preview, while its whole decode runs on a thread of its
  // own; the next preparation from the same file waits for that and rebuilds from it, as a
  // preparation that read the whole file would.
  void SetReducedFirstPreview(bool value) { ReducedFirstPreview = value; }
  // The source is a reduced decode whose whole picture is still to be taken.
  bool FullSizePending() const { return PendingFullSource.valid(); }
  void ReloadFullBitmapBeforeEffects();
  // The next preparation reads the file again and the next application runs every stage.
  void SetForceFullReload() { ForceFullReload = true; }

  // Result height in pixels, at least 1 (std::invalid_argument otherwise).
  void SetResultImageHeight(int newHeight);
  void SetResultImageHeightFull() { SetResultImageHeight(nFullImageHeight); }
  void SetResultImageNoSmallerThen(int dim1, int dim2);
  int GetResultImageHeight() const { return nResultImageHeight; }
  int GetResultImageWidth() const;
  TPoint GetStartImagesSizeWhenNoSmallerThen(int maxWidth, int maxHeight) const;
  // Divisor of the prepared image's size, at least 1 (std::invalid_argument otherwise).
  void SetImageSimplification(int simplification);
  int GetImageSimplification() const { return ImageSimplification; }
  TPoint GetImageFullSize() const { return {nFullImageWidth, nFullImageHeight}; }
  TPoint GetImageSizeAfterRotate() const {
    return {nImageWidthAfterRotation, nImageHeightAfterRotation};
  }
  TPoint GetImageSizeAfterGeneralCrop() const {
    return {nImageWidthAfterCrop, nImageHeightAfterCrop};
  }

  // 255 / (n + 1), n the highest grey level present in the prepared image (1 without pixels).
  double GetExposureMultiplier() const { return ExposureMultiplier; }

  // --- geometry kept with the edit (stored and compared only) -------------------------------

  void SetRotationAngle(double angle) {
    dblPriorRotateAngle = dblRotateAngle;
    dblRotateAngle = angle;
  }
  double GetRotationAngle() const { return dblRotateAngle; }
  void SetGeneralCrop(PercentRect crop) {
    rectPriorGeneralCrop = rectGeneralCrop;
    rectGeneralCrop = crop;
  }
  PercentRect GetGeneralCrop() const { return rectGeneralCrop; }
  void ClearGeneralCrop() { rectGeneralCrop = PercentRect{}; }
  bool GeneralCropChanged() const { return rectGeneralCrop != rectPriorGeneralCrop; }
  // True when all 1080 bytes equal the record of the last application.
  bool CompareWithPriorParams(const TLomoProcessorParamsV2& params) const {
    return params == PriorLomoProcessorParams;
  }
  bool CompareWithPriorCrop(Rect newCrop) const { return newCrop == PriorCropRect; }
  // The working image is the picture the last application made: false after a preparation
  // (which starts it over from the prepared image) until an application completes.
  bool WorkingImageIsApplied() const { return WorkingImageApplied; }

  void SetSecondLayerFileName(const std::filesystem::path& fileName) {
    sSecondLayerFileName = fileName;
  }

  // --- brush masks ------------------------------------------------------------------------

  // The six brushes' masks and flags (engine/brush_mask_set.h).
  TBrushMaskSet& Brushes() { return brushes_; }
  const TBrushMaskSet& Brushes() const { return brushes_; }
  // Reads the darken mask for the detail engine from its file.
  void PrepairZoomedInDarkenBrush() { ReadBrushMaskFile(Brush::Darken); }

  // --- result views (owned by the engine; valid until the operation that changes them) -----

  const Bitmap& BitmapWithEffects() const {
    SettleWorkingImage();
    return imgBaseWithEffects;
  }
  const Bitmap& IEBitmapWithEffects() const { return BitmapWithEffects(); }
  const Bitmap& BitmapBeforeEffects() const { return imgBase; }
  const Bitmap& IEBitmapBeforeEffects() const { return imgBase; }
  const Bitmap& FullBitmapBeforeEffects() const { return imgBaseFull; }
  // The black-and-white, marked and histogram views of the result (engine/result_views.h).
  TResultViews& Views() { return views_; }
  // The forced median's low byte, else the median grey level of the result.
  std::uint8_t GetTonesMedian() const;
  // -1 returns to the computed median.
  void ForceTonesMedian(int median) { ForcedTonesMedian = median; }
  // What an application measures the tones against: the prepared image's median grey level
  // and exposure multiplier, or the forced ones.
  struct ToneReference {
    int median = 0;
    double exposureMultiplier = 1;
  };
  ToneReference GetToneReference() const;
  // A part of a picture measures its tones against the whole picture's reference, so that
  // both show the same tones; nullopt returns to the engine's own.
  void ForceToneReference(std::optional<ToneReference> reference);

  // --- effects ------------------------------------------------------------------------------

  // Renders `processorParams` on the current preparation (PrepairImage comes first, also
  // after SetResultImageHeight) into the working image and returns the applied record: the
  // input with what the effects wrote back into it (the quatro shift, the marks of the
  // effects that ran). Only the stages from the first changed group on run; the layer and
  // the frame run every time. A validated copy is rendered; the input's out-of-range bytes
  // come back as they were. Throws ImageError when no picture is prepared; an effect's
  // failure reaches the caller, and the next application then runs every stage.
  TLomoProcessorParamsV2 ApplyEffects(const TLomoProcessorParamsV2& processorParams);
  // What the last application ran (stages, fast paths, caches built or reused).
  const StageTrace& LastStageTrace() const { return LastTrace; }

  // --- multiplier images (engine/multiplier/multiplier_image.h) ----------------------------

  // On the eight stage bands, with this engine's band flags.
  void ApplyMultiplierImage(Bitmap& layer, const Bitmap& multiplierBitmap, int strength);

  // --- film and lomo effects (engine/film/) -------------------------------------------------

  // The folder of the effects pictures: "effects" beside the program unless set (tests).
  void SetEffectsFolder(const std::filesystem::path& folder);
  const std::filesystem::path& EffectsFolder() const { return Overlays.Folder(); }
  // Fits the effects pictures `params` draws to the current preparation on a thread of its
  // own, so that the next application finds them fitted (random effects call it while the
  // refresh timer waits); the application's film effects wait for it, the stages before them
  // do not. The result is the same without.
  void FitEffectsPicturesAhead(const TLomoProcessorParamsV2& params);
  // This engine's generator. Seeded effects seed it with the source file's size right before
  // drawing; the editor seeds it from the clock before RandomParams.
  LomoRandom& RandomGenerator() { return Random; }
  // A randomly varied copy of `processorParams` (engine/film/random_params.h), drawn from
  // this engine's generator; reads the working image's size, the result height and the flash
  // positions drawn since the last preparation, and changes nothing but the generator.
  TLomoProcessorParamsV2 RandomParams(const TLomoProcessorParamsV2& processorParams);

  // --- rendering to a file (engine/render/save_as.cpp) --------------------------------------

  // The watermark every SaveAs draws (a copy is kept).
  void SetWaterMarkSettings(const TExportSettings& value) { WaterMarkSettings = value; }
  // A picture that takes the place of the settings' watermark file (a copy is kept).
  void SetWatermarkIEBitmap(const Bitmap& value) {
    WatermarkIEBitmap = value;
    WatermarkIEBitmapSet = true;
  }
  // Renders the source file at full resolution with `processorParams` at the given result
  // height, draws the watermark and writes the picture in the format the extension names
  // (.jpg/.jpeg, .tif/.tiff JPEG-compressed, .png with the Paeth filter at level 9, .bmp),
  // with the source's metadata made to describe the written picture (JPEG); its orientation
  // stays the source's, as the pixels are rendered the way the source stores them (a caller
  // that turns a picture upright renders the turned file, or says so with
  // SetSourceTurnedUpright). The old file is
  // replaced only by a complete new one. However the call ends, the engine is back at its
  // preview height and simplification with caching on, and the next application runs every
  // stage. Throws ImageError for an extension no format is known for (before any rendering),
  // an engine prepared from a bitmap, an unreadable source or watermark, a failed write.
  void SaveAs(const std::filesystem::path& fileName, const TLomoProcessorParamsV2& processorParams,
              int resultImageHeight, int jpegQuality);

  // --- sharpening and brush effects (engine/sharpen/, engine/brushes/) ----------------------

  // The sharpen multiplier of the prepared image for a radius and an edge masking (both
  // limited to the sliders' 0..100); built again only for another radius, masking or
  // prepared image. Owned by the engine and
  // valid until the next call or preparation (the sharpen brush's preview reads it).
  const Bitmap& GetSharpenMultiplier(double radius, int masking);
  // Colours along the edges of the working image replaced by de-purpled, blurred ones.
  void ApplyChromaticAberrationRemoval(int amount);
  // The lighten and darken brushes' multipliers of the prepared image (new bitmaps).
  Bitmap GetScreenMultiplier() const;
  Bitmap GetDarkenMultiplier() const;
  // Takes the lighten, darken or sharpen brush's effect (at the applied record's strength,
  // through the brush's mask) out of the working image while its mask is painted again.
  void RemoveLightenBrushEffect();
  void RemoveDarkenBrushEffect();
  void RemoveSharpenBrushEffect();

 private:
  friend struct LomoProcessorTestAccess;  // tests set the saving mode and helper flags

  // Large buffers are kept for reuse while any engine lives, so a preview's pictures and
  // bands land in mappings whose pages are already there instead of fresh pages the system
  // must clear. First, so it closes after every picture of the engine has gone back.
  PooledPixelBuffers PooledBuffers;

  // Helper images of the effect bodies whose ready flags a rebuild of the prepared image
  // clears; none survives it, the grain multiplier included (made again for the new picture,
  // and whenever its recipe changes).
  enum Helper {
    hSmartContrast, hNoiseReduction, hLightBalance, hLuminanceNoise, hMidtoneContrast, hGlow,
    hSoftenBrush, hSharpenBrush, hLightenBrush, hDarkenBrush, hGrain, hSharpen, hEdgesMask,
    hChromaticAberration, hChromaNoise, kHelperCount
  };


  // Preparation steps.
  Bitmap LoadSource(const std::filesystem::path& fileName) const;
  // The source as this engine renders it, before resampling: the full picture with the
  // engine's geometry applied (the detail engine's crop). Returns `full` itself or `scratch`.
  const Bitmap& SourceWithGeometry(const Bitmap& full, Rect cropRect, Bitmap& scratch) const;
  Bitmap ResampledToResultSize(const Bitmap& source) const;
  // Whether ResampledToResultSize would give `source` unchanged.
  bool ResultSizeIsSourceSize(const Bitmap& source) const;
  void ResetStageCaches();
  void ClearHelperFlags();
  // The exposure multiplier and the tones median of the prepared image.
  void UpdateExposureMultiplier();
  // The working image starts as the prepared image. Every application overwrites it before
  // it reads it, so the copy is owed (WorkingImageOwed) and made only where the working
  // image is read first: a view of it, or the prepared image about to be replaced.
  void StartWorkingImage();
  void SettleWorkingImage() const;
  void SetSourceSizes(int width, int height);
  void ReadBrushMaskFiles();
  void ReadBrushMaskFile(Brush brush);

  // The stage workers: routine(record, quarter) on the eight stage bands, each band with a
  // private copy of `params`. Returns once all eight done flags are set, then rethrows the
  // first band's failure.
  using BandRoutine = std::function<void(const TLomoProcessorParamsV2& params, int quarter)>;
  void RunBandWorkers(const TLomoProcessorParamsV2& params, const BandRoutine& routine);
  void ResetQuarterFlags() { quintaro::ResetQuarterFlags(QuarterDone); }

  // --- the pipeline (engine/pipeline/) ------------------------------------------------------

  // The validated records of this application and of the last one, which the tests compare.
  struct ChangeTests;
  void MarkPreparedImageRebuilt();
  // The stage pictures are the prepared image or were written for one of this size (a
  // preparation without caching leaves them behind).
  bool StageCachesFitPreparedImage() const { return Stages.StagesFit(imgBase); }
  // `lastOnly`: only the last stage's picture is written (the others are dropped).
  void RunStages(const ChangeTests& tests, bool& ran, bool q, bool lastOnly);
  // `prior`: the validated record of the last application.
  void RunTonesFastPath(const TLomoProcessorParamsV2& prior);
  void RunSharpAndCleanFastPath();
  void RunBrushesFastPath();
  // What the change tests (engine/pipeline/change_tests.h) read of the brushes and of the
  // sharp-and-clean helpers.
  BrushTestStates BrushChangeStates() const;
  SharpAndCleanHelpers SharpAndCleanHelperStates() const;
  // The working image from the prepared image or a stored picture, and a stored picture from
  // the working image.
  void TakeWorkingImageFrom(const Bitmap& prepared);
  void TakeWorkingImageFrom(StageInput input);
  // A save-only render whose stages read only the size of the prepared image after the
  // first stage starts from it takes the picture over instead of copying it.
  bool ReadsPreparedPixelsAfterStart(const TLomoProcessorParamsV2& n) const;
  void TakeOverPreparedImage();
  void CacheWorkingImageInto(StageInput input);
  // Steps shared by the stages and the fast paths, each under its condition.
  // Each says whether it drew on the working image.
  bool ApplyLightBalanceStep();
  bool ApplyBrushSteps(std::initializer_list<Brush> brushes);
  bool ApplyColourThreadsStep();
  bool ApplyColourLooksStep();  // cross processing, polaroid, bad print
  void ApplyBasicsStep();
  void PrepareCurveTables();
  void ApplyLayerAndFrame(const TLomoProcessorParamsV2& n);

  // Starting methods of the stage workers: eight bands over the working image with the
  // applied record.
  void RunColorThreads();
  void RunBasicThreads();
  void RunBasicColorsThreads();
  void RunBasicTonesThreads();
  // The tones of every band from `source` into the working image and the last stage's cache
  // in one pass (the tones fast path; `source` may be the working image).
  void RunBasicTonesThreadsFrom(const Bitmap& source);
  // The tone tables of one application, built once before the bands run.
  const ChannelLuts& BasicTonesLutsFor(const TLomoProcessorParamsV2& params, ChannelLuts& local);
  void PrepareBasicTonesLuts(const TLomoProcessorParamsV2& params);
  BasicTonesSettings BasicTonesSettingsOf(const TLomoProcessorParamsV2& params) const;
  // ApplyContrast and Contrast of the applied record, once per basics step.
  void MarkContrastApplied(const TLomoProcessorParamsV2& params);

  // --- stage and effect bodies: one file each under engine/stages/ --------------------------
  // Every body works on the working image (imgBaseWithEffects) and writes what it applied
  // into the applied record (LomoProcessorParams).

  // Basic tones and cross processing.
  void ApplyBasicTonesToBand(const TLomoProcessorParamsV2& params, int quarter);
  void ApplyBasicsToBand(const TLomoProcessorParamsV2& params, int quarter);
  void ApplyCrossProcess(int strength);

  // Sharpening and cleaning.
  void ApplySharpAndClean(TLomoProcessorParamsV2 params);
  void ApplyLightBalance(int strength);
  void ApplyLuminanceNoiseReduction(int strength);
  void ApplyChromaNoiseReduction(int strength);
  void ApplySharpen(int strength, int masking, double radius);
  void ApplySmartContrast(int strength);
  void ApplyGlow(int strength);
  const Bitmap& GetNoiseReductionMultiplier();
  const Bitmap& GetMidtoneContrastMultiplier();
  const Bitmap& GetGlowMultiplier();
  const Bitmap& GetEdgesMask();
  bool SharpenMultiplierReady(double radius, int masking) const;
  // The sharp-and-clean body on `image` as a chain of ready multipliers, in the body's order;
  // false when a step would build a helper first or is no multiplier (the chroma cleaning).
  bool SharpAndCleanChain(const TLomoProcessorParamsV2& params, const Bitmap& image,
                          std::vector<MultiplierStep>& steps) const;
  // Filter sizes of the full-size source at the prepared image's size (engine/sharpen/
  // filter_scale.h).
  double ScaledRadius(double radius) const;
  // The scratch set of this engine, or `own` when it is to use one of its own.
  T8IEBitmapArray& FilterScratch(T8IEBitmapArray& own) {
    return fUseOwnIEBitmapArray ? own : ScratchSet;
  }
  // A helper is ready when its flag is set and it was made for this prepared image; the
  // cleaning helpers made from the working image also for the same kind of working image
  // (the prepared one, or the sharp-and-clean fast path's image of everything else).
  static constexpr bool MadeFromWorkingImage(Helper helper) {
    return helper == hLuminanceNoise || helper == hChromaNoise || helper == hChromaticAberration;
  }
  std::uint64_t HelperKey(Helper helper) const {
    return 2 * PreparedImageGeneration +
           (MadeFromWorkingImage(helper) && SharpAndCleanOnCache ? 1 : 0);
  }
  // Frees a helper after its one use in a render without caching.
  void DropHelperWhenNotCaching(Helper helper, Bitmap& bitmap);
  bool HelperReady(Helper helper) const {
    return helperReady_[helper] && helperKey_[helper] == HelperKey(helper);
  }
  void MarkHelperReady(Helper helper) {
    helperReady_[helper] = true;
    helperKey_[helper] = HelperKey(helper);
  }
  void RemoveMultiplierBrushEffect(Brush brush, const Bitmap& multiplier, int strength);
  // The lighten and darken multipliers of the prepared image, made once per prepared image
  // (a strength drag of either brush only scales and merges again).
  const Bitmap& LightenBrushMultiplier();
  const Bitmap& DarkenBrushMultiplier();
  const Bitmap& KeptBrushMultiplier(Helper helper, Bitmap& kept,
                                    Bitmap (TLomoProcessor::*make)() const);

  // Colour adjustments.
  void ApplyColorsToBand(const TLomoProcessorParamsV2& params, int quarter);
  void ApplyBasicColorsToBand(const TLomoProcessorParamsV2& params, int quarter);
  void ApplyPolaroid();

  // Film and lomo effects.
  void ApplyGeneralEffects(TLomoProcessorParamsV2 params);
  void ApplyBadPrint();
  // The grain picture through its cached multiplier (last step of the sharp-and-clean stage).
  void ApplyGrainPicture(int strength);
  // The grain multiplier's recipe: the working image's at the start of the sharp-and-clean
  // body (`start`) and the effects of `params` that run before the grain.
  std::string GrainRecipeOf(const std::string& start, const TLomoProcessorParamsV2& params) const;
  // The sizes the film effects scale by, and the seed of the current source file.
  FilmGeometry CurrentFilmGeometry() const;
  std::uint32_t SourceSeed() const { return SeedFromFileSize(sBaseImageFileName); }

  // Local brush effects.
  void ApplySoftenBrush(int alpha, int noise);
  void ApplySharpenBrush(int alpha, double radius);
  void ApplyLightenBrush(int alpha);
  void ApplyDarkenBrush(int alpha);
  void ApplySaturationBrush(int alpha);
  void ApplyRedEyesRemovalBrush();

  // Adjustment layer and frame.
  void ApplyLayer(TLayerParams layerParams);
  void ApplyFrame(int frameWidth);
  // Rebuilds CachedLayerBitmap from the working image (the layer at full opacity).
  void BuildLayerImage(const TLayerParams& layerParams);
  // After SaveAs, whether it succeeded or not: caching on, the preview's simplification and
  // height, the working image restarted from the prepared one, every stage to run again.
  void RestorePreviewState(int resultImageHeight, int imageSimplification);
  // A save-only engine drops its prepared and full pictures; the next preparation reads
  // the file again.
  void LetGoOfThePicture();

  // --- images ---
  Bitmap imgBase;             // the prepared image: the source at the result size
  // The working image; holds the result after an application. Mutable for the owed copy
  // that a view makes (SettleWorkingImage).
  mutable Bitmap imgBaseWithEffects;
  mutable bool WorkingImageOwed = false;  // imgBaseWithEffects is to be a copy of imgBase
  Bitmap imgBaseFull;         // the source at full size

  // Helper images of the effect bodies, with their ready flags (index Helper).
  Bitmap iebmpSmartContrastHelper, LightBalanceHelper, MidtoneContrastMultiplier,
      SharpenMultiplier, NoiseReductionMultiplier, GlowMultiplier, LuminanceNoiseReductionHelper,
      SoftenBrushHelper, SharpenBrushHelper, LightenBrushHelper, DarkenBrushHelper,
      GrainMultiplierBitmap, bmpSharpenMultiplier, bmpSharpenHelper,
      ChromaticAberrationHelper, ChromaNoiseReductionHelper, EdgesMask, CachedLayerBitmap;
  std::array<bool, kHelperCount> helperReady_{};
  double LastSharpenRadius = -1;
  int LastSharpenMasking = 0;
  TLayerParams PriorLayerParams{};
  // Helper images built for a prepared image remember its generation, so no helper of an
  // earlier picture, crop or size is ever reused.
  std::uint64_t PreparedImageGeneration = 0;
  std::uint64_t CachedLayerGeneration = 0;

  // The user's watermark (SaveAs).
  TExportSettings WaterMarkSettings{};
  Bitmap WatermarkIEBitmap;
  bool WatermarkIEBitmapSet = false;

  // The key each helper was made under (HelperKey); the soften helper's noise setting;
  // whether the sharp-and-clean body runs on the fast path's image of everything else.
  std::array<std::uint64_t, kHelperCount> helperKey_{};
  int SoftenBrushHelperNoise = 0;
  bool SharpAndCleanOnCache = false;
  // What the working image was made from, in a few words, for the helpers made from it (the
  // grain multiplier, the light balance helper, the soften copy): each is reused only for a
  // working image of the same recipe, so none ever shows a picture made another way. The
  // recipe starts at the prepared image of a generation, the stage-1 cache or the fast path's
  // image of everything else, and names the sharp-and-clean effects and the light balance
  // applied since; any other image gets a name of its own.
  std::string WorkingImageRecipe;
  std::string SharpAndCleanStartRecipe;      // at the start of the running sharp-and-clean body
  std::uint64_t RecipeSerial = 0;
  std::string GrainMultiplierRecipe, LightBalanceHelperRecipe, SoftenBrushHelperRecipe;
  // The grain picture of the last view the multiplier was made for: it depends on the view
  // alone, the multiplier on the working image too (a render to a file keeps none).
  Bitmap GrainPictureOfView;
  GrainView GrainPictureView;
  std::string PreparedRecipe() const { return "prepared " + std::to_string(PreparedImageGeneration); }
  std::string UniqueRecipe() { return "made " + std::to_string(++RecipeSerial); }
  // The working image's recipe after the sharp-and-clean body of `params` or the light balance.
  std::string SharpAndCleanRecipe(const std::string& start, const TLomoProcessorParamsV2& params,
                                  bool withGrain) const;

  // The image after each stage and the fast paths' images of everything else, with their
  // recipes (engine/pipeline/stage_store.h).
  StageStore Stages;

  // --- source, sizes, flags ---
  std::filesystem::path sBaseImageFileName;
  std::filesystem::path sSecondLayerFileName;
  Rect VisibleRect{0, 0, 0, 0};    // crop rectangle of the last preparation
  TPoint PartOrigin{};                  // where a placed part lies on its picture
  std::optional<std::uint32_t> PartSeed;  // its picture file's seed (none: the source's)
  Rect PriorCropRect{0, 0, 0, 0};  // ... and of the last application
  int nResultImageHeight = 600;
  // The source before resampling, after the detail crop.
  int nSourceImageHeight = 0, nSourceImageWidth = 0;
  int nFullImageHeight = 0, nFullImageWidth = 0;
  int nImageHeightAfterRotation = 0, nImageWidthAfterRotation = 0;
  int nImageHeightAfterCrop = 0, nImageWidthAfterCrop = 0;
  bool ResolutionJustChanged = false;
  bool ImageSimplificationJustChanged = false;
  bool FileNameChanged = false;
  bool ForceFullReload = false;
  bool CacheBitmaps = true;
  bool SavingMode = false;
  bool SavesOnly = false;
  bool SourceTurnedUpright = false;
  bool FPartImageVisible = false;
  bool ReducedFirstPreview = false;
  std::future<Bitmap> PendingFullSource;  // the whole decode of a reduced source
  std::future<void> PendingFits;  // FitEffectsPicturesAhead: the only user of Overlays meanwhile
  void WaitForPendingFits();
  bool BrushMasksRead = false;  // the brush masks were read at least once
  bool ForceLayerRefresh = false;
  bool fUseOwnIEBitmapArray = false;
  int ImageSimplification = 1;
  int ImageSimplificationApplied = 1;

  // --- records ---
  TLomoProcessorParamsV2 LomoProcessorParams{};       // the applied record
  TLomoProcessorParamsV2 PriorLomoProcessorParams{};  // the record of the last application

  double dblRotateAngle = 0, dblPriorRotateAngle = 0;
  PercentRect rectGeneralCrop, rectPriorGeneralCrop;

  TResultViews views_{*this};
  // The band bitmaps the threaded filters of this engine work in (unless
  // UseOwnIEBitmapArray asks for a set of their own per call).
  T8IEBitmapArray ScratchSet;
  QuarterFlags QuarterDone{};  // band q's flag at q - 1
  std::bitset<256> PositionTaken;
  double ExposureMultiplier = 1;
  TBrushMaskSet brushes_{{imgBase, imgBaseWithEffects, nFullImageWidth, nFullImageHeight, sBaseImageFileName}};
  int TonesMedian = 0;
  int ForcedTonesMedian = -1;
  double ForcedExposureMultiplier = 0;  // 0: the prepared image's own
  // Median grey level of the prepared image, taken with its exposure multiplier.
  int PreparedTonesMedian = 0;
  CurveTable TonalCurve{}, RCurve{}, GCurve{}, BCurve{};

  // --- film effects state ---
  LomoRandom Random;         // one generator per engine: engines never interleave draws
  OverlayPictures Overlays;  // the effects pictures, read and scaled once per size
  // Set by a render to a file while it prepares: decoded beside the source picture.
  std::vector<std::string> DecodeBesideSource;

  // --- pipeline state ---
  StageTrace LastTrace;
  // The prepared image was rebuilt since the last application: every stage runs again.
  bool PreparedImageRebuilt = false;
  // An application ended by an exception: its caches may be ahead of the comparison base.
  bool ApplicationInterrupted = false;
  bool WorkingImageApplied = false;
  ChannelLuts BasicTonesLuts{};
  BasicTonesSettings BasicTonesLutsSettings{};
  bool BasicTonesLutsReady = false;
};

}  // namespace quintaro
