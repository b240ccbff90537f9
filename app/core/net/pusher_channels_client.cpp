/*
 * Speaks the Pusher channels protocol over a websocket: it connects, authorises and subscribes
 * channels, and hands incoming events to them. Text frames go from PusherWebSocket through the
 * handlers set in connect() to handleFrame(), which answers pings, updates channel states or emits
 * events. The socket id from the connection_established message must arrive before a channel can
 * be added, since each authorisation is bound to it. When the socket ends by itself,
 * reconnectLoop() opens another, and the next established message subscribes the listed channels
 * again. Channels refer to their client weakly, so holding a channel does not keep the client
 * alive.
 */
#include "core/net/pusher_channels_client.h"

#include "core/async/cancelled.h"
#include "core/async/clock.h"
#include "core/async/signal_wait.h"
#include "core/async/unawaited.h"
#include "core/http/network_manager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>

namespace quorvel::core {

namespace {

QString pusherCompact(const QJsonObject& object) {
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Rethrows the stored exception to sort it by type. The client's own exceptions are matched first,
// so that their text() is used rather than what().
QString pusherErrorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const PusherClientException& e) {
    return e.text();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

QString pusherTypeName(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("Null");
    case QJsonValue::Bool: return QStringLiteral("bool");
    // toInteger() yields 0 for a number with a fraction, so 2.5 compares unequal and is named
    // double, while 3 compares equal and is named int.
    case QJsonValue::Double: return value.toDouble() == double(value.toInteger()) ? QStringLiteral("int") : QStringLiteral("double");
    case QJsonValue::String: return QStringLiteral("String");
    case QJsonValue::Array: return QStringLiteral("List");
    case QJsonValue::Object: return QStringLiteral("Map");
    default: return QStringLiteral("Null");
  }
}

// Data that is non-empty text is decoded; an object is used as it is;
// anything else counts as an empty object. Throws the parse error's text.
QJsonObject pusherDecodeData(const QJsonValue& data) {
  if (data.isObject()) return data.toObject();
  if (data.isString() && !data.toString().isEmpty()) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) throw std::runtime_error(error.errorString().toStdString());
    // Valid JSON text that is not an object, such as "[1,2]", also ends up as an empty object
    // here, without an exception.
    return document.object();
  }
  return {};
}

std::weak_ptr<PusherChannelsClient>& processClient() {
  // Held weakly so that this static never keeps the client alive: once the last outside owner lets
  // go, lock() gives null and instance() builds a new one.
  static std::weak_ptr<PusherChannelsClient> client;
  return client;
}

}  // namespace

QString ResolvedConfig::toString() const {
  return QStringLiteral("ResolvedConfig(host: %1, port: %2, useTLS: %3)")
      .arg(host)
      .arg(port)
      .arg(useTLS ? QStringLiteral("true") : QStringLiteral("false"));
}

QString channelStateText(ChannelState state) {
  switch (state) {
    case ChannelState::subscribing: return QStringLiteral("ChannelState.subscribing");
    case ChannelState::subscribed: return QStringLiteral("ChannelState.subscribed");
    case ChannelState::unsubscribing: return QStringLiteral("ChannelState.unsubscribing");
    case ChannelState::unsubscribed: return QStringLiteral("ChannelState.unsubscribed");
  }
  return {};
}

QString ChannelEvent::toString() const {
  // Text is shown as it is, without quotes; objects and arrays are shown as compact JSON. Null and
  // undefined both keep this default.
  QString shown = QStringLiteral("null");
  if (data.isString()) shown = data.toString();
  else if (data.isObject()) shown = pusherCompact(data.toObject());
  else if (data.isArray()) shown = QString::fromUtf8(QJsonDocument(data.toArray()).toJson(QJsonDocument::Compact));
  else if (!data.isNull() && !data.isUndefined()) shown = data.toVariant().toString();
  return QStringLiteral("ChannelEvent(channelName: %1, eventName: %2, data: %3)").arg(channelName, eventName, shown);
}

void validatePusherChannelName(const QString& name, PusherChannel::Kind kind) {
  if (name.isEmpty()) throw InvalidChannelNameException(QStringLiteral("Channel name cannot be empty"), name);
  // A name of exactly 200 characters still passes; 201 is refused.
  if (name.size() > 200) {
    throw InvalidChannelNameException(QStringLiteral("Channel name cannot exceed 200 characters"), name);
  }
  static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_\\-=@,.;]+$"));
  if (!allowed.match(name).hasMatch()) {
    throw InvalidChannelNameException(
        QStringLiteral("Channel name contains invalid characters. Only alphanumeric characters, underscores, hyphens, "
                       "equals signs, at signs, commas, periods, and semicolons are allowed"),
        name);
  }
  // The prefix must agree with the kind: "presence-room" is refused as a private channel, and
  // "private-room" as a presence channel. Other kinds get no prefix check.
  if (kind == PusherChannel::Kind::private_ && !name.startsWith(QLatin1String("private-"))) {
    throw InvalidChannelNameException(QStringLiteral("Private channel name must start with \"private-\" prefix"), name);
  }
  if (kind == PusherChannel::Kind::presence && !name.startsWith(QLatin1String("presence-"))) {
    throw InvalidChannelNameException(QStringLiteral("Presence channel name must start with \"presence-\" prefix"),
                                      name);
  }
}

// --- channels ---------------------------------------------------------------

PusherChannel::PusherChannel(std::weak_ptr<PusherChannelsClient> client, Kind kind, QString name, QString socketId)
    : client_(std::move(client)), kind_(kind), name_(std::move(name)), socketId_(std::move(socketId)) {
  // An invalid name throws out of the constructor, so addChannel() fails before it lists the
  // channel or starts a subscription.
  validatePusherChannelName(name_, kind_);
}

PusherChannel::~PusherChannel() { events_.close(); }

void PusherChannel::setState(ChannelState state) {
  // Setting the same state again is silent, so listeners hear only real changes.
  if (state == state_) return;
  state_ = state;
  // Iterates over a copy, because a listener may add or remove listeners while it runs, which
  // would invalidate the loop over the member.
  const auto listeners = listeners_;
  for (const auto& listener : listeners) listener(state);
}

// Takes the channel as far as sending the subscribe message. The state stays subscribing after
// that, until handleFrame() sees the server's subscription_succeeded. A failure on the way puts
// the channel back to unsubscribed and is rethrown to the caller.
QCoro::Task<void> PusherChannel::subscribe() {
  // A repeated call neither authorises nor sends again. This is also why onConnectionEstablished()
  // resets a channel to unsubscribed before it subscribes it anew.
  if (state_ == ChannelState::subscribed || state_ == ChannelState::subscribing) co_return;
  // The channel and its client may be dropped while the answer is awaited.
  const std::shared_ptr<PusherChannel> self = shared_from_this();
  // Set before the first wait, so that a second call made meanwhile returns early and an
  // unsubscribe() made meanwhile can be noticed afterwards.
  setState(ChannelState::subscribing);
  try {
    std::shared_ptr<PusherChannelsClient> client = client_.lock();
    if (!client) throw ConnectionException(QStringLiteral("Cannot subscribe to channel: not connected to server"));
    const QString socketId = socketId_;
    client.reset();
    // The inner coroutine gets its inputs as parameters, which are copied into its frame; captures
    // would die with the temporary lambda. Its own strong reference keeps the client alive while
    // authorise() is suspended, because authorise() still reads the client's options after waiting
    // for headers.
    auto task = [](std::weak_ptr<PusherChannelsClient> owner, QString channel, QString socket,
                   Kind kind) -> QCoro::Task<PusherChannelsClient::Authorisation> {
      std::shared_ptr<PusherChannelsClient> c = owner.lock();
      if (!c) throw ConnectionException(QStringLiteral("Cannot subscribe to channel: not connected to server"));
      auto awaited1 = c->authorise(channel, socket, kind);
      co_return co_await std::move(awaited1);
    }(client_, name_, socketId, kind_);
    const PusherChannelsClient::Authorisation authorisation = co_await std::move(task);
    // If unsubscribe() ran during the wait, the state has moved on and the subscribe message must
    // not go out any more.
    if (state_ != ChannelState::subscribing) co_return;
    QJsonObject data{{QStringLiteral("channel"), name_}, {QStringLiteral("auth"), authorisation.auth}};
    if (kind_ == Kind::presence && authorisation.channelData) {
      data.insert(QStringLiteral("channel_data"), *authorisation.channelData);
    }
    if (std::shared_ptr<PusherChannelsClient> c = client_.lock()) {
      c->send(pusherCompact(QJsonObject{{QStringLiteral("event"), QStringLiteral("pusher:subscribe")},
                                  {QStringLiteral("data"), data}}));
    }
  } catch (...) {
    // An error that arrives after the state has moved on is dropped, since nobody is waiting for
    // this subscription any longer and the newer state must not be overwritten.
    if (state_ != ChannelState::subscribing) co_return;
    setState(ChannelState::unsubscribed);
    throw;
  }
}

void PusherChannel::unsubscribe() {
  // Leaves from subscribed and from subscribing alike. In the second case the state change makes a
  // pending subscribe() stop once its authorisation returns. The final step to unsubscribed comes
  // with the server's confirmation in handleFrame().
  if (state_ == ChannelState::unsubscribed || state_ == ChannelState::unsubscribing) return;
  setState(ChannelState::unsubscribing);
  if (std::shared_ptr<PusherChannelsClient> c = client_.lock()) {
    c->send(pusherCompact(QJsonObject{{QStringLiteral("event"), QStringLiteral("pusher:unsubscribe")},
                                {QStringLiteral("data"), QJsonObject{{QStringLiteral("channel"), name_}}}}));
  }
}

void PusherChannel::trigger(const QString& event, const QJsonValue& data) {
  // Sends a client event to the channel's other subscribers; the channel must be fully subscribed,
  // and a pending subscription is not enough.
  if (state_ != ChannelState::subscribed) {
    throw PusherStateError("Channel must be subscribed to send client events (whisper)");
  }
  // The prefix is added only when it is absent: "typing" becomes "client-typing", and
  // "client-typing" stays as it is.
  const QString name = event.startsWith(QLatin1String("client-")) ? event : QStringLiteral("client-") + event;
  if (std::shared_ptr<PusherChannelsClient> c = client_.lock()) {
    // Inserting an undefined value into a QJsonObject would leave the key out, so undefined data
    // is turned into null to keep "data" in the message.
    c->send(pusherCompact(QJsonObject{{QStringLiteral("event"), name},
                                {QStringLiteral("data"), data.isUndefined() ? QJsonValue() : data},
                                {QStringLiteral("channel"), name_}}));
  }
}

// --- the client ---------------------------------------------------------------

std::shared_ptr<PusherChannelsClient> PusherChannelsClient::instance(Options options) {
  // While a client is alive it is returned as it is, and the options passed in are neither checked
  // nor applied. They count only for the call that creates the client.
  if (std::shared_ptr<PusherChannelsClient> client = processClient().lock()) return client;
  if (options.host.isEmpty()) throw ConnectionException(QStringLiteral("Host cannot be null or empty"));
  if (options.port < 1 || options.port > 65535) {
    throw ConnectionException(QStringLiteral("Port must be between 1 and 65535"));
  }
  if (options.appKey.isEmpty()) throw ConnectionException(QStringLiteral("App key cannot be null or empty"));
  std::shared_ptr<PusherChannelsClient> client(new PusherChannelsClient(std::move(options)));
  processClient() = client;
  return client;
}

std::shared_ptr<PusherChannelsClient> PusherChannelsClient::existing() { return processClient().lock(); }

PusherChannelsClient::PusherChannelsClient(Options options)
    : options_(std::move(options)), config_{options_.host, options_.port, options_.useTLS} {}

PusherChannelsClient::~PusherChannelsClient() {
  ++generation_;
  if (connection_) {
    // Handlers go before the close, so that closing cannot call back into a client that is being
    // destroyed.
    connection_->stopListening();
    connection_->close();
  }
  // Callers may still hold channels after the client is gone; closing their event streams tells
  // listeners that nothing more will come. No unsubscribe messages are possible here, because the
  // channels' weak references to this client have already expired.
  for (const auto& channel : std::as_const(channels_)) channel->closeEvents();
}

QUrl PusherChannelsClient::url() const {
  QString path = QStringLiteral("/app/") + options_.appKey;
  if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
  // The two-argument arg() fills scheme and host in one pass, so a percent sequence inside the
  // host is not taken for a later placeholder.
  return QUrl(QStringLiteral("%1://%2:%3%4")
                  .arg(options_.useTLS ? QStringLiteral("wss") : QStringLiteral("ws"), options_.host)
                  .arg(options_.port)
                  .arg(path));
}

void PusherChannelsClient::setState(PusherConnectionState state) { state_ = state; }

void PusherChannelsClient::reportError(const PusherClientException& error) {
  if (options_.onError) options_.onError(error);
}

// Starts a connection and returns without waiting for the server. The state remains connecting
// until handleFrame() gets the connection_established message. Failures to start are reported
// through onError and also thrown, so a caller sees them both ways.
QCoro::Task<void> PusherChannelsClient::connect() {
  try {
    if (options_.host.isEmpty()) throw ConnectionException(QStringLiteral("Host cannot be null or empty"));
    manualDisconnect_ = false;
    setState(PusherConnectionState::connecting);
    // The previous connection is silenced before it is closed; otherwise its onDone could start a
    // reconnect loop alongside the connection opened below.
    if (connection_) {
      connection_->stopListening();
      connection_->close();
      connection_.reset();
    }
    if (!options_.connectionFactory) throw ConnectionException(QStringLiteral("No connection factory"));
    std::shared_ptr<PusherConnection> connection = options_.connectionFactory(url());
    connection_ = connection;
    // The client owns the connection and the connection owns these handlers, so strong captures
    // would form a cycle and neither would be freed.
    std::weak_ptr<PusherChannelsClient> weak = weak_from_this();
    std::weak_ptr<PusherConnection> current = connection;
    auto live = [weak, current]() -> std::shared_ptr<PusherChannelsClient> {
      std::shared_ptr<PusherChannelsClient> self = weak.lock();
      // Lets a callback through only while its connection is the current one. A late signal from a
      // replaced connection then cannot change the state or start a reconnect.
      if (!self || self->connection_ != current.lock()) return nullptr;
      return self;
    };
    connection->listen(PusherConnection::Handlers{
        .onFrame =
            [live](const PusherFrame& frame) {
              if (auto self = live()) self->handleFrame(frame);
            },
        .onError =
            [live](const QString& error) {
              if (auto self = live()) {
                // An error only sets the state and is reported. Reconnecting is left to onDone, so
                // an error followed by the end of the socket starts one loop, not two.
                self->setState(PusherConnectionState::error);
                self->reportError(ConnectionException(QStringLiteral("WebSocket error occurred"), error));
              }
            },
        .onDone =
            [live]() {
              if (auto self = live()) {
                self->setState(PusherConnectionState::disconnected);
                if (self->options_.onDisconnected) self->options_.onDisconnected();
                // Reached only when the socket ends by itself: disconnect() and connect() remove
                // the handlers before they close a connection.
                unawaited(self->reconnectLoop(), QStringLiteral("Pusher reconnect: "));
              }
            },
    });
  } catch (const PusherClientException& e) {
    setState(PusherConnectionState::error);
    reportError(e);
    throw;
  } catch (const std::exception& e) {
    setState(PusherConnectionState::error);
    // Only the report is wrapped in a ConnectionException; the caller receives the original
    // exception.
    reportError(ConnectionException(QStringLiteral("Failed to connect to server"), QString::fromUtf8(e.what())));
    throw;
  }
  co_return;
}

QCoro::Task<void> PusherChannelsClient::reconnectLoop() {
  std::weak_ptr<PusherChannelsClient> weak = weak_from_this();
  // disconnect() raises the generation. The manualDisconnect_ flag alone would not stop a sleeping
  // loop, because a connect() called after disconnect() clears the flag again; the changed number
  // still ends the old loop.
  const quint64 generation = generation_;
  while (true) {
    std::shared_ptr<PusherChannelsClient> self = weak.lock();
    if (!self || self->manualDisconnect_ || self->generation_ != generation) co_return;
    ++self->attempts_;
    // The wait doubles with each attempt and is capped: attempts 1 to 4 give 2, 4, 8 and 16
    // seconds, and attempt 5 gives 32, cut to 30. Limiting the shift to 10 keeps the value from
    // overflowing however high the counter climbs.
    const int seconds = std::clamp(1 << std::min(self->attempts_, 10), 1, 30);
    self->setState(PusherConnectionState::reconnecting);
    if (self->options_.onReconnecting) self->options_.onReconnecting();
    // The strong reference is given up for the sleep, so that a waiting loop does not keep an
    // otherwise unused client alive.
    self.reset();
    try {
      auto waiting = sleep(std::chrono::seconds(seconds));
      co_await std::move(waiting);
    } catch (const Cancelled&) {
      co_return;
    }
    self = weak.lock();
    // Everything is checked again after the sleep, since the client may have been destroyed or
    // disconnected by hand in the meantime.
    if (!self || self->manualDisconnect_ || self->generation_ != generation) co_return;
    try {
      auto awaited2 = self->connect();
      co_await std::move(awaited2);
      self->attempts_ = 0;
      co_return;
    } catch (...) {
      // Tried again after a longer wait.
    }
  }
}

void PusherChannelsClient::send(const QString& text) {
  // Nothing is queued: without a connection the text is dropped. Subscriptions lost this way are
  // made again when the next connection is established.
  if (connection_) connection_->send(text);
}

// Dispatches one frame by its event name. Protocol messages are handled and consumed here;
// whatever is left and names a listed channel is passed to that channel. A malformed frame is
// reported through onError and skipped, and the connection stays open.
void PusherChannelsClient::handleFrame(const PusherFrame& frame) {
  if (!std::holds_alternative<QString>(frame)) {
    reportError(ConnectionException(QStringLiteral("Invalid message format: expected String, got Uint8List")));
    return;
  }
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(std::get<QString>(frame).toUtf8(), &parseError);
  if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
    const QString why = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                      : QStringLiteral("not a JSON object");
    reportError(ConnectionException(QStringLiteral("Failed to decode message: ") + why));
    return;
  }
  const QJsonObject message = document.object();
  const QString event = message.value(QStringLiteral("event")).toString();
  const QJsonValue data = message.value(QStringLiteral("data"));
  const QJsonValue channelValue = message.value(QStringLiteral("channel"));

  if (event == QLatin1String("pusher:ping")) {
    // The pong carries back the ping's data, or null if the ping had none.
    send(pusherCompact(QJsonObject{{QStringLiteral("event"), QStringLiteral("pusher:pong")},
                             {QStringLiteral("data"), data.isUndefined() ? QJsonValue() : data}}));
    return;
  }
  if (event == QLatin1String("pusher:connection_established")) {
    onConnectionEstablished(data);
    return;
  }
  // The channel name at the top level of the message wins; the one inside the decoded data is used
  // only if the top level has no text there. If both are missing, the empty name matches no
  // channel, as validation refuses empty names.
  auto namedChannel = [&](const QJsonObject& decoded) {
    if (channelValue.isString()) return channelValue.toString();
    return decoded.value(QStringLiteral("channel")).toString();
  };
  if (event == QLatin1String("pusher_internal:subscription_succeeded") ||
      event == QLatin1String("pusher_internal:unsubscription_succeeded")) {
    const bool subscribed = event == QLatin1String("pusher_internal:subscription_succeeded");
    QJsonObject decoded;
    try {
      decoded = pusherDecodeData(data);
    } catch (const std::exception& e) {
      reportError(ConnectionException((subscribed ? QStringLiteral("Failed to decode subscription data: ")
                                                  : QStringLiteral("Failed to decode unsubscription data: ")) +
                                      QString::fromUtf8(e.what())));
      return;
    }
    if (std::shared_ptr<PusherChannel> target = channel(namedChannel(decoded))) {
      // This confirmation completes the subscribing or unsubscribing step that the channel began
      // when it sent its request. Listeners learn of it through the state, not through an event.
      target->setState(subscribed ? ChannelState::subscribed : ChannelState::unsubscribed);
    }
    return;
  }
  if (event == QLatin1String("pusher_internal:member_added") ||
      event == QLatin1String("pusher_internal:member_removed")) {
    if (!channelValue.isString()) return;
    QJsonObject decoded;
    try {
      decoded = pusherDecodeData(data);
    } catch (const std::exception& e) {
      reportError(ConnectionException(QStringLiteral("Failed to decode member event data: ") +
                                      QString::fromUtf8(e.what())));
      return;
    }
    std::shared_ptr<PusherChannel> target = channel(channelValue.toString());
    // Membership exists only for presence channels, so the event is dropped for other kinds. It is
    // passed on under the public "pusher:" prefix instead of "pusher_internal:", with its data
    // already decoded.
    if (target && target->isPresence()) {
      target->emitEvent(ChannelEvent{target->name(),
                                     event == QLatin1String("pusher_internal:member_added")
                                         ? QStringLiteral("pusher:member_added")
                                         : QStringLiteral("pusher:member_removed"),
                                     decoded});
    }
    return;
  }
  if (channelValue.isString()) {
    if (std::shared_ptr<PusherChannel> target = channel(channelValue.toString())) {
      // Ordinary events keep their data as received: JSON that arrives as text is still text here,
      // unlike the member events above.
      target->emitEvent(ChannelEvent{target->name(), event, data});
    }
  }
}

void PusherChannelsClient::onConnectionEstablished(const QJsonValue& data) {
  // The protocol sends this data as JSON encoded inside a string, so it needs a second decoding,
  // and an object placed here directly is refused.
  if (!data.isString()) {
    reportError(ConnectionException(QStringLiteral("Invalid connection data: expected String, got ") + pusherTypeName(data)));
    return;
  }
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(data.toString().toUtf8(), &parseError);
  if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
    reportError(ConnectionException(QStringLiteral("Failed to decode connection data: ") +
                                    (parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                                  : QStringLiteral("not an object"))));
    return;
  }
  const QJsonValue id = document.object().value(QStringLiteral("socket_id"));
  socketId_ = id.isString() ? std::optional(id.toString()) : std::nullopt;
  // Only an established session clears the attempt counter at this point, so the next loss of
  // connection begins again with the shortest wait.
  attempts_ = 0;
  setState(PusherConnectionState::connected);
  // Copied before onConnected runs. Channels that the callback adds start their own subscription
  // in addChannel() and would otherwise be subscribed a second time below.
  const QList<std::shared_ptr<PusherChannel>> before = channels_;
  std::weak_ptr<PusherChannelsClient> weak = weak_from_this();
  if (options_.onConnected) options_.onConnected(socketId_);
  // The callback may have released the client; this reference also keeps it alive through the
  // loop, where state listeners run.
  std::shared_ptr<PusherChannelsClient> self = weak.lock();
  if (!self) return;
  for (const auto& existingChannel : before) {
    // Skips a channel that the callback or a listener removed or replaced under the same name.
    if (channel(existingChannel->name()) != existingChannel) continue;
    // The old session's subscription is void. Without this reset subscribe() would return at once
    // for a channel still marked subscribed or subscribing.
    existingChannel->setState(ChannelState::unsubscribed);
    // Must precede the subscription, because the authorisation is requested for this socket id and
    // one made for the previous session does not fit the new one.
    if (socketId_) existingChannel->setSocketId(*socketId_);
    startSubscription(existingChannel, QStringLiteral("Failed to resubscribe to "));
  }
}

// Ends the session for good: channels are unsubscribed, closed and forgotten, so a later connect()
// does not bring them back. The order matters, since the unsubscribe messages need the connection
// that is closed further down.
void PusherChannelsClient::disconnect() {
  manualDisconnect_ = true;
  attempts_ = 0;
  ++generation_;
  // With the handlers gone, closing cannot reach onDone, which would report the end twice and
  // start reconnecting.
  if (connection_) connection_->stopListening();
  // unsubscribe() notifies state listeners, and these may call removeChannel(); the copy keeps the
  // loop valid and the channels alive.
  const auto snapshot = channels_;
  for (const auto& each : snapshot) {
    each->unsubscribe();
    each->closeEvents();
  }
  channels_.clear();
  if (connection_) {
    connection_->close();
    connection_.reset();
  }
  setState(PusherConnectionState::disconnected);
  if (options_.onDisconnected) options_.onDisconnected();
}

std::shared_ptr<PusherChannel> PusherChannelsClient::channel(const QString& name) const {
  // The subscribe methods look here before they add a channel, which keeps names unique, so the
  // first match is the only one.
  for (const auto& each : channels_) {
    if (each->name() == name) return each;
  }
  return nullptr;
}

void PusherChannelsClient::removeChannel(const QString& name) {
  for (qsizetype i = 0; i < channels_.size(); ++i) {
    if (channels_[i]->name() == name) {
      // Removes only the local entry and ends its event stream, after which a new connection no
      // longer subscribes it. The server is told by unsubscribe(), which is a separate call.
      std::shared_ptr<PusherChannel> gone = channels_.takeAt(i);
      gone->closeEvents();
      return;
    }
  }
}

std::shared_ptr<PusherChannel> PusherChannelsClient::addChannel(const QString& name, PusherChannel::Kind kind) {
  // The socket id is known only once the server has confirmed the connection, so a connect() that
  // has merely started is not enough.
  if (!socketId_) throw ConnectionException(QStringLiteral("Cannot subscribe to channel: not connected to server"));
  auto created = std::make_shared<PusherChannel>(weak_from_this(), kind, name, *socketId_);
  // Listed before the subscription starts, so that the server's answer finds the channel. If the
  // subscription fails, the channel stays listed and is tried again with the next established
  // connection.
  channels_.append(created);
  startSubscription(created, QStringLiteral("Failed to subscribe to "));
  return created;
}

void PusherChannelsClient::startSubscription(const std::shared_ptr<PusherChannel>& target, const QString& prefix) {
  // Runs subscribe() in the background and turns its failure into an onError report, since no
  // caller awaits it. The channel is held strongly for the whole run and the client only weakly.
  // All inputs are parameters because the lambda object is gone before the coroutine ends.
  auto run = [](std::shared_ptr<PusherChannel> channel, std::weak_ptr<PusherChannelsClient> owner,
                QString prefix) -> QCoro::Task<void> {
    try {
      auto awaited3 = channel->subscribe();
      co_await std::move(awaited3);
    } catch (...) {
      const QString why = pusherErrorText(std::current_exception());
      if (auto client = owner.lock()) {
        client->reportError(ConnectionException(prefix + channel->name() + QStringLiteral(": ") + why));
      }
    }
  };
  unawaited(run(target, weak_from_this(), prefix), QStringLiteral("Pusher subscribe: "));
}

std::shared_ptr<PusherChannel> PusherChannelsClient::subscribePrivate(const QString& name) {
  if (std::shared_ptr<PusherChannel> found = channel(name)) return found;
  return addChannel(name, PusherChannel::Kind::private_);
}

std::shared_ptr<PusherChannel> PusherChannelsClient::subscribePresence(const QString& name) {
  if (std::shared_ptr<PusherChannel> found = channel(name)) {
    // An existing presence channel is shared between callers. One of another kind is refused,
    // because kind and name prefix are fixed when a channel is created.
    if (found->isPresence()) return found;
    throw ChannelException(
        QStringLiteral("Channel already exists as a different channel type. Cannot convert to presence channel"),
        name);
  }
  return addChannel(name, PusherChannel::Kind::presence);
}

// Asks the application's own endpoint to sign this socket and channel pair. Every failure is
// thrown as an AuthenticationException naming the channel, with the HTTP status where one is
// passed; exceptions from the headers callback pass through unchanged.
QCoro::Task<PusherChannelsClient::Authorisation> PusherChannelsClient::authorise(QString channelName, QString socketId,
                                                                              PusherChannel::Kind kind) {
  QList<std::pair<QByteArray, QByteArray>> headers{{"Content-Type", "application/json"}};
  if (options_.headers) {
    auto asking = options_.headers(channelName, socketId);
    headers += co_await std::move(asking);
  }
  QNetworkRequest request{QUrl(options_.authEndpoint)};
  QList<std::pair<QByteArray, QByteArray>> all{{"Content-Type", "application/json"}, {"Accept", "application/json"}};
  all += headers;
  // setRawHeader() replaces an earlier value of the same name, so headers supplied by the options,
  // which come last in the list, override the two defaults.
  for (const auto& [name, value] : all) request.setRawHeader(name, value);
  const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("socket_id"), socketId},
                                                    {QStringLiteral("channel_name"), channelName}})
                              .toJson(QJsonDocument::Compact);
  QPointer<QNetworkReply> reply = sharedNetworkManager()->post(request, body);
  // The answer is read on this loop; a reply left behind goes with the manager.
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply.data(), [](QNetworkReply* r) {
    if (r) r->deleteLater();
  });
  // A reply that has already finished would not emit the signal again, and waiting for it would
  // never end.
  if (!reply->isFinished()) co_await SignalWait(reply.data(), &QNetworkReply::finished);
  if (!reply) throw AuthenticationException(QStringLiteral("Network error during authentication: aborted"), channelName);
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Without an HTTP response the attribute is empty and converts to 0, which marks a network
  // failure as opposed to a refusal by the server.
  if (status == 0) {
    throw AuthenticationException(QStringLiteral("Network error during authentication: ") + reply->errorString(),
                                  channelName);
  }
  if (status == 403) {
    throw AuthenticationException(QStringLiteral("Authentication forbidden - insufficient permissions"), channelName,
                                  403);
  }
  if (status != 200) {
    throw AuthenticationException(QStringLiteral("Authentication failed with status %1").arg(status), channelName,
                                  status);
  }
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    throw AuthenticationException(
        QStringLiteral("Invalid response format during authentication: ") + parseError.errorString(), channelName);
  }
  if (!document.isObject()) {
    throw AuthenticationException(QStringLiteral("Unexpected error during authentication: the answer is not an object"),
                                  channelName);
  }
  const QJsonObject answer = document.object();
  const QJsonValue auth = answer.value(QStringLiteral("auth"));
  if (!auth.isString() || auth.toString().isEmpty()) {
    throw AuthenticationException(QStringLiteral("Authentication response missing auth key"), channelName, 200);
  }
  Authorisation result{auth.toString(), std::nullopt};
  // channel_data describes the member and matters only for presence channels. It is kept as the
  // JSON value received, and subscribe() forwards it unchanged.
  if (kind == PusherChannel::Kind::presence && answer.contains(QStringLiteral("channel_data"))) {
    result.channelData = answer.value(QStringLiteral("channel_data"));
  }
  co_return result;
}

// --- the websocket ---------------------------------------------------------------

namespace {

// Owns its QWebSocket on the UI thread; handlers are dropped before the socket
// goes, so no signal reaches a client that is gone.
class PusherWebSocket final : public PusherConnection, public std::enable_shared_from_this<PusherWebSocket> {
 public:
  PusherWebSocket(std::function<void(const PusherFrame&)> tap) : tap_(std::move(tap)), socket_(new QWebSocket()) {}
  ~PusherWebSocket() override { release(); }

  void open(const QUrl& url, std::chrono::milliseconds pingInterval) {
    // Needs an existing shared_ptr owner, so this work cannot move into the constructor, where
    // weak_from_this() is still empty.
    std::weak_ptr<PusherWebSocket> weak = weak_from_this();
    QWebSocket* socket = socket_;
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [weak](const QString& text) {
      if (auto self = weak.lock()) self->deliver(PusherFrame(text));
    });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket, [weak](const QByteArray& bytes) {
      if (auto self = weak.lock()) self->deliver(PusherFrame(bytes));
    });
    QObject::connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), socket, [weak, socket](QAbstractSocket::SocketError) {
      auto self = weak.lock();
      if (!self) return;
      // The handler is copied out because it may close this connection, which clears handlers_.
      // The socket pointer stays usable below, since release() deletes it only later from the
      // event loop.
      if (auto onError = self->handlers_.onError) onError(socket->errorString());
      // A failed opening handshake may end without a disconnected signal.
      if (socket->state() == QAbstractSocket::UnconnectedState) {
        // Deferred to the event loop so that the error handling finishes first. If a disconnected
        // signal comes as well, done_ lets only one of the two calls through.
        QTimer::singleShot(0, socket, [weak] {
          if (auto s = weak.lock()) s->finish();
        });
      }
    });
    QObject::connect(socket, &QWebSocket::disconnected, socket, [weak] {
      if (auto self = weak.lock()) self->finish();
    });
    pings_ = clock().periodic(pingInterval, [weak] {
      auto self = weak.lock();
      // Pings are sent only on an open socket; ticks during the opening handshake do nothing.
      if (self && self->socket_ && self->socket_->state() == QAbstractSocket::ConnectedState) self->socket_->ping();
    });
    socket->open(url);
  }

  void listen(Handlers handlers) override { handlers_ = std::move(handlers); }
  void stopListening() override { handlers_ = {}; }
  void send(const QString& text) override {
    // Text sent before the handshake completes or after the close is dropped, not buffered.
    if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) socket_->sendTextMessage(text);
  }
  void close() override { release(); }

 private:
  // Passes text and binary frames first to the tap and then to the handler. If the tap closes the
  // connection, handlers_ is empty by then and the frame goes no further.
  void deliver(const PusherFrame& frame) {
    // The tap runs first and may close this connection.
    std::shared_ptr<PusherWebSocket> keep = shared_from_this();
    if (tap_) tap_(frame);
    // A copy: the handler may stop listening while it runs.
    if (auto onFrame = handlers_.onFrame) onFrame(frame);
  }
  void finish() {
    // The deferred call after an error and the disconnected signal can both arrive, but onDone
    // must run once, or two reconnect loops would start.
    if (done_) return;
    done_ = true;
    pings_.cancel();
    // Copied because onDone may lead to stopListening(), which would destroy the function while it
    // runs.
    auto onDone = handlers_.onDone;
    if (onDone) onDone();
  }
  // Shared by close() and the destructor, and may run more than once: the exchange leaves socket_
  // null, so a second call finds nothing to free.
  void release() {
    handlers_ = {};
    pings_.cancel();
    // Marks a deliberate close, so that a finish() already scheduled does not report it as a lost
    // connection.
    done_ = true;
    if (QWebSocket* socket = std::exchange(socket_, nullptr)) {
      // Signals are cut before the close, which could otherwise emit disconnected. deleteLater()
      // is used because this may run inside one of the socket's own signals.
      QObject::disconnect(socket, nullptr, nullptr, nullptr);
      socket->close();
      socket->deleteLater();
    }
  }

  std::function<void(const PusherFrame&)> tap_;
  QWebSocket* socket_;
  Handlers handlers_;
  TimerHandle pings_;
  bool done_ = false;
};

}  // namespace

std::shared_ptr<PusherConnection> openPusherWebSocket(const QUrl& url, std::chrono::milliseconds pingInterval,
                                                      std::function<void(const PusherFrame&)> tap) {
  auto connection = std::make_shared<PusherWebSocket>(std::move(tap));
  // Called only once make_shared has returned, because open() takes weak references to this
  // object. The caller sets its handlers afterwards through listen().
  connection->open(url, pingInterval);
  return connection;
}

}  // namespace quorvel::core
