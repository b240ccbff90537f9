/*
 * Judges addresses by form alone and leaves opening to Qt.
 */
#include "kit/url_launcher.h"

#include <QDesktopServices>

namespace quorvel {

// A relative "page.html" has no scheme, giving false.
bool SystemUrlLauncher::canLaunch(const QUrl& url) { return url.isValid() && !url.scheme().isEmpty(); }

bool SystemUrlLauncher::launch(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace quorvel
