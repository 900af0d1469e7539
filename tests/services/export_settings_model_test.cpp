/*
 * Exercises the export dialog's model without a window: each test builds a fresh temporary home
 * and settings, drives a TExportSettingsModel as a user would, and checks its controls, its
 * validation result and the TExportSettings record it hands back. Saved values are read when a
 * model is constructed and written by Finish, for OK and Cancel alike, so tests of persistence
 * store a value or finish one model and then construct another on the same settings. Photo
 * services are replaced by FakeAccounts, which answers from plain fields and logs how it was
 * called.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/registry.h"
#include "services/photo_services/photo_service.h"
#include "services/export/export_settings_model.h"
#include "services/files/file_operations.h"
#include "sidecar_fixtures.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::TempHome;
using testing_support::WritePatternPicture;

// The setting names the garbage test overwrites. They are the same 18 that a cancelled dialog is
// expected to write below, so a new stored control belongs in both lists.
constexpr const char* kStoredNames[] = {
    "OutputDirectory", "CreateSubfolder", "FileNameChanges",   "Prefix",          "Sufix",
    "ExportFormat",    "Height",          "JPEGQuality",       "DontScaleUp",     "WatermarkType",
    "WatermarkText",   "WatermarkFileName", "WatermarkHeight", "WatermarkTransparency",
    "WatermarkPosition", "FacebookAlbum", "PicasaAlbum",       "FlickrAlbum",
};

// Stands in for the photo services. The fields are read at the moment of each call, so a test can
// share one instance between several models and change its answers from one model to the next.
class FakeAccounts : public TPhotoServiceAccounts {
 public:
  std::optional<Listing> SignInAndListAlbums(TExportTarget target, bool again) override {
    // Logged before either throw, so a failed sign-in counts as a call too.
    calls.push_back({target, again});
    // Tested before fail: with both flags set the caller gets the more specific exception, and the
    // last part of the photo service test relies on this.
    if (notConfigured) throw TPhotoServiceNotConfigured("Facebook is not configured");
    if (fail) throw std::runtime_error("the service is down");
    return Listing{QStringLiteral("Ann"), albums};
  }
  void ForgetSignIn(TExportTarget target) override { forgotten.push_back(target); }
  QStringList albums;
  bool fail = false;
  bool notConfigured = false;
  std::vector<std::pair<TExportTarget, bool>> calls;
  std::vector<TExportTarget> forgotten;
};

// Gives each test its own home, output folder and settings. Member order matters: folder is
// initialised from home, and the settings, declared last, are destroyed before the home they were
// opened under.
struct DialogFixture {
  TempHome home;
  fs::path folder = home.path() / "out";
  std::unique_ptr<TQVSettings> settings;
  DialogFixture() {
    fs::create_directories(folder);
    // Opened in the body rather than by an initialiser, so that the temporary home and the output
    // folder exist first.
    settings = std::make_unique<TQVSettings>();
  }
  void Store(const char* name, const QString& value) const { settings->SetSetting(QString::fromLatin1(name), value); }
  QString Stored(const char* name) const { return settings->GetSetting(QString::fromLatin1(name)); }
  // A dialog that passes every check.
  TExportSettingsModel Ready(std::shared_ptr<TPhotoServiceAccounts> accounts = nullptr) const {
    // Only the output folder needs filling in, as the other defaults pass Validate. Without
    // accounts the model receives a null pointer, which is enough for tests that stay on the
    // folder target.
    TExportSettingsModel model(*settings, std::move(accounts));
    model.Controls().OutputDirectory = QString::fromStdString(folder.string());
    return model;
  }
};

TEST(ExportDialog, AFreshDialogShowsItsDefaults) {
  DialogFixture f;
  const TExportSettingsModel model(*f.settings);
  // The height is the settings' default export size, HiRes at first.
  EXPECT_EQ(model.Controls().HeightPosition, 24);
  EXPECT_EQ(model.Controls().HeightText, "2400");
  EXPECT_EQ(model.Controls().JPEGQualityPosition, 90);
  EXPECT_EQ(model.Controls().WatermarkPosition, TWatermarkPosition::wmpSW);
  EXPECT_FALSE(model.WatermarkPanelVisible());
  const TExportSettings record = model.Record(false);
  // The slider stands at 24, below the top step 41 that means "keep the original size", so the
  // record carries a real height.
  EXPECT_FALSE(record.KeepOriginalSize);
  EXPECT_EQ(record.NewHeight, 2400);
  EXPECT_EQ(record.JPEGQuality, 90);
  EXPECT_EQ(record.WatermarkHeight, 5);
  EXPECT_EQ(record.WatermarkTransparency, 50);
}

// One slider step is 100 pixels, from 2 to 40, with 41 as the extra "Max" step. One model serves
// all the cases, so each one also starts from the state the previous one left.
TEST(ExportDialog, HeightBoxAndSliderFollowEachOther) {
  DialogFixture f;
  TExportSettingsModel model(*f.settings);
  struct Case {
    const char* typed;
    int slider;
    bool keep;
    int newHeight;
  };
  // Halves round to the even step: 1250 / 100 = 12.5 gives 12, while 1350 / 100 = 13.5 gives 14.
  // 4060 would round to 41 but is held at 40, because only 4100 itself may mean "Max". 1 and 16000
  // stop at the ends, 2 and 40.
  const Case cases[] = {
      {"1234", 12, false, 1234}, {"1250", 12, false, 1250}, {"1350", 14, false, 1350},
      {"4060", 40, false, 4060},  // never "Max" by rounding
      {"4100", 41, true, 4100},   {"1", 2, false, 1},      {"16000", 40, false, 16000},
  };
  for (const Case& c : cases) {
    model.HeightTyped(QString::fromLatin1(c.typed));
    EXPECT_EQ(model.Controls().HeightPosition, c.slider) << c.typed;
    const TExportSettings record = model.Record(false);
    EXPECT_EQ(record.KeepOriginalSize, c.keep) << c.typed;
    // The record takes the typed number and not the slider's rounded one: 1234 stays 1234 although
    // the slider shows 12.
    EXPECT_EQ(record.NewHeight, c.newHeight) << c.typed;
  }
  model.HeightSliderMoved(7);
  EXPECT_EQ(model.Controls().HeightText, "700");
  // At the top step the box shows a word instead of a number, and the record must still turn it
  // into the special height.
  model.HeightSliderMoved(41);
  EXPECT_EQ(model.Controls().HeightText, "Max");
  EXPECT_EQ(model.Record(false).NewHeight, kKeepOriginalSizeHeight);
  model.JPEGQualityTyped("75");
  EXPECT_EQ(model.Record(false).JPEGQuality, 75);
  model.JPEGQualityTyped("7");  // on the way to 75: the slider stops at its end
  EXPECT_EQ(model.Controls().JPEGQualityPosition, 50);
  // The opposite direction: moving the slider rewrites the box, which until now held the
  // unfinished "7".
  model.JPEGQualitySliderMoved(88);
  EXPECT_EQ(model.Controls().JPEGQualityText, "88");
}

// Validate reports a height outside 1 to 16000, while Finish(false) must still return a usable
// record from the same bad text by falling back to the slider: position times 100.
TEST(ExportDialog, TypedHeightsAreCheckedOnOkAndCancelNeverFails) {
  struct Case {
    const char* typed;
    int cancelledHeight;  // the slider's, where the box left it (at first the default export size)
  };
  // An empty box leaves the slider at 24, hence 2400. "0" pulls it to its low end, 2, hence 200,
  // and 16001 to 40, hence 4000. Eleven digits overflow 32 bits but still count as a large number,
  // so they also give 4000. The longest text does not fit 64 bits either, is not taken as a
  // number, and leaves 2400.
  for (const Case& c : {Case{"", 2400}, Case{"0", 200}, Case{"16001", 4000}, Case{"99999999999", 4000},
                        Case{"999999999999999999999", 2400}}) {
    DialogFixture f;
    TExportSettingsModel model = f.Ready();
    model.HeightTyped(QString::fromLatin1(c.typed));
    const TValidationResult result = model.Validate();
    EXPECT_TRUE(result.ErrorExists) << c.typed;
    EXPECT_EQ(result.ControlWithWrongvalue, TExportControl::ecHeight) << c.typed;
    EXPECT_EQ(result.ErrorMessage, "Type a height from 1 to 16000 pixels.");
    const TExportSettings cancelled = model.Finish(false);
    EXPECT_TRUE(cancelled.Cancelled);
    EXPECT_EQ(cancelled.NewHeight, c.cancelledHeight) << c.typed;
  }
  // The counterpart to the cases above: the same setup with a valid height passes, so the errors
  // there come from the height alone.
  DialogFixture f;
  TExportSettingsModel model = f.Ready();
  model.HeightTyped("2500");
  EXPECT_FALSE(model.Validate().ErrorExists);
}

// "Max" is saved as the number 4100, that is 41 steps of 100, and has to survive the way from the
// store to the box, through validation and into the record.
TEST(ExportDialog, StoredMaxOpensAtTheTopAndReturnsKeepOriginalSize) {
  DialogFixture f;
  f.Store("Height", "4100");
  TExportSettingsModel model = f.Ready();
  EXPECT_EQ(model.Controls().HeightPosition, 41);
  EXPECT_EQ(model.Controls().HeightText, "Max");
  // "Max" is not a number, yet the height check has to let it through.
  ASSERT_FALSE(model.Validate().ErrorExists);
  const TExportSettings record = model.Finish(true);
  EXPECT_FALSE(record.Cancelled);
  EXPECT_TRUE(record.KeepOriginalSize);
  EXPECT_EQ(record.NewHeight, 4100);

  f.Store("Height", "4060");
  // A new model is needed, since the stored height is read on construction. 4060 is nearer to 41
  // than to 40, yet it opens as a plain number.
  EXPECT_EQ(TExportSettingsModel(*f.settings).Controls().HeightText, "4060");
}

// Cancelling saves the controls without validating them: the output folder here does not exist and
// is stored all the same.
TEST(ExportDialog, CancelStoresWhatTheDialogShows) {
  DialogFixture f;
  TExportSettingsModel model(*f.settings);
  // A reference to the model's live controls, so plain fields are assigned directly. Height and
  // quality go through the model's methods instead, because each has a box and a slider that must
  // move together.
  TExportDialogControls& c = model.Controls();
  c.OutputDirectory = "/nowhere";
  c.CreateSubfolder = true;
  c.FileNameChanges = TFileNameChanges::fncDateAndTimeFromExifData;
  c.Prefix = "pre";
  c.Sufix = "suf";
  c.ExportFormat = TExportFormat::exfTIFF;
  model.HeightTyped("900");
  c.DontScaleUp = true;
  model.JPEGQualitySliderMoved(66);
  c.WatermarkType = TWatermarkType::wmtImage;
  c.WatermarkText = "(c) Ann";
  c.WatermarkFileName = "/marks/logo.png";
  c.WatermarkHeight = 12;
  c.WatermarkTransparency = 35;
  c.WatermarkPosition = TWatermarkPosition::wmpNE;
  c.Panel(TExportTarget::etPicasa).Album = "Trip";
  c.Panel(TExportTarget::etFlickr).Album = "Set";
  EXPECT_TRUE(model.Finish(false).Cancelled);

  // The stored forms are part of the contract with existing settings: true is written as "-1" and
  // enumerations as their ordinal, such as "2" for wmpNE. Reordering an enumeration would change
  // the meaning of saved values. The Facebook album was never set and is stored as empty text.
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"OutputDirectory", "/nowhere"}, {"CreateSubfolder", "-1"},   {"FileNameChanges", "2"},
      {"Prefix", "pre"},               {"Sufix", "suf"},            {"ExportFormat", "1"},
      {"Height", "900"},               {"JPEGQuality", "66"},       {"DontScaleUp", "-1"},
      {"WatermarkType", "2"},          {"WatermarkText", "(c) Ann"}, {"WatermarkFileName", "/marks/logo.png"},
      {"WatermarkHeight", "12"},       {"WatermarkTransparency", "35"}, {"WatermarkPosition", "2"},
      {"FacebookAlbum", ""},           {"PicasaAlbum", "Trip"},     {"FlickrAlbum", "Set"},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(f.Stored(name), QString::fromLatin1(value)) << name;

  // Opened again, the dialog shows the same (Booleans read from any Boolean text).
  f.Store("CreateSubfolder", "True");
  f.Store("DontScaleUp", "false");
  const TExportSettingsModel again(*f.settings);
  EXPECT_EQ(again.Controls().Prefix, "pre");
  EXPECT_TRUE(again.Controls().CreateSubfolder);
  EXPECT_FALSE(again.Controls().DontScaleUp);
  EXPECT_EQ(again.Controls().ExportFormat, TExportFormat::exfTIFF);
  EXPECT_EQ(again.Controls().HeightText, "900");
  // Only the height's text is stored, and the slider is worked out from it again: 900 / 100 = 9.
  EXPECT_EQ(again.Controls().HeightPosition, 9);
  EXPECT_EQ(again.Controls().JPEGQualityPosition, 66);
  EXPECT_EQ(again.Controls().WatermarkTransparency, 35);
  // Which watermark box shows follows from the restored type, here an image.
  EXPECT_TRUE(again.WatermarkFileNameVisible());
  EXPECT_FALSE(again.WatermarkTextVisible());
  EXPECT_EQ(again.Controls().Panel(TExportTarget::etPicasa).Album, "Trip");
}

TEST(ExportDialog, BeforeAHeightIsStoredTheDialogStartsAtTheDefaultExportSize) {
  struct Case {
    TExportSize size;
    int slider;
    const char* text;
  };
  for (const Case& c : {Case{TExportSize::esEmail, 6, "600"}, Case{TExportSize::esScreen, 12, "1200"},
                        Case{TExportSize::esHighResolution, 24, "2400"}, Case{TExportSize::esFullSize, 41, "Max"}}) {
    DialogFixture f;
    // Must precede the model, which picks its starting height while being constructed.
    f.settings->SetExportSize(c.size);
    const TExportSettingsModel model(*f.settings);
    EXPECT_EQ(model.Controls().HeightPosition, c.slider) << c.text;
    EXPECT_EQ(model.Controls().HeightText, c.text);
    // A height stored by an export wins over the default size.
    f.Store("Height", "700");
    // Holds for the full size too, where the dialog would otherwise open on "Max".
    EXPECT_EQ(TExportSettingsModel(*f.settings).Controls().HeightText, "700") << c.text;
  }
}

// A damaged store must never stop the dialog from opening: each value that cannot be read falls
// back to its own default, independently of the others.
TEST(ExportDialog, GarbageInEveryStoredValueLeavesTheDefaults) {
  DialogFixture f;
  f.settings->Key().Update([](RegistryValues& values) {
    // The letter after \x01 must not be a hexadecimal digit, or the compiler would take it as part
    // of the escape.
    for (const char* name : kStoredNames) values.Set(name, RegistryValue::String("\x01garbage 7.5e3 -"));
    // These three replace the junk with near misses: a number that is not whole, a position
    // outside the enumeration, and a quality one below the slider's lowest, 50. A typed 7 is
    // pulled up to 50, but a stored 49 is dropped in favour of the default 90.
    values.Set("Height", RegistryValue::String("12.5"));
    values.Set("WatermarkPosition", RegistryValue::String("9"));
    values.Set("JPEGQuality", RegistryValue::String("49"));
  });
  const TExportSettingsModel model(*f.settings);
  // Default-constructed controls know nothing of the settings' export size, so the height is
  // filled in by hand. Free text such as the prefix or the folder is not compared, since any text
  // is valid there.
  TExportDialogControls defaults;
  // The height's default is the default export size (HiRes at first).
  defaults.HeightText = QStringLiteral("2400");
  defaults.HeightPosition = 24;
  const TExportDialogControls& c = model.Controls();
  EXPECT_EQ(c.CreateSubfolder, defaults.CreateSubfolder);
  EXPECT_EQ(c.FileNameChanges, defaults.FileNameChanges);
  EXPECT_EQ(c.ExportFormat, defaults.ExportFormat);
  EXPECT_EQ(c.HeightText, defaults.HeightText);
  EXPECT_EQ(c.HeightPosition, defaults.HeightPosition);
  EXPECT_EQ(c.JPEGQualityPosition, defaults.JPEGQualityPosition);
  EXPECT_EQ(c.DontScaleUp, defaults.DontScaleUp);
  EXPECT_EQ(c.WatermarkType, defaults.WatermarkType);
  EXPECT_EQ(c.WatermarkHeight, defaults.WatermarkHeight);
  EXPECT_EQ(c.WatermarkTransparency, defaults.WatermarkTransparency);
  EXPECT_EQ(c.WatermarkPosition, defaults.WatermarkPosition);
  EXPECT_TRUE(c.Panel(TExportTarget::etFacebook).Album.isEmpty());  // not one of its albums
}

TEST(ExportDialog, EachWatermarkPositionRoundTrips) {
  DialogFixture f;
  // Relies on the positions being numbered without gaps from 0 and on wmpNW being the last; a
  // position added after it would not be covered.
  for (int position = 0; position <= static_cast<int>(TWatermarkPosition::wmpNW); ++position) {
    TExportSettingsModel model = f.Ready();
    model.Controls().WatermarkPosition = static_cast<TWatermarkPosition>(position);
    ASSERT_FALSE(model.Validate().ErrorExists);
    EXPECT_EQ(model.Finish(true).WatermarkPosition, static_cast<TWatermarkPosition>(position));
    // The settings are shared by all rounds, so this reads what Finish has just written over the
    // previous round's position.
    EXPECT_EQ(TExportSettingsModel(*f.settings).Controls().WatermarkPosition,
              static_cast<TWatermarkPosition>(position));
  }
}

// Validate goes through its checks without stopping at the first failure and keeps the last one.
// The steps below leave the folder missing throughout and add or remove later errors, which shows
// the order: folder, then album, then watermark.
TEST(ExportDialog, TheLastFailedCheckIsShownAndFocusLossClearsIt) {
  DialogFixture f;
  auto accounts = std::make_shared<FakeAccounts>();
  TExportSettingsModel model(*f.settings, accounts);
  model.SelectTarget(TExportTarget::etPicasa);
  model.Controls().Panel(TExportTarget::etPicasa).Album = "Trip";
  model.Controls().OutputDirectory = QString::fromStdString((f.home.path() / "missing").string());
  // A missing folder is refused also for a photo service.
  TValidationResult result = model.Validate();
  EXPECT_EQ(result.ErrorMessage, "Directory doesn't exist.");
  EXPECT_EQ(result.ControlWithWrongvalue, TExportControl::ecOutputDirectory);

  model.Controls().Panel(TExportTarget::etPicasa).Album.clear();
  model.Controls().WatermarkType = TWatermarkType::wmtText;
  // Spaces alone count as no text. Folder and album are wrong as well at this point, but the
  // watermark is checked after them.
  model.Controls().WatermarkText = "  ";
  result = model.Validate();
  EXPECT_EQ(result.ErrorMessage, "Type the text of the watermark.");
  EXPECT_EQ(result.ControlWithWrongvalue, TExportControl::ecWatermarkText);

  model.Controls().WatermarkType = TWatermarkType::wmtNone;
  result = model.Validate();
  EXPECT_EQ(result.ErrorMessage, "You have to pick an album.");
  EXPECT_EQ(result.ControlWithWrongvalue, TExportControl::ecPicasaAlbum);
  // The return value tells whether the error was cleared.
  EXPECT_FALSE(model.ControlLostFocus(TExportControl::ecPicasaAlbum));  // album boxes keep it

  model.Controls().Panel(TExportTarget::etPicasa).Album = "Trip";
  // Called for its effect on LastError: with the album filled in, the missing folder is the only
  // error left. Leaving another control keeps it, and leaving the folder box clears it.
  model.Validate();
  EXPECT_FALSE(model.ControlLostFocus(TExportControl::ecPrefix));
  EXPECT_TRUE(model.ControlLostFocus(TExportControl::ecOutputDirectory));
  EXPECT_FALSE(model.LastError().ErrorExists);
}

// The check looks at the content, not at the extension.
TEST(ExportDialog, AnImageWatermarkMustBeAPngPicture) {
  DialogFixture f;
  const fs::path png = f.home.path() / "logo.png";
  const fs::path jpegNamedPng = f.home.path() / "photo.png";
  WritePatternPicture(png, 8, 4);
  WritePatternPicture(f.home.path() / "photo.jpg", 8, 4);
  // Written under .jpg first and then renamed, so that name and content disagree.
  fs::rename(f.home.path() / "photo.jpg", jpegNamedPng);
  const fs::path broken = f.home.path() / "broken.png";
  // The first 40 bytes hold the PNG signature (8) and the whole header chunk (25) and break off
  // inside the next chunk, so a look at the signature or the header alone would accept this file.
  WriteFileAtomically(broken, ReadWholeFile(png).substr(0, 40));
  struct Case {
    fs::path file;
    bool accepted;
  };
  for (const Case& c : {Case{png, true}, Case{jpegNamedPng, false}, Case{broken, false},
                        Case{f.home.path() / "missing.png", false}, Case{"", false}}) {
    TExportSettingsModel model = f.Ready();
    model.Controls().WatermarkType = TWatermarkType::wmtImage;
    model.Controls().WatermarkFileName = QString::fromStdString(c.file.string());
    const TValidationResult result = model.Validate();
    EXPECT_EQ(result.ErrorExists, !c.accepted) << c.file;
    if (!c.accepted) {
      EXPECT_EQ(result.ControlWithWrongvalue, TExportControl::ecWatermarkFileName);
      EXPECT_EQ(result.ErrorMessage, "The watermark must be a PNG picture.");
    }
  }
}

// Follows one account list through several models. The fake's log is never reset, so the expected
// calls further down include those of the first, scoped model.
TEST(ExportDialog, PhotoServicesSignInListAlbumsAndExportFromTheTemporaryFolder) {
  DialogFixture f;
  auto accounts = std::make_shared<FakeAccounts>();
  accounts->albums = {"Holiday", "Family"};
  {
    // Facebook without an album titled QUINTARO: none is picked, and OK refuses.
    TExportSettingsModel model = f.Ready(accounts);
    model.Open(TExportTarget::etFacebook);
    EXPECT_EQ(model.Controls().Target, TExportTarget::etFacebook);
    EXPECT_EQ(model.Controls().Panel(TExportTarget::etFacebook).UserName, "Ann");
    EXPECT_TRUE(model.Controls().Panel(TExportTarget::etFacebook).Album.isEmpty());
    EXPECT_EQ(model.Validate().ErrorMessage, "You have to pick an album.");
    model.SetAlbum(TExportTarget::etFacebook, "Typed");  // only its entries
    EXPECT_TRUE(model.Controls().Panel(TExportTarget::etFacebook).Album.isEmpty());
  }
  accounts->albums = {"QUINTARO 1", "Holiday", "my QUINTARO", "quintaro"};
  TExportSettingsModel model = f.Ready(accounts);
  model.Open(TExportTarget::etFacebook);
  // Only this title qualifies: it ends in the name, in capitals. "QUINTARO 1" merely begins with
  // it and "quintaro" differs in case.
  EXPECT_EQ(model.Controls().Panel(TExportTarget::etFacebook).Album, "my QUINTARO");

  // Picasa signs in before the dialog shows and takes a typed album.
  model.Open(TExportTarget::etPicasa);
  EXPECT_EQ(model.Controls().Panel(TExportTarget::etPicasa).Albums.size(), 4);
  model.SetAlbum(TExportTarget::etPicasa, "New trip");
  model.SignInAgain(TExportTarget::etPicasa);
  // Flickr's button asks for no albums; it only forgets the sign-in, so it appears in forgotten
  // and not in calls.
  model.SignInAgain(TExportTarget::etFlickr);
  // One Facebook call comes from each model. Opening passes false, and signing in again passes
  // true.
  EXPECT_EQ(accounts->calls, (std::vector<std::pair<TExportTarget, bool>>{
                                 {TExportTarget::etFacebook, false}, {TExportTarget::etFacebook, false},
                                 {TExportTarget::etPicasa, false}, {TExportTarget::etPicasa, true}}));
  EXPECT_EQ(accounts->forgotten, std::vector<TExportTarget>{TExportTarget::etFlickr});
  model.Controls().CreateSubfolder = true;
  ASSERT_FALSE(model.Validate().ErrorExists);
  const TExportSettings record = model.Finish(true);
  // What the export uses and what is remembered differ for a photo service. The record points at
  // the temporary folder, without a subfolder and with the chosen service's album only, while the
  // settings keep the typed folder, the subfolder choice and the Facebook album for the next time.
  EXPECT_EQ(record.OutputDirectory, TFileOperations::GetTemp());
  EXPECT_TRUE(fs::is_directory(record.OutputDirectory));
  EXPECT_FALSE(record.CreateSubfolder);
  EXPECT_EQ(record.PicasaAlbum, "New trip");
  EXPECT_TRUE(record.FacebookAlbum.empty());
  EXPECT_EQ(f.Stored("OutputDirectory").toStdString(), f.folder.string());  // the typed one
  EXPECT_EQ(f.Stored("FacebookAlbum"), "my QUINTARO");
  EXPECT_EQ(f.Stored("CreateSubfolder"), "-1");

  // A failed sign-in leaves the album box empty.
  accounts->fail = true;
  TExportSettingsModel offline = f.Ready(accounts);
  offline.Open(TExportTarget::etFacebook);
  EXPECT_TRUE(offline.Controls().Panel(TExportTarget::etFacebook).Albums.isEmpty());
  EXPECT_TRUE(offline.Controls().Panel(TExportTarget::etFacebook).UserName.isEmpty());
  // A service without a client id says so where the user's name would stand.
  accounts->notConfigured = true;
  // fail is still set here, so this also depends on the fake testing notConfigured first.
  TExportSettingsModel unset = f.Ready(accounts);
  unset.Open(TExportTarget::etFacebook);
  EXPECT_EQ(unset.Controls().Panel(TExportTarget::etFacebook).UserName, "This photo service is not configured.");
  // The other targets open on the folder.
  offline.Open(TExportTarget::etOneDrive);
  // Open leaves the target as it was for OneDrive and Flickr: this model keeps Facebook from its
  // earlier Open, and the new one below keeps its initial folder.
  EXPECT_EQ(offline.Controls().Target, TExportTarget::etFacebook);
  TExportSettingsModel plain = f.Ready(accounts);
  plain.Open(TExportTarget::etFlickr);
  EXPECT_EQ(plain.Controls().Target, TExportTarget::etFolder);
}

}  // namespace
}  // namespace quintaro
