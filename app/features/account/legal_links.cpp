/*
 * Joins the web site's base address with a path; an unavailable address travels up as an empty
 * result instead of a bare path.
 */
#include "features/account/legal_links.h"

#include "env/app_config.h"

namespace quorvel {

QString websiteBaseUrl() {
  if (!appEnv().isLoaded()) return {};
  return appConfig().websiteUrl();
}

std::optional<QString> websitePageAddress(const QString& path) {
  const QString base = websiteBaseUrl();
  if (base.isEmpty()) return std::nullopt;
  // Nothing is put between the two, so the path brings its own leading slash.
  return base + path;
}

std::optional<QString> legalLinkAddress(const QString& target) {
  if (target == QLatin1String("TermsLink")) return websitePageAddress(QStringLiteral("/terms/"));
  if (target == QLatin1String("PrivacyLink")) return websitePageAddress(QStringLiteral("/privacy/"));
  return std::nullopt;
}

}  // namespace quorvel
