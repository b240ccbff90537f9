#include "features/account/legal_links.h"

#include "shell/app_config.h"
#include "shell/kit/external_links.h"

namespace quorvel {

QString websiteBaseUrl() {
  const core::DotEnv& env = appEnv();
  if (!env.isLoaded()) return {};
  QString base = env.value(QStringLiteral("WEBSITE_URL")).value_or(QString());
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base;
}

void openWebsitePage(const QString& path, UrlLauncher* launcher) {
  const QString base = websiteBaseUrl();
  if (base.isEmpty()) return;
  const QUrl url(base + path);
  if (!ExternalLinks::isSafeExternalUrl(url) || url.scheme() == QLatin1String("mailto")) return;
  SystemUrlLauncher system;
  UrlLauncher& chosen = launcher ? *launcher : system;
  if (chosen.canLaunch(url)) chosen.launch(url);
}

void openLegalLink(const QString& target, UrlLauncher* launcher) {
  if (target == QLatin1String("TermsLink")) {
    openWebsitePage(QStringLiteral("/terms/"), launcher);
  } else if (target == QLatin1String("PrivacyLink")) {
    openWebsitePage(QStringLiteral("/privacy/"), launcher);
  }
}

}  // namespace quorvel
