#pragma once

#include "core/async/timer_handle.h"
#include "core/net/connectivity.h"
#include "core/providers/providers.h"
#include "core/reactive/subscription.h"
#include "data/api/messaging_realtime.h"
#include "data/services/messaging_service.h"
#include "data/services/messaging_view_state.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// The application's lifecycle as the platform reports it (unknown until the
// first report); the shell writes it.
enum class AppLifecycle { unknown, resumed, inactive, hidden, paused, detached };
extern const core::StateProvider<AppLifecycle> appLifecycleProvider;

// The state of the link to the messaging service shown above the conversations.
enum class MessagingLinkState { live, connecting, unreachable };
QString messagingLinkStateName(MessagingLinkState state);

// Timeouts and lost connections; an answer with an error status is not one.
bool isMessagingNetworkError(std::exception_ptr error);

// Decides when the mirror is synced: once at the start, on a poll (180 s
// while the realtime link is up, 25 s otherwise, only in the foreground),
// on returning to the foreground, when the network or the realtime link
// comes back, and 300 ms after the last realtime activity. Derives the link
// state: "unreachable" after a sync failed for a network reason,
// "connecting" 5 s after a configured realtime link went down, else "live".
// Timers run on the project clock; UI thread only.
class MessagingSyncDriver {
 public:
  struct Hooks {
    // One sync; fails like MessagingService::syncOnce.
    std::function<QCoro::Task<MessagingSyncResult>()> syncOnce;
    std::function<void(const MessagingSyncResult&)> publishResult;
    std::function<void(MessagingLinkState)> publishLink;
    std::function<void(const QString&)> log;
  };
  MessagingSyncDriver(Hooks hooks, bool realtimeAvailable, bool realtimeConnected, AppLifecycle lifecycle);
  ~MessagingSyncDriver();
  MessagingSyncDriver(const MessagingSyncDriver&) = delete;
  MessagingSyncDriver& operator=(const MessagingSyncDriver&) = delete;

  QCoro::Task<void> syncNow();
  void syncSoon();
  // Its provider went (rebuilt, or the container closed): the timers stop,
  // and a sync still running publishes nothing, even when someone still
  // holds the driver.
  void dispose();
  bool disposed() const { return !*alive_; }
  void setRealtimeConnected(bool connected);
  void setLifecycle(AppLifecycle state);
  // A connectivity report; `wasOffline` is the remembered flag across drivers.
  void onConnectivity(core::ConnectivityResult result, bool& wasOffline);

  std::chrono::milliseconds pollInterval() const { return pollInterval_; }
  bool polling() const { return poll_.isActive(); }
  MessagingLinkState linkState() const { return link_; }

 private:
  void startPolling();
  void stopPolling();
  void applyRealtime(bool connected);
  void updateLink();

  Hooks hooks_;
  std::chrono::milliseconds pollInterval_{25000};
  core::TimerHandle poll_;
  core::TimerHandle activity_;
  core::TimerHandle grace_;
  bool realtimeAvailable_ = false;
  bool realtimeConnected_ = false;
  bool gracePassed_ = false;
  bool networkError_ = false;
  bool running_ = false;
  bool again_ = false;
  MessagingLinkState link_ = MessagingLinkState::live;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Runs one refresh per thread at a time; a refresh asked for while one runs
// makes the loop run once more afterwards.
class EnvelopeRefreshCoalescer {
 public:
  explicit EnvelopeRefreshCoalescer(std::function<QCoro::Task<void>(QString)> refresh) : refresh_(std::move(refresh)) {}
  QCoro::Task<void> run(QString threadId);

 private:
  std::function<QCoro::Task<void>(QString)> refresh_;
  QSet<QString> inFlight_;
  QSet<QString> pending_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 public:
  ~EnvelopeRefreshCoalescer() { *alive_ = false; }
};

// The member's own realtime channel ("private-messaging.user." + id):
// "thread.activity" events start the debounced sync, and "thread_hidden" and
// "read" also refresh that thread at once.
class MessagingUserChannel {
 public:
  MessagingUserChannel(ReverbClient* client, QString userId, std::function<void()> syncSoon,
                       std::function<QCoro::Task<void>(QString threadId)> refreshThread, bool debug);
  ~MessagingUserChannel();
  void handle(const ReverbChannelEvent& event);
  const QString& channelName() const { return channel_; }

 private:
  QString channel_;
  std::shared_ptr<ReverbChannelSubscription> registration_;
  std::function<void()> syncSoon_;
  EnvelopeRefreshCoalescer coalescer_;
  bool debug_;
};

// Who else has a conversation open and who is typing in it.
struct MessagingThreadPresenceState {
  QSet<QString> typing;
  QSet<QString> active;
  bool operator==(const MessagingThreadPresenceState&) const = default;
  QString toString() const;
};

// The presence channel of an open conversation
// ("presence-messaging.thread." + id), joined while the application is in
// the foreground: the members present but the member, the senders of
// "client-typing" (5 s after their last signal unless they said false), and
// the member's own typing signals (at most one every 3 s, false before a send).
class MessagingThreadPresence {
 public:
  MessagingThreadPresence(ReverbClient* client, QString threadId, std::optional<QString> ownId, AppLifecycle lifecycle,
                          bool debug);
  ~MessagingThreadPresence();
  MessagingThreadPresence(const MessagingThreadPresence&) = delete;
  MessagingThreadPresence& operator=(const MessagingThreadPresence&) = delete;

  const MessagingThreadPresenceState& state() const { return state_; }
  core::Stream<MessagingThreadPresenceState> changes() const { return changes_.stream(); }
  void setLifecycle(AppLifecycle state);
  void sendTyping();
  void stopTyping();
  bool joined() const { return static_cast<bool>(registration_); }

 private:
  void join();
  void leave();
  void onEvent(const ReverbChannelEvent& event);
  void setState(MessagingThreadPresenceState next);
  void reschedule();
  QSet<QString> others(const QSet<QString>& members) const;

  ReverbClient* client_;
  QString threadId_;
  std::optional<QString> ownId_;
  bool debug_;
  std::shared_ptr<ReverbChannelSubscription> registration_;
  core::Subscription members_;
  QHash<QString, QDateTime> typingSince_;
  std::optional<QDateTime> lastSent_;
  core::TimerHandle expiry_;
  MessagingThreadPresenceState state_;
  core::StreamController<MessagingThreadPresenceState> changes_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

extern const core::StateProvider<std::optional<MessagingSyncResult>> messagingLastSyncResultProvider;
extern const core::StateProvider<MessagingLinkState> messagingLinkProvider;
// The driver, alive while watched (the dashboard watches it).
extern const core::Provider<std::shared_ptr<MessagingSyncDriver>> messagingSyncProvider;
extern const core::Provider<std::shared_ptr<MessagingUserChannel>> messagingUserChannelProvider;
extern const core::ProviderFamily<QString, core::Provider<std::shared_ptr<MessagingThreadPresence>>>
    messagingThreadPresenceProvider;
// Unread messages of visible threads plus the server's remainder, 50 ms debounced.
extern const core::StreamProvider<qint64> messagingUnreadCountProvider;

}  // namespace quorvel
