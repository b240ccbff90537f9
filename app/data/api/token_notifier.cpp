/*
 * Loads the access token from secure storage and keeps the state and the storage in step on each
 * change. Readers use currentToken to reduce the loading, failed and signed-out cases to none.
 */
#include "data/api/token_notifier.h"

#include "env/device_providers.h"

namespace quorvel {

const core::AsyncNotifierProvider<TokenNotifier> tokenProvider(QStringLiteral("tokenProvider"),
                                                               {.keepAlive = true, .sensitive = true});

QCoro::Task<std::optional<QString>> TokenNotifier::build() {
  std::shared_ptr<core::SecureStorage> storage = ref().watch(secureStorageProvider);
  co_return co_await storage->read(kStorageKey);
}

QCoro::Task<void> TokenNotifier::setToken(QString token) {
  // Set before the write suspends, so requests made meanwhile already use the new token.
  setData(token);
  std::shared_ptr<core::SecureStorage> storage = ref().read(secureStorageProvider);
  co_await storage->write(kStorageKey, token);
}

QCoro::Task<void> TokenNotifier::removeToken() {
  setData(std::nullopt);
  std::shared_ptr<core::SecureStorage> storage = ref().read(secureStorageProvider);
  co_await storage->remove(kStorageKey);
}

std::optional<QString> currentToken(const core::AsyncValue<std::optional<QString>>& value) {
  // An error gives none even if a value is present. The dereference removes only the outer layer;
  // the token inside may itself be none.
  if (value.hasError() || !value.hasValue()) return std::nullopt;
  return *value.valueOrNull();
}

}  // namespace quorvel
