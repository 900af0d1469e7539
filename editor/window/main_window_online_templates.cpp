// The online templates of the main window: "Share template" and the discovery preview that
// the discover buttons show, both over the template service the environment gave.

#include <QApplication>

#include <algorithm>

#include "editor/controls/parameter_panels_widget.h"
#include "editor/window/main_window.h"
#include "dialogs/send_template_dialog.h"
#include "dialogs/template_discovery_window.h"
#include "editor/templates/template_sharing.h"
#include "editor/templates/templates_controller.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace fs = std::filesystem;

// Joins the template service to its two users in the window: sharing a template and previewing new
// ones. Each gets a struct of values and callbacks, and both commands return without effect while
// their object is missing. A share passes the templates controller's inputs to sharing_, which
// calls back for the sending dialog, messages, the wait cursor and the share action's enabled
// state. A discover click needs a connection, and then hands the preview a top limit in window
// coordinates.
void TfrmMorvanePhotosMain::CreateOnlineTemplates() {
  TTemplateSharingCalls calls;
  // A plain pointer: template_service_ keeps the ownership, so its service must outlive sharing_.
  // It is set first because the next line tests it.
  calls.service = template_service_.service.get();
  calls.configured = template_service_.configured && calls.service;
  calls.siteHost = template_service_.siteHost;
  calls.isInternetConnected = [this] { return online_.IsInternetConnected && online_.IsInternetConnected(); };
  calls.askSendingData = [this](const fs::path& image, const TLomoProcessorParamsV2& record) {
    TSendTemplateEnvironment environment;
    environment.settings = &settings_;
    environment.secrets = template_service_.secrets.get();
    environment.dictionary = dictionary_;
    environment.sampleFolder = program_folder_ / kSampleFolderName;
    return TSendTemplate::GetTemplateSendingData(image, record, std::move(environment), this);
  };
  calls.showInformation = [this](const QString& info) { ShowInformation(info); };
  // Qt stacks override cursors, so each call with true needs one with false: two on and one off
  // still leave the wait cursor.
  calls.setWaitCursor = [](bool on) {
    if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
  };
  calls.busyChanged = [this](bool busy) { act_share_template_->setEnabled(!busy); };
  calls.translate = [this](const QString& text) { return dictionary_->Translate(text); };
  sharing_ = std::make_unique<TTemplateSharing>(std::move(calls));

  TDiscoveryEnvironment discovery;
  discovery.service = template_service_.service;
  discovery.downloads = template_service_.downloads;
  discovery.configured = template_service_.configured && discovery.service && discovery.downloads;
  discovery.limits = template_service_.limits;
  discovery.settings = &settings_;
  discovery.refreshTemplateList = [this] { RefreshTemplateList(); };
  discovery.showInformation = [this](const QString& info) { ShowInformation(info); };
  discovery.dictionary = dictionary_;
  discovery_preview_ = new TTemplateDiscoveryPreview(std::move(discovery), this);
}

void TfrmMorvanePhotosMain::actShareTemplateExecute() {
  if (sharing_ && templates_) sharing_->ShareTemplate(templates_->ShareInputs());
}

void TfrmMorvanePhotosMain::btnDiscoverNewTemplatesClick() {
  if (!discovery_preview_) return;
  // An offline click ends here, before the orange mark of the button is cleared.
  if (!online_.IsInternetConnected || !online_.IsInternetConnected()) return;
  ShowDiscoverButtonNormal();
  // Under the templates header of the settings column, unless the window is too low.
  const int topLimit = (panels_widget_ ? panels_widget_->y() : 0) + TemplatesHeaderTop();
  // With the column at y 100 and the header 340 down it as scrolled now, topLimit is 440; without
  // a column it is 0.
  discovery_preview_->DiscoverButtonClick(topLimit);
}

}  // namespace quintaro
