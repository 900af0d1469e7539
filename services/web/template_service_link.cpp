/*
 * Gathers what the sharing features need from the settings: one network client serves as both
 * service and downloads, next to the desktop's keyring.
 */
#include "services/web/template_service_link.h"

#include "services/web/register_soap_client.h"
#include "services/web/web_service_setup.h"

namespace quintaro {

TTemplateServiceLink ProgramTemplateServiceLink(const TQVSettings& settings) {
  TWebServiceSetup setup = WebServiceSetupFromSettings(settings);
  TTemplateServiceLink link;
  link.configured = setup.Configured();
  link.siteHost = setup.SiteHost();
  link.limits = setup.limits;
  // The setup is moved away here, so the link's copies are taken above.
  auto client = std::make_shared<TRegisterSoapClient>(std::move(setup));
  link.service = client;
  link.downloads = client;
  link.secrets = std::shared_ptr<TSecretStore>(DesktopSecretStore());
  return link;
}

}  // namespace quintaro
