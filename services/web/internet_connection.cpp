#include "services/web/internet_connection.h"

#include <mutex>

namespace quintaro {

bool CountsAsOnline(QNetworkInformation::Reachability reachability) {
  using Reachability = QNetworkInformation::Reachability;
  switch (reachability) {
    case Reachability::Online:
    case Reachability::Unknown:
      return true;
    case Reachability::Disconnected:
    case Reachability::Local:  // a local network without a way out
    case Reachability::Site:
      return false;
  }
  return true;
}

bool IsInternetConnected() {
  // The backend is loaded once for the life of the program.
  static std::once_flag loaded;
  std::call_once(loaded, [] {
    QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
  });
  const QNetworkInformation* information = QNetworkInformation::instance();
  return !information || CountsAsOnline(information->reachability());
}

}  // namespace quintaro
