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
    // The manager's network thread must stop while the application object is
    // still whole: as a child of it, the manager would go only after the
    // application had let go of itself, and the thread, still delivering a
    // closed connection's events meanwhile, crashed the exit. Post routines run
    // first in the application's destructor.
    qAddPostRoutine([] { delete manager; });
  }
  return manager;
}

}  // namespace quorvel::core
