#pragma once
// The template-sharing dialog ("Send template to Tarvolt"): the e-mail address and
// password (remembered on request in the settings and the desktop's keyring), keywords,
// the picture that illustrates the template (a sample or the current photograph) with a
// preview of the template on it, the credits of that picture, and "Send", which the
// "Allow to download..." box unlocks. A new dialog for every use (GetTemplateSendingData);
// its logic lives in TSendTemplateModel.

#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/params_record.h"
#include "dialogs/send_template_model.h"
#include "platform/bitmap.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class QUrl;

namespace quintaro {

class TQVSettings;
class TSecretStore;
class TranslationDictionary;

// The preview's height: the template is applied to the picture at this height.
inline constexpr int kSharingPreviewHeight = 600;

struct TSendTemplateEnvironment {
  TQVSettings* settings = nullptr;  // required
  TSecretStore* secrets = nullptr;  // required
  // Null: the installed dictionary.
  std::shared_ptr<TranslationDictionary> dictionary;
  // Empty: "sample_images" beside the program.
  std::filesystem::path sampleFolder;
  // Empty: a new engine renders the template on the picture at kSharingPreviewHeight.
  std::function<Bitmap(const std::filesystem::path& picture, const TLomoProcessorParamsV2& record)> renderPreview;
  // Empty: RandomStartSample on a generator seeded from the system.
  std::function<int()> startSample;
  // Empty: the desktop's browser.
  std::function<void(const QUrl&)> openUrl;
};

// A new engine's picture of `record` applied to `picture` at kSharingPreviewHeight. Throws
// ImageError when the picture cannot be read.
Bitmap RenderTemplatePreview(const std::filesystem::path& picture, const TLomoProcessorParamsV2& record);

class TSendTemplate : public QDialog {
 public:
  TSendTemplate(TSendTemplateEnvironment environment, const std::filesystem::path& imageFileName,
                const TLomoProcessorParamsV2& lomoProcesorParams, QWidget* parent = nullptr);
  ~TSendTemplate() override;

  // Runs a new dialog modally and returns what the user chose; the remembered sign-in is
  // written (or forgotten) on every close.
  static TTemplateSendingData GetTemplateSendingData(const std::filesystem::path& imageFileName,
                                                     const TLomoProcessorParamsV2& lomoProcesorParams,
                                                     TSendTemplateEnvironment environment, QWidget* parent = nullptr);

  // The record for the caller after the dialog closed with `sent`; writes the sign-in.
  TTemplateSendingData Finish(bool sent);

  const TSendTemplateModel& Model() const { return model_; }

  // The controls, for tests.
  QLineEdit* edtEmail() const { return email_; }
  QLineEdit* edtPassword() const { return password_; }
  QCheckBox* chkRemember() const { return remember_; }
  QListWidget* clbKeywords() const { return keywords_; }
  QCheckBox* chkAllowDownload() const { return allow_download_; }
  QRadioButton* rbAttachCurrentImage() const { return attach_; }
  QRadioButton* rbUseSampleImage() const { return use_sample_; }
  QToolButton* btnPriorSample() const { return prior_; }
  QToolButton* btnNextSample() const { return next_; }
  QLabel* imgPreview() const { return preview_; }
  QLineEdit* edtPhotographer() const { return photographer_; }
  QLineEdit* edtPhotoLink() const { return photo_link_; }
  QToolButton* btnTestLink() const { return test_link_; }
  QPushButton* btnCancel() const { return cancel_; }
  QPushButton* btnSend() const { return send_; }

 private:
  void BuildControls();
  void ReadRemembered();
  // The model's state into the controls (credits, buttons) and the preview.
  void ShowPicture();
  void ShowCredits();
  void KeywordClicked(int row);
  void TestLink();

  TSendTemplateEnvironment environment_;
  TLomoProcessorParamsV2 params_;
  TSendTemplateModel model_;

  QLineEdit* email_ = nullptr;
  QLineEdit* password_ = nullptr;
  QCheckBox* remember_ = nullptr;
  QListWidget* keywords_ = nullptr;
  QCheckBox* allow_download_ = nullptr;
  QRadioButton* attach_ = nullptr;
  QRadioButton* use_sample_ = nullptr;
  QToolButton* prior_ = nullptr;
  QToolButton* next_ = nullptr;
  QLabel* note_ = nullptr;
  QLabel* preview_ = nullptr;
  QLineEdit* photographer_ = nullptr;
  QLineEdit* photo_link_ = nullptr;
  QToolButton* test_link_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* send_ = nullptr;
};

// Whether `link` may be opened in the browser: an http or https address with a host.
bool IsOpenableWebLink(const QString& link);

}  // namespace quintaro
