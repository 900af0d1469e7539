// The template service's SOAP replies, read as the answer to each operation the client
// sends: any bytes give a result or TWebServiceError, never a crash or another exception,
// and a fault's reason passed on to the user stays short.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "services/web/soap_envelope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quintaro;
  const QByteArray reply(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const char* operation : {"UploadTemplate", "UploadErrorLog", "TemplateExists", "TemplatesAddresses"}) {
    const QString name = QString::fromLatin1(operation);
    try {
      const TSoapResult result = ReadSoapReply(reply, name);
      if (name == QStringLiteral("TemplateExists")) SoapBoolean(result, name);
      if (name == QStringLiteral("TemplatesAddresses") && result.present) {
        if (SoapTemplatesAdresses(result).TemplateID < 0) fuzz::Fault("a template number is negative");
      }
    } catch (const TSoapFault& fault) {
      if (std::string_view(fault.what()).size() > 1000) fuzz::Fault("a fault's reason is not cut short");
    } catch (const TWebServiceError&) {
    }
  }
  return 0;
}
