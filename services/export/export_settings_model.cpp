/*
 * Turns the controls of an export dialog into an export record and keeps their values in the
 * settings between uses. controls_ is the shared state: stored texts, typing, slider moves and
 * album listings write to it, while Validate, Record and Store read it. One table pairs each
 * stored name with the way it is written and applied, and both loading and storing walk it. Height
 * and quality are held twice, as text and as slider position, and the methods that change one
 * update the other. Finish closes the dialog by building the record, storing the values and
 * choosing the folder for service exports.
 */
#include "services/export/export_settings_model.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <system_error>

#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/numeric.h"
#include "services/files/file_name_bytes.h"
#include "services/files/file_operations.h"
#include "services/photo_services/photo_service.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

QString Translated(const char* text) { return TranslateText(QString::fromUtf8(text)); }

// Stored Booleans are written -1 and 0, and read from any Boolean text.
QString BooleanText(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }

// A number is tried first, so "-1" and "1" are both true and "0" is false. Text that is neither a
// number nor one of the two words gives nullopt, which the callers turn into "keep the current
// value".
std::optional<bool> ParseBoolean(const QString& text) {
  bool ok = false;
  const long long number = text.toLongLong(&ok);
  if (ok) return number != 0;
  const QString word = text.trimmed();
  if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  return std::nullopt;
}

// The text is read as long long and compared with the limits before the cast, so a number too big
// for int is refused and not cut down to a wrong value.
std::optional<int> ParseInteger(const QString& text, int lo, int hi) {
  bool ok = false;
  const long long number = text.toLongLong(&ok);
  if (!ok || number < lo || number > hi) return std::nullopt;
  return static_cast<int>(number);
}

// What a box of digits holds: nothing for an empty box, other characters or too many digits.
std::optional<long long> TypedNumber(const QString& text) {
  // Twelve digits always fit a long long, so the conversion at the end cannot overflow. A sign, a
  // space or a decimal point is refused by the loop below.
  if (text.isEmpty() || text.size() > 12) return std::nullopt;
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  return text.toLongLong();
}

template <typename Enum>
QString EnumText(Enum value) {
  return QString::number(static_cast<int>(value));
}

// `last` is the highest number accepted; anything else leaves the field as it is. The enumerators
// are stored by number, so giving them new numbers would change the meaning of values already
// stored, and a new one at the end needs its `last` raised.
template <typename Enum>
void LoadEnum(Enum& field, const QString& text, Enum last) {
  if (const auto number = ParseInteger(text, 0, static_cast<int>(last))) field = static_cast<Enum>(*number);
}

// Sets slider and text together. The slider moves in steps of 100, but the text keeps the exact
// height: 1240 is shown as "1240" while the slider stands at the nearest hundred within its
// limits.
void LoadHeight(TExportDialogControls& c, const QString& text) {
  const auto height = ParseInteger(text, kMinTypedHeight, kMaxTypedHeight);
  if (!height) return;
  c.HeightPosition = HeightSliderPosition(*height);
  c.HeightText = c.HeightPosition == kHeightSliderMax ? TExportSettingsModel::MaxText() : QString::number(*height);
}

void LoadJPEGQuality(TExportDialogControls& c, const QString& text) {
  if (const auto quality = ParseInteger(text, kMinJPEGQuality, kMaxJPEGQuality)) {
    c.JPEGQualityPosition = *quality;
    c.JPEGQualityText = QString::number(*quality);
  }
}

// One stored value: its name, its text from the dialog, and how a stored text is applied
// (only when it is valid).
struct StoredExportValue {
  const char* name;
  // Gets both sources because free text is stored as it stands in the dialog, while numbers,
  // choices and switches come from the record, where Record has already brought the numbers into
  // range.
  std::function<QString(const TExportDialogControls&, const TExportSettings&)> text;
  std::function<void(TExportDialogControls&, const QString&)> load;
};

// Built on the first call and shared afterwards. The array size has to match the number of
// entries: a spare element would hold empty functions, and calling one throws.
const std::array<StoredExportValue, 18>& StoredExportValues() {
  using C = TExportDialogControls;
  using R = TExportSettings;
  static const std::array<StoredExportValue, 18> values{{
      {"OutputDirectory", [](const C& c, const R&) { return c.OutputDirectory; },
       [](C& c, const QString& t) { c.OutputDirectory = t; }},
      {"CreateSubfolder", [](const C&, const R& r) { return BooleanText(r.CreateSubfolder); },
       [](C& c, const QString& t) { c.CreateSubfolder = ParseBoolean(t).value_or(c.CreateSubfolder); }},
      {"FileNameChanges", [](const C&, const R& r) { return EnumText(r.FileNameChanges); },
       [](C& c, const QString& t) {
         LoadEnum(c.FileNameChanges, t, TFileNameChanges::fncDateAndTimeFromExifData);
       }},
      {"Prefix", [](const C& c, const R&) { return c.Prefix; }, [](C& c, const QString& t) { c.Prefix = t; }},
      {"Sufix", [](const C& c, const R&) { return c.Sufix; }, [](C& c, const QString& t) { c.Sufix = t; }},
      {"ExportFormat", [](const C&, const R& r) { return EnumText(r.ExportFormat); },
       [](C& c, const QString& t) { LoadEnum(c.ExportFormat, t, TExportFormat::exfPNG); }},
      {kExportHeightSetting, [](const C&, const R& r) { return QString::number(r.NewHeight); }, LoadHeight},
      {"JPEGQuality", [](const C&, const R& r) { return QString::number(r.JPEGQuality); }, LoadJPEGQuality},
      {"DontScaleUp", [](const C&, const R& r) { return BooleanText(r.DontScaleUp); },
       [](C& c, const QString& t) { c.DontScaleUp = ParseBoolean(t).value_or(c.DontScaleUp); }},
      {"WatermarkType", [](const C&, const R& r) { return EnumText(r.WatermarkType); },
       [](C& c, const QString& t) { LoadEnum(c.WatermarkType, t, TWatermarkType::wmtImage); }},
      {"WatermarkText", [](const C& c, const R&) { return c.WatermarkText; },
       [](C& c, const QString& t) { c.WatermarkText = t; }},
      {"WatermarkFileName", [](const C& c, const R&) { return c.WatermarkFileName; },
       [](C& c, const QString& t) { c.WatermarkFileName = t; }},
      {"WatermarkHeight", [](const C&, const R& r) { return QString::number(r.WatermarkHeight); },
       [](C& c, const QString& t) {
         // A stored number outside the limits, or text that is no number, keeps the height the
         // controls already have.
         c.WatermarkHeight = ParseInteger(t, kMinWatermarkHeight, kMaxWatermarkHeight).value_or(c.WatermarkHeight);
       }},
      {"WatermarkTransparency", [](const C&, const R& r) { return QString::number(r.WatermarkTransparency); },
       [](C& c, const QString& t) {
         c.WatermarkTransparency = ParseInteger(t, kMinWatermarkTransparency, kMaxWatermarkTransparency)
                                       .value_or(c.WatermarkTransparency);
       }},
      {"WatermarkPosition", [](const C&, const R& r) { return EnumText(r.WatermarkPosition); },
       [](C& c, const QString& t) { LoadEnum(c.WatermarkPosition, t, TWatermarkPosition::wmpNW); }},
      // Facebook's box shows only one of its albums, and has none before signing in.
      {"FacebookAlbum", [](const C& c, const R&) { return c.Panel(TExportTarget::etFacebook).Album; },
       [](C& c, const QString& t) {
         TPhotoServicePanel& panel = c.Panel(TExportTarget::etFacebook);
         // Albums is filled by ApplyListing, so a title is accepted here only if the service has
         // already listed it.
         if (panel.Albums.contains(t)) panel.Album = t;
       }},
      {"PicasaAlbum", [](const C& c, const R&) { return c.Panel(TExportTarget::etPicasa).Album; },
       [](C& c, const QString& t) { c.Panel(TExportTarget::etPicasa).Album = t; }},
      {"FlickrAlbum", [](const C& c, const R&) { return c.Panel(TExportTarget::etFlickr).Album; },
       [](C& c, const QString& t) { c.Panel(TExportTarget::etFlickr).Album = t; }},
  }};
  return values;
}

bool HasAlbumBox(TExportTarget target) {
  return target == TExportTarget::etFacebook || target == TExportTarget::etPicasa ||
         target == TExportTarget::etFlickr;
}

// Names the control that Validate marks when the album is missing. Validate asks HasAlbumBox
// first, so ecNone is not reached from there; a new service with an album box needs an entry in
// both functions.
TExportControl AlbumControl(TExportTarget target) {
  switch (target) {
    case TExportTarget::etFacebook: return TExportControl::ecFacebookAlbum;
    case TExportTarget::etPicasa: return TExportControl::ecPicasaAlbum;
    case TExportTarget::etFlickr: return TExportControl::ecFlickrAlbum;
    default: return TExportControl::ecNone;
  }
}

bool IsPngPicture(const QString& fileName) {
  const fs::path file = fileName.toStdString();
  // The format test comes first, so only a file recognised as PNG is loaded. The full load then
  // refuses a damaged picture, whether the loader throws or returns an empty image.
  if (fileName.isEmpty() || DetectImageFormat(file) != ImageFileFormat::Png) return false;
  try {
    return !LoadImageFile(file).Empty();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// Maps a height in pixels to a slider step of 100 pixels: 1240 gives 12.4 and so step 12, if the
// slider's limits allow it.
int HeightSliderPosition(long long height) {
  if (height == kKeepOriginalSizeHeight) return kHeightSliderMax;
  // The clamp before the division keeps the result small enough for the cast to int, even for
  // twelve typed digits.
  const double hundreds = RoundHalfEven(static_cast<double>(std::clamp<long long>(height, 0, 1000000)) / 100.0);
  // The last step is reserved for "keep the original size", so a very large height stops one step
  // before it.
  return std::clamp(static_cast<int>(hundreds), kHeightSliderMin, kHeightSliderMax - 1);
}

TExportSettingsModel::TExportSettingsModel(TQVSettings& settings, std::shared_ptr<TPhotoServiceAccounts> accounts)
    : settings_(settings), accounts_(std::move(accounts)) {
  Load();
}

TExportSettingsModel::~TExportSettingsModel() {
  if (!listening_) return;
  // The handlers set by ListWhenSignedIn hold a pointer to this model, while the accounts object
  // is shared and may live longer. An empty handler is therefore handed over for each service
  // before the model goes.
  for (const TExportTarget target : {TExportTarget::etFacebook, TExportTarget::etPicasa}) {
    try {
      accounts_->WhenSignedIn(target, {});
    } catch (const std::exception&) {
      // A service that is not offered has nothing to stop.
    }
  }
}

void TExportSettingsModel::ListWhenSignedIn(std::function<void()> changed) {
  if (!accounts_) return;
  // Set before the loop so that the destructor does its part even if only one of the services took
  // a handler. Each service has its own try block, so a failure of the first does not keep the
  // second from being registered.
  listening_ = true;
  for (const TExportTarget target : {TExportTarget::etFacebook, TExportTarget::etPicasa}) {
    try {
      accounts_->WhenSignedIn(target, [this, target, changed] {
        // The panel is updated before `changed` runs, so the callback already finds the new albums
        // in the controls.
        SignIn(target, false);
        if (changed) changed();
      });
    } catch (const std::exception&) {
      // Not offered or not configured: no sign-in can finish.
    }
  }
}

QString TExportSettingsModel::MaxText() { return Translated("Max"); }

void TExportSettingsModel::Load() {
  // Before an export has stored its height, the dialog starts at the default export size.
  LoadHeight(controls_, QString::number(ExportSizeHeight(settings_.ExportSize())));
  // A stored height that does not parse or is out of range changes nothing, so the default set
  // above stays. That is why the default has to come before this loop.
  for (const StoredExportValue& value : StoredExportValues())
    value.load(controls_, settings_.GetSetting(QString::fromLatin1(value.name)));
}

// Other targets are ignored here, and the one already in the controls stays selected.
void TExportSettingsModel::Open(TExportTarget target) {
  if (target == TExportTarget::etFacebook || target == TExportTarget::etPicasa) SelectTarget(target);
}

void TExportSettingsModel::SelectTarget(TExportTarget target) {
  controls_.Target = target;
  // Flickr has an album box too but is not signed in from here, so its panel is left as it was.
  if (target == TExportTarget::etFacebook || target == TExportTarget::etPicasa) SignIn(target, false);
}

// For Facebook and Picasa this signs in at once and lists the albums anew. For Flickr it only
// drops the remembered sign-in and leaves the panel alone.
void TExportSettingsModel::SignInAgain(TExportTarget target) {
  if (!accounts_) return;
  if (target == TExportTarget::etFacebook || target == TExportTarget::etPicasa) {
    SignIn(target, true);
  } else if (target == TExportTarget::etFlickr) {
    try {
      accounts_->ForgetSignIn(target);
    } catch (const std::exception& e) {
      LogLine(std::string("Forgetting the sign-in failed: ") + e.what());
    }
  }
}

void TExportSettingsModel::SignIn(TExportTarget target, bool again) {
  if (!accounts_) return;
  try {
    // Without a listing the panel keeps what it showed before. Failures are logged and not passed
    // on, so selecting a service does not throw for them.
    if (const auto listing = accounts_->SignInAndListAlbums(target, again)) ApplyListing(target, *listing);
  } catch (const TPhotoServiceNotConfigured& e) {
    // Said where the user's name would stand.
    controls_.Panel(target).UserName = TranslateText(QStringLiteral("This photo service is not configured."));
    LogLine(std::string("Signing in to the photo service failed: ") + e.what());
  } catch (const std::exception& e) {
    // The album box stays empty, which OK then refuses.
    LogLine(std::string("Signing in to the photo service failed: ") + e.what());
  }
}

void TExportSettingsModel::ApplyListing(TExportTarget target, const TPhotoServiceAccounts::Listing& listing) {
  TPhotoServicePanel& panel = controls_.Panel(target);
  panel.Albums = listing.Albums;
  panel.UserName = listing.UserName;
  if (target == TExportTarget::etFacebook) {
    // The previous choice is dropped and the new one comes from the titles alone. If several
    // contain the preferred text the last one wins; if none does, the album stays empty and
    // Validate asks for one.
    panel.Album.clear();
    const QString preferred = QString::fromUtf8(kPreferredFacebookAlbum.data(), kPreferredFacebookAlbum.size());
    for (const QString& title : listing.Albums)
      if (title.contains(preferred, Qt::CaseSensitive)) panel.Album = title;
  }
}

void TExportSettingsModel::SetAlbum(TExportTarget target, const QString& text) {
  TPhotoServicePanel& panel = controls_.Panel(target);
  // Facebook accepts only a title from its list, and anything else empties the choice. The other
  // services take the text as typed, so it can name an album that is not listed.
  if (target == TExportTarget::etFacebook && !panel.Albums.contains(text)) panel.Album.clear();
  else panel.Album = text;
}

// The text is kept exactly as typed, even when it is no number, and the slider then stays where it
// was. "1240" moves it, "12x" does not.
void TExportSettingsModel::HeightTyped(const QString& text) {
  controls_.HeightText = text;
  if (const auto height = TypedNumber(text)) controls_.HeightPosition = HeightSliderPosition(*height);
}

// Writes the text from the clamped position, so step 12 shows "1200" and the last step shows the
// word for the maximum.
void TExportSettingsModel::HeightSliderMoved(int position) {
  controls_.HeightPosition = std::clamp(position, kHeightSliderMin, kHeightSliderMax);
  controls_.HeightText = controls_.HeightPosition == kHeightSliderMax ? MaxText()
                                                                      : QString::number(controls_.HeightPosition * 100);
}

void TExportSettingsModel::JPEGQualityTyped(const QString& text) {
  controls_.JPEGQualityText = text;
  // The position is what Record uses, so a number beyond the limits ends at the nearest limit and
  // unreadable text leaves the last good quality in force.
  if (const auto quality = TypedNumber(text))
    controls_.JPEGQualityPosition = static_cast<int>(std::clamp<long long>(*quality, kMinJPEGQuality, kMaxJPEGQuality));
}

void TExportSettingsModel::JPEGQualitySliderMoved(int position) {
  controls_.JPEGQualityPosition = std::clamp(position, kMinJPEGQuality, kMaxJPEGQuality);
  controls_.JPEGQualityText = QString::number(controls_.JPEGQualityPosition);
}

// Every check runs, and each failure replaces the one before it. With several faults the result
// therefore names the last one in this order, for example the watermark text and not the folder.
TValidationResult TExportSettingsModel::Validate() {
  TValidationResult result;
  const auto fail = [&result](TExportControl control, const QString& message) {
    result = {true, control, message};
  };
  const TExportDialogControls& c = controls_;
  std::error_code ec;
  if (c.OutputDirectory.isEmpty() || !fs::is_directory(PathOfQtFileName(c.OutputDirectory), ec))
    fail(TExportControl::ecOutputDirectory, Translated("Directory doesn't exist."));
  if (HasAlbumBox(c.Target) && c.Panel(c.Target).Album.isEmpty())
    fail(AlbumControl(c.Target), Translated("You have to pick an album."));
  // At the last slider step the box shows a word and not digits, so the text is checked only for
  // the other positions.
  if (c.HeightPosition != kHeightSliderMax) {
    const auto height = TypedNumber(c.HeightText);
    if (!height || *height < kMinTypedHeight || *height > kMaxTypedHeight)
      fail(TExportControl::ecHeight,
           TranslateText(QStringLiteral("Type a height from %1 to %2 pixels.").arg(kMinTypedHeight).arg(kMaxTypedHeight)));
  }
  if (c.WatermarkType == TWatermarkType::wmtImage && !IsPngPicture(c.WatermarkFileName))
    fail(TExportControl::ecWatermarkFileName, Translated("The watermark must be a PNG picture."));
  if (c.WatermarkType == TWatermarkType::wmtText && c.WatermarkText.trimmed().isEmpty())
    fail(TExportControl::ecWatermarkText, Translated("Type the text of the watermark."));
  // Kept so that ControlLostFocus can tell which control is marked. A pass without faults also
  // clears an earlier error.
  error_ = result;
  return result;
}

// Returns true only when it has cleared the error, which takes the marked control itself losing
// focus. The album boxes are not in the list, so their error stands until the next Validate.
bool TExportSettingsModel::ControlLostFocus(TExportControl control) {
  static constexpr TExportControl kClearedByFocusLoss[] = {
      TExportControl::ecOutputDirectory, TExportControl::ecPrefix,        TExportControl::ecSufix,
      TExportControl::ecHeight,          TExportControl::ecJPEGQuality,   TExportControl::ecWatermarkText,
      TExportControl::ecWatermarkFileName,
  };
  if (!error_.ErrorExists || control != error_.ControlWithWrongvalue ||
      std::find(std::begin(kClearedByFocusLoss), std::end(kClearedByFocusLoss), control) == std::end(kClearedByFocusLoss))
    return false;
  error_ = {};
  return true;
}

// Works on unchecked controls too, because Store and a cancelled dialog call it without a
// successful Validate. Numbers are therefore clamped or replaced here and not assumed to be valid.
TExportSettings TExportSettingsModel::Record(bool cancelled) const {
  const TExportDialogControls& c = controls_;
  TExportSettings r;
  r.OutputDirectory = PathOfQtFileName(c.OutputDirectory);
  r.CreateSubfolder = c.CreateSubfolder;
  r.FileNameChanges = c.FileNameChanges;
  r.FileNamePrefix = c.Prefix.toStdString();
  r.FileNameSufix = c.Sufix.toStdString();
  r.ExportFormat = c.ExportFormat;
  r.KeepOriginalSize = c.HeightPosition == kHeightSliderMax;
  if (r.KeepOriginalSize) {
    r.NewHeight = kKeepOriginalSizeHeight;
  } else {
    const auto typed = TypedNumber(c.HeightText);
    // The typed height wins over the coarser slider: "1240" gives 1240 although the slider stands
    // at 12. If the text is unusable, the slider decides and gives 1200.
    r.NewHeight = typed && *typed >= kMinTypedHeight && *typed <= kMaxTypedHeight ? static_cast<int>(*typed)
                                                                                  : c.HeightPosition * 100;
  }
  r.DontScaleUp = c.DontScaleUp;
  r.JPEGQuality = std::clamp(c.JPEGQualityPosition, kMinJPEGQuality, kMaxJPEGQuality);
  r.WatermarkType = c.WatermarkType;
  r.WatermarkText = c.WatermarkText.toStdString();
  r.WatermarkFileName = c.WatermarkFileName.toStdString();
  r.WatermarkHeight = std::clamp(c.WatermarkHeight, kMinWatermarkHeight, kMaxWatermarkHeight);
  r.WatermarkTransparency = std::clamp(c.WatermarkTransparency, kMinWatermarkTransparency, kMaxWatermarkTransparency);
  r.WatermarkPosition = c.WatermarkPosition;
  r.Cancelled = cancelled;
  // Only the selected target passes on its album. RunExport takes any album name as a request to
  // upload, so one left in another panel must not reach the record.
  const auto album = [&c](TExportTarget target) {
    return c.Target == target ? c.Panel(target).Album.toStdString() : std::string();
  };
  r.FlickrAlbum = album(TExportTarget::etFlickr);
  r.PicasaAlbum = album(TExportTarget::etPicasa);
  r.FacebookAlbum = album(TExportTarget::etFacebook);
  return r;
}

// Saves the album of every panel, not just the selected one, since the table reads albums from the
// controls. The selected target itself is not among the stored values.
void TExportSettingsModel::Store() const {
  const TExportSettings record = Record(false);
  try {
    // The same text values SetSetting writes, all in one write: never half of them.
    settings_.Key().Update([&](RegistryValues& values) {
      for (const StoredExportValue& value : StoredExportValues())
        values.Set(value.name, RegistryValue::String(value.text(controls_, record).toStdString()));
    });
  } catch (const std::exception& e) {
    LogLine(std::string("The export settings could not be stored: ") + e.what());
  }
}

TExportSettings TExportSettingsModel::Finish(bool ok) {
  TExportSettings record = Record(!ok);
  // Runs for a cancelled dialog as well, so its values are kept for the next time. Store builds
  // its own record from the controls, which keeps the temporary folder set below out of the
  // settings.
  Store();
  // An export to a service does not use the folder chosen in the dialog: its files go straight
  // into the folder from GetTemp, without a date subfolder.
  if (controls_.Target != TExportTarget::etFolder) {
    record.OutputDirectory = TFileOperations::GetTemp();
    record.CreateSubfolder = false;
    std::error_code ec;
    fs::create_directories(record.OutputDirectory, ec);
  }
  return record;
}

}  // namespace quintaro
