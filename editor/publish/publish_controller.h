#pragma once
// Publishing: the Facebook and Picasa commands open the export dialog with that service
// chosen (the film roll exports the selected pictures into an album), and the OneDrive
// command sends the current picture to the user's drive. The photo service clients are made
// here and shared with the export dialog and the export thread.

#include <QString>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>

#include "editor/publish/drive_publish.h"
#include "editor/session/editor_state.h"
#include "engine/export_settings.h"
#include "services/photo_services/photo_service_set.h"

namespace quintaro {

class TPhotoServiceLinks;
class TQVSettings;
class TranslationDictionary;

// What publishing asks of the editor around it.
class TPublishHost {
 public:
  virtual ~TPublishHost() = default;
  // The export dialog with `target` chosen, over the film roll's selection.
  virtual void Export(TExportTarget target) = 0;
  virtual void ShowInformation(const QString& text) = 0;
  virtual void SetWaitCursor(bool on) = 0;
  // The service's sign-in page in the user's browser.
  virtual void OpenBrowser(const QUrl& address) = 0;
};

class TPublishController {
 public:
  using TServiceFactory = std::function<TPhotoServiceSet(const TQVSettings&)>;
  // The clients come from `factory` (tests) or, when it is empty, from the settings with the
  // desktop's keyring.
  TPublishController(const TEditorState& state, const TQVSettings& settings, TranslationDictionary& dictionary,
                     TPublishHost& host, const TServiceFactory& factory);
  ~TPublishController();
  TPublishController(const TPublishController&) = delete;
  TPublishController& operator=(const TPublishController&) = delete;

  void PublishOnFacebook();
  void PublishOnPicasa();
  void PublishOnSkyDrive();

  // A command with the tool bar button that runs it.
  struct TCommand {
    const char* button;
    const char* action;
    const char* hint;
    const char* mark;  // the letter on the button
    void (TPublishController::*run)();
  };
  static const std::array<TCommand, 3>& Commands();

  TDrivePublish& Drive() { return *drive_; }
  const TPhotoServiceSet& Services() const { return services_; }
  // The accounts and uploads of the export dialog and the export thread.
  const std::shared_ptr<TPhotoServiceLinks>& Links() const { return links_; }

 private:
  const TEditorState& state_;
  TPublishHost& host_;
  TPhotoServiceSet services_;
  std::shared_ptr<TPhotoServiceLinks> links_;
  std::unique_ptr<TDrivePublish> drive_;
};

}  // namespace quintaro
