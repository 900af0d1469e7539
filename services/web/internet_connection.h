#pragma once
// The connection test every web access asks first (template sharing and discovery, the
// error-log upload, the start-up template check, the update checks) and the toolbar's
// photo-service buttons follow.

#include <QNetworkInformation>

namespace quintaro {

// True unless the system says the computer is offline: an unknown state (no network
// information backend, or one that cannot tell) counts as online, since every call we
// make has its own time-out. Call it from the thread that owns the Qt application.
bool IsInternetConnected();

// The rule above for one reachability the system reports.
bool CountsAsOnline(QNetworkInformation::Reachability reachability);

}  // namespace quintaro
