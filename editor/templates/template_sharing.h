#pragma once
// Sharing a template with the template service ("Share template" of the editor's template
// list), without windows: the MD5 check whether it was shared before, the sharing dialog,
// the before and after pictures rendered by a new engine, the upload and its message. The
// main window's "Share template" calls ShareTemplate with the selected template's file and
// the working record; everything else comes in through TTemplateSharingCalls.
//
// Asynchronous: ShareTemplate returns after the first request went out; the rest follows
// the replies on the UI thread. While it runs Busy() is true (the command stays disabled)
// and a second ShareTemplate does nothing. The wait cursor is on while the program waits or
// renders, off while the dialog is open; it is turned off, and the engine freed, on every
// path. A failure is logged and told on the information line, with what failed.

#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/params_record.h"
#include "dialogs/send_template_model.h"
#include "services/web/web_service.h"

namespace quintaro {

class TLomoProcessor;

// The pictures of an upload: this high, this JPEG quality, in the program-data folder.
inline constexpr int kSharedPictureHeight = 600;
inline constexpr int kSharedPictureQuality = 95;
inline constexpr const char* kSharedBeforeName = "before.jpg";
inline constexpr const char* kSharedAfterName = "after.jpg";

struct TShareTemplateInputs {
  std::filesystem::path templateFile;      // the selected template in the templates folder
  std::filesystem::path currentImageFile;  // the picture the screen engine shows
  TLomoProcessorParamsV2 workingRecord;
  TLomoProcessorParamsV2 zeroParams;       // the reset record: the before picture
};

struct TTemplateSharingCalls {
  TRegisterSoap* service = nullptr;  // required
  bool configured = false;           // false: the command says the service is not set up
  QString siteHost;                  // named in "already uploaded"
  std::function<bool()> isInternetConnected;  // empty: connected
  // The sharing dialog (TSendTemplate::GetTemplateSendingData).
  std::function<TTemplateSendingData(const std::filesystem::path& image, const TLomoProcessorParamsV2& record)>
      askSendingData;
  // Empty: a plain new engine.
  std::function<std::unique_ptr<TLomoProcessor>()> newEngine;
  std::function<void(const QString&)> showInformation;
  std::function<void(bool on)> setWaitCursor;
  std::function<void(bool busy)> busyChanged;
  std::function<QString(const QString&)> translate;  // empty: the installed dictionary
  std::filesystem::path programDataFolder;          // empty: the program's
};

class TTemplateSharing {
 public:
  explicit TTemplateSharing(TTemplateSharingCalls calls);
  ~TTemplateSharing();
  TTemplateSharing(const TTemplateSharing&) = delete;
  TTemplateSharing& operator=(const TTemplateSharing&) = delete;

  // "Share template": nothing while offline or while a share runs.
  void ShareTemplate(const TShareTemplateInputs& inputs);
  bool Busy() const { return busy_; }

 private:
  struct Run;
  void Checked(std::shared_ptr<Run> run, bool exists);
  void Uploaded(const QString& reply);
  void Fail(const std::string& why);
  void End();
  void SetBusy(bool busy);
  void WaitCursor(bool on);
  QString Translated(const QString& text) const;

  TTemplateSharingCalls calls_;
  bool busy_ = false;
  bool wait_cursor_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quintaro
