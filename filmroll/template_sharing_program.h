#pragma once
// The program's template sharing: TTemplateSharing over a network client configured by the
// settings, the real sharing dialog with the desktop's keyring, and the application's wait
// cursor. The editor's template list owns one and calls ShareTemplate from its "Share
// template" command (whose enabled state follows busyChanged).

#include <QString>

#include <functional>
#include <memory>

#include "filmroll/template_sharing.h"

class QWidget;

namespace quintaro {

class TQVSettings;
class TRegisterSoapClient;
class TSecretStore;

class TProgramTemplateSharing {
 public:
  // `owner` is the dialog's owner (the main window); `showInformation` its information line.
  TProgramTemplateSharing(TQVSettings& settings, QWidget* owner, std::function<void(const QString&)> showInformation,
                          std::function<void(bool busy)> busyChanged = {});
  ~TProgramTemplateSharing();

  void ShareTemplate(const TShareTemplateInputs& inputs) { sharing_->ShareTemplate(inputs); }
  bool Busy() const { return sharing_->Busy(); }

 private:
  std::unique_ptr<TRegisterSoapClient> client_;
  std::unique_ptr<TSecretStore> secrets_;
  std::unique_ptr<TTemplateSharing> sharing_;
};

}  // namespace quintaro
