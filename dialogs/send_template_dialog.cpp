/*
 * Runs a modal dialog that collects a sign-in, keywords, an illustrating picture and its credits,
 * and hands them back as one record. GetTemplateSendingData builds the dialog, waits for it to
 * close and calls Finish, which must run while the controls still exist because it reads their
 * texts. User actions go into model_ first; ShowCredits and ShowPicture then copy its state back
 * to the controls, so the widgets hold no rules of their own. The sign-in is the exception: it
 * lives only in its two edit boxes and the check box until Finish. Translation happens once,
 * between building the controls and filling them.
 */
#include "dialogs/send_template_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>
#include <random>

#include "engine/lomo_processor.h"
#include "dialogs/form_translate.h"
#include "platform/log.h"
#include "platform/qt/bitmap_qimage.h"
#include "platform/user_folders.h"
#include "services/web/remembered_sign_in.h"
#include "services/settings/secret_store.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// The keyword list takes its measures from these too: cells of 345 / 2 = 172 by 20 pixels, six to
// a column, so the twelve keywords make two columns. The list has no scroll bars, so a longer
// keyword table needs more rows here.
constexpr int kPreviewWidth = 345;
constexpr int kPreviewHeight = 230;
constexpr int kKeywordRows = 6;
constexpr int kKeywordRowHeight = 20;

// For texts set after FormTranslate has run over the window; that pass does not see them, so each
// goes through here on its own.
QString Translated(TranslationDictionary* dictionary, const QString& text) {
  return dictionary ? dictionary->Translate(text) : TranslateText(text);
}

}  // namespace

// The engine is local, so nothing carries over from one preview to the next. The height is set
// before the picture is loaded, and the effects need the loaded picture. Exceptions pass through
// to the caller; ShowPicture turns them into a message.
Bitmap RenderTemplatePreview(const fs::path& picture, const TLomoProcessorParamsV2& record) {
  TLomoProcessor engine;
  engine.SetResultImageHeight(kSharingPreviewHeight);
  engine.PrepairImage(picture);
  engine.ApplyEffects(record);
  return engine.BitmapWithEffects();
}

// The link may come from the credits file or from the user's typing, so only web addresses pass.
// QUrl gives the scheme in lower case, which lets "HTTP" through as well. A host name typed
// without a scheme fails, and so does a file address.
bool IsOpenableWebLink(const QString& link) {
  const QUrl url(link.trimmed(), QUrl::StrictMode);
  return url.isValid() && (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https")) &&
         !url.host().isEmpty();
}

// The model's arguments read environment_, not the parameter, which has been moved from by then;
// this needs environment_ to stay declared before model_ in the class. Both uses of the sample
// folder must resolve to the same path, or the credits would not belong to the pictures.
TSendTemplate::TSendTemplate(TSendTemplateEnvironment environment, const fs::path& imageFileName,
                             const TLomoProcessorParamsV2& lomoProcesorParams, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      environment_(std::move(environment)),
      params_(lomoProcesorParams),
      model_(environment_.sampleFolder.empty() ? ExecutableFolder() / kSampleFolderName : environment_.sampleFolder,
             ReadSampleCredits(environment_.sampleFolder.empty() ? ExecutableFolder() / kSampleFolderName
                                                                 : environment_.sampleFolder),
             imageFileName, [&] {
               // Whatever number comes back, the model clamps it to 1..30.
               if (environment_.startSample) return environment_.startSample();
               std::mt19937 random{std::random_device{}()};
               return RandomStartSample(random);
             }()) {
  setObjectName(QStringLiteral("SendTemplate"));
  setWindowTitle(QStringLiteral("Send template to Tarvolt"));
  setWindowModality(Qt::ApplicationModal);
  // The order matters from here on: the controls must exist before they are translated, and the
  // fixed size is taken last, when the translated texts have their final widths.
  BuildControls();
  if (environment_.dictionary) FormTranslate(this, *environment_.dictionary);
  else FormTranslate(this);
  // These three come after the translation and run their own messages through Translated, so those
  // are not translated a second time.
  ReadRemembered();
  ShowCredits();
  ShowPicture();
  setFixedSize(sizeHint());
}

TSendTemplate::~TSendTemplate() = default;

// Creates the controls, then connects them at the end, so the initial setChecked on the sample
// button does not reach the handlers. The starting states mirror a new model: samples in use,
// nothing checked, "Send" off.
void TSendTemplate::BuildControls() {
  auto* column = new QVBoxLayout(this);
  column->setSpacing(6);

  auto* signIn = new QGridLayout;
  signIn->addWidget(new QLabel(QStringLiteral("E-mail"), this), 0, 0);
  email_ = new QLineEdit(this);
  email_->setObjectName(QStringLiteral("edtEmail"));
  signIn->addWidget(email_, 0, 1);
  signIn->addWidget(new QLabel(QStringLiteral("Password"), this), 1, 0);
  password_ = new QLineEdit(this);
  password_->setObjectName(QStringLiteral("edtPassword"));
  password_->setEchoMode(QLineEdit::Password);
  signIn->addWidget(password_, 1, 1);
  column->addLayout(signIn);
  remember_ = new QCheckBox(QStringLiteral("Remember my e-mail address and password"), this);
  remember_->setObjectName(QStringLiteral("chkRemember"));
  column->addWidget(remember_);

  column->addWidget(new QLabel(QStringLiteral("Keywords"), this));
  keywords_ = new QListWidget(this);
  keywords_->setObjectName(QStringLiteral("clbKeywords"));
  keywords_->setFlow(QListView::TopToBottom);
  keywords_->setWrapping(true);
  keywords_->setResizeMode(QListView::Adjust);
  keywords_->setSelectionMode(QAbstractItemView::NoSelection);
  keywords_->setFocusPolicy(Qt::NoFocus);  // keys do nothing in the list
  keywords_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  keywords_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  keywords_->setGridSize(QSize(kPreviewWidth / 2, kKeywordRowHeight));
  keywords_->setFixedSize(kPreviewWidth + 4, kKeywordRows * kKeywordRowHeight + 4);
  for (const char* keyword : kTemplateKeywords) {
    // Giving the list as parent appends the item, so row numbers equal indexes into
    // kTemplateKeywords; KeywordClicked relies on that.
    auto* item = new QListWidgetItem(QString::fromLatin1(keyword), keywords_);
    // Not user-checkable: the list toggles on a click anywhere on the item, itself.
    item->setFlags(Qt::ItemIsEnabled);
    item->setCheckState(Qt::Unchecked);
  }
  // The click carries no state: the row is passed on, the model toggles, and the check mark is
  // then set from the model.
  QObject::connect(keywords_, &QListWidget::itemClicked, this,
                   [this](QListWidgetItem* item) { KeywordClicked(keywords_->row(item)); });
  column->addWidget(keywords_);

  allow_download_ = new QCheckBox(QStringLiteral("Allow to download the template from Tarvolt webpage."), this);
  allow_download_->setObjectName(QStringLiteral("chkAllowDownload"));
  column->addWidget(allow_download_);

  attach_ = new QRadioButton(QStringLiteral("Attach current image and allow it to be shown on Tarvolt webpage."), this);
  attach_->setObjectName(QStringLiteral("rbAttachCurrentImage"));
  column->addWidget(attach_);
  auto* sampleRow = new QHBoxLayout;
  use_sample_ = new QRadioButton(QStringLiteral("Use one of sample images"), this);
  use_sample_->setObjectName(QStringLiteral("rbUseSampleImage"));
  use_sample_->setChecked(true);
  sampleRow->addWidget(use_sample_);
  prior_ = new QToolButton(this);
  prior_->setObjectName(QStringLiteral("btnPriorSample"));
  prior_->setArrowType(Qt::LeftArrow);
  next_ = new QToolButton(this);
  next_->setObjectName(QStringLiteral("btnNextSample"));
  next_->setArrowType(Qt::RightArrow);
  sampleRow->addWidget(prior_);
  sampleRow->addWidget(next_);
  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("imgNote"));
  note_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
  note_->setToolTip(QStringLiteral("Please fill photographer name and a link if the photo is not yours."));
  sampleRow->addWidget(note_);
  sampleRow->addStretch();
  column->addLayout(sampleRow);
  // The group makes the two choices exclusive, so switching one on switches the other off. The
  // single handler on attach_ below therefore covers both directions.
  auto* choice = new QButtonGroup(this);
  choice->addButton(attach_);
  choice->addButton(use_sample_);

  preview_ = new QLabel(this);
  preview_->setObjectName(QStringLiteral("imgPreview"));
  // ShowPicture scales to this size, so it must not depend on the content. Word wrap is for the
  // message shown in place of a picture.
  preview_->setFixedSize(kPreviewWidth, kPreviewHeight);
  preview_->setAlignment(Qt::AlignCenter);
  preview_->setWordWrap(true);
  column->addWidget(preview_, 0, Qt::AlignHCenter);

  auto* credits = new QGridLayout;
  credits->addWidget(new QLabel(QStringLiteral("Photographer:"), this), 0, 0);
  photographer_ = new QLineEdit(this);
  photographer_->setObjectName(QStringLiteral("edtPhotographer"));
  credits->addWidget(photographer_, 0, 1, 1, 2);
  credits->addWidget(new QLabel(QStringLiteral("Photo link:"), this), 1, 0);
  photo_link_ = new QLineEdit(this);
  photo_link_->setObjectName(QStringLiteral("edtPhotoLink"));
  credits->addWidget(photo_link_, 1, 1);
  test_link_ = new QToolButton(this);
  test_link_->setObjectName(QStringLiteral("btnTestLink"));
  test_link_->setText(QStringLiteral("..."));
  test_link_->setToolTip(QStringLiteral("Test the link"));
  credits->addWidget(test_link_, 1, 2);
  column->addLayout(credits);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("btnCancel"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit box
  // would then press one. With it off for both, Enter neither cancels nor sends.
  cancel_->setAutoDefault(false);
  send_ = new QPushButton(QStringLiteral("Send"), this);
  send_->setObjectName(QStringLiteral("btnSend"));
  send_->setAutoDefault(false);
  send_->setEnabled(false);
  buttons->addWidget(cancel_);
  buttons->addWidget(send_);
  column->addLayout(buttons);

  QObject::connect(allow_download_, &QCheckBox::toggled, this, [this](bool allow) {
    model_.SetAllowDownload(allow);
    send_->setEnabled(model_.SendEnabled());
  });
  // Fires when the photograph is chosen and again when it is left. The model changes the credits
  // on such a switch, so the boxes must be refreshed along with the picture.
  QObject::connect(attach_, &QRadioButton::toggled, this, [this](bool attach) {
    model_.SetUseSample(!attach);
    ShowCredits();
    ShowPicture();
  });
  QObject::connect(prior_, &QToolButton::clicked, this, [this] {
    model_.Prior();
    ShowCredits();
    ShowPicture();
  });
  QObject::connect(next_, &QToolButton::clicked, this, [this] {
    model_.Next();
    ShowCredits();
    ShowPicture();
  });
  // textEdited reports typing only, not setText, so ShowCredits can fill the boxes without its
  // texts coming back into the model as edits.
  QObject::connect(photographer_, &QLineEdit::textEdited, this,
                   [this](const QString& text) { model_.SetPhotographer(text); });
  QObject::connect(photo_link_, &QLineEdit::textEdited, this,
                   [this](const QString& text) { model_.SetPhotoLink(text); });
  QObject::connect(test_link_, &QToolButton::clicked, this, [this] { TestLink(); });
  QObject::connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);  // Esc too
  // The rule is asked again here and once more in Finish, so an acceptance does not rest on the
  // button's enabled state alone.
  QObject::connect(send_, &QPushButton::clicked, this, [this] {
    if (model_.SendEnabled()) accept();
  });
}

// Fills the sign-in boxes and ticks "Remember" when either value was stored, so closing the dialog
// unchanged keeps what was remembered.
void TSendTemplate::ReadRemembered() {
  const TRememberedSignIn signIn = ReadRememberedSignIn(*environment_.settings, *environment_.secrets);
  email_->setText(signIn.email);
  password_->setText(signIn.password);
  remember_->setChecked(!signIn.email.isEmpty() || !signIn.password.isEmpty());
  // An exception from the keyring counts as no keyring: it is logged and the dialog still opens.
  // Disabling the box does not change its tick.
  bool keyring = false;
  try {
    keyring = environment_.secrets->Available();
  } catch (const std::exception& error) {
    LogLine(std::string("Keyring: ") + error.what());
  }
  if (!keyring) {
    remember_->setEnabled(false);
    remember_->setToolTip(Translated(environment_.dictionary.get(),
                                     QStringLiteral("No keyring of the desktop answers, so the password can not be "
                                                    "remembered.")));
  }
}

// Copies credits and enabled states from the model. The credit boxes and the arrow buttons are
// enabled in opposite cases: typing for the photograph, stepping for the samples.
void TSendTemplate::ShowCredits() {
  photographer_->setText(model_.Photographer());
  photo_link_->setText(model_.PhotoLink());
  photographer_->setEnabled(model_.CreditBoxesEnabled());
  photo_link_->setEnabled(model_.CreditBoxesEnabled());
  prior_->setEnabled(model_.SampleButtonsEnabled());
  next_->setEnabled(model_.SampleButtonsEnabled());
}

// Renders anew on each call, in the calling thread, so the dialog waits for the engine at every
// change of picture. A label shows either a pixmap or a text, so each outcome replaces the other.
void TSendTemplate::ShowPicture() {
  const fs::path picture = model_.PictureFile();
  try {
    const Bitmap shown = environment_.renderPreview ? environment_.renderPreview(picture, params_)
                                                    : RenderTemplatePreview(picture, params_);
    const QPixmap pixmap = QPixmap::fromImage(ToQImage(shown));
    // An empty bitmap raises no exception by itself; throwing here sends it down the same path as
    // an unreadable file.
    if (pixmap.isNull()) throw std::runtime_error("the picture is empty");
    // Clears the error left as a tool tip by an earlier picture that failed.
    preview_->setToolTip({});
    // The aspect ratio is kept: a result of 900 by 600 fills the 345 by 230 box, one of 600 by 600
    // shows as 230 by 230, centred.
    preview_->setPixmap(pixmap.scaled(preview_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  } catch (const std::exception& error) {
    // The dialog goes on: another sample, or the photograph, can still be chosen.
    preview_->setPixmap({});
    preview_->setText(Translated(environment_.dictionary.get(), QStringLiteral("The picture can not be shown.")));
    preview_->setToolTip(QString::fromStdString(error.what()));
  }
}

// A row outside the keyword table is ignored, since the model's array access would throw on it.
void TSendTemplate::KeywordClicked(int row) {
  if (row < 0 || row >= static_cast<int>(kTemplateKeywords.size())) return;
  model_.ToggleKeyword(row);
  keywords_->item(row)->setCheckState(model_.KeywordChecked(row) ? Qt::Checked : Qt::Unchecked);
}

// Reads the box, which holds the sample's link or the typed one, so the button works for both. A
// link that fails the check does nothing, without a message.
void TSendTemplate::TestLink() {
  const QString link = photo_link_->text().trimmed();
  if (!IsOpenableWebLink(link)) return;
  const QUrl url(link, QUrl::StrictMode);
  if (environment_.openUrl) environment_.openUrl(url);
  else QDesktopServices::openUrl(url);
}

// Builds the record and stores the sign-in, after cancelling too. Pressing "Send" counts only if
// the model still allows it; otherwise the record comes back as not sent.
TTemplateSendingData TSendTemplate::Finish(bool sent) {
  const TTemplateSendingData data = model_.Result(sent && model_.SendEnabled(), email_->text(), password_->text());
  WriteRememberedSignIn(*environment_.settings, *environment_.secrets, remember_->isChecked(), email_->text(),
                        password_->text());
  return data;
}

// The dialog lives on the stack for this one call. The settings and secrets behind the
// environment's plain pointers must outlive it, as Finish writes to them after exec returns.
TTemplateSendingData TSendTemplate::GetTemplateSendingData(const fs::path& imageFileName,
                                                          const TLomoProcessorParamsV2& lomoProcesorParams,
                                                          TSendTemplateEnvironment environment, QWidget* parent) {
  TSendTemplate dialog(std::move(environment), imageFileName, lomoProcesorParams, parent);
  const bool sent = dialog.exec() == QDialog::Accepted;
  return dialog.Finish(sent);
}

}  // namespace quintaro
