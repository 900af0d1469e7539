#pragma once
// What the export dialog shows and the rules behind its controls, without widgets: the
// values stored between exports (18 text settings), the height and quality boxes with
// their sliders, the watermark controls that show and hide, the album boxes of the photo
// services, the check when OK is pressed, and the record the dialog returns.
//
// The dialog window (filmroll/export_settings_form.h) shows these fields and forwards
// every change here.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/export_settings.h"
#include "services/settings/qv_settings.h"

namespace quintaro {

// The controls a failed check can point at.
enum class TExportControl {
  ecNone,
  ecOutputDirectory,
  ecFacebookAlbum,
  ecPicasaAlbum,
  ecFlickrAlbum,
  ecPrefix,
  ecSufix,
  ecHeight,
  ecJPEGQuality,
  ecWatermarkText,
  ecWatermarkFileName,
};

struct TValidationResult {
  bool ErrorExists = false;
  TExportControl ControlWithWrongvalue = TExportControl::ecNone;
  QString ErrorMessage;  // translated
};

// The height slider: v stands for v x 100 pixels, its top for "Max".
inline constexpr int kHeightSliderMin = 2, kHeightSliderMax = 41, kHeightSliderStart = 12;
// Typed heights the export takes.
inline constexpr int kMinTypedHeight = 1, kMaxTypedHeight = 16000;
inline constexpr int kJPEGQualityStart = 90;
inline constexpr int kWatermarkHeightStart = 5, kWatermarkTransparencyStart = 50;
// Facebook preselects the last album whose title holds this (case-sensitive).
inline constexpr std::string_view kPreferredFacebookAlbum = "QUINTARO";

// A photo service's panel: who is signed in and the album box.
struct TPhotoServicePanel {
  QString UserName;
  QStringList Albums;  // the service's order
  QString Album;       // the album box's text
};

// Signing in to a photo service and listing its albums (the online accounts).
class TPhotoServiceAccounts {
 public:
  struct Listing {
    QString UserName;
    QStringList Albums;
  };
  virtual ~TPhotoServiceAccounts() = default;
  // Signs in with the kept tokens, refreshing them or asking the user when they no longer
  // work (after forgetting them when `again`); the albums when signed in, else nothing.
  // May throw.
  virtual std::optional<Listing> SignInAndListAlbums(TExportTarget target, bool again) = 0;
  // Forgets the kept sign-in of the service.
  virtual void ForgetSignIn(TExportTarget target) = 0;
  // `handler` runs on the UI thread when a browser sign-in of the service, started by
  // SignInAndListAlbums, has brought its tokens; an empty one stops it.
  virtual void WhenSignedIn(TExportTarget /*target*/, std::function<void()> /*handler*/) {}
};

// The controls' values.
struct TExportDialogControls {
  TExportTarget Target = TExportTarget::etFolder;
  QString OutputDirectory;
  bool CreateSubfolder = false;
  TFileNameChanges FileNameChanges = TFileNameChanges::fncDontChange;
  QString Prefix;
  QString Sufix;
  TExportFormat ExportFormat = TExportFormat::exfJPEG;
  int HeightPosition = kHeightSliderStart;
  QString HeightText = QStringLiteral("1200");
  bool DontScaleUp = false;
  int JPEGQualityPosition = kJPEGQualityStart;
  QString JPEGQualityText = QStringLiteral("90");
  TWatermarkType WatermarkType = TWatermarkType::wmtNone;
  QString WatermarkText;
  QString WatermarkFileName;
  int WatermarkHeight = kWatermarkHeightStart;
  int WatermarkTransparency = kWatermarkTransparencyStart;
  TWatermarkPosition WatermarkPosition = TWatermarkPosition::wmpSW;
  // By target: Facebook, Picasa, Flickr and OneDrive have one each (the folder none).
  std::array<TPhotoServicePanel, 5> Panels;

  TPhotoServicePanel& Panel(TExportTarget target) { return Panels[static_cast<std::size_t>(target)]; }
  const TPhotoServicePanel& Panel(TExportTarget target) const { return Panels[static_cast<std::size_t>(target)]; }
};

// The height box's slider position for a typed height: height / 100 rounded, kept below the
// top (a typed height never turns into "Max"), except the "Max" height itself.
int HeightSliderPosition(long long height);

class TExportSettingsModel {
 public:
  // Loads the stored values.
  explicit TExportSettingsModel(TQVSettings& settings, std::shared_ptr<TPhotoServiceAccounts> accounts = nullptr);
  ~TExportSettingsModel();

  // A browser sign-in to Facebook or Picasa finishes after the dialog showed: the user name
  // and the albums are listed then, and `changed` runs so the view shows them. The model
  // listens from then on until it goes, so it must stay where it is (the dialog's member).
  void ListWhenSignedIn(std::function<void()> changed);

  TExportDialogControls& Controls() { return controls_; }
  const TExportDialogControls& Controls() const { return controls_; }

  // The target the dialog opens with: Facebook and Picasa are selected (and signed in to),
  // the others leave the folder.
  void Open(TExportTarget target);
  // A target radio: its panel comes to the front; Facebook and Picasa sign in and list
  // their albums.
  void SelectTarget(TExportTarget target);
  // A panel's button: signs in as another user (Flickr only forgets its sign-in).
  void SignInAgain(TExportTarget target);
  // The album box: the Facebook box takes only its entries.
  void SetAlbum(TExportTarget target, const QString& text);

  // The boxes and sliders: each follows the other. A box takes only digits.
  void HeightTyped(const QString& text);
  void HeightSliderMoved(int position);
  void JPEGQualityTyped(const QString& text);
  void JPEGQualitySliderMoved(int position);
  // The translated "Max" that the height box shows at the slider's top.
  static QString MaxText();

  // Which watermark controls show.
  bool WatermarkTextVisible() const { return controls_.WatermarkType == TWatermarkType::wmtText; }
  bool WatermarkFileNameVisible() const { return controls_.WatermarkType == TWatermarkType::wmtImage; }
  bool WatermarkPanelVisible() const { return controls_.WatermarkType != TWatermarkType::wmtNone; }

  // The checks of OK, in order; the last failure is the result and is remembered.
  TValidationResult Validate();
  const TValidationResult& LastError() const { return error_; }
  // The remembered control lost the focus: the error is cleared (true when it was).
  bool ControlLostFocus(TExportControl control);

  // The record the controls describe (never throws: a height box that holds no height
  // gives the slider's height).
  TExportSettings Record(bool cancelled) const;
  // Stores every value (in one write); a store that cannot be written is logged.
  void Store() const;
  // The dialog ends: the record, stored, and for a photo service aimed at the temporary
  // folder without a subfolder (the stored folder stays the typed one).
  TExportSettings Finish(bool ok);

 private:
  void Load();
  void ApplyListing(TExportTarget target, const TPhotoServiceAccounts::Listing& listing);
  void SignIn(TExportTarget target, bool again);

  TQVSettings& settings_;
  std::shared_ptr<TPhotoServiceAccounts> accounts_;
  TExportDialogControls controls_;
  TValidationResult error_;
  bool listening_ = false;
};

}  // namespace quintaro
