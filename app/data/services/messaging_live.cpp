#include "data/services/messaging_live.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "core/http/request_error.h"
#include "core/log/log.h"
#include "data/api/token_notifier.h"
#include "data/api/user_notifier.h"
#include "data/database/messaging_database_provider.h"
#include "env/app_config.h"
#include "env/device_providers.h"

#include <QJsonValue>

namespace quorvel {

namespace {

QString liveSetText(const QSet<QString>& ids) {
  QStringList sorted(ids.begin(), ids.end());
  sorted.sort();
  return QStringLiteral("{") + sorted.join(QStringLiteral(", ")) + QStringLiteral("}");
}

bool liveDebugReverb() {
  try {
    return appConfig().debugReverb();
  } catch (...) {
    return false;
  }
}

}  // namespace

const core::StateProvider<AppLifecycle> appLifecycleProvider =
    core::stateProvider(QStringLiteral("appLifecycleProvider"), AppLifecycle::unknown, {.keepAlive = true});

QString messagingLinkStateName(MessagingLinkState state) {
  switch (state) {
    case MessagingLinkState::live: return QStringLiteral("live");
    case MessagingLinkState::connecting: return QStringLiteral("connecting");
    case MessagingLinkState::unreachable: return QStringLiteral("unreachable");
  }
  return {};
}

bool isMessagingNetworkError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const MessagingTimeoutError&) {
    return true;
  } catch (const core::RequestError& e) {
    return e.kind() == core::RequestError::Kind::connection || e.kind() == core::RequestError::Kind::timeout;
  } catch (...) {
    return false;
  }
}

// ---- the driver

MessagingSyncDriver::MessagingSyncDriver(Hooks hooks, bool realtimeAvailable, bool realtimeConnected,
                                         AppLifecycle lifecycle)
    : hooks_(std::move(hooks)), realtimeAvailable_(realtimeAvailable) {
  applyRealtime(realtimeConnected);
  if (lifecycle == AppLifecycle::unknown || lifecycle == AppLifecycle::resumed || lifecycle == AppLifecycle::inactive) {
    startPolling();
  }
}

MessagingSyncDriver::~MessagingSyncDriver() { dispose(); }

void MessagingSyncDriver::dispose() {
  *alive_ = false;
  poll_.cancel();
  activity_.cancel();
  grace_.cancel();
}

namespace {
// The driver still exists and was not disposed.
bool stillLive(const std::weak_ptr<bool>& alive) {
  const std::shared_ptr<bool> flag = alive.lock();
  return flag && *flag;
}
}  // namespace

void MessagingSyncDriver::startPolling() {
  if (poll_.isActive()) return;
  std::weak_ptr<bool> alive = alive_;
  poll_ = core::clock().periodic(pollInterval_, [this, alive] {
    if (stillLive(alive)) core::unawaited(syncNow(), QStringLiteral("MessagingSync.syncNow: "));
  });
}

void MessagingSyncDriver::stopPolling() { poll_.cancel(); }

void MessagingSyncDriver::applyRealtime(bool connected) {
  pollInterval_ = connected ? std::chrono::milliseconds(180000) : std::chrono::milliseconds(25000);
  realtimeConnected_ = connected;
  grace_.cancel();
  if (connected || !realtimeAvailable_) {
    gracePassed_ = false;
  } else if (!gracePassed_) {
    std::weak_ptr<bool> alive = alive_;
    grace_ = core::clock().singleShot(std::chrono::seconds(5), [this, alive] {
      if (!stillLive(alive)) return;
      gracePassed_ = true;
      updateLink();
    });
  }
  updateLink();
}

void MessagingSyncDriver::setRealtimeConnected(bool connected) {
  const bool was = realtimeConnected_;
  applyRealtime(connected);
  if (poll_.isActive()) {
    stopPolling();
    startPolling();
  }
  if (connected && !was) core::unawaited(syncNow(), QStringLiteral("MessagingSync.syncNow: "));
}

void MessagingSyncDriver::setLifecycle(AppLifecycle state) {
  switch (state) {
    case AppLifecycle::resumed: {
      const bool had = poll_.isActive();
      startPolling();
      if (!had) core::unawaited(syncNow(), QStringLiteral("MessagingSync.syncNow: "));
      break;
    }
    case AppLifecycle::inactive:
    case AppLifecycle::unknown: break;
    default: stopPolling(); break;
  }
}

void MessagingSyncDriver::onConnectivity(core::ConnectivityResult result, bool& wasOffline) {
  const bool offline = result == core::ConnectivityResult::none;
  if (wasOffline && !offline) core::unawaited(syncNow(), QStringLiteral("MessagingSync.syncNow: "));
  wasOffline = offline;
}

void MessagingSyncDriver::syncSoon() {
  std::weak_ptr<bool> alive = alive_;
  activity_ = core::clock().singleShot(std::chrono::milliseconds(300), [this, alive] {
    if (stillLive(alive)) core::unawaited(syncNow(), QStringLiteral("MessagingSync.syncNow: "));
  });
}

QCoro::Task<void> MessagingSyncDriver::syncNow() {
  // A trigger that comes while this driver's sync runs is not dropped: the
  // running one pulled before that change, so one more sync follows it.
  if (running_) {
    again_ = true;
    co_return;
  }
  if (!*alive_) co_return;
  std::weak_ptr<bool> alive = alive_;
  auto syncOnce = hooks_.syncOnce;
  if (!syncOnce) co_return;
  running_ = true;
  do {
    again_ = false;
    std::exception_ptr failure;
    try {
      auto syncing = syncOnce();
      const MessagingSyncResult result = co_await std::move(syncing);
      if (!stillLive(alive)) co_return;
      if (hooks_.publishResult) hooks_.publishResult(result);
      if (networkError_) {
        networkError_ = false;
        updateLink();
      }
    } catch (...) {
      failure = std::current_exception();
    }
    if (!stillLive(alive)) co_return;
    if (failure) {
      core::debugPrint(QStringLiteral("MessagingSync.syncNow: ") + core::errorText(failure));
      const bool network = isMessagingNetworkError(failure);
      if (network != networkError_) {
        networkError_ = network;
        updateLink();
      }
    }
  } while (again_);
  running_ = false;
}

void MessagingSyncDriver::updateLink() {
  MessagingLinkState next = MessagingLinkState::live;
  if (networkError_) next = MessagingLinkState::unreachable;
  else if (realtimeAvailable_ && !realtimeConnected_ && gracePassed_) next = MessagingLinkState::connecting;
  if (next == link_) return;
  link_ = next;
  if (liveDebugReverb()) core::debugPrint(QStringLiteral("MessagingLink: ") + messagingLinkStateName(next));
  if (hooks_.publishLink) hooks_.publishLink(next);
}

// ---- user channel

QCoro::Task<void> EnvelopeRefreshCoalescer::run(QString threadId) {
  if (inFlight_.contains(threadId)) {
    pending_.insert(threadId);
    co_return;
  }
  std::weak_ptr<bool> alive = alive_;
  auto refresh = refresh_;
  inFlight_.insert(threadId);
  try {
    do {
      pending_.remove(threadId);
      auto awaited7 = refresh(threadId);
      co_await std::move(awaited7);
      if (!alive.lock()) co_return;
    } while (pending_.contains(threadId));
  } catch (...) {
    if (alive.lock()) {
      inFlight_.remove(threadId);
      pending_.remove(threadId);
    }
    throw;
  }
  inFlight_.remove(threadId);
  pending_.remove(threadId);
}

MessagingUserChannel::MessagingUserChannel(ReverbClient* client, QString userId, std::function<void()> syncSoon,
                                           std::function<QCoro::Task<void>(QString)> refreshThread, bool debug)
    : channel_(QStringLiteral("private-messaging.user.") + userId),
      syncSoon_(std::move(syncSoon)),
      coalescer_([refreshThread](QString id) -> QCoro::Task<void> {
        try {
          auto awaited8 = refreshThread(id);
          co_await std::move(awaited8);
        } catch (const std::exception& e) {
          core::debugPrint(QStringLiteral("MessagingUserChannel: envelope refresh failed: ") + QString::fromUtf8(e.what()));
        }
      }),
      debug_(debug) {
  if (client) registration_ = client->subscribe(channel_, [this](const ReverbChannelEvent& e) { handle(e); });
}

MessagingUserChannel::~MessagingUserChannel() {
  if (registration_) registration_->unsubscribe();
}

void MessagingUserChannel::handle(const ReverbChannelEvent& event) {
  if (event.event != QLatin1String("thread.activity")) return;
  const QVariant kind = event.data.value(QStringLiteral("kind"));
  const QVariant threadId = event.data.value(QStringLiteral("thread_id"));
  if (debug_) core::debugPrint(QStringLiteral("Reverb: %1 on %2").arg(kind.toString(), threadId.toString()));
  const QString kindText = kind.toString();
  if (threadId.typeId() == QMetaType::QString &&
      (kindText == QLatin1String("thread_hidden") || kindText == QLatin1String("read"))) {
    core::unawaited(coalescer_.run(threadId.toString()), QStringLiteral("MessagingUserChannel: "));
  }
  if (syncSoon_) syncSoon_();
}

// ---- thread presence

QString MessagingThreadPresenceState::toString() const {
  return QStringLiteral("MessagingThreadPresenceState(typing: %1, active: %2)").arg(liveSetText(typing), liveSetText(active));
}

MessagingThreadPresence::MessagingThreadPresence(ReverbClient* client, QString threadId, std::optional<QString> ownId,
                                                 AppLifecycle lifecycle, bool debug)
    : client_(client), threadId_(std::move(threadId)), ownId_(std::move(ownId)), debug_(debug) {
  if (!client_) return;
  if (lifecycle != AppLifecycle::unknown && lifecycle != AppLifecycle::resumed && lifecycle != AppLifecycle::inactive) {
    return;
  }
  join();
}

MessagingThreadPresence::~MessagingThreadPresence() {
  *alive_ = false;
  expiry_.cancel();
  leave();
}

QSet<QString> MessagingThreadPresence::others(const QSet<QString>& members) const {
  QSet<QString> out = members;
  if (ownId_) out.remove(*ownId_);
  return out;
}

void MessagingThreadPresence::join() {
  if (registration_ || !client_) return;
  registration_ = client_->subscribe(QStringLiteral("presence-messaging.thread.") + threadId_,
                                     [this](const ReverbChannelEvent& e) { onEvent(e); }, true);
  std::weak_ptr<bool> alive = alive_;
  members_ = registration_->membersChanges().listen([this, alive](const QSet<QString>& members) {
    if (!alive.lock()) return;
    MessagingThreadPresenceState next = state_;
    next.active = others(members);
    setState(next);
    if (debug_) {
      core::debugPrint(QStringLiteral("Reverb: presence on %1 members=%2 state=%3")
                           .arg(threadId_, liveSetText(members), state_.toString()));
    }
  });
  MessagingThreadPresenceState next;
  next.active = others(registration_->members());
  setState(next);
}

void MessagingThreadPresence::leave() {
  if (!registration_) return;
  members_.cancel();
  registration_->unsubscribe();
  registration_.reset();
  expiry_.cancel();
  typingSince_.clear();
  lastSent_.reset();
}

void MessagingThreadPresence::setLifecycle(AppLifecycle state) {
  switch (state) {
    case AppLifecycle::resumed: join(); break;
    case AppLifecycle::inactive:
    case AppLifecycle::unknown: break;
    default:
      leave();
      setState({});
      break;
  }
}

void MessagingThreadPresence::setState(MessagingThreadPresenceState next) {
  if (next == state_) return;
  state_ = std::move(next);
  changes_.add(state_);
}

void MessagingThreadPresence::onEvent(const ReverbChannelEvent& event) {
  if (event.event != QLatin1String("client-typing") || !event.userId) return;
  const QString sender = *event.userId;
  // Only people present in the conversation type in it.
  if (registration_ && !registration_->members().contains(sender)) return;
  const QVariant typing = event.data.value(QStringLiteral("typing"));
  const QSet<QString> before(typingSince_.keyBegin(), typingSince_.keyEnd());
  if (typing.typeId() == QMetaType::Bool && !typing.toBool()) typingSince_.remove(sender);
  else if (sender != ownId_.value_or(QString())) typingSince_.insert(sender, core::clock().now());
  const QSet<QString> after(typingSince_.keyBegin(), typingSince_.keyEnd());
  if (after != before) {
    MessagingThreadPresenceState next = state_;
    next.typing = after;
    setState(next);
  }
  if (debug_) {
    core::debugPrint(QStringLiteral("Reverb: typing from %1 typing=%2 changed=%3 self=%4 state=%5")
                         .arg(sender, typing.isValid() ? typing.toString() : QStringLiteral("null"),
                              after != before ? QStringLiteral("true") : QStringLiteral("false"),
                              ownId_.value_or(QStringLiteral("null")), state_.toString()));
  }
  reschedule();
}

void MessagingThreadPresence::reschedule() {
  expiry_.cancel();
  if (typingSince_.isEmpty()) return;
  QDateTime earliest;
  for (auto it = typingSince_.cbegin(); it != typingSince_.cend(); ++it) {
    if (!earliest.isValid() || it.value() < earliest) earliest = it.value();
  }
  const qint64 wait = std::max<qint64>(0, core::clock().now().msecsTo(earliest.addSecs(5)));
  std::weak_ptr<bool> alive = alive_;
  expiry_ = core::clock().singleShot(std::chrono::milliseconds(wait), [this, alive] {
    if (!alive.lock()) return;
    const QDateTime now = core::clock().now();
    bool removed = false;
    for (auto it = typingSince_.begin(); it != typingSince_.end();) {
      if (it.value().msecsTo(now) >= 5000) {
        it = typingSince_.erase(it);
        removed = true;
      } else {
        ++it;
      }
    }
    if (removed) {
      MessagingThreadPresenceState next = state_;
      next.typing = QSet<QString>(typingSince_.keyBegin(), typingSince_.keyEnd());
      setState(next);
    }
    reschedule();
  });
}

void MessagingThreadPresence::sendTyping() {
  if (debug_) {
    core::debugPrint(QStringLiteral("Reverb: sendTyping sub=%1 subscribed=%2")
                         .arg(registration_ ? registration_->channelName() : QStringLiteral("null"),
                              registration_ ? (registration_->isThreadPresenceSubscribed() ? QStringLiteral("true")
                                                                                           : QStringLiteral("false"))
                                            : QStringLiteral("null")));
  }
  const QDateTime now = core::clock().now();
  if (lastSent_ && lastSent_->msecsTo(now) < 3000) return;
  lastSent_ = now;
  if (registration_) registration_->whisperTyping(QVariantMap{{QStringLiteral("typing"), true}});
}

void MessagingThreadPresence::stopTyping() {
  lastSent_.reset();
  if (registration_) registration_->whisperTyping(QVariantMap{{QStringLiteral("typing"), false}});
}

// ---- open thread

const core::StateProvider<std::optional<MessagingSyncResult>> messagingLastSyncResultProvider =
    core::stateProvider<std::optional<MessagingSyncResult>>(QStringLiteral("messagingLastSyncResultProvider"),
                                                            std::nullopt, {.keepAlive = true});
const core::StateProvider<MessagingLinkState> messagingLinkProvider =
    core::stateProvider(QStringLiteral("messagingLinkProvider"), MessagingLinkState::live, {.keepAlive = true});

// ---- providers

namespace {
// The last connectivity report said no network; kept across drivers.
bool& rememberedOffline() {
  static bool offline = false;
  return offline;
}
}  // namespace

const core::Provider<std::shared_ptr<MessagingSyncDriver>> messagingSyncProvider(
    QStringLiteral("messagingSyncProvider"), [](const core::Ref& ref) -> std::shared_ptr<MessagingSyncDriver> {
      const std::optional<QString> token = currentToken(ref.watch(tokenProvider));
      ref.notifier(messagingLinkProvider);
      if (appConfig().messagingBaseUrl().isEmpty()) return nullptr;
      const auto database = ref.watch(messagingDriftDatabaseProvider);
      if (!token || !database.hasValue() || database.hasError()) {
        if (ref.read(messagingLinkProvider) != MessagingLinkState::live) {
          ref.notifier(messagingLinkProvider).set(MessagingLinkState::live);
        }
        return nullptr;
      }
      std::shared_ptr<MessagingService> service = ref.watch(messagingServiceProvider);
      const bool available = ref.watch(messagingReverbAvailableProvider);
      core::ProviderContainer* container = &ref.container();
      MessagingSyncDriver::Hooks hooks;
      std::weak_ptr<MessagingService> weakService = service;
      hooks.syncOnce = [container, weakService]() -> QCoro::Task<MessagingSyncResult> {
        std::shared_ptr<MessagingService> s = weakService.lock();
        if (!s) co_return MessagingSyncResult{};
        const std::optional<UserModel> user = container->read(userProvider);
        std::optional<QString> userId;
        if (user) userId = user->id();
        if (!userId) userId = s->signedInUserId;
        auto awaited9 = s->syncOnce(container->read(messagingOpenThreadProvider), userId);
        co_return co_await std::move(awaited9);
      };
      hooks.publishResult = [container](const MessagingSyncResult& r) {
        container->notifier(messagingLastSyncResultProvider).set(r);
      };
      hooks.publishLink = [container](MessagingLinkState s) { container->notifier(messagingLinkProvider).set(s); };
      if (ref.read(messagingLinkProvider) != MessagingLinkState::live) {
        ref.notifier(messagingLinkProvider).set(MessagingLinkState::live);
      }
      auto driver = std::make_shared<MessagingSyncDriver>(hooks, available, ref.read(messagingReverbConnectedProvider),
                                                          ref.read(appLifecycleProvider));
      std::weak_ptr<MessagingSyncDriver> weak = driver;
      ref.listen(messagingReverbConnectedProvider, [weak](const auto*, const bool& connected) {
        if (auto d = weak.lock()) d->setRealtimeConnected(connected);
      });
      ref.listen(appLifecycleProvider, [weak](const auto*, const AppLifecycle& state) {
        if (auto d = weak.lock()) d->setLifecycle(state);
      });
      auto connectivity = std::make_shared<core::Subscription>(
          ref.watch(connectivityProvider)->onConnectivityChanged().distinct().listen([weak](core::ConnectivityResult r) {
            if (auto d = weak.lock()) d->onConnectivity(r, rememberedOffline());
          }));
      ref.onDispose([connectivity, weak] {
        connectivity->cancel();
        if (auto d = weak.lock()) d->dispose();
      });
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [weak] {
            if (auto d = weak.lock()) core::unawaited(d->syncNow(), QStringLiteral("MessagingSync.syncNow: "));
          },
          Qt::QueuedConnection);
      return driver;
    });

const core::Provider<std::shared_ptr<MessagingUserChannel>> messagingUserChannelProvider(
    QStringLiteral("messagingUserChannelProvider"), [](const core::Ref& ref) -> std::shared_ptr<MessagingUserChannel> {
      std::shared_ptr<ReverbClient> client = ref.watch(messagingReverbClientProvider);
      const std::optional<UserModel> user = ref.watch(userProvider);
      if (!client || !user || user->id().isEmpty()) return nullptr;
      core::ProviderContainer* container = &ref.container();
      const QString userId = user->id();
      return std::make_shared<MessagingUserChannel>(
          client.get(), userId,
          [container] {
            if (auto driver = container->read(messagingSyncProvider)) driver->syncSoon();
          },
          [container, userId](QString threadId) -> QCoro::Task<void> {
            std::shared_ptr<MessagingService> service = container->read(messagingServiceProvider);
            auto awaited10 = service->refreshThreadEnvelope(threadId, userId);
            co_await std::move(awaited10);
          },
          liveDebugReverb());
    });

const core::ProviderFamily<QString, core::Provider<std::shared_ptr<MessagingThreadPresence>>>
    messagingThreadPresenceProvider = core::providerFamily<QString, std::shared_ptr<MessagingThreadPresence>>(
        QStringLiteral("messagingThreadPresenceProvider"),
        [](const core::Ref& ref, const QString& threadId) -> std::shared_ptr<MessagingThreadPresence> {
          std::shared_ptr<ReverbClient> client = ref.watch(messagingReverbClientProvider);
          const std::optional<UserModel> user = ref.watch(userProvider);
          std::optional<QString> ownId;
          if (user) ownId = user->id();
          auto presence = std::make_shared<MessagingThreadPresence>(client.get(), threadId, ownId,
                                                                    ref.read(appLifecycleProvider), liveDebugReverb());
          std::weak_ptr<MessagingThreadPresence> weak = presence;
          ref.listen(appLifecycleProvider, [weak](const auto*, const AppLifecycle& state) {
            if (auto p = weak.lock()) p->setLifecycle(state);
          });
          return presence;
        });

const core::StreamProvider<qint64> messagingUnreadCountProvider(
    QStringLiteral("messagingUnreadCountProvider"), [](const core::Ref& ref) -> core::Stream<qint64> {
      const auto database = ref.watch(messagingDriftDatabaseProvider);
      if (!database.hasValue() || database.hasError()) return core::Stream<qint64>();
      return ref.watch(messagingLocalRepositoryProvider)->dao().watchUnreadTotal();
    });

}  // namespace quorvel
