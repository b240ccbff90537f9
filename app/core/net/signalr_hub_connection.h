#pragma once

#include "core/async/timer_handle.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkReply;
class QWebSocket;

namespace quorvel::core {

// What a reconnect policy is told before each attempt: the failed attempts so
// far (0 before the first), the time since the connection was lost and why
// it was lost or the last attempt failed.
struct SignalRRetryContext {
  int previousRetryCount = 0;
  std::chrono::milliseconds elapsed{0};
  QString retryReason;
};

// Decides the delay before the next reconnect attempt; none stops
// reconnecting.
class SignalRRetryPolicy {
 public:
  virtual ~SignalRRetryPolicy() = default;
  virtual std::optional<std::chrono::milliseconds> nextRetryDelay(const SignalRRetryContext& context) const = 0;
};

enum class SignalRLogLevel { trace, debug, information, warning, error, critical };
QString signalRLogLevelName(SignalRLogLevel level);

// A failed start or a connection closed with an error.
class SignalRError : public std::runtime_error {
 public:
  explicit SignalRError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A client of a SignalR hub over the JSON hub protocol and the WebSockets
// transport: negotiation (version 1), the handshake, records ended by the
// record separator (0x1e), invocations of client methods, pings both ways,
// the server's close message, a server time-out and automatic reconnects.
// The access token goes in the Authorization header of the negotiation and
// of the WebSocket upgrade, never into an address. It only listens: it never
// invokes hub methods. Timers run on the project clock. UI thread only.
class SignalRHubConnection : public QObject {
  Q_OBJECT

 public:
  enum class State { disconnected, connecting, connected, reconnecting, disconnecting };

  using Logger = std::function<void(SignalRLogLevel level, const QString& message)>;

  struct Options {
    QUrl url;
    // Asked before every negotiation; none sends no Authorization header.
    std::function<std::optional<QString>()> accessTokenFactory;
    std::chrono::milliseconds requestTimeout{100000};
    std::chrono::milliseconds handshakeTimeout{15000};
    std::chrono::milliseconds keepAliveInterval{15000};
    std::chrono::milliseconds serverTimeout{30000};
    // None: a lost connection stays closed.
    std::shared_ptr<const SignalRRetryPolicy> retryPolicy;
    Logger hubLogger;        // the connection's life
    Logger transportLogger;  // negotiation and socket
  };

  using Handler = std::function<void(const QJsonArray& arguments)>;

  explicit SignalRHubConnection(Options options, QObject* parent = nullptr);
  ~SignalRHubConnection() override;

  // Registers a handler for a client method (names compare without case, as
  // the hub protocol's clients do). Several handlers of one method all run.
  void on(const QString& method, Handler handler);
  void onReconnecting(std::function<void(const QString& reason)> callback);
  void onReconnected(std::function<void(const QString& connectionId)> callback);
  // After the connection has closed for good: none after stop(), else the
  // reason.
  void onClose(std::function<void(const std::optional<QString>& error)> callback);

  // Negotiates, opens the socket and completes the handshake. Throws
  // SignalRError when that fails (nothing retries a failed start), or when
  // the connection is not disconnected.
  QCoro::Task<void> start();
  // Closes the connection (sending the close message when connected); a start
  // or a reconnect under way ends. Completes at once when already closed.
  QCoro::Task<void> stop();

  State state() const { return state_; }
  QString connectionId() const { return connectionId_; }

 Q_SIGNALS:
  void startSettled();
  void stateChanged();

 private:
  using Done = std::function<void(const std::optional<QString>& error)>;

  void setState(State state);
  void log(SignalRLogLevel level, const QString& message) const;
  void logTransport(SignalRLogLevel level, const QString& message) const;
  // Negotiation, socket and handshake; done runs once, unless a newer attempt
  // or a stop came first.
  void openTransport(Done done);
  void onNegotiated(quint64 attempt, QNetworkReply* reply);
  void openSocket(quint64 attempt, const QString& connectionToken, const std::optional<QString>& token);
  void onSocketText(quint64 attempt, const QString& text);
  void onSocketClosed(quint64 attempt);
  void finishAttempt(quint64 attempt, const std::optional<QString>& error);
  void dropTransport();
  void handleRecord(const QByteArray& record);
  void sendRecord(const QJsonObject& message);
  void armTimers();
  void resetServerTimeout();
  void resetKeepAlive();
  void connectionLost(const QString& reason, bool allowReconnect);
  void scheduleReconnect(std::chrono::milliseconds delay);
  void attemptReconnect();
  void completeClose(const std::optional<QString>& error);

  Options options_;
  State state_ = State::disconnected;
  QString connectionId_;
  QHash<QString, QList<Handler>> handlers_;
  QList<std::function<void(const QString&)>> reconnecting_;
  QList<std::function<void(const QString&)>> reconnected_;
  QList<std::function<void(const std::optional<QString>&)>> closed_;

  quint64 attempt_ = 0;  // the transport attempt whose events count
  Done done_;
  QPointer<QNetworkReply> negotiation_;
  QPointer<QWebSocket> socket_;
  bool handshakeDone_ = false;
  QByteArray buffer_;
  TimerHandle handshakeTimer_;
  TimerHandle serverTimeoutTimer_;
  TimerHandle keepAliveTimer_;
  TimerHandle reconnectTimer_;

  int previousRetryCount_ = 0;
  QDateTime reconnectStartedAt_;
  QString retryReason_;

  std::optional<QString> startError_;
  bool starting_ = false;
};

}  // namespace quorvel::core
