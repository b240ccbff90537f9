#include "core/http/network_manager.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

namespace quorvel::core {

QNetworkAccessManager* sharedNetworkManager() {
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) {
    manager = new QNetworkAccessManager(QCoreApplication::instance());
    // Redirects are followed by the client itself (HttpTransport), which
    // decides which headers may travel to the next address.
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  }
  return manager;
}

}  // namespace quorvel::core
