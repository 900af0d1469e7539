/*
 * Turns two trimmed settings into the service's setup; an address that fails the checks becomes an
 * invalid URL, which leaves the setup unconfigured instead of raising an error.
 */
#include "services/web/web_service_setup.h"

#include "services/settings/qv_settings.h"

namespace quintaro {

QUrl WebServiceEndpoint(const QString& baseAddress) {
  QString text = baseAddress.trimmed();
  if (text.isEmpty()) return {};
  if (QUrl(text, QUrl::StrictMode).host().isEmpty()) return {};
  if (!text.endsWith(QLatin1Char('/'))) text += QLatin1Char('/');
  const QUrl endpoint(text + QString::fromUtf8(kWebServiceEndpointPath.data(), kWebServiceEndpointPath.size()),
                      QUrl::StrictMode);
  const QString scheme = endpoint.scheme();
  // After a "?" or "#" in the base the appended path would land in the query or fragment.
  if (!endpoint.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) ||
      endpoint.host().isEmpty() || !endpoint.userInfo().isEmpty() || endpoint.hasQuery() || endpoint.hasFragment())
    return {};
  return endpoint;
}

TWebServiceSetup WebServiceSetupFromSettings(const TQVSettings& settings) {
  TWebServiceSetup setup;
  const auto read = [&](std::string_view name) {
    return settings.GetSetting(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))).trimmed();
  };
  setup.serviceNamespace = read(kWebServiceNamespaceSetting);
  setup.endpoint = WebServiceEndpoint(read(kWebServiceAddressSetting));
  return setup;
}

}  // namespace quintaro
