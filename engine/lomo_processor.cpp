#include "engine/lomo_processor.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/baseline_record.h"
#include "engine/copy_pixels.h"
#include "engine/same_pixels.h"
#include "engine/source_decode.h"
#include "platform/band_runner.h"
#include "platform/bitmap_ops.h"
#include "platform/image_file.h"
#include "platform/numeric.h"
#include "platform/resample.h"

namespace quintaro {

// The engine works on 24-bit colour without an alpha plane (EngineColour).

TLomoProcessor::TLomoProcessor() = default;
TLomoProcessor::~TLomoProcessor() { WaitForPendingFits(); }

// --- preparation from a file --------------------------------------------------------------

void TLomoProcessor::PrepairImage(const std::filesystem::path& fileName) {
  PrepairImage(fileName, Rect{0, 0, 100, 100});
}

void TLomoProcessor::PrepairImage(const std::filesystem::path& fileName, Rect cropRect) {
  ResetToBaseline(LomoProcessorParams);
  PartOrigin = {};
  PartSeed.reset();
  FileNameChanged = fileName != sBaseImageFileName;
  // A name stored without a picture behind it (SetBaseImageFileName) is read now.
  bool load = FileNameChanged || ForceFullReload || imgBaseFull.Empty();
  Bitmap loaded;
  bool taken = false;  // `loaded` holds the whole picture a reduced source waited for
  // The whole decode of the picture kept now, when another is read: waited for here (it
  // does not decode beside this one), dropped once this preparation stands and handed back
  // when it fails, since the picture kept then is still the reduced one.
  std::future<Bitmap> earlier;
  if (PendingFullSource.valid()) {
    if (!load) {
      std::future<Bitmap> whole = std::move(PendingFullSource);
      try {
        loaded = whole.get();
      } catch (...) {
        // As a failed read: the file is read again, whole, next time.
        ForceFullReload = true;
        throw;
      }
      taken = load = true;
    } else {
      earlier = std::move(PendingFullSource);
      earlier.wait();
    }
  }
  struct HandBackOnFailure {
    std::future<Bitmap>& earlier;
    std::future<Bitmap>& pending;
    const int exceptions = std::uncaught_exceptions();
    ~HandBackOnFailure() {
      if (earlier.valid() && std::uncaught_exceptions() > exceptions) pending = std::move(earlier);
    }
  } const handBack{earlier, PendingFullSource};
  std::future<Bitmap> pending;
  if (load || cropRect != VisibleRect || ImageSimplificationApplied != ImageSimplification) {
    // Everything that can fail happens before the engine's state changes.
    if (taken) {
      // `loaded` is the whole picture already.
    } else if (load && !DecodeBesideSource.empty()) {
      // A worker a picture (DecodeEffectsPictures): one after the other they could outlast the
      // source's split decode.
      RunBeside([this] { DecodeEffectsPictures(Overlays.Folder(), DecodeBesideSource); },
                [&] { loaded = LoadSource(fileName); });
    } else if (load && ReducedFirstPreview && !ForceFullReload && !SavingMode && !FPartImageVisible) {
      std::optional<TTwoStepSource> twoStep =
          StartTwoStepSource(fileName, std::max(1, nResultImageHeight / ImageSimplification));
      if (twoStep) {
        loaded = std::move(twoStep->reduced);
        pending = std::move(twoStep->full);
      } else {
        loaded = LoadSource(fileName);
      }
    } else if (load) {
      loaded = LoadSource(fileName);
    }
    const Bitmap& full = load ? loaded : imgBaseFull;
    Bitmap geometry;
    const Bitmap& source = SourceWithGeometry(full, cropRect, geometry);
    const int fullWidth = full.Width(), fullHeight = full.Height();
    const int sourceWidth = source.Width(), sourceHeight = source.Height();
    // A save-only render at full size renders the decoded picture itself: nothing after the
    // save needs the full one.
    const bool renderLoaded = load && SavingMode && SavesOnly && &source == &loaded &&
                              ResultSizeIsSourceSize(source);
    Bitmap prepared = renderLoaded ? std::move(loaded) : ResampledToResultSize(source);

    PriorLomoProcessorParams = LomoProcessorParams;
    sBaseImageFileName = fileName;
    nSourceImageHeight = sourceHeight;
    nSourceImageWidth = sourceWidth;
    if (load) imgBaseFull = renderLoaded ? Bitmap() : std::move(loaded);
    PendingFullSource = std::move(pending);
    earlier = {};
    SetSourceSizes(fullWidth, fullHeight);
    VisibleRect = cropRect;
    SettleWorkingImage();
    imgBase = std::move(prepared);
    MarkPreparedImageRebuilt();
    if (CacheBitmaps) ResetStageCaches();
    ImageSimplificationApplied = ImageSimplification;
    ClearHelperFlags();
    UpdateExposureMultiplier();
    ReadBrushMaskFiles();
  } else if (brushes_.BrushesChanged() || !BrushMasksRead) {
    ReadBrushMaskFiles();
  }
  StartWorkingImage();
}

// --- preparation from a bitmap ------------------------------------------------------------

void TLomoProcessor::PrepairImage(const Bitmap& bitmap, int fullHeight, int fullWidth) {
  if (bitmap.Empty()) throw ImageError("PrepairImage: the given picture has no pixels");
  ResetToBaseline(LomoProcessorParams);
  PartOrigin = {};
  PartSeed.reset();
  Bitmap converted;
  const bool usable = !bitmap.IsGray() && !bitmap.HasAlpha();
  if (!usable) converted = EngineColour(bitmap);
  const Bitmap& source = usable ? bitmap : converted;
  if (!SamePixels(imgBase, source)) {
    PriorLomoProcessorParams = LomoProcessorParams;
    sBaseImageFileName.clear();
    const bool resized = source.Width() != imgBase.Width() || source.Height() != imgBase.Height();
    SettleWorkingImage();
    CopyPixelsInto(imgBase, source);  // a part of the same size reuses the buffers
    CopyPixelsInto(imgBaseFull, source);
    const int w = source.Width(), h = source.Height();
    SetSourceSizes(w, h);
    nFullImageWidth = fullWidth < 0 ? w : fullWidth;
    nFullImageHeight = fullHeight < 0 ? h : fullHeight;
    nSourceImageHeight = h;
    nSourceImageWidth = w;
    nResultImageHeight = h;
    // A part's masks may be handed over before the part itself is prepared (the 1:1 view
    // prepares on its worker): they follow the part's size as they follow a new result height.
    if (FPartImageVisible && resized) brushes_.Rescale();
    MarkPreparedImageRebuilt();
    ResetStageCaches();
    ImageSimplificationApplied = ImageSimplification;
    ClearHelperFlags();
    UpdateExposureMultiplier();  // the same prepared image keeps its value
  }
  StartWorkingImage();
}

// --- source and sizes ---------------------------------------------------------------------

void TLomoProcessor::SetBaseImageFileName(const std::filesystem::path& fileName) {
  sBaseImageFileName = fileName;
}

void TLomoProcessor::SetBaseImageFull(const Bitmap& full) {
  PendingFullSource = {};
  imgBaseFull = EngineColour(full);
  nFullImageWidth = imgBaseFull.Width();
  nFullImageHeight = imgBaseFull.Height();
}

void TLomoProcessor::ReloadFullBitmapBeforeEffects() {
  PendingFullSource = {};
  imgBaseFull = LoadSource(sBaseImageFileName);
  nFullImageWidth = imgBaseFull.Width();
  nFullImageHeight = imgBaseFull.Height();
}

void TLomoProcessor::SetResultImageHeight(int newHeight) {
  if (newHeight < 1)
    throw std::invalid_argument("The result height must be at least 1 pixel, not " +
                                std::to_string(newHeight));
  if (newHeight == nResultImageHeight) return;
  const int oldHeight = nResultImageHeight;
  nResultImageHeight = newHeight;
  helperReady_[hSmartContrast] = helperReady_[hNoiseReduction] = false;
  ResolutionJustChanged = true;
  if (sBaseImageFileName.empty() || imgBaseFull.Empty()) return;

  Bitmap prepared;
  Bitmap geometry;
  try {
    const Bitmap& source = SourceWithGeometry(imgBaseFull, VisibleRect, geometry);
    prepared = ResampledToResultSize(source);
    nSourceImageHeight = source.Height();
    nSourceImageWidth = source.Width();
  } catch (...) {
    nResultImageHeight = oldHeight;
    throw;
  }
  SetSourceSizes(imgBaseFull.Width(), imgBaseFull.Height());
  SettleWorkingImage();
  imgBase = std::move(prepared);
  brushes_.Rescale();
  ClearHelperFlags();
  MarkPreparedImageRebuilt();
  // The result is still of the old size: the next run must apply the record again, not
  // take it for the result of this preparation.
  WorkingImageApplied = false;
  if (CacheBitmaps) ResetStageCaches();
  UpdateExposureMultiplier();
}

void TLomoProcessor::SetResultImageNoSmallerThen(int dim1, int dim2) {
  helperReady_[hSmartContrast] = helperReady_[hNoiseReduction] = false;
  if (sBaseImageFileName.empty()) return;
  const int large = std::max(dim1, dim2), small = std::min(dim1, dim2);
  if (small < 1)
    throw std::invalid_argument("SetResultImageNoSmallerThen: sizes must be at least 1 pixel");
  const PictureSize size = ReadPictureSize(sBaseImageFileName);
  const double w = size.width, h = size.height;
  if (w < 1 || h < 1)
    throw ImageError("The picture " + sBaseImageFileName.string() + " has no pixels");
  const double x = static_cast<double>(large) / small;
  int target;
  if (w < h)
    target = h / w > x ? RoundToIntClamped(h * small / w, 1, INT_MAX) : large;
  else
    target = w / h <= x ? RoundToIntClamped(h * large / w, 1, INT_MAX) : large;
  SetResultImageHeight(nSourceImageHeight > 0 ? std::min(nSourceImageHeight, target) : target);
}

int TLomoProcessor::GetResultImageWidth() const {
  if (imgBase.Height() == 0) return 0;
  return RoundToIntClamped(static_cast<double>(imgBase.Width()) * nResultImageHeight /
                               imgBase.Height(),
                           0, INT_MAX);
}

TPoint TLomoProcessor::GetStartImagesSizeWhenNoSmallerThen(int maxWidth, int maxHeight) const {
  const double w = nFullImageWidth, h = nFullImageHeight;
  if (w < 1 || h < 1) return {0, 0};
  auto round = [](double v) { return RoundToIntClamped(v, INT_MIN, INT_MAX); };
  if (w < h) {
    TPoint p{round(maxHeight * w / h), maxHeight};
    if (maxWidth < p.X) p = {maxWidth, round(maxWidth * h / w)};
    return p;
  }
  const int d = round(maxWidth * h / w);
  if (maxHeight < d) return {round(maxHeight * w / h), maxHeight};
  return {maxWidth, d};
}

void TLomoProcessor::SetImageSimplification(int simplification) {
  if (simplification < 1)
    throw std::invalid_argument("The image simplification must be at least 1, not " +
                                std::to_string(simplification));
  ImageSimplificationJustChanged = simplification != ImageSimplification;
  ImageSimplification = simplification;
}

// --- preparation steps --------------------------------------------------------------------

Bitmap TLomoProcessor::LoadSource(const std::filesystem::path& fileName) const {
  return LoadEngineSource(fileName);
}

const Bitmap& TLomoProcessor::SourceWithGeometry(const Bitmap& full, Rect cropRect,
                                                 Bitmap& scratch) const {
  // The detail engine works on its crop (both ends included) of the full picture.
  if (!FPartImageVisible) return full;
  scratch = Crop(full, cropRect);
  return scratch;
}

namespace {

struct ResultSize {
  int width, height;
};

ResultSize ResultSizeFor(const Bitmap& source, int resultHeight, int simplification) {
  const double r = RoundHalfEven(static_cast<double>(source.Width()) * resultHeight / source.Height());
  return {std::max(1, TruncToIntClamped(r, 0, INT_MAX) / simplification),
          std::max(1, resultHeight / simplification)};
}

}  // namespace

bool TLomoProcessor::ResultSizeIsSourceSize(const Bitmap& source) const {
  const ResultSize size = ResultSizeFor(source, nResultImageHeight, ImageSimplification);
  return size.width == source.Width() && size.height == source.Height();
}

Bitmap TLomoProcessor::ResampledToResultSize(const Bitmap& source) const {
  const ResultSize size = ResultSizeFor(source, nResultImageHeight, ImageSimplification);
  if (size.width == source.Width() && size.height == source.Height()) return source;
  return Resample(source, size.width, size.height, ResampleFilter::Lanczos3);
}

void TLomoProcessor::ResetStageCaches() {
  // Called after the prepared image's rebuild was marked: the stage pictures wait for this
  // prepared image and take its pixels only if read before a stage writes them.
  Stages.ResetToPrepared(UniqueRecipe());
}

void TLomoProcessor::ClearHelperFlags() {
  helperReady_.fill(false);
  LastSharpenRadius = -1;
}

void TLomoProcessor::UpdateExposureMultiplier() {
  ExposureMultiplier = 1;
  PreparedTonesMedian = 0;
  if (imgBase.Empty()) return;
  const Histogram histogram = ComputeHistogram(imgBase);
  // Every application starts with the median of the prepared image: taken here, once.
  PreparedTonesMedian = TonesMedianOf(histogram.gray);
  for (int n = 255; n >= 0; --n)
    if (histogram.gray[n] > 0) {
      ExposureMultiplier = 255.0 / (n + 1);
      return;
    }
}

void TLomoProcessor::StartWorkingImage() {
  // A save-only render starts its working image in its first stage: a copy here would only
  // be overwritten, and would be one more full-size picture at the peak.
  WorkingImageOwed = false;
  if (SavingMode && SavesOnly)
    imgBaseWithEffects = Bitmap();
  else if (SameLayout(imgBaseWithEffects, imgBase))
    WorkingImageOwed = true;  // its size is read, its pixels only after they are written
  else
    CopyPixelsInto(imgBaseWithEffects, imgBase);
  WorkingImageRecipe = PreparedRecipe();
  PositionTaken.reset();
  WorkingImageApplied = false;
}

void TLomoProcessor::SettleWorkingImage() const {
  if (!WorkingImageOwed) return;
  WorkingImageOwed = false;
  CopyPixelsInto(imgBaseWithEffects, imgBase);
}

void TLomoProcessor::RunBandWorkers(const TLomoProcessorParamsV2& params,
                                    const BandRoutine& routine) {
  std::array<TLomoProcessorParamsV2, kStageBands> copies;
  copies.fill(params);
  RunStageWorkers(QuarterDone, [&](int quarter) { routine(copies[quarter - 1], quarter); });
}

void TLomoProcessor::SetSourceSizes(int width, int height) {
  nFullImageWidth = nImageWidthAfterRotation = nImageWidthAfterCrop = width;
  nFullImageHeight = nImageHeightAfterRotation = nImageHeightAfterCrop = height;
}

}  // namespace quintaro
