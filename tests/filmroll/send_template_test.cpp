/*
 * Tests the choice of picture, credits and keywords for sending a template, first in the model
 * alone and then through the dialog on top of it. The model tests mostly compare paths and
 * strings, so their picture files need not exist. The dialog tests pass in an environment whose
 * callbacks record each preview and each opened link in the fixture, with a secret store kept in
 * memory. Closing the dialog yields a TTemplateSendingData, and the tests check what it holds
 * after Send and after a cancel.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <set>

#include "../services/dictionary_fixture.h"
#include "../services/memory_secret_store.h"
#include "dialogs/send_template_dialog.h"
#include "platform/atomic_file.h"
#include "qt_application.h"
#include "services/settings/qv_settings.h"
#include "services/web/remembered_sign_in.h"

namespace quintaro {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Delivers a left click straight to the widget with sendEvent, so its handlers have run by the
// time this returns and no event loop is needed. The position is in the widget's own coordinates
// and is mapped to the screen for the global one.
void ClickAt(QWidget* widget, QPoint at) {
  const QPointF local(at), global(widget->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
  // The button state of a release describes the moment after it, so it holds no button while the
  // press holds the left one.
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(widget, &press);
  QApplication::sendEvent(widget, &release);
}

// Sends the key directly to the widget, whether or not it has the focus. That is how a list with
// the NoFocus policy can still be given a key.
void PressKey(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QApplication::sendEvent(widget, &release);
}

// The random start covers 1 to 29 and leaves out 30, while stepping with Next and Prior does reach
// 30.
TEST(SendTemplateModel, StartsBelowTheLastSampleAndWrapsAround) {
  std::mt19937 random(7);
  std::set<int> starts;
  // With 29 possible values, 2000 draws give about 69 for each, so a value missing from the set
  // points to the range and not to chance.
  for (int i = 0; i < 2000; ++i) starts.insert(RandomStartSample(random));
  EXPECT_EQ(*starts.begin(), 1);
  EXPECT_EQ(*starts.rbegin(), 29);
  EXPECT_EQ(starts.size(), 29u);

  // Starts on the last sample: Next wraps from 30 to 1, Prior wraps back to 30, and a further
  // Prior gives 29.
  TSendTemplateModel model("/samples", {}, "/photo.jpg", 30);
  model.Next();
  EXPECT_EQ(model.NoOfSampleFile(), 1);
  EXPECT_EQ(model.PictureFile(), fs::path("/samples/1.jpg"));
  model.Prior();
  EXPECT_EQ(model.NoOfSampleFile(), 30);
  model.Prior();
  EXPECT_EQ(model.NoOfSampleFile(), 29);
}

// Samples are numbered from 1 but credits are indexed from 0, so sample 5 takes credits[4] and
// sample 6 takes credits[5].
TEST(SendTemplateModel, CreditsFollowTheSampleAndAreTypedForThePhotograph) {
  std::vector<TSampleCredit> credits(kSampleCount);
  credits[4] = {"Photographer five", "https://five.example"};
  credits[5] = {"Photographer six", "https://six.example"};
  TSendTemplateModel model("/samples", credits, "/photo.jpg", 5);
  EXPECT_EQ(model.Photographer(), "Photographer five");
  EXPECT_FALSE(model.CreditBoxesEnabled());
  model.Next();
  EXPECT_EQ(model.PhotoLink(), "https://six.example");

  // Switching to the photograph empties the credit fields and opens them for typing, and the
  // sample buttons go off. The sample number is kept for the way back.
  model.SetUseSample(false);
  EXPECT_EQ(model.PictureFile(), fs::path("/photo.jpg"));
  EXPECT_EQ(model.Photographer(), "");
  EXPECT_TRUE(model.CreditBoxesEnabled());
  EXPECT_FALSE(model.SampleButtonsEnabled());
  model.SetPhotographer("Me");
  // The first argument tells whether the dialog was closed with Send. Since the photograph is
  // chosen, the result also allows the image itself to be sent.
  const TTemplateSendingData attached = model.Result(true, "u", "p");
  EXPECT_TRUE(attached.AllowImageSend);
  EXPECT_EQ(attached.FileName, "/photo.jpg");
  EXPECT_EQ(attached.Photographer, "Me");

  // Back on the sample, its own credit returns: the name typed for the photograph has not
  // overwritten it.
  model.SetUseSample(true);
  EXPECT_EQ(model.Photographer(), "Photographer six");
  EXPECT_EQ(model.Result(true, "u", "p").FileName, "/samples/6.jpg");
}

// Keywords are joined in list order, not in the order of the clicks: toggling 8 and then 2 gives
// "lomo, warm".
TEST(SendTemplateModel, KeywordsAndTheResultOfEachClose) {
  TSendTemplateModel model("/samples", {}, "/photo.jpg", 3);
  EXPECT_EQ(model.Keywords(), "");
  model.ToggleKeyword(8);  // warm
  model.ToggleKeyword(2);  // lomo
  // Two toggles cancel out, so keyword 0 is missing from the text.
  model.ToggleKeyword(0);
  model.ToggleKeyword(0);
  EXPECT_EQ(model.Keywords(), "lomo, warm");

  EXPECT_FALSE(model.SendEnabled());
  model.SetAllowDownload(true);
  EXPECT_TRUE(model.SendEnabled());

  const TTemplateSendingData sent = model.Result(true, "anna@example.org", "pw");
  EXPECT_TRUE(sent.AllowTemplateSend);
  // A sample picture is named in FileName, but only the user's own photograph sets AllowImageSend.
  EXPECT_FALSE(sent.AllowImageSend);
  EXPECT_EQ(sent.User, "anna@example.org");
  EXPECT_EQ(sent.Password, "pw");
  EXPECT_EQ(sent.FileName, "/samples/3.jpg");
  EXPECT_EQ(sent.Keywords, "lomo, warm");

  // A cancelled result blanks the user, the password and the file name, yet still carries the
  // keywords. A caller must therefore go by AllowTemplateSend and not by whether some field is
  // filled.
  const TTemplateSendingData cancelled = model.Result(false, "anna@example.org", "pw");
  EXPECT_FALSE(cancelled.AllowTemplateSend);
  EXPECT_EQ(cancelled.User, "");
  EXPECT_EQ(cancelled.Password, "");
  EXPECT_EQ(cancelled.FileName, "");
  EXPECT_EQ(cancelled.Keywords, "lomo, warm");
}

// Each line holds a sample number, a photographer and a link, parted by tabs. The heading, the
// line with "x" and number 31 are skipped without stopping the read, the spaces around Bob's
// fields are trimmed, and sample 30 is accepted with an empty link.
TEST(SendTemplateModel, ReadsTheCreditsFileAndSkipsWhatIsNoCredit) {
  TempFolder folder;
  WriteFileAtomically(folder / kSampleCreditsFileName,
                      "# sample\tphotographer\tlink\n1\tAnna K\thttps://anna.example\n"
                      "30\tZoe\t\nx\tnot a number\n31\ttoo far\n 2 \t Bob \t http://bob.example \n");
  const std::vector<TSampleCredit> credits = ReadSampleCredits(folder.path());
  ASSERT_EQ(credits.size(), 30u);
  EXPECT_EQ(credits[0].photographer, "Anna K");
  EXPECT_EQ(credits[0].link, "https://anna.example");
  EXPECT_EQ(credits[1].photographer, "Bob");
  EXPECT_EQ(credits[29].photographer, "Zoe");
  EXPECT_EQ(credits[2].photographer, "");
  // Even without a file there are 30 entries, so code that indexes by sample number needs no check
  // of the size.
  EXPECT_EQ(ReadSampleCredits(folder / "missing").size(), 30u);
}

// Gives each dialog test its own settings, dictionary, secret store and sample folder, and hands
// them to the dialog through Environment. The application is made first in SetUp because Qt allows
// no widget before it exists.
class SendTemplateDialog : public testing::Test {
 protected:
  void SetUp() override {
    Application();
    fixture_.Ship({Plain(1, "Send", "Wyślij")});
    dictionary_ = std::shared_ptr<TranslationDictionary>(fixture_.Open({"pl"}));
    settings_ = std::make_unique<TQVSettings>();
    fs::create_directories(samples_);
    // The content is no real JPEG. That is enough here, as the preview callback only asks whether
    // the file exists.
    for (int n = 1; n <= kSampleCount; ++n) WriteFileAtomically(samples_ / (std::to_string(n) + ".jpg"), "jpeg");
  }

  // The environment holds raw pointers to fixture members and callbacks that capture the fixture,
  // so a dialog made from it must not outlive the test.
  TSendTemplateEnvironment Environment(int start = 30) {
    TSendTemplateEnvironment environment;
    environment.settings = settings_.get();
    environment.secrets = &secrets_;
    environment.dictionary = dictionary_;
    environment.sampleFolder = samples_;
    // The number is captured by value because the callback runs after this method has returned.
    environment.startSample = [start] { return start; };
    environment.renderPreview = [this](const fs::path& picture, const TLomoProcessorParamsV2&) {
      // Recorded before the check for the file, so a preview that fails still shows up as the last
      // attempt.
      rendered_.push_back(picture);
      if (!fs::exists(picture)) throw std::runtime_error("cannot read " + picture.string());
      return Bitmap(60, 40);
    };
    environment.openUrl = [this](const QUrl& url) { opened_.push_back(url.toString()); };
    return environment;
  }

  DictionaryFixture fixture_;
  std::shared_ptr<TranslationDictionary> dictionary_;
  std::unique_ptr<TQVSettings> settings_;
  MemorySecretStore secrets_;
  TempFolder folder_;
  // Built from folder_, so it has to stay declared after it: members are initialised in the order
  // of their declaration.
  fs::path samples_ = folder_ / "sample_images";
  std::vector<fs::path> rendered_;
  std::vector<QString> opened_;
};

TEST_F(SendTemplateDialog, ShowsEveryFieldAndSendsOnlyWhenDownloadIsAllowed) {
  TSendTemplate dialog(Environment(4), "/photos/me.jpg", {});
  // The title has no entry in the shipped dictionary and stays English, while "Send" does have
  // one.
  EXPECT_EQ(dialog.windowTitle(), "Send template to Tarvolt");
  EXPECT_EQ(dialog.btnSend()->text(), QString::fromUtf8("Wyślij"));  // translated
  EXPECT_EQ(dialog.edtPassword()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(dialog.clbKeywords()->count(), 12);
  EXPECT_EQ(dialog.clbKeywords()->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(dialog.imgPreview()->size(), QSize(345, 230));
  EXPECT_TRUE(dialog.rbUseSampleImage()->isChecked());
  EXPECT_FALSE(dialog.edtPhotographer()->isEnabled());
  // The constructor has already drawn the first preview, for the start sample 4.
  EXPECT_EQ(rendered_.back(), samples_ / "4.jpg");
  EXPECT_FALSE(dialog.btnSend()->isEnabled());
  EXPECT_FALSE(dialog.imgPreview()->pixmap().isNull());

  dialog.chkAllowDownload()->click();
  EXPECT_TRUE(dialog.btnSend()->isEnabled());
  dialog.rbAttachCurrentImage()->click();
  EXPECT_FALSE(dialog.btnNextSample()->isEnabled());
  EXPECT_TRUE(dialog.edtPhotographer()->isEnabled());
  EXPECT_EQ(rendered_.back(), fs::path("/photos/me.jpg"));
  // The photograph is missing here: the preview says so and the dialog goes on.
  EXPECT_TRUE(dialog.imgPreview()->pixmap().isNull());
  EXPECT_FALSE(dialog.imgPreview()->text().isEmpty());
  // The sample number survived the visit to the photograph, so the next one after 4 is 5.
  dialog.rbUseSampleImage()->click();
  dialog.btnNextSample()->click();
  EXPECT_EQ(rendered_.back(), samples_ / "5.jpg");
}

TEST_F(SendTemplateDialog, AClickAnywhereOnAKeywordTogglesItAndKeysDoNothing) {
  TSendTemplate dialog(Environment(), "/photos/me.jpg", {});
  dialog.show();
  QListWidget* list = dialog.clbKeywords();
  const auto click = [&](int row) {
    const QRect place = list->visualItemRect(list->item(row));
    // Aims well to the right of the check box: in an entry 150 pixels wide the click lands 50
    // right of the centre. Item rectangles are in viewport coordinates, so the viewport receives
    // the click, not the list.
    ClickAt(list->viewport(), place.center() + QPoint(place.width() / 3, 0));
  };
  click(2);
  click(8);
  EXPECT_EQ(list->item(2)->checkState(), Qt::Checked);
  EXPECT_EQ(dialog.Model().Keywords(), "lomo, warm");
  // Space would normally toggle the current entry of a checkable list. Here the keywords must stay
  // as the clicks left them.
  PressKey(list, Qt::Key_Space);
  EXPECT_EQ(dialog.Model().Keywords(), "lomo, warm");
  click(2);
  EXPECT_EQ(dialog.Model().Keywords(), "warm");
  // Two columns of six.
  EXPECT_EQ(list->visualItemRect(list->item(6)).top(), list->visualItemRect(list->item(0)).top());
  // Row 6 sits level with row 0 but further right, so the rows fill the first column downwards
  // before the second begins.
  EXPECT_GT(list->visualItemRect(list->item(6)).left(), list->visualItemRect(list->item(0)).left());
}

// Starts at 29 with picture 30 removed: the first Next meets the gap and shows a note, the second
// wraps to 1 and has a pixmap again. A failed preview must not block the stepping.
TEST_F(SendTemplateDialog, AMissingSampleShowsANoteAndTheNextOneShowsAgain) {
  fs::remove(samples_ / "30.jpg");
  TSendTemplate dialog(Environment(29), "/photos/me.jpg", {});
  dialog.btnNextSample()->click();
  EXPECT_TRUE(dialog.imgPreview()->pixmap().isNull());
  EXPECT_FALSE(dialog.imgPreview()->text().isEmpty());
  dialog.btnNextSample()->click();
  EXPECT_EQ(dialog.Model().NoOfSampleFile(), 1);
  EXPECT_FALSE(dialog.imgPreview()->pixmap().isNull());
}

TEST_F(SendTemplateDialog, TheLinkOpensOnlyForWebAddresses) {
  TSendTemplate dialog(Environment(), "/photos/me.jpg", {});
  // With the photograph chosen, the link comes from what is typed and not from a sample's credit.
  dialog.rbAttachCurrentImage()->click();
  for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "", "https://photos.example/anna"}) {
    dialog.edtPhotoLink()->setText(QString::fromUtf8(link));
    dialog.btnTestLink()->click();
  }
  // The list gathers the links of all four rounds, so one entry means that the script, the file
  // address and the empty text opened nothing.
  EXPECT_EQ(opened_, std::vector<QString>{"https://photos.example/anna"});
}

// The first dialog lives in its own block, so it is gone before the stores are read and the second
// one can only know what was saved.
TEST_F(SendTemplateDialog, RemembersTheSignInOnlyWhenAskedAndThePasswordOnlyInTheKeyring) {
  {
    TSendTemplate dialog(Environment(), "/photos/me.jpg", {});
    EXPECT_FALSE(dialog.chkRemember()->isChecked());
    dialog.edtEmail()->setText("anna@example.org");
    dialog.edtPassword()->setText("pa55");
    dialog.chkRemember()->setChecked(true);
    dialog.chkAllowDownload()->setChecked(true);
    // Finish gives the same kind of result as a closed dialog, without running a modal loop.
    const TTemplateSendingData data = dialog.Finish(true);
    EXPECT_EQ(data.Password, "pa55");
  }
  EXPECT_EQ(settings_->GetSetting(kRememberedEmailSetting), "anna@example.org");
  EXPECT_EQ(secrets_.Secrets().at({kSharingSecretService, "anna@example.org"}), "pa55");
  // Reads the settings file as plain text, which would reveal the password under any setting name.
  const std::string file = ReadWholeFile(settings_->Key().FilePath());
  EXPECT_EQ(file.find("pa55"), std::string::npos);

  // Opened again: filled and checked. Cancelled with the box cleared: both forgotten.
  TSendTemplate again(Environment(), "/photos/me.jpg", {});
  EXPECT_EQ(again.edtPassword()->text(), "pa55");
  EXPECT_TRUE(again.chkRemember()->isChecked());
  again.chkRemember()->setChecked(false);
  // The remember box counts on a cancel too: clearing it removes both the stored address and the
  // secret, although nothing is sent.
  const TTemplateSendingData cancelled = again.Finish(false);
  EXPECT_FALSE(cancelled.AllowTemplateSend);
  EXPECT_EQ(cancelled.Password, "");
  EXPECT_EQ(settings_->GetSetting(kRememberedEmailSetting), "");
  EXPECT_TRUE(secrets_.Secrets().empty());
}

TEST_F(SendTemplateDialog, WithoutAKeyringTheRememberBoxIsOffWithAHint) {
  // The argument makes a store that is not available. It is declared before the dialog, so it
  // outlives the dialog that points to it.
  MemorySecretStore none(false);
  TSendTemplateEnvironment environment = Environment();
  environment.secrets = &none;
  TSendTemplate dialog(std::move(environment), "/photos/me.jpg", {});
  EXPECT_FALSE(dialog.chkRemember()->isEnabled());
  EXPECT_FALSE(dialog.chkRemember()->toolTip().isEmpty());
}

TEST_F(SendTemplateDialog, GetTemplateSendingDataRunsAModalDialogThatEscCancels) {
  // The call below blocks until the dialog closes, so the key press is queued beforehand and runs
  // inside the dialog's own event loop.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    PressKey(dialog, Qt::Key_Escape);
  });
  const TTemplateSendingData data = TSendTemplate::GetTemplateSendingData("/photos/me.jpg", {}, Environment());
  EXPECT_FALSE(data.AllowTemplateSend);

  QTimer::singleShot(0, [] {
    auto* dialog = static_cast<TSendTemplate*>(QApplication::activeModalWidget());
    // Send is disabled until the download is allowed, and click() on a disabled button does
    // nothing, so this order matters.
    dialog->chkAllowDownload()->click();
    dialog->btnSend()->click();
  });
  const TTemplateSendingData sent = TSendTemplate::GetTemplateSendingData("/photos/me.jpg", {}, Environment(7));
  EXPECT_TRUE(sent.AllowTemplateSend);
  EXPECT_EQ(sent.FileName, QString::fromStdString((samples_ / "7.jpg").string()));
}

}  // namespace
}  // namespace quintaro
