#include "services/export/quintaro_io.h"

#include <QString>

#include <algorithm>
#include <optional>
#include <system_error>

#include "engine/brush_masks.h"
#include "services/sidecars/edit_history.h"
#include "services/files/file_operations.h"
#include "services/files/picture_lock.h"
#include "services/sidecars/prepared_copy.h"
#include "services/sidecars/sidecar_names.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

std::string Translated(const char* text) { return TranslateText(QString::fromUtf8(text)).toStdString(); }

bool Exists(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

std::optional<PictureSize> RawPictureSize(const fs::path& rawFile) {
  try {
    return TFileOperations::GetImageSize(rawFile);
  } catch (const std::exception&) {
    return std::nullopt;  // developed at full size
  }
}

// The last record of the picture's history, or the defaults.
TLomoProcessorParamsV2 LastHistoryRecord(const fs::path& workingFile) {
  const fs::path file = HistoryFileName(workingFile);
  const THistoryRecords history = ReadHistoryRecords(file);
  if (history.state == THistoryFileState::Unreadable)
    throw std::runtime_error("The edit history \"" + file.string() + "\" can't be read");
  return history.records.empty() ? RendererDefaultParams() : history.records.back();
}

}  // namespace

TNoWritePermission::TNoWritePermission() : std::runtime_error(Translated("The file can not be opened. Sorry.")) {}

std::string TNoWritePermission::Caption() const { return Translated("No write permission"); }

TLomoProcessorParamsV2 RendererDefaultParams() {
  TLomoProcessorParamsV2 params{};
  params.CrossProcessStrength = 1;
  for (TFlashParams* flash : {&params.VioletFlashParms, &params.RedFlashParms, &params.OrangeFlashParms,
                              &params.YellowFlashParms, &params.GreenFlashParms, &params.BlueFlashParms})
    *flash = TFlashParams{1, 0};
  params.DeepSkyHue = 190;
  params.LuminanceNoiseTreshold = 255;
  params.LayerParams.LayerBlendMode = 1;
  params.LensFlarePosition = 4;
  for (T8PointsArray* curve :
       {&params.TonalCurvePoints, &params.RedCurvePoints, &params.GreenCurvePoints, &params.BlueCurvePoints})
    *curve = IdentityCurve();
  return params;
}

bool HalfSizeDevelopmentSuffices(int size, const PictureSize& rawSize, const TEditGeometry& geometry) {
  if (size == kKeepOriginalSizeHeight || rawSize.width < 1 || rawSize.height < 1) return false;
  // The developed picture may stand either way (dcraw turns it as the camera was held).
  const PercentRect crop = IsPercentCrop(geometry.CropRectangle) ? geometry.CropRectangle : kFullPictureCrop;
  const double cropPercent = std::min(crop.right - crop.left, crop.bottom - crop.top);
  // Whole pixels of the developed picture, as far as the crop reaches.
  const long long reach = static_cast<long long>(std::min(rawSize.width, rawSize.height) * cropPercent / 100.0);
  return size < reach / 2;
}

TQuintaroIO::TQuintaroIO(TExrTools exrTools) : exrTools_(std::move(exrTools)) {
  LomoProcessor.SetUseOwnIEBitmapArray(true);
  LomoProcessor.SetSavesOnly(true);
}

TQuintaroIO::~TQuintaroIO() = default;

const fs::path& TQuintaroIO::PrivateFolder() {
  if (!private_) private_ = std::make_unique<PrivateTempFolder>(TFileOperations::GetTemp(), "render-");
  return private_->path();
}

fs::path TQuintaroIO::TakeIntoPrivateFolder(const fs::path& editorFile) {
  const fs::path copy = PrivateFolder() / editorFile.filename();
  std::error_code ec;
  // A link keeps the bytes of the moment: the editor replaces its files, never rewrites them.
  fs::create_hard_link(editorFile, copy, ec);
  if (ec) fs::copy_file(editorFile, copy, fs::copy_options::overwrite_existing);
  return copy;
}

void TQuintaroIO::CopyBrushMasks(const fs::path& editorBase, const fs::path& base) {
  for (const BrushDescription& brush : kBrushes) {
    const fs::path mask = BrushMaskFileName(editorBase, brush.brush);
    if (!Exists(mask)) continue;
    const fs::path copy = BrushMaskFileName(base, brush.brush);
    fs::create_directories(copy.parent_path());
    fs::copy_file(mask, copy, fs::copy_options::overwrite_existing);
  }
}

void TQuintaroIO::Load(const fs::path& FileName, int Size) {
  loaded_ = false;
  halfSize_ = false;
  base_.clear();
  preparedSize_ = {};
  private_.reset();
  params_ = RendererDefaultParams();
  if (Size < 1) throw std::invalid_argument("The height " + std::to_string(Size) + " is no picture height");
  const fs::path folder = FileName.has_parent_path() ? FileName.parent_path() : fs::path(".");
  if (!TFileOperations::IsDirectoryWriteable(folder)) throw TNoWritePermission();

  const fs::path working = WorkingFileOf(FileName);
  params_ = LastHistoryRecord(working);
  const TEditGeometry geometry = ReadGeometryFile(GeometryFileName(working)).geometry;

  // The working file this render starts from: the editor's, or a half-size development of
  // this export's own.
  fs::path renderWorking = working;
  if (NeedsWorkingJpeg(FileName) && !Exists(working)) {
    if (TFileOperations::FileIsEXR(FileName)) {
      StoreExrConversion(FileName, working, exrTools_);
    } else {
      const std::string model = RawCameraModel(FileName);
      const std::optional<PictureSize> rawSize = RawPictureSize(FileName);
      if (rawSize && HalfSizeDevelopmentSuffices(Size, *rawSize, geometry)) {
        // Never stored as the working JPEG: the editor would edit a half-size picture.
        renderWorking = PrivateFolder() / working.filename();
        DevelopRaw(FileName, renderWorking, true, model);
        halfSize_ = true;
      } else {
        StoreRawDevelopment(FileName, working, false, model);
      }
    }
  }

  const bool needed = PreparedCopyNeeded(renderWorking, geometry);
  // The file the editor's engines would read, whose brush masks belong to the picture.
  const fs::path editorBase = CurrentSourceFileName(working, needed);
  if (halfSize_) {
    base_ = needed ? PreparedCopyFileName(renderWorking) : renderWorking;
    if (needed) {
      MakeSidecarFolder(renderWorking);
      MakePreparedCopyFile(renderWorking, geometry, base_);
    }
  } else {
    TPictureLock lock(working);
    if (needed) EnsurePreparedCopy(working, geometry);
    // The user's own picture is never rewritten; the files of ours may be, by the editor.
    base_ = editorBase == FileName ? FileName : TakeIntoPrivateFolder(editorBase);
  }
  if (base_ != editorBase) CopyBrushMasks(editorBase, base_);

  preparedSize_ = ReadPictureSize(base_);
  LomoProcessor.SetResultImageHeight(Size);
  LomoProcessor.SetBaseImageFileName(base_);
  LomoProcessor.SetForceFullReload();
  loaded_ = true;
}

void TQuintaroIO::SetWaterMarkSettings(const TExportSettings& Value) { LomoProcessor.SetWaterMarkSettings(Value); }

void TQuintaroIO::Save(const fs::path& FileName, int Size, int JpegQuality) {
  if (!loaded_) throw ImageError("Cannot save \"" + FileName.string() + "\": no picture was loaded");
  // After saving, the engine goes back to its preview height, which nobody looks at here:
  // a small one keeps that step from resampling the whole picture once more (at the "Max"
  // height, up to 4100 rows) and from filling its caches at that size.
  LomoProcessor.SetResultImageHeight(kRendererPreviewHeight);
  LomoProcessor.SaveAs(FileName, params_, Size, JpegQuality);
}

}  // namespace quintaro
