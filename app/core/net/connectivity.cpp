/*
 * Maps Qt's reachability and transport medium to one ConnectivityResult, used for direct queries
 * and for change events alike. The constructor loads a backend if there is none and subscribes to
 * both signals; without a backend, no changes are reported.
 */
#include "core/net/connectivity.h"

#include <QNetworkInformation>

namespace quorvel::core {

namespace {
ConnectivityResult fromInformation(const QNetworkInformation* info) {
  if (!info) return ConnectivityResult::other;
  // Reachability is decided first, so a disconnected device gives none even if a medium is still
  // known. The remaining values, local-only reach included, go on to the medium.
  switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
      return ConnectivityResult::none;
    case QNetworkInformation::Reachability::Unknown:
      return ConnectivityResult::other;
    default:
      break;
  }
  switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet:
      return ConnectivityResult::ethernet;
    case QNetworkInformation::TransportMedium::WiFi:
      return ConnectivityResult::wifi;
    case QNetworkInformation::TransportMedium::Cellular:
      return ConnectivityResult::mobile;
    default:
      return ConnectivityResult::other;
  }
}
}  // namespace

SystemConnectivity::SystemConnectivity() {
  if (!QNetworkInformation::instance()) QNetworkInformation::load(QNetworkInformation::Feature::Reachability);
  if (auto* info = QNetworkInformation::instance()) {
    // One network change may fire both signals and so add the same result twice.
    const auto changed = [this] { changes_.add(current()); };
    connect(info, &QNetworkInformation::reachabilityChanged, this, changed);
    connect(info, &QNetworkInformation::transportMediumChanged, this, changed);
  }
}

ConnectivityResult SystemConnectivity::current() const {
  return fromInformation(QNetworkInformation::instance());
}

QCoro::Task<ConnectivityResult> SystemConnectivity::checkConnectivity() { co_return current(); }

}  // namespace quorvel::core
