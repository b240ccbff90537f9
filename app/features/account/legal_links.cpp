#include "features/account/legal_links.h"

#include "shell/app_config.h"

namespace quorvel {

QString websiteBaseUrl() {
  const core::DotEnv& env = appEnv();
  if (!env.isLoaded()) return {};
  QString base = env.value(QStringLiteral("WEBSITE_URL")).value_or(QString());
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base;
}

std::optional<QString> websitePageAddress(const QString& path) {
  const QString base = websiteBaseUrl();
  if (base.isEmpty()) return std::nullopt;
  return base + path;
}

std::optional<QString> legalLinkAddress(const QString& target) {
  if (target == QLatin1String("TermsLink")) return websitePageAddress(QStringLiteral("/terms/"));
  if (target == QLatin1String("PrivacyLink")) return websitePageAddress(QStringLiteral("/privacy/"));
  return std::nullopt;
}

}  // namespace quorvel
