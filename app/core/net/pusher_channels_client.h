#pragma once

#include "core/async/timer_handle.h"
#include "core/reactive/stream.h"
#include "core/reactive/stream_controller.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

namespace quorvel::core {

// The connection target of a Pusher-protocol client.
struct ResolvedConfig {
  QString host;
  int port = 0;
  bool useTLS = false;
  QString toString() const;
};

enum class PusherConnectionState { connecting, connected, disconnected, reconnecting, error };
enum class ChannelState { subscribing, subscribed, unsubscribing, unsubscribed };
// "ChannelState.subscribed" and so on.
QString channelStateText(ChannelState state);

// One event of a channel: the raw "data" of the frame (absent: Undefined).
struct ChannelEvent {
  QString channelName;
  QString eventName;
  QJsonValue data = QJsonValue(QJsonValue::Undefined);
  QString toString() const;
};

// The failures the client raises; text() is the full text form.
class PusherClientException : public std::runtime_error {
 public:
  explicit PusherClientException(const QString& text, QString message)
      : std::runtime_error(text.toStdString()), message_(std::move(message)) {}
  const QString& message() const { return message_; }
  QString text() const { return QString::fromStdString(what()); }

 private:
  QString message_;
};

class ConnectionException : public PusherClientException {
 public:
  explicit ConnectionException(const QString& message, std::optional<QString> cause = std::nullopt)
      : PusherClientException(QStringLiteral("ConnectionException: ") + message +
                                  (cause ? QStringLiteral(" (Caused by: ") + *cause + QStringLiteral(")") : QString()),
                              message),
        cause_(std::move(cause)) {}
  const std::optional<QString>& cause() const { return cause_; }

 private:
  std::optional<QString> cause_;
};

class ChannelException : public PusherClientException {
 public:
  ChannelException(const QString& message, QString channel)
      : PusherClientException(QStringLiteral("ChannelException: %1 for channel \"%2\"").arg(message, channel), message),
        channel_(std::move(channel)) {}
  const QString& channelName() const { return channel_; }

 private:
  QString channel_;
};

class InvalidChannelNameException : public PusherClientException {
 public:
  InvalidChannelNameException(const QString& message, QString channel)
      : PusherClientException(QStringLiteral("InvalidChannelNameException: %1 (Channel: \"%2\")").arg(message, channel),
                              message),
        channel_(std::move(channel)) {}
  const QString& channelName() const { return channel_; }

 private:
  QString channel_;
};

class AuthenticationException : public PusherClientException {
 public:
  AuthenticationException(const QString& message, QString channel, std::optional<int> status = std::nullopt)
      : PusherClientException(QStringLiteral("AuthenticationException: ") + message +
                                  (status ? QStringLiteral(" (HTTP %1)").arg(*status) : QString()) +
                                  QStringLiteral(" for channel \"%1\"").arg(channel),
                              message),
        channel_(std::move(channel)),
        status_(status) {}
  const QString& channelName() const { return channel_; }
  std::optional<int> status() const { return status_; }

 private:
  QString channel_;
  std::optional<int> status_;
};

// A misuse of a channel (a whisper before it is subscribed).
class PusherStateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// One incoming websocket frame: text, or binary (which the protocol never sends).
using PusherFrame = std::variant<QString, QByteArray>;

// A websocket as the client sees it: frames in, text frames out, a close.
// The factory's connection reports its frames, a failure and its end to the
// handlers the client installs; it never calls them after close().
class PusherConnection {
 public:
  struct Handlers {
    std::function<void(const PusherFrame&)> onFrame;
    std::function<void(const QString& error)> onError;
    std::function<void()> onDone;
  };
  virtual ~PusherConnection() = default;
  virtual void listen(Handlers handlers) = 0;
  // Stops the handlers without closing (no end-of-stream follows).
  virtual void stopListening() = 0;
  virtual void send(const QString& text) = 0;
  virtual void close() = 0;
};

class PusherChannelsClient;

// A private channel (name "private-…") or a presence channel ("presence-…").
// The client owns it; its event stream closes when the client drops it.
class PusherChannel : public std::enable_shared_from_this<PusherChannel> {
 public:
  enum class Kind { private_, presence };
  PusherChannel(std::weak_ptr<PusherChannelsClient> client, Kind kind, QString name, QString socketId);
  ~PusherChannel();

  const QString& name() const { return name_; }
  Kind kind() const { return kind_; }
  bool isPresence() const { return kind_ == Kind::presence; }
  ChannelState state() const { return state_; }
  const QString& socketId() const { return socketId_; }
  void setSocketId(const QString& id) { socketId_ = id; }

  Stream<ChannelEvent> events() const { return events_.stream(); }
  void addStateListener(std::function<void(ChannelState)> listener) { listeners_.append(std::move(listener)); }

  // Authorises and sends the subscribe frame; subscribed only once the
  // server confirms. Fails with the authorisation's exception.
  QCoro::Task<void> subscribe();
  void unsubscribe();
  // A client event ("client-" prepended when missing); only while subscribed.
  void trigger(const QString& event, const QJsonValue& data);

  // Used by the client.
  void setState(ChannelState state);
  void emitEvent(ChannelEvent event) { events_.add(std::move(event)); }
  void closeEvents() { events_.close(); }


 private:
  std::weak_ptr<PusherChannelsClient> client_;
  Kind kind_;
  QString name_;
  QString socketId_;
  ChannelState state_ = ChannelState::unsubscribed;
  QList<std::function<void(ChannelState)>> listeners_;
  StreamController<ChannelEvent> events_;
};

// Throws InvalidChannelNameException when the name breaks the rules of its kind.
void validatePusherChannelName(const QString& name, PusherChannel::Kind kind);

// A client of the Pusher channels protocol over one websocket: connection,
// pings answered, socket id, private and presence channels authorised over
// HTTP, client events, and reconnects with a growing delay (2^n s, 1 to
// 30 s). Timers run on the project clock; everything runs on the UI thread.
//
// At most one exists at a time: instance() makes it the first time and hands
// the same one out while anyone holds it (the arguments of later calls are
// ignored). Nothing keeps it past its last owner, so it never outlives the
// application object that its sockets and timers need.
class PusherChannelsClient : public std::enable_shared_from_this<PusherChannelsClient> {
 public:
  using HeaderProvider =
      std::function<QCoro::Task<QList<std::pair<QByteArray, QByteArray>>>(QString channel, QString socketId)>;
  using ConnectionFactory = std::function<std::shared_ptr<PusherConnection>(const QUrl& url)>;

  struct Options {
    QString host;
    int port = 443;
    QString appKey;
    QString authEndpoint;
    bool useTLS = true;
    HeaderProvider headers;
    ConnectionFactory connectionFactory;
    std::function<void(std::optional<QString> socketId)> onConnected;
    std::function<void()> onReconnecting;
    std::function<void()> onDisconnected;
    std::function<void(const PusherClientException&)> onError;
  };

  // The process's client; validation (ConnectionException) runs only when
  // one is made.
  static std::shared_ptr<PusherChannelsClient> instance(Options options);
  // The client of the process, if one exists.
  static std::shared_ptr<PusherChannelsClient> existing();

  ~PusherChannelsClient();

  const ResolvedConfig& config() const { return config_; }
  const QString& appKey() const { return options_.appKey; }
  const QString& authEndpoint() const { return options_.authEndpoint; }
  PusherConnectionState state() const { return state_; }
  const std::optional<QString>& socketId() const { return socketId_; }
  QUrl url() const;

  QCoro::Task<void> connect();
  void disconnect();
  std::shared_ptr<PusherChannel> subscribePrivate(const QString& name);
  std::shared_ptr<PusherChannel> subscribePresence(const QString& name);
  std::shared_ptr<PusherChannel> channel(const QString& name) const;
  QList<std::shared_ptr<PusherChannel>> channels() const { return channels_; }
  // Drops a channel from the table and closes its event stream.
  void removeChannel(const QString& name);
  void send(const QString& text);

  // The authorisation of a subscription: the "auth" text and, for presence
  // channels, the "channel_data" when the answer had one.
  struct Authorisation {
    QString auth;
    std::optional<QJsonValue> channelData;
  };
  QCoro::Task<Authorisation> authorise(QString channel, QString socketId, PusherChannel::Kind kind);

 private:
  explicit PusherChannelsClient(Options options);
  void handleFrame(const PusherFrame& frame);
  void onConnectionEstablished(const QJsonValue& data);
  void setState(PusherConnectionState state);
  void reportError(const PusherClientException& error);
  QCoro::Task<void> reconnectLoop();
  std::shared_ptr<PusherChannel> addChannel(const QString& name, PusherChannel::Kind kind);
  void startSubscription(const std::shared_ptr<PusherChannel>& channel, const QString& failurePrefix);

  Options options_;
  ResolvedConfig config_;
  PusherConnectionState state_ = PusherConnectionState::disconnected;
  std::optional<QString> socketId_;
  QList<std::shared_ptr<PusherChannel>> channels_;
  int attempts_ = 0;
  bool manualDisconnect_ = false;
  quint64 generation_ = 0;  // bumped by disconnect, ends a waiting reconnect loop
  std::shared_ptr<PusherConnection> connection_;
};

// The websocket behind the client: a QWebSocket to the URL, no extra headers
// and no subprotocol, its own ping every interval; `tap` sees each incoming
// frame before the client does.
std::shared_ptr<PusherConnection> openPusherWebSocket(const QUrl& url, std::chrono::milliseconds pingInterval,
                                                      std::function<void(const PusherFrame&)> tap = {});

}  // namespace quorvel::core
