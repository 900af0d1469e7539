#pragma once
// The two calls the editor makes from worker threads (the start-up check of the newest
// template and the log upload of Alt+F12): each makes a client of the calling thread's own
// and waits for its answer in a local event loop of that thread. Never on the thread of
// the Qt application, whose event loop must not be nested.

#include <QByteArray>

#include <optional>

#include "services/web/web_service_setup.h"

namespace quintaro {

// The TemplateID of the service's newest template; none when the service has no template.
// Throws TWebServiceError for every failure (not configured included), std::logic_error on
// the application's thread.
std::optional<int> FetchNewestTemplateID(const TWebServiceSetup& setup);

// Sends the log's bytes; the answer is not used. Throws as FetchNewestTemplateID.
void SendErrorLog(const TWebServiceSetup& setup, const QByteArray& errorLog);

}  // namespace quintaro
