#pragma once
// The headless renderer: renders one picture with its saved edit state into a file,
// without the editor, for the batch export (one object per picture, on the export's
// thread). It prepares what the editor would use: the working JPEG of a RAW or OpenEXR
// file, the prepared copy for the geometry of the picture's ".qvc" and its Exif
// orientation, and the last record of its edit history; then renders through an engine of
// its own with its own scratch bitmaps, so it runs beside the editor's engines.
//
// Files of the picture that the editor may rewrite meanwhile (its working JPEG, prepared
// copy, brush masks) are taken into a private folder under the picture's lock, so the
// render between Load and Save sees one consistent state.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/export_settings.h"
#include "engine/lomo_processor.h"
#include "engine/params_record.h"
#include "platform/image_file.h"
#include "platform/private_temp_folder.h"
#include "services/sidecars/edit_geometry.h"
#include "services/raw/working_jpeg.h"

namespace quintaro {

// The picture's folder takes no files: its message is the translated "The file can not be
// opened. Sorry.", its caption the translated "No write permission".
class TNoWritePermission : public std::runtime_error {
 public:
  TNoWritePermission();
  std::string Caption() const;
};

// What a picture without a readable history record is rendered with: every effect off,
// straight tone and colour curves, and the few fields whose neutral value is not 0.
TLomoProcessorParamsV2 RendererDefaultParams();

// Whether a half-size development of a RAW picture of `rawSize` still reaches an export
// `size` pixels high: never for the "Max" height, and only when half the shorter side,
// cropped by the tighter of the crop's two extents, exceeds `size`.
bool HalfSizeDevelopmentSuffices(int size, const PictureSize& rawSize, const TEditGeometry& geometry);

// The height the renderer's engine returns to after saving (never shown).
inline constexpr int kRendererPreviewHeight = 16;

class TQuintaroIO {
 public:
  explicit TQuintaroIO(TExrTools exrTools = {});
  ~TQuintaroIO();
  TQuintaroIO(const TQuintaroIO&) = delete;
  TQuintaroIO& operator=(const TQuintaroIO&) = delete;

  // Prepares `FileName` for a result `Size` pixels high. Throws TNoWritePermission, with
  // nothing written, when the picture's folder takes no files; std::invalid_argument for a
  // height below 1; ImageError, ProcessFailure or file errors when the picture, its tools
  // or its history fail.
  void Load(const std::filesystem::path& FileName, int Size);
  // The watermark of the export.
  void SetWaterMarkSettings(const TExportSettings& Value);
  // Renders with the loaded record into `FileName` (format by its extension). Throws
  // ImageError when nothing was loaded, or as TLomoProcessor::SaveAs.
  void Save(const std::filesystem::path& FileName, int Size, int JpegQuality);

  // After Load: the picture the engine renders from (turned, corrected and cropped), its
  // size, and whether a RAW picture was developed at half size for this export alone.
  const std::filesystem::path& BaseFileName() const { return base_; }
  PictureSize PreparedSize() const { return preparedSize_; }
  int PreparedHeight() const { return preparedSize_.height; }
  bool HalfSizeDevelopment() const { return halfSize_; }
  const TLomoProcessorParamsV2& LomoProcessorParams() const { return params_; }

 private:
  const std::filesystem::path& PrivateFolder();
  // Hands the engine a copy of the editor's file, with its brush masks.
  std::filesystem::path TakeIntoPrivateFolder(const std::filesystem::path& editorFile);
  void CopyBrushMasks(const std::filesystem::path& editorBase, const std::filesystem::path& base);

  TExrTools exrTools_;
  TLomoProcessor LomoProcessor;
  TLomoProcessorParamsV2 params_;
  std::unique_ptr<PrivateTempFolder> private_;
  std::filesystem::path base_;
  PictureSize preparedSize_;
  bool halfSize_ = false;
  bool loaded_ = false;
};

}  // namespace quintaro
