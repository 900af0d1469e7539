#pragma once
// The discovery preview: a small frameless overlay on the main window (a child of it, kept
// on top of its other children) that pages through the templates shared on the template
// service. A 24-pixel strip (prior, next, download at the left, the author and name in
// white, close at the right) over the template's after picture, which gives way to the
// before picture while the mouse is over it; sized from the before picture. Its logic is
// TTemplateDiscoveryModel; the editor's discover buttons call DiscoverButtonClick.

#include <QWidget>

#include <functional>
#include <memory>

#include "dialogs/template_discovery_model.h"

class QLabel;
class QToolButton;

namespace quintaro {

class TQVSettings;
class TranslationDictionary;

// Background colour of the preview.
inline constexpr QRgb kDiscoveryPreviewColour = 0x2C2C2C;
inline constexpr int kDiscoveryStripHeight = 24;
// The left edge of the preview on the main window.
inline constexpr int kDiscoveryPreviewLeft = 241;

struct TDiscoveryEnvironment {
  // The service and its downloads (one client serves both); both required.
  std::shared_ptr<TRegisterSoap> service;
  std::shared_ptr<TWebDownloads> downloads;
  bool configured = false;  // false: the discover command says the service is not set up
  TWebLimits limits;
  TQVSettings* settings = nullptr;  // LastTemplateID; required
  std::filesystem::path workFolder;  // empty: the temporary folder
  // Empty: TTemplateImporter into the templates folder.
  std::function<std::string(const std::filesystem::path&)> importTemplate;
  std::function<void()> refreshTemplateList;
  // Messages for the user (the main window's information line).
  std::function<void(const QString&)> showInformation;
  std::shared_ptr<TranslationDictionary> dictionary;  // null: the installed one
};

class TTemplateDiscoveryPreview : public QWidget {
 public:
  TTemplateDiscoveryPreview(TDiscoveryEnvironment environment, QWidget* mainWindow);
  ~TTemplateDiscoveryPreview() override;

  // The discover buttons (the caller has checked the connection and switched the orange
  // button off): hides a shown preview; otherwise places it at the left edge 241 and the
  // top min(main window height - preview height, `topLimit`) and shows the template at
  // TemplateNo once it has arrived. Says so when the service is not configured.
  void DiscoverButtonClick(int topLimit);

  // The buttons of the strip.
  void btnPriorClick();
  void btnNextClick();
  void btnDownloadClick();
  void btnCloseClick() { hide(); }

  const TTemplateDiscoveryModel& Model() const { return model_; }
  QLabel* lblTemplate() const { return label_; }
  QToolButton* btnPrior() const { return prior_; }
  QToolButton* btnNext() const { return next_; }
  QToolButton* btnDownload() const { return download_; }
  QToolButton* btnClose() const { return close_; }
  // The picture shown now: the before picture while the mouse is over it.
  bool ShowingBefore() const;
  QWidget* imgTemplate() const;

 private:
  class TPicture;
  // Runs one step with the commands disabled and the wait cursor; `step` calls `done`.
  void Run(const std::function<void(TTemplateDiscoveryModel::Done)>& step);
  // `failedLead`: the untranslated start of the message that tells a failure.
  void Finished(const TDiscoveryReport& report, const char* failedLead);
  void ShowFound();
  void Place();
  void SetBusy(bool busy);

  TDiscoveryEnvironment environment_;
  TTemplateDiscoveryModel model_;
  int top_limit_ = 0;
  bool busy_ = false;
  QToolButton* prior_ = nullptr;
  QToolButton* next_ = nullptr;
  QToolButton* download_ = nullptr;
  QToolButton* close_ = nullptr;
  QLabel* label_ = nullptr;
  TPicture* picture_ = nullptr;
};

}  // namespace quintaro
