#include "kit/external_links.h"

#include "kit/link_launch_error.h"

#include <QSet>
#include <QUrlQuery>

#include <algorithm>

namespace quorvel {

ExternalLinks::ExternalLinks(UrlLauncher& launcher, std::function<QString()> generalErrorText)
    : launcher_(launcher), generalErrorText_(std::move(generalErrorText)) {}

bool ExternalLinks::isSafeExternalUrl(const QUrl& url) {
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("mailto")) {
    if (url.path().isEmpty()) return false;
    // The usual fields of a message only: "attach" and its like would hand a
    // local file to the mail program.
    static const QSet<QString> fields{QStringLiteral("to"), QStringLiteral("cc"), QStringLiteral("bcc"),
                                      QStringLiteral("subject"), QStringLiteral("body")};
    const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems();
    return std::all_of(items.cbegin(), items.cend(),
                       [](const auto& item) { return fields.contains(item.first.toLower()); });
  }
  if (scheme == QLatin1String("https") || scheme == QLatin1String("http")) {
    // A user name or password before the host ("https://trusted.example@evil.example/")
    // makes an address read as another site than the one it opens.
    return !url.host().isEmpty() && url.userInfo().isEmpty() && !url.authority().contains(QLatin1Char('@'));
  }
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
