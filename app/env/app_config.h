#pragma once

#include "core/env/dot_env.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace quorvel {

// A configuration key that is missing or unreadable.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The realtime settings derived from the MESSAGING_REVERB_* and REVERB_* keys.
struct RealtimeSettings {
  QString host;
  QString scheme;
  bool encrypted = true;
  int port = 443;
  QString authorisationUrl;
  bool configured = false;
};

// The deployment settings of the application, read from the `.env` asset that
// start-up loads once. Values are looked up when a component needs them.
class AppConfig {
 public:
  explicit AppConfig(const core::DotEnv& env) : env_(env) {}

  // The three ways of reading a key, and the non-empty rule of the realtime keys.
  QString requiredText(const QString& key) const;
  QString text(const QString& key, const QString& fallback) const;
  bool flag(const QString& key) const;
  std::optional<QString> nonEmptyText(const QString& key) const;

  QString baseUrl() const { return requiredText(QStringLiteral("BASE_URL")); }
  // The product web site's base address (WEBSITE_URL), without a trailing
  // "/"; the service's own site when the configuration has none.
  QString websiteUrl() const;
  bool debugCoreApi() const { return flag(QStringLiteral("DEBUG_CORE_API")); }
  QString messagingBaseUrl() const { return text(QStringLiteral("MESSAGING_BASE_URL"), {}); }
  bool messagingEnabled() const { return !messagingBaseUrl().isEmpty(); }
  bool debugMessagingApi() const { return flag(QStringLiteral("DEBUG_MESSAGING_API")); }
  QString messengerBaseUrl() const { return requiredText(QStringLiteral("MESSENGER_BASE_URL")); }
  bool debugMessengerApi() const { return flag(QStringLiteral("DEBUG_MESSENGER_API")); }
  QString messageHub() const { return requiredText(QStringLiteral("MESSAGE_HUB")); }
  bool debugMessageHub() const { return flag(QStringLiteral("DEBUG_MESSAGE_HUB")); }
  QString supporterBaseUrl() const { return requiredText(QStringLiteral("SUPPORTER_BASE_URL")); }
  bool debugSupporterApi() const { return flag(QStringLiteral("DEBUG_SUPPORTER_API")); }
  bool sentryEnabled() const { return flag(QStringLiteral("SENTRY_ENABLED")); }
  QString sentryDsn() const { return text(QStringLiteral("SENTRY_DSN"), {}); }
  QString sentryEnvironment() const {
    return text(QStringLiteral("SENTRY_ENVIRONMENT"), QStringLiteral("development"));
  }
  bool debugProviders() const { return flag(QStringLiteral("DEBUG_PROVIDERS")); }
  bool darkModeEnabled() const { return flag(QStringLiteral("DARK_MODE_ENABLED")); }
  bool debugReverb() const { return flag(QStringLiteral("DEBUG_REVERB")); }
  QString reverbAppKey() const { return text(QStringLiteral("MESSAGING_REVERB_APP_KEY"), {}); }

  RealtimeSettings realtime() const;

 private:
  const core::DotEnv& env_;
};

// The configuration of this process, filled at start-up.
core::DotEnv& appEnv();
AppConfig appConfig();

}  // namespace quorvel
