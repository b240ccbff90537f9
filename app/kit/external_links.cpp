#include "kit/external_links.h"

#include "kit/link_launch_error.h"

namespace quorvel {

ExternalLinks::ExternalLinks(UrlLauncher& launcher, std::function<QString()> generalErrorText)
    : launcher_(launcher), generalErrorText_(std::move(generalErrorText)) {}

bool ExternalLinks::isSafeExternalUrl(const QUrl& url) {
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
  if (scheme == QLatin1String("https") || scheme == QLatin1String("http")) return !url.host().isEmpty();
  return false;
}

void ExternalLinks::fail(const QString& what) const {
  const QString general = generalErrorText_ ? generalErrorText_() : QString();
  throw LinkLaunchError(general + QLatin1Char(' ') + what);
}

void ExternalLinks::openLinkExternally(const TextRun& link) {
  const QUrl url(link.address, QUrl::TolerantMode);
  if (!isSafeExternalUrl(url) || !launcher_.canLaunch(url)) fail(link.address);
  if (!launcher_.launch(url)) fail(link.address);
}

void ExternalLinks::launchExternalUrlOrThrow(const QString& address) {
  const QUrl url(address, QUrl::TolerantMode);
  if (!isSafeExternalUrl(url) || !launcher_.launch(url)) fail(url.toString());
}

}  // namespace quorvel
