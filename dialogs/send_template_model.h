#pragma once
// What the template-sharing dialog shows and returns, without its widgets: the sample
// picture that illustrates the template (1..30, prior and next wrap around) or the current
// photograph, the credit boxes, the twelve keywords, the "Allow to download" rule of "Send"
// and the record handed back to the share command.

#include <QString>

#include <array>
#include <filesystem>
#include <random>
#include <vector>

namespace quintaro {

inline constexpr int kSampleCount = 30;
// The folder of the sample pictures beside the program: "<n>.jpg" and the credits file.
inline constexpr const char* kSampleFolderName = "sample_images";
// One line per sample: its number, the photographer's credit line and a web link, separated
// by tabs; '#' starts a comment line.
inline constexpr const char* kSampleCreditsFileName = "credits.txt";

inline constexpr std::array<const char*, 12> kTemplateKeywords{
    "monochrome", "color", "lomo", "contrasty", "dual-tone", "HDR-like",
    "soft",       "sharp", "warm", "cold",      "high-key",  "low-key"};

// What the dialog returns.
struct TTemplateSendingData {
  QString User;
  QString Password;
  bool AllowImageSend = false;     // the current photograph illustrates the template
  bool AllowTemplateSend = false;  // "Send" was pressed
  QString Keywords;                // the checked keywords, joined by ", "
  QString FileName;                // the picture that illustrates the template
  QString Photographer;
  QString PhotoLink;
};

struct TSampleCredit {
  QString photographer;
  QString link;
};

// The credits of the samples 1..30 (index 0 = sample 1) from the credits file; a missing
// file or line leaves a sample's credit empty.
std::vector<TSampleCredit> ReadSampleCredits(const std::filesystem::path& sampleFolder);

// A sample to start with: 1..29, never the last one.
int RandomStartSample(std::mt19937& random);

class TSendTemplateModel {
 public:
  TSendTemplateModel(std::filesystem::path sampleFolder, std::vector<TSampleCredit> credits,
                     std::filesystem::path imageFileName, int startSample);

  // --- the picture ---
  int NoOfSampleFile() const { return sample_; }
  void Prior();  // 1 gives 30
  void Next();   // 30 gives 1
  // "Use one of sample images" (true, at first) or "Attach current image..." (false).
  bool UseSample() const { return use_sample_; }
  void SetUseSample(bool useSample);
  // Prior and next work only for the samples.
  bool SampleButtonsEnabled() const { return use_sample_; }
  std::filesystem::path SampleFile(int number) const;
  // The picture the preview shows and the upload uses.
  std::filesystem::path PictureFile() const { return use_sample_ ? SampleFile(sample_) : image_; }

  // --- credits: the sample's own (boxes disabled), or typed for the photograph ---
  const QString& Photographer() const { return photographer_; }
  const QString& PhotoLink() const { return photo_link_; }
  bool CreditBoxesEnabled() const { return !use_sample_; }
  void SetPhotographer(const QString& text) { photographer_ = text; }
  void SetPhotoLink(const QString& text) { photo_link_ = text; }

  // --- keywords ---
  bool KeywordChecked(int index) const { return keywords_.at(static_cast<std::size_t>(index)); }
  void ToggleKeyword(int index);
  QString Keywords() const;

  // --- sending ---
  bool AllowDownload() const { return allow_download_; }
  void SetAllowDownload(bool allow) { allow_download_ = allow; }
  bool SendEnabled() const { return allow_download_; }
  // The record for the caller: `sent` when "Send" closed the dialog.
  TTemplateSendingData Result(bool sent, const QString& user, const QString& password) const;

 private:
  void ShowSampleCredits();

  std::filesystem::path sample_folder_;
  std::vector<TSampleCredit> credits_;
  std::filesystem::path image_;
  int sample_;
  bool use_sample_ = true;
  QString photographer_;
  QString photo_link_;
  std::array<bool, kTemplateKeywords.size()> keywords_{};
  bool allow_download_ = false;
};

}  // namespace quintaro
