/*
 * Turns the text entries of a DotEnv into typed settings, looking keys up again at each call. The
 * readers differ in how they treat a gap: requiredText throws ConfigError, text uses its fallback
 * only when the key is absent, and nonEmptyText counts an empty value as absent too. realtime
 * combines them, and appConfig wraps the one process-wide DotEnv by reference.
 */
#include "env/app_config.h"

namespace quorvel {

namespace {
std::optional<int> parseInteger(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  return ok ? std::optional<int>(value) : std::nullopt;
}
}  // namespace

QString AppConfig::requiredText(const QString& key) const {
  const auto value = env_.value(key);
  if (!value) {
    throw ConfigError(key.toStdString() +
                      " variable not found. A non-null fallback is required for missing entries");
  }
  return *value;
}

QString AppConfig::text(const QString& key, const QString& fallback) const {
  return env_.value(key).value_or(fallback);
}

// A missing key is false, but a present value other than true, 1, false or 0 (in any letter case)
// throws, and so does an empty one.
bool AppConfig::flag(const QString& key) const {
  const auto value = env_.value(key);
  if (!value) return false;
  const QString lowered = value->toLower();
  if (lowered == QLatin1String("true") || lowered == QLatin1String("1")) return true;
  if (lowered == QLatin1String("false") || lowered == QLatin1String("0")) return false;
  throw ConfigError("Could not parse as a bool");
}

std::optional<QString> AppConfig::nonEmptyText(const QString& key) const {
  const auto value = env_.value(key);
  if (!value || value->isEmpty()) return std::nullopt;
  return value;
}

RealtimeSettings AppConfig::realtime() const {
  RealtimeSettings settings;
  settings.host = nonEmptyText(QStringLiteral("MESSAGING_REVERB_HOST"))
                      .value_or(text(QStringLiteral("REVERB_HOST"), {}));
  settings.scheme = nonEmptyText(QStringLiteral("MESSAGING_REVERB_SCHEME"))
                        .value_or(text(QStringLiteral("REVERB_SCHEME"), QStringLiteral("https")));
  settings.encrypted =
      settings.scheme == QLatin1String("https") || settings.scheme == QLatin1String("wss");
  std::optional<int> port;
  // An own port of "abc" parses to nullopt, so REVERB_PORT is tried next, and 443 stands in if
  // that fails too.
  if (const auto own = nonEmptyText(QStringLiteral("MESSAGING_REVERB_PORT"))) port = parseInteger(*own);
  if (!port) port = parseInteger(text(QStringLiteral("REVERB_PORT"), QStringLiteral("443")));
  settings.port = port.value_or(443);
  const QString messaging = messagingBaseUrl();
  settings.authorisationUrl = messaging + QStringLiteral("/api/v1/broadcasting/auth");
  // With an empty messaging base the URL above is only a bare path, and configured is false.
  settings.configured = !messaging.isEmpty() && !settings.host.isEmpty() && !reverbAppKey().isEmpty();
  return settings;
}

core::DotEnv& appEnv() {
  // Built on the first call and kept until exit, so the reference inside an AppConfig stays valid.
  static core::DotEnv env;
  return env;
}

QString AppConfig::websiteUrl() const {
  QString url = nonEmptyText(QStringLiteral("WEBSITE_URL")).value_or(QStringLiteral("https://www.quorvel.app"));
  while (url.endsWith(QLatin1Char('/'))) url.chop(1);
  return url;
}

AppConfig appConfig() { return AppConfig(appEnv()); }

}  // namespace quorvel
