#pragma once

#include "core/providers/providers.h"

#include <QString>

#include <optional>

namespace quorvel {

// The access token, kept in secure storage under `token` exactly as the
// server returned it. None while signed out or while still being read.
class TokenNotifier final : public core::AsyncNotifier<std::optional<QString>> {
 public:
  static inline const QString kStorageKey = QStringLiteral("token");

  QCoro::Task<std::optional<QString>> build() override;

  // The state changes at once; the returned task is the storage write (or
  // delete), whose failure reaches the caller and leaves the new state.
  QCoro::Task<void> setToken(QString token);
  QCoro::Task<void> removeToken();
};

// Kept alive and sensitive: its value is never printed.
extern const core::AsyncNotifierProvider<TokenNotifier> tokenProvider;

// The current token of a provider value: none while loading or failed.
std::optional<QString> currentToken(const core::AsyncValue<std::optional<QString>>& value);

}  // namespace quorvel
