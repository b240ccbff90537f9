/*
 * Keeps one realtime link over the Pusher protocol client and brings its events to channel
 * registrations. A registration outlives connections: subscribe() records it, and attach() makes a
 * protocol channel for it whenever the link comes up. Presence members and client events are read
 * from raw frames in tap(); other channel events come through the listener that attach() sets. The
 * callbacks given to the protocol client find their target through current(), while timers and
 * suspended work check alive_. The providers at the end create the client and connect or
 * disconnect it as the token comes and goes.
 */
#include "data/api/messaging_realtime.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "core/log/log.h"
#include "core/log/stack_trace.h"
#include "data/api/token_notifier.h"
#include "env/app_config.h"
#include "env/device_providers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quorvel {

namespace {

// Returned by reference so that the constructor and dispose() can assign it. The pointer owns
// nothing, and a newer client simply takes the place of an older one.
ReverbClient*& currentClient() {
  static ReverbClient* client = nullptr;
  return client;
}

// The number 7 and the string "7" both give "7", so a member counts as the same one whichever form
// a frame uses.
std::optional<QString> reverbIdText(const QJsonValue& value) {
  if (value.isString()) return value.toString();
  if (value.isDouble()) return QString::number(value.toInteger());
  return std::nullopt;
}

// A JSON object of the frame, or none for a frame that does not decode.
std::optional<QJsonObject> reverbDecodeFrame(const core::PusherFrame& frame, const QString& marker) {
  if (!std::holds_alternative<QString>(frame)) return std::nullopt;
  const QString& text = std::get<QString>(frame);
  // Frames without a string that begins with the marker are dropped before the costlier parsing.
  // The match may lie anywhere in the frame, so the callers still check the event field.
  if (!text.contains(QLatin1Char('"') + marker)) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return document.object();
}

QString reverbSetText(const QSet<QString>& ids) {
  // A QSet has no fixed order; sorting makes log lines comparable.
  QStringList sorted(ids.begin(), ids.end());
  sorted.sort();
  return QStringLiteral("{") + sorted.join(QStringLiteral(", ")) + QStringLiteral("}");
}

}  // namespace

ReverbConfig ReverbConfig::fromConfig(const AppConfig& config) {
  const RealtimeSettings settings = config.realtime();
  ReverbConfig out;
  out.appKey = config.reverbAppKey();
  out.host = settings.host;
  out.port = settings.port;
  out.useTLS = settings.encrypted;
  out.authEndpoint = settings.authorisationUrl;
  // A debug setting that cannot be read costs only the log, not the realtime link.
  try {
    out.debug = config.debugReverb();
  } catch (...) {
    out.debug = false;
  }
  return out;
}

bool isMessagingRealtimeConfigured(const AppConfig& config) { return config.realtime().configured; }

QString reverbPresenceFrameKindName(ReverbPresenceFrameKind kind) {
  switch (kind) {
    case ReverbPresenceFrameKind::roster: return QStringLiteral("roster");
    case ReverbPresenceFrameKind::added: return QStringLiteral("added");
    case ReverbPresenceFrameKind::removed: return QStringLiteral("removed");
  }
  return {};
}

// Data may come as an object or as a string holding one: {"a":1} and "{\"a\":1}" both give a map
// with a = 1. An array, a number, an empty string or broken JSON gives an empty map.
QVariantMap normaliseReverbData(const QJsonValue& value) {
  if (value.isObject()) return value.toObject().toVariantMap();
  if (value.isString() && !value.toString().isEmpty()) {
    const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8());
    if (document.isObject()) return document.object().toVariantMap();
  }
  return {};
}

// Returns none for whatever is not a complete presence frame, which lets tap() try the frame as a
// client event next.
std::optional<ReverbPresenceFrame> parseReverbPresenceFrame(const core::PusherFrame& frame) {
  const std::optional<QJsonObject> object = reverbDecodeFrame(frame, QStringLiteral("pusher_internal:"));
  if (!object) return std::nullopt;
  const QJsonValue event = object->value(QStringLiteral("event"));
  const QJsonValue channel = object->value(QStringLiteral("channel"));
  if (!event.isString() || !channel.isString() || !channel.toString().startsWith(QLatin1String("presence-"))) {
    return std::nullopt;
  }
  const QVariantMap data = normaliseReverbData(object->value(QStringLiteral("data")));
  const QJsonObject json = QJsonObject::fromVariantMap(data);
  ReverbPresenceFrame out;
  out.channel = channel.toString();
  if (event.toString() == QLatin1String("pusher_internal:subscription_succeeded")) {
    const QJsonValue presence = json.value(QStringLiteral("presence"));
    // A missing list gives no frame, so the known members stay. An empty list is a valid roster
    // and clears them.
    if (!presence.isObject() || !presence.toObject().value(QStringLiteral("ids")).isArray()) return std::nullopt;
    out.kind = ReverbPresenceFrameKind::roster;
    for (const QJsonValue& id : presence.toObject().value(QStringLiteral("ids")).toArray()) {
      if (const auto text = reverbIdText(id)) out.ids.insert(*text);
    }
    return out;
  }
  const bool added = event.toString() == QLatin1String("pusher_internal:member_added");
  if (!added && event.toString() != QLatin1String("pusher_internal:member_removed")) return std::nullopt;
  const std::optional<QString> id = reverbIdText(json.value(QStringLiteral("user_id")));
  if (!id) return std::nullopt;
  out.kind = added ? ReverbPresenceFrameKind::added : ReverbPresenceFrameKind::removed;
  // A single change also travels as a set, so that applyPresence can unite or subtract it
  // directly.
  out.ids.insert(*id);
  return out;
}

std::optional<ReverbClientEventFrame> parseReverbClientEventFrame(const core::PusherFrame& frame) {
  const std::optional<QJsonObject> object = reverbDecodeFrame(frame, QStringLiteral("client-"));
  if (!object) return std::nullopt;
  const QJsonValue event = object->value(QStringLiteral("event"));
  const QJsonValue channel = object->value(QStringLiteral("channel"));
  // The marker may have matched inside the data, so the event name itself is tested here.
  if (!event.isString() || !event.toString().startsWith(QLatin1String("client-")) || !channel.isString()) {
    return std::nullopt;
  }
  return ReverbClientEventFrame{channel.toString(), event.toString(), object->value(QStringLiteral("data")),
                                reverbIdText(object->value(QStringLiteral("user_id")))};
}

// ---- registrations

ReverbChannelSubscription::ReverbChannelSubscription(ReverbClient* owner, QString channel, bool presence,
                                                     std::function<void(const ReverbChannelEvent&)> callback)
    : owner_(owner), channel_(std::move(channel)), presence_(presence), callback_(std::move(callback)) {}

// Reports the whole set on each call, even an unchanged one. That is why the loops that clear
// members first test whether there are any.
void ReverbChannelSubscription::setMembers(QSet<QString> members) {
  members_ = std::move(members);
  membersChanges_.add(members_);
}

void ReverbChannelSubscription::unsubscribe() {
  // The owner is null after a removal or once the client is disposed of, so a second call does
  // nothing.
  if (owner_) owner_->removeRegistration(this);
}

bool ReverbChannelSubscription::isThreadPresenceSubscribed() const {
  if (!owner_) return false;
  // A registration can exist long before its channel does, so the protocol client is asked for the
  // actual state.
  const auto channel = owner_->protocol().channel(channel_);
  return channel && channel->state() == core::ChannelState::subscribed;
}

// A typing notice is sent at once or dropped with a log line; it is not kept for a later
// subscription.
void ReverbChannelSubscription::whisperTyping(const QVariantMap& data) {
  if (!owner_) return;
  const auto channel = owner_->protocol().channel(channel_);
  if (channel && channel->state() == core::ChannelState::subscribed) {
    channel->trigger(QStringLiteral("typing"), QJsonObject::fromVariantMap(data));
    return;
  }
  owner_->log(QStringLiteral("whisper typing on %1 dropped: %2")
                  .arg(channel_, channel ? core::channelStateText(channel->state()) : QStringLiteral("null")));
}

// ---- the client

ReverbClient* ReverbClient::current() { return currentClient(); }

ReverbClient::ReverbClient(ReverbConfig config, TokenReader tokenReader,
                           std::shared_ptr<core::Connectivity> connectivity)
    : config_(std::move(config)), tokenReader_(std::move(tokenReader)), connectivity_(std::move(connectivity)) {
  // Set before the protocol client is created, because its callbacks find this object only through
  // current().
  currentClient() = this;
  core::PusherChannelsClient::Options options;
  options.host = config_.host;
  options.port = config_.port;
  options.appKey = config_.appKey;
  options.authEndpoint = config_.authEndpoint;
  options.useTLS = config_.useTLS;
  options.headers = [](QString, QString) -> QCoro::Task<QList<std::pair<QByteArray, QByteArray>>> {
    QList<std::pair<QByteArray, QByteArray>> headers;
    ReverbClient* client = current();
    if (!client) co_return headers;
    headers.append(std::pair<QByteArray, QByteArray>("Accept", "application/json"));
    // The client may go while the token is read.
    std::weak_ptr<bool> alive = client->alive_;
    // The copy keeps the reader and its captures alive while its coroutine is suspended, even if
    // the client is destroyed meanwhile.
    auto reader = client->tokenReader_;
    std::optional<QString> token;
    if (reader) {
      auto reading = reader();
      token = co_await std::move(reading);
    }
    // After the client has gone the headers collected so far are dropped as well, and the token is
    // not used.
    if (!alive.lock()) co_return QList<std::pair<QByteArray, QByteArray>>();
    if (token && !token->isEmpty()) {
      headers.append(std::pair<QByteArray, QByteArray>("Authorization", "Bearer " + token->toUtf8()));
    }
    co_return headers;
  };
  options.connectionFactory = [](const QUrl& url) {
    return core::openPusherWebSocket(url, std::chrono::seconds(30), [](const core::PusherFrame& frame) {
      if (ReverbClient* client = current()) client->tap(frame);
    });
  };
  options.onConnected = [](std::optional<QString> socketId) {
    ReverbClient* client = current();
    if (!client) return;
    client->reconnecting_ = false;
    client->resubscribeDelay_ = std::chrono::milliseconds(5000);
    // disconnect() may have been called while the connection was being made. The link is closed
    // again before setConnected(true), so listeners never hear of it.
    if (!client->wanted_) {
      client->pusher_->disconnect();
      return;
    }
    client->log(QStringLiteral("connected, socket ") + socketId.value_or(QStringLiteral("null")));
    client->setConnected(true);
    // The loop runs over a copy, since code reached from here may add or remove registrations.
    const auto registrations = client->registrations_;
    for (const auto& registration : registrations) client->attach(registration);
  };
  options.onDisconnected = [] {
    if (ReverbClient* client = current()) {
      client->log(QStringLiteral("disconnected"));
      client->setConnected(false);
    }
  };
  options.onReconnecting = [] {
    if (ReverbClient* client = current()) {
      client->log(QStringLiteral("reconnecting"));
      client->reconnecting_ = true;
      client->setConnected(false);
    }
  };
  options.onError = [](const core::PusherClientException& error) {
    ReverbClient* client = current();
    if (!client) return;
    client->log(QStringLiteral("error: ") + error.text());
    // An error on a live link is treated as a channel that failed to subscribe and is retried
    // later; without a live link the client counts as disconnected.
    if (client->pusher_->state() == core::PusherConnectionState::connected) client->scheduleResubscribe();
    else client->setConnected(false);
  };
  try {
    pusher_ = core::PusherChannelsClient::instance(std::move(options));
  } catch (...) {
    // No destructor runs when a constructor throws, so the pointer must be cleared here or it
    // would be left dangling.
    currentClient() = nullptr;
    throw;
  }
  if (!config_.useTLS) {
    core::debugPrint(QStringLiteral("Warning: the realtime link to %1:%2 is not encrypted (no TLS)")
                         .arg(config_.host)
                         .arg(config_.port));
  }
  if (connectivity_) {
    std::weak_ptr<bool> alive = alive_;
    connectivityListener_ = connectivity_->onConnectivityChanged().listen([this, alive](core::ConnectivityResult r) {
      if (alive.lock()) onConnectivity(r);
    });
  }
}

ReverbClient::~ReverbClient() { dispose(); }

void ReverbClient::log(const QString& message) const {
  if (config_.debug) core::debugPrint(QStringLiteral("Reverb[%1]: %2").arg(config_.appKey, message));
}

void ReverbClient::setConnected(bool value) {
  // Listeners hear changes only, so repeated reports of the same state from several callbacks are
  // harmless.
  if (connected_ == value) return;
  connected_ = value;
  // Without a link nobody's presence is known. Members are cleared before the change is announced,
  // so a listener that hears false already finds the sets empty; the next roster fills them again.
  if (!value) {
    for (const auto& registration : std::as_const(registrations_)) {
      if (!registration->members_.isEmpty()) registration->setMembers({});
    }
  }
  connectedChanges_.add(value);
}

std::optional<QString> ReverbClient::currentSocketId() const {
  // The test of connected_ matters when the network is reported gone: the protocol client may
  // still hold an id then, but it is no longer handed out.
  if (!connected_ || !pusher_) return std::nullopt;
  return pusher_->socketId();
}

QCoro::Task<void> ReverbClient::connect() {
  // Recorded before the early returns, because onConnected reads it: a reconnection already under
  // way is then kept when it succeeds.
  wanted_ = true;
  if (disposed_ || reconnecting_) co_return;
  const auto state = pusher_->state();
  if (state == core::PusherConnectionState::connecting || state == core::PusherConnectionState::connected) co_return;
  // dispose() may reset pusher_ during the await; the local share keeps the protocol client alive
  // until its coroutine ends.
  std::shared_ptr<core::PusherChannelsClient> pusher = pusher_;
  std::weak_ptr<bool> alive = alive_;
  try {
    auto awaited4 = pusher->connect();
    co_await std::move(awaited4);
  } catch (const std::exception& e) {
    // Failures are logged and not passed on. The object may be gone by now, hence the check before
    // log() touches a member.
    if (alive.lock()) log(QStringLiteral("connect failed: ") + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<void> ReverbClient::reconnectReverb() {
  // While the protocol client is reconnecting by itself, a second attempt would only get in its
  // way.
  if (!wanted_ || reconnecting_ || disposed_) co_return;
  // The order matters: attach() skips a name the protocol client still holds, and connect()
  // returns at once while the old link counts as connected.
  dropAllChannels();
  pusher_->disconnect();
  auto awaited5 = connect();
  co_await std::move(awaited5);
}

void ReverbClient::disconnect() {
  // Lowered first, so that a connection completing later is closed by onConnected. The
  // registrations stay, and a later connect() attaches them again.
  wanted_ = false;
  if (!pusher_) return;
  dropAllChannels();
  pusher_->disconnect();
}

// Runs once, whether the provider or the destructor calls it first. Callbacks and timers are cut
// off before the link is closed, so nothing re-enters a half-closed client.
void ReverbClient::dispose() {
  if (disposed_) return;
  disposed_ = true;
  wanted_ = false;
  *alive_ = false;
  // Waiting callbacks test whether their weak pointer still locks, not the value behind it.
  // Replacing the shared pointer is what makes those pointers expire.
  alive_ = std::make_shared<bool>(false);
  connectivityListener_.cancel();
  resubscribeTimer_.cancel();
  networkBackTimer_.cancel();
  const auto registrations = std::exchange(registrations_, {});
  for (const auto& registration : registrations) {
    registration->listener_.cancel();
    // Callers may hold a registration longer than the client lives; its methods test this pointer
    // before using the client.
    registration->owner_ = nullptr;
  }
  if (pusher_) {
    dropAllChannels();
    // The protocol client calls back into the current client only: this one
    // stops being it first.
    if (currentClient() == this) currentClient() = nullptr;
    pusher_->disconnect();
    pusher_.reset();
  }
  // Set directly and not through setConnected(), so the stream closes without a last false.
  connected_ = false;
  connectedChanges_.close();
  if (currentClient() == this) currentClient() = nullptr;
}

std::shared_ptr<ReverbChannelSubscription> ReverbClient::subscribe(
    const QString& channel, std::function<void(const ReverbChannelEvent&)> callback, bool presence) {
  // One registration exists for each channel name. For a name already registered, the new callback
  // and the presence flag are ignored.
  if (auto existing = registration(channel)) return existing;
  auto created = std::make_shared<ReverbChannelSubscription>(this, channel, presence, std::move(callback));
  // A disposed client still returns an object, but one without an owner, whose methods do nothing.
  if (disposed_) {
    created->owner_ = nullptr;
    return created;
  }
  registrations_.append(created);
  // Without a link the registration is only recorded; onConnected attaches it later.
  if (connected_) attach(created);
  return created;
}

std::shared_ptr<ReverbChannelSubscription> ReverbClient::registration(const QString& channel) const {
  for (const auto& each : registrations_) {
    if (each->channel_ == channel) return each;
  }
  return nullptr;
}

void ReverbClient::attach(const std::shared_ptr<ReverbChannelSubscription>& registration) {
  // Does nothing if the channel already exists, so repeated calls are harmless, or if there is no
  // socket id, which the authorisation of private and presence channels needs.
  if (pusher_->channel(registration->channel_) || !pusher_->socketId()) return;
  std::shared_ptr<core::PusherChannel> channel;
  try {
    channel = registration->presence_ ? pusher_->subscribePresence(registration->channel_)
                                      : pusher_->subscribePrivate(registration->channel_);
  } catch (const core::PusherClientException& e) {
    log(QStringLiteral("subscribe %1 failed: %2").arg(registration->channel_, e.text()));
    return;
  }
  log(QStringLiteral("subscribing ") + registration->channel_);
  // The registration owns the listener set below, so capturing a shared pointer there would form a
  // cycle and neither would be freed.
  std::weak_ptr<ReverbChannelSubscription> weak = registration;
  std::weak_ptr<bool> alive = alive_;
  const QString name = registration->channel_;
  channel->addStateListener([this, weak, alive, name](core::ChannelState state) {
    if (!alive.lock()) return;
    log(name + QStringLiteral(": ") + core::channelStateText(state));
    auto r = weak.lock();
    // Leaving the subscribed state makes the members unknown. Reaching it must not clear them, as
    // tap() may already have stored the roster.
    if (r && state != core::ChannelState::subscribed && !r->members_.isEmpty()) r->setMembers({});
  });
  // The listener of an earlier channel ends first, so events do not reach the callback through
  // both.
  registration->listener_.cancel();
  registration->listener_ = channel->events().listen([this, weak, alive](const core::ChannelEvent& event) {
    // Client events are left to tap(), which also knows the sender's id; passing them on here
    // would call the callback twice.
    if (!alive.lock() || event.eventName.startsWith(QLatin1String("client-"))) return;
    auto r = weak.lock();
    if (!r) return;
    log(event.eventName + QStringLiteral(" on ") + event.channelName);
    if (r->callback_) r->callback_(ReverbChannelEvent{event.eventName, normaliseReverbData(event.data), std::nullopt});
  });
}

// Drops the protocol channels but keeps the registrations, from which attach() can build new ones.
void ReverbClient::dropAllChannels() {
  for (const auto& registration : std::as_const(registrations_)) {
    if (!registration->members_.isEmpty()) registration->setMembers({});
  }
  if (!pusher_) return;
  const auto channels = pusher_->channels();
  for (const auto& channel : channels) {
    channel->unsubscribe();
    pusher_->removeChannel(channel->name());
  }
}

void ReverbClient::scheduleResubscribe() {
  // One timer serves a burst of errors: later ones neither add a retry nor push it back.
  if (resubscribeTimer_.isActive()) return;
  std::weak_ptr<bool> alive = alive_;
  resubscribeTimer_ = core::clock().singleShot(resubscribeDelay_, [this, alive] {
    if (alive.lock()) resubscribe();
  });
}

void ReverbClient::resubscribe() {
  resubscribeTimer_ = {};
  if (!connected_) return;
  bool attached = false;
  const auto registrations = registrations_;
  for (const auto& registration : registrations) {
    if (auto channel = pusher_->channel(registration->channel_)) {
      // A channel still subscribing or already subscribed is left alone. An unsubscribed one must
      // be removed first, because attach() skips a name that is still held.
      if (channel->state() != core::ChannelState::unsubscribed) continue;
      pusher_->removeChannel(registration->channel_);
    }
    attach(registration);
    attached = true;
  }
  // Rounds that try a channel double the wait: 5 s, 10 s, 20 s, 40 s, then 60 s, since 80 s is
  // over the limit. A round with nothing to try returns it to 5 s, as a new connection does.
  resubscribeDelay_ = attached ? std::min(resubscribeDelay_ * 2, std::chrono::milliseconds(60000))
                               : std::chrono::milliseconds(5000);
}

void ReverbClient::onConnectivity(core::ConnectivityResult result) {
  if (lastConnectivity_ == result) return;
  lastConnectivity_ = result;
  if (result == core::ConnectivityResult::none) {
    offline_ = true;
    // Only the flag and the members change here; the protocol client is not told and may still
    // believe it is connected.
    setConnected(false);
    return;
  }
  // A change between two kinds of network, with no offline report in between, leaves the link
  // alone.
  if (!offline_) return;
  offline_ = false;
  std::weak_ptr<bool> alive = alive_;
  // A full reconnect is used because connect() alone would return at once if the old link still
  // counts as connected. If disconnect() is called within this second, reconnectReverb() does
  // nothing.
  networkBackTimer_ = core::clock().singleShot(std::chrono::seconds(1), [this, alive] {
    if (alive.lock()) core::unawaited(reconnectReverb(), QStringLiteral("Reverb reconnect: "));
  });
}

void ReverbClient::removeRegistration(ReverbChannelSubscription* registration) {
  for (qsizetype i = 0; i < registrations_.size(); ++i) {
    if (registrations_[i].get() != registration) continue;
    // The local share keeps the object alive to the end, even when it is the one whose
    // unsubscribe() is running and the list held the last other share.
    std::shared_ptr<ReverbChannelSubscription> gone = registrations_.takeAt(i);
    gone->listener_.cancel();
    gone->setMembers({});
    gone->owner_ = nullptr;
    if (pusher_ && pusher_->channel(gone->channel_)) {
      pusher_->channel(gone->channel_)->unsubscribe();
      pusher_->removeChannel(gone->channel_);
    }
    return;
  }
}

void ReverbClient::applyPresence(const ReverbPresenceFrame& frame) {
  auto registration = this->registration(frame.channel);
  if (!registration || !registration->presence_) return;
  QSet<QString> next = registration->members_;
  // With members {1, 2}, adding 3 gives {1, 2, 3}, removing 1 then gives {2, 3}, and a roster {4}
  // replaces them all. Adding a known member or removing an unknown one leaves the set as it was.
  switch (frame.kind) {
    case ReverbPresenceFrameKind::roster: next = frame.ids; break;
    case ReverbPresenceFrameKind::added: next.unite(frame.ids); break;
    case ReverbPresenceFrameKind::removed: next.subtract(frame.ids); break;
  }
  log(QStringLiteral("%1 on %2: %3").arg(reverbPresenceFrameKindName(frame.kind), frame.channel, reverbSetText(next)));
  registration->setMembers(std::move(next));
}

void ReverbClient::tap(const core::PusherFrame& frame) {
  // Callbacks of the application run inside this block; a standard exception from one of them is
  // logged and does not reach the socket's code.
  try {
    if (const auto presence = parseReverbPresenceFrame(frame)) {
      applyPresence(*presence);
      return;
    }
    if (const auto event = parseReverbClientEventFrame(frame)) {
      // The shared pointer keeps the registration alive if its own callback unsubscribes it.
      auto registration = this->registration(event->channel);
      if (!registration) return;
      log(QStringLiteral("%1 on %2 from %3").arg(event->event, event->channel, event->userId.value_or("null")));
      if (registration->callback_) {
        registration->callback_(ReverbChannelEvent{event->event, normaliseReverbData(event->data), event->userId});
      }
    }
  } catch (const std::exception& e) {
    log(QStringLiteral("client event handler failed: ") + QString::fromUtf8(e.what()) + QLatin1Char('\n') +
        core::StackTrace::current().toString());
  }
}

// ---- providers

const core::Provider<std::shared_ptr<ReverbClient>> messagingReverbClientProvider(
    QStringLiteral("messagingReverbClientProvider"),
    [](const core::Ref& ref) -> std::shared_ptr<ReverbClient> {
      const AppConfig config = appConfig();
      // A null client is a valid value of this provider and means that there is no realtime link;
      // its users test for it.
      if (!isMessagingRealtimeConfigured(config)) return nullptr;
      core::ProviderContainer* container = &ref.container();
      std::shared_ptr<ReverbClient> client;
      try {
        client = std::make_shared<ReverbClient>(
            ReverbConfig::fromConfig(config),
            [container]() -> QCoro::Task<std::optional<QString>> {
              // Read at each authorisation, so a channel is authorised with the token of that
              // moment and not the one present at creation.
              co_return currentToken(container->read(tokenProvider));
            },
            ref.read(connectivityProvider));
      } catch (const core::PusherClientException& e) {
        core::debugPrint(QStringLiteral("Reverb: messaging client not created: ") + e.text());
        return nullptr;
      }
      std::weak_ptr<ReverbClient> weak = client;
      auto apply = [weak](const core::AsyncValue<std::optional<QString>>& value) {
        auto c = weak.lock();
        // A token that is still loading changes nothing, so a refresh does not cut the link.
        if (!c || value.isLoading()) return;
        if (currentToken(value)) core::unawaited(c->connect(), QStringLiteral("Reverb connect: "));
        else c->disconnect();
      };
      // Listened to and not watched: a rebuild for each new token would dispose of the client and
      // lose its registrations.
      ref.listen(tokenProvider, [apply](const auto*, const auto& next) { apply(next); }, false);
      apply(ref.read(tokenProvider));
      // Disposed of explicitly, since others may still hold shares that would put off the
      // destructor.
      ref.onDispose([client] { client->dispose(); });
      return client;
    },
    core::ProviderOptions{.keepAlive = true});

const core::Provider<bool> messagingReverbConnectedProvider(
    QStringLiteral("messagingReverbConnectedProvider"),
    [](const core::Ref& ref) {
      std::shared_ptr<ReverbClient> client = ref.watch(messagingReverbClientProvider);
      if (!client) return false;
      auto listening = std::make_shared<core::Subscription>(client->connectedChanges().listen([ref](bool) {
        // The value sent is not used: invalidating runs the provider again, which reads
        // connected() and listens anew, while onDispose cancels this listener.
        if (ref.mounted()) ref.invalidateSelf();
      }));
      ref.onDispose([listening] { listening->cancel(); });
      return client->connected();
    },
    core::ProviderOptions{.keepAlive = true});

const core::Provider<bool> messagingReverbAvailableProvider(
    QStringLiteral("messagingReverbAvailableProvider"),
    [](const core::Ref& ref) { return static_cast<bool>(ref.watch(messagingReverbClientProvider)); },
    core::ProviderOptions{.keepAlive = true});

// The client and its registrations remain, so a later connect() can bring the channels back.
void disconnectReverbClientIfAny(core::ProviderContainer& container) {
  if (std::shared_ptr<ReverbClient> client = container.read(messagingReverbClientProvider)) client->disconnect();
}

}  // namespace quorvel
