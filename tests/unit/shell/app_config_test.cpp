/*
 * Checks how settings are read from the text of an environment file: which keys must be present,
 * what stands in for the others, and how flags, addresses and ports are parsed. envOf loads a
 * literal text into a DotEnv, AppConfig wraps it, and a getter then returns a value or throws. The
 * environment stays in a named local while the config is read. An empty value and a missing key
 * are separate cases, and settings differ in how they treat them.
 */
#include "env/app_config.h"

#include <gtest/gtest.h>

using quorvel::AppConfig;
using quorvel::ConfigError;
using quorvel::core::DotEnv;

namespace {
DotEnv envOf(const char* text) {
  DotEnv env;
  env.loadFromString(QString::fromUtf8(text));
  return env;
}
}  // namespace

TEST(AppConfig, RequiredKeysFailWithTheKeyName) {
  // An unrelated key leaves the environment loaded but without the four needed ones, so the error
  // is about the key and not about loading.
  const DotEnv env = envOf("OTHER=1");
  const AppConfig config(env);
  for (const auto& [key, read] : std::vector<std::pair<std::string, std::function<QString()>>>{
           {"BASE_URL", [&] { return config.baseUrl(); }},
           {"MESSENGER_BASE_URL", [&] { return config.messengerBaseUrl(); }},
           {"MESSAGE_HUB", [&] { return config.messageHub(); }},
           {"SUPPORTER_BASE_URL", [&] { return config.supporterBaseUrl(); }},
       }) {
    try {
      read();
      // FAIL returns from the test, so the first getter that does not throw ends it and the keys
      // after it go unchecked.
      FAIL() << key << " must be required";
    } catch (const ConfigError& e) {
      EXPECT_EQ(std::string(e.what()),
                key + " variable not found. A non-null fallback is required for missing entries");
    }
  }
}

TEST(AppConfig, DefaultsWhenKeysAreMissing) {
  const DotEnv env = envOf("BASE_URL=http://core");
  const AppConfig config(env);
  EXPECT_EQ(config.baseUrl(), "http://core");
  EXPECT_EQ(config.messagingBaseUrl(), "");
  EXPECT_FALSE(config.messagingEnabled());
  EXPECT_EQ(config.sentryDsn(), "");
  EXPECT_EQ(config.sentryEnvironment(), "development");
  EXPECT_EQ(config.reverbAppKey(), "");
  for (bool value : {config.debugCoreApi(), config.debugMessagingApi(), config.debugMessengerApi(),
                     config.debugMessageHub(), config.debugSupporterApi(), config.sentryEnabled(),
                     config.debugProviders(), config.darkModeEnabled(), config.debugReverb()}) {
    EXPECT_FALSE(value);
  }
}

TEST(AppConfig, TheWebSiteAddressHasNoTrailingSlashAndADefault) {
  for (const auto& [text, expected] : std::vector<std::pair<const char*, QString>>{
           {"OTHER=1", "https://www.quorvel.app"},
           {"WEBSITE_URL=", "https://www.quorvel.app"},
           {"WEBSITE_URL=https://site.example//", "https://site.example"},
           {"WEBSITE_URL=https://site.example/base", "https://site.example/base"},
       }) {
    SCOPED_TRACE(text);
    const DotEnv env = envOf(text);
    EXPECT_EQ(AppConfig(env).websiteUrl(), expected);
  }
}

TEST(AppConfig, FlagsAcceptFourSpellingsInAnyCase) {
  // An empty optional marks a text that must be refused. A missing flag reads as false, but one
  // that is present with nothing after the equals sign throws.
  const struct {
    const char* text;
    std::optional<bool> expected;
  } cases[] = {{"true", true}, {"TRUE", true}, {"True", true}, {"1", true},
               {"false", false}, {"FaLsE", false}, {"0", false},
               {"yes", std::nullopt}, {"", std::nullopt}, {"2", std::nullopt}};
  for (const auto& c : cases) {
    const DotEnv env = envOf((std::string("SENTRY_ENABLED=") + c.text).c_str());
    const AppConfig config(env);
    if (c.expected) {
      EXPECT_EQ(config.sentryEnabled(), *c.expected) << c.text;
    } else {
      try {
        config.sentryEnabled();
        FAIL() << c.text << " must not parse";
      } catch (const ConfigError& e) {
        EXPECT_STREQ(e.what(), "Could not parse as a bool");
      }
    }
  }
}

TEST(AppConfig, EmptyMessagingUrlSwitchesConversationsOff) {
  const DotEnv env = envOf("MESSAGING_BASE_URL=\nSENTRY_ENVIRONMENT=");
  const AppConfig config(env);
  EXPECT_FALSE(config.messagingEnabled());
  // Present but empty is present: the fallback is not used.
  EXPECT_EQ(config.sentryEnvironment(), "");
}

TEST(AppConfig, RealtimeSettingsFallBack) {
  // Host and port take the MESSAGING_ key first and the shared one when that is empty or not a
  // number: "abc" is passed over for 8080. With no usable port the result is 443, even for http.
  // The scheme is matched by exact spelling, so "HTTPS" is kept as written yet counts as
  // unencrypted. The last two rows differ in the app key alone, which decides `configured`.
  const struct {
    const char* text;
    const char* host;
    const char* scheme;
    bool encrypted;
    int port;
    bool configured;
  } cases[] = {
      {"", "", "https", true, 443, false},
      {"MESSAGING_REVERB_HOST=\nREVERB_HOST=rt.local", "rt.local", "https", true, 443, false},
      {"MESSAGING_REVERB_HOST=own\nREVERB_HOST=shared", "own", "https", true, 443, false},
      {"MESSAGING_REVERB_SCHEME=wss", "", "wss", true, 443, false},
      {"MESSAGING_REVERB_SCHEME=HTTPS", "", "HTTPS", false, 443, false},
      {"REVERB_SCHEME=http", "", "http", false, 443, false},
      {"MESSAGING_REVERB_PORT=abc\nREVERB_PORT=8080", "", "https", true, 8080, false},
      {"MESSAGING_REVERB_PORT=6001\nREVERB_PORT=8080", "", "https", true, 6001, false},
      {"REVERB_PORT=nope", "", "https", true, 443, false},
      {"MESSAGING_BASE_URL=http://m\nREVERB_HOST=h\nMESSAGING_REVERB_APP_KEY=k", "h", "https", true,
       443, true},
      {"MESSAGING_BASE_URL=http://m\nREVERB_HOST=h", "h", "https", true, 443, false},
  };
  for (const auto& c : cases) {
    const DotEnv env = envOf(c.text);
    const auto settings = AppConfig(env).realtime();
    EXPECT_EQ(settings.host, c.host) << c.text;
    EXPECT_EQ(settings.scheme, c.scheme) << c.text;
    EXPECT_EQ(settings.encrypted, c.encrypted) << c.text;
    EXPECT_EQ(settings.port, c.port) << c.text;
    EXPECT_EQ(settings.configured, c.configured) << c.text;
  }
  const DotEnv env = envOf("MESSAGING_BASE_URL=http://m");
  EXPECT_EQ(AppConfig(env).realtime().authorisationUrl, "http://m/api/v1/broadcasting/auth");
}

TEST(AppConfig, ReadingBeforeLoadFails) {
  // sentryEnvironment has a default for a missing key, so the exception here can come only from
  // the environment not having been loaded.
  const DotEnv env;
  EXPECT_THROW(AppConfig(env).sentryEnvironment(), quorvel::core::DotEnvError);
}
