#pragma once

#include "core/net/signalr_hub_connection.h"
#include "core/providers/providers.h"

#include <QJsonArray>

#include <memory>

namespace quorvel {

// The reconnect delays of the messenger's hub: n x step for the n-th failed
// attempt while that is below the ceiling, the ceiling from then on; never
// stops.
class MessengerHubRetryPolicy final : public core::SignalRRetryPolicy {
 public:
  explicit MessengerHubRetryPolicy(std::chrono::milliseconds step = std::chrono::milliseconds(1000),
                                   std::chrono::milliseconds ceiling = std::chrono::milliseconds(10000))
      : step_(step), ceiling_(ceiling) {}

  std::optional<std::chrono::milliseconds> nextRetryDelay(const core::SignalRRetryContext& context) const override;

 private:
  std::chrono::milliseconds step_;
  std::chrono::milliseconds ceiling_;
};

// The started connection to the messenger's hub (MESSAGE_HUB), with the
// stored token in its handshake. It hears new messages and read marks and
// stores them; a reconnect, or an event about a thread or message the store
// lacks, starts the full thread download. Rebuilt when the token changes;
// stopped when nothing watches it (the dashboard watches it while shown).
extern const core::FutureProvider<std::shared_ptr<core::SignalRHubConnection>> hubConnectionProvider;

// The handlers of the hub's "NewMessage" and "MessageRead" calls, for the
// build that owns them (ref).
QCoro::Task<void> onHubNewMessage(core::Ref ref, QJsonArray arguments);
QCoro::Task<void> onHubMessageRead(core::Ref ref, QJsonArray arguments);

}  // namespace quorvel
