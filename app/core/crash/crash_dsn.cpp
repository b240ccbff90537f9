/*
 * Splits a crash-report address into its parts and rebuilds from them the upload URL and a text
 * form. Parsing fills a CrashDsn only after the checks have passed, so a rejected address yields
 * nullopt and no partial object.
 */
#include "core/crash/crash_dsn.h"

#include <QRegularExpression>

namespace quorvel::core {

std::optional<CrashDsn> CrashDsn::parse(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  const QUrl url(trimmed, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
  if (url.userName().isEmpty() || url.host().isEmpty()) return std::nullopt;
  if (url.hasQuery() || url.hasFragment()) return std::nullopt;

  QString path = url.path();
  while (path.endsWith(QLatin1Char('/'))) path.chop(1);
  // The last segment is the project id and the rest the prefix: /a/b/42/ gives /a/b and 42, while
  // /42 gives an empty prefix.
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return std::nullopt;
  const QString projectId = path.mid(slash + 1);
  static const QRegularExpression projectPattern(QStringLiteral("^[A-Za-z0-9_-]+$"));
  if (!projectPattern.match(projectId).hasMatch()) return std::nullopt;

  // The password part of the address is not copied, so toString() cannot repeat it.
  CrashDsn dsn;
  dsn.scheme_ = scheme;
  dsn.publicKey_ = url.userName();
  dsn.host_ = url.host();
  // Stays -1 when the address names no port, which setPort() takes as unset.
  dsn.port_ = url.port();
  dsn.pathPrefix_ = path.left(slash);
  dsn.projectId_ = projectId;
  return dsn;
}

QUrl CrashDsn::envelopeUrl() const {
  QUrl url;
  url.setScheme(scheme_);
  url.setHost(host_);
  url.setPort(port_);
  url.setPath(pathPrefix_ + QStringLiteral("/api/") + projectId_ + QStringLiteral("/envelope/"));
  return url;
}

QString CrashDsn::toString() const {
  QUrl url;
  url.setScheme(scheme_);
  url.setUserName(publicKey_);
  url.setHost(host_);
  url.setPort(port_);
  url.setPath(pathPrefix_ + QLatin1Char('/') + projectId_);
  return url.toString();
}

}  // namespace quorvel::core
