#pragma once
// What the export dialog hands to the film roll's batch export and the headless renderer,
// and where the engine takes its watermark from. A plain value: every reader has its own
// copy. Plain C++ (no Qt), texts in UTF-8; the services include it from here.

#include <filesystem>
#include <string>

namespace quintaro {

// The target the export dialog opens with.
enum class TExportTarget { etFolder, etFacebook, etPicasa, etFlickr, etOneDrive };
enum class TFileNameChanges { fncDontChange, fncNumberInABatch, fncDateAndTimeFromExifData };
enum class TExportFormat { exfJPEG, exfTIFF, exfPNG };
enum class TWatermarkType { wmtNone, wmtText, wmtImage };
// The centre and the eight compass points, N at the top.
enum class TWatermarkPosition { wmpCenter, wmpN, wmpNE, wmpE, wmpSE, wmpS, wmpSW, wmpW, wmpNW };

// NewHeight whenever KeepOriginalSize is set (the height slider's "Max").
inline constexpr int kKeepOriginalSizeHeight = 4100;

inline constexpr int kMinJPEGQuality = 50, kMaxJPEGQuality = 100;
inline constexpr int kMinWatermarkHeight = 1, kMaxWatermarkHeight = 40;  // percent of the picture
inline constexpr int kMinWatermarkTransparency = 20, kMaxWatermarkTransparency = 80;
inline constexpr int kWatermarkTransparencyStep = 5;

struct TExportSettings {
  // For a photo-service target: the temporary folder.
  std::filesystem::path OutputDirectory;
  // Into a new subfolder named by the date and time; never for a photo-service target.
  bool CreateSubfolder = false;
  TFileNameChanges FileNameChanges = TFileNameChanges::fncDontChange;
  std::string FileNamePrefix;
  std::string FileNameSufix;
  TExportFormat ExportFormat = TExportFormat::exfJPEG;
  bool KeepOriginalSize = true;
  int NewHeight = kKeepOriginalSizeHeight;  // pixels
  bool DontScaleUp = true;
  int JPEGQuality = 95;
  TWatermarkType WatermarkType = TWatermarkType::wmtNone;
  std::string WatermarkText;
  std::filesystem::path WatermarkFileName;  // a PNG
  int WatermarkHeight = 10;
  int WatermarkTransparency = 50;
  TWatermarkPosition WatermarkPosition = TWatermarkPosition::wmpSE;
  // True unless the dialog was ended with OK; the other fields are then not used.
  bool Cancelled = true;
  // Each empty unless its service is the target.
  std::string FlickrAlbum;
  std::string PicasaAlbum;
  std::string FacebookAlbum;

  friend bool operator==(const TExportSettings&, const TExportSettings&) = default;
};

inline bool IsPhotoServiceTarget(TExportTarget target) { return target != TExportTarget::etFolder; }

}  // namespace quintaro
