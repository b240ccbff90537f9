/*
 * Runs a SignalR hub connection: an HTTP negotiation, then a WebSocket that carries JSON records.
 * start() and the reconnect path share openTransport(), which leads through onNegotiated() and
 * openSocket() to the handshake, and finishAttempt() reports the outcome to the stored callback.
 * From then on onSocketText() splits the incoming text into records for handleRecord(), while two
 * timers watch for silence and send pings. A lost connection goes to connectionLost(), which
 * either asks the retry policy for a delay or closes for good. attempt_ ties this together:
 * raising it turns the callbacks of an older transport into no-ops.
 */
#include "core/net/signalr_hub_connection.h"

#include "core/async/clock.h"
#include "core/async/signal_wait.h"
#include "core/http/network_manager.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <QWebSocket>

namespace quorvel::core {

namespace signalr_detail {

// Ends a record on the wire. JSON escapes control characters inside strings, so this byte cannot
// occur within a record and splitting on it needs no parsing.
constexpr char kSignalRRecordSeparator = '\x1e';

// The hub protocol's record types.
enum class SignalRRecord { invocation = 1, streamItem = 2, completion = 3, streamInvocation = 4, cancelInvocation = 5,
                           ping = 6, close = 7 };

// A ping, for example, becomes {"type":6} followed by the separator byte. The same framing serves
// the handshake request.
QByteArray signalRRecordText(const QJsonObject& message) {
  return QJsonDocument(message).toJson(QJsonDocument::Compact) + kSignalRRecordSeparator;
}

QUrl signalRNegotiateUrl(const QUrl& hub) {
  QUrl url = hub;
  QString path = url.path();
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  url.setPath(path + QStringLiteral("negotiate"));
  QUrlQuery query(url);
  query.removeAllQueryItems(QStringLiteral("negotiateVersion"));
  query.addQueryItem(QStringLiteral("negotiateVersion"), QStringLiteral("1"));
  url.setQuery(query);
  return url;
}

// Only https maps to wss; any other scheme yields ws. The hub URL's own query items stay, with the
// connection token added as "id".
QUrl signalRSocketUrl(const QUrl& hub, const QString& connectionToken) {
  QUrl url = hub;
  url.setScheme(url.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
  QUrlQuery query(url);
  query.addQueryItem(QStringLiteral("id"), connectionToken);
  url.setQuery(query);
  return url;
}

// An empty token counts as no token, so the request goes out without an Authorization header.
void setSignalRBearer(QNetworkRequest& request, const std::optional<QString>& token) {
  if (token && !token->isEmpty()) request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
}

}  // namespace signalr_detail

using namespace signalr_detail;

QString signalRLogLevelName(SignalRLogLevel level) {
  switch (level) {
    case SignalRLogLevel::trace: return QStringLiteral("Trace");
    case SignalRLogLevel::debug: return QStringLiteral("Debug");
    case SignalRLogLevel::information: return QStringLiteral("Information");
    case SignalRLogLevel::warning: return QStringLiteral("Warning");
    case SignalRLogLevel::error: return QStringLiteral("Error");
    case SignalRLogLevel::critical: return QStringLiteral("Critical");
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return QString();
}

SignalRHubConnection::SignalRHubConnection(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {}

// Ends the transport silently: neither the pending done_ nor the close callbacks run. Signals are
// disconnected before the aborts because aborting can emit finished or disconnected at once, into
// a half-destroyed object. The socket is a child of this object and is deleted with it, but the
// reply needs its own deleteLater().
SignalRHubConnection::~SignalRHubConnection() {
  ++attempt_;
  if (negotiation_) {
    negotiation_->disconnect(this);
    negotiation_->abort();
    negotiation_->deleteLater();
  }
  if (socket_) {
    socket_->disconnect(this);
    socket_->abort();
  }
}

// Keys are lower-cased here and again on lookup in handleRecord(), so method names match whatever
// their case. Several handlers may share a method and run in the order they were added.
void SignalRHubConnection::on(const QString& method, Handler handler) {
  handlers_[method.toLower()].append(std::move(handler));
}

void SignalRHubConnection::onReconnecting(std::function<void(const QString&)> callback) {
  reconnecting_.append(std::move(callback));
}

void SignalRHubConnection::onReconnected(std::function<void(const QString&)> callback) {
  reconnected_.append(std::move(callback));
}

// The callback gets no value after a requested stop() and the reason text after a loss. A start()
// that fails does not reach these callbacks; its error is thrown to the caller instead.
void SignalRHubConnection::onClose(std::function<void(const std::optional<QString>&)> callback) {
  closed_.append(std::move(callback));
}

void SignalRHubConnection::setState(State state) {
  // Setting the current state again emits nothing. The new value is stored before the signal, so a
  // slot that reads the state sees it.
  if (state_ == state) return;
  state_ = state;
  Q_EMIT stateChanged();
}

void SignalRHubConnection::log(SignalRLogLevel level, const QString& message) const {
  if (options_.hubLogger) options_.hubLogger(level, message);
}

void SignalRHubConnection::logTransport(SignalRLogLevel level, const QString& message) const {
  if (options_.transportLogger) options_.transportLogger(level, message);
}

// Turns the callback of openTransport() into an awaitable result: the callback stores the outcome
// in startError_ and emits startSettled, and the coroutine then returns or throws. A first start
// that fails is not retried, whatever the retry policy says.
QCoro::Task<void> SignalRHubConnection::start() {
  if (state_ != State::disconnected) {
    throw SignalRError(QStringLiteral("Cannot start a HubConnection that is not in the 'Disconnected' state."));
  }
  setState(State::connecting);
  log(SignalRLogLevel::debug, QStringLiteral("Starting HubConnection."));
  startError_.reset();
  starting_ = true;
  // The object can be destroyed while the coroutine is suspended, so members may be read after the
  // wait only once this pointer is known to be non-null.
  QPointer<SignalRHubConnection> self(this);
  openTransport([this](const std::optional<QString>& error) {
    starting_ = false;
    if (error) {
      startError_ = error;
      setState(State::disconnected);
      log(SignalRLogLevel::error, QStringLiteral("Failed to start the connection: ") + *error);
    } else {
      setState(State::connected);
      log(SignalRLogLevel::debug, QStringLiteral("HubConnection connected successfully."));
    }
    Q_EMIT startSettled();
  });
  // Testing the flag before waiting covers an attempt that has already settled, whose signal would
  // otherwise be awaited in vain.
  while (self && starting_) {
    const bool alive = co_await nextSignal(this, &SignalRHubConnection::startSettled);
    if (!alive) throw SignalRError(QStringLiteral("The connection was destroyed during its start."));
  }
  if (!self) throw SignalRError(QStringLiteral("The connection was destroyed during its start."));
  if (startError_) throw SignalRError(*startError_);
}

// Contains no co_await, so the close is complete, callbacks included, without waiting for the
// server to answer it.
QCoro::Task<void> SignalRHubConnection::stop() {
  switch (state_) {
    case State::disconnected:
    case State::disconnecting:
      co_return;
    case State::connecting:
      // The start under way fails.
      log(SignalRLogLevel::debug, QStringLiteral("Stopping HubConnection during its start."));
      // Runs the callback that start() installed, so the awaiting caller gets this text as an
      // exception and the state returns to disconnected.
      finishAttempt(attempt_, QStringLiteral("The connection was stopped during negotiation."));
      co_return;
    case State::reconnecting:
      log(SignalRLogLevel::debug, QStringLiteral("Connection stopped during reconnect delay. Done reconnecting."));
      // The reconnecting state covers both the delay and an attempt in progress. Cancelling the
      // timer ends the first; raising attempt_ and clearing done_ ends the second without its
      // callback scheduling another try.
      reconnectTimer_.cancel();
      ++attempt_;
      done_ = nullptr;
      dropTransport();
      completeClose(std::nullopt);
      co_return;
    case State::connected:
      break;
  }
  log(SignalRLogLevel::debug, QStringLiteral("Stopping HubConnection."));
  setState(State::disconnecting);
  // Must go out before dropTransport(), since sendRecord() drops records once socket_ is null.
  sendRecord(QJsonObject{{QStringLiteral("type"), int(SignalRRecord::close)}});
  // Raised before the socket closes, so that its disconnected signal is ignored in
  // onSocketClosed() and not taken for a lost connection.
  ++attempt_;
  if (socket_) socket_->close();
  dropTransport();
  completeClose(std::nullopt);
}

void SignalRHubConnection::openTransport(Done done) {
  // The callbacks below capture this number. If attempt 3 is negotiating and a stop raises
  // attempt_ to 4, a late answer for 3 no longer matches and is ignored.
  const quint64 attempt = ++attempt_;
  done_ = std::move(done);
  handshakeDone_ = false;
  buffer_.clear();
  std::optional<QString> token;
  // Asked once per attempt, so a reconnect can pick up a renewed token.
  if (options_.accessTokenFactory) token = options_.accessTokenFactory();
  QNetworkRequest request(signalRNegotiateUrl(options_.url));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain;charset=UTF-8"));
  request.setTransferTimeout(static_cast<int>(options_.requestTimeout.count()));
  setSignalRBearer(request, token);
  // The query is removed from the logged address, which keeps its values out of the log.
  logTransport(SignalRLogLevel::debug, QStringLiteral("Sending negotiation request: ") +
                                           signalRNegotiateUrl(options_.url).toString(QUrl::RemoveQuery));
  QNetworkReply* reply = sharedNetworkManager()->post(request, QByteArray());
  negotiation_ = reply;
  connect(reply, &QNetworkReply::finished, this, [this, attempt, reply, token] {
    // Comes before the attempt check so that a stale reply is freed too. Deletion waits for the
    // event loop, so onNegotiated() can still read the reply.
    reply->deleteLater();
    if (attempt != attempt_) return;
    negotiation_ = nullptr;
    onNegotiated(attempt, reply);
  });
  // The token of this attempt is used for the socket too.
  reply->setProperty("quorvelToken", token ? QVariant(*token) : QVariant());
}

void SignalRHubConnection::onNegotiated(quint64 attempt, QNetworkReply* reply) {
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Status 0 means no HTTP answer arrived, as with a refused connection. A 401 also sets an error
  // but has a status, so it passes on to the next check, which reports the code.
  if (reply->error() != QNetworkReply::NoError && status == 0) {
    finishAttempt(attempt, QStringLiteral("Failed to complete negotiation with the server: ") + reply->errorString());
    return;
  }
  if (status < 200 || status >= 300) {
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    finishAttempt(attempt, QStringLiteral("Failed to complete negotiation with the server: Error: %1: Status code '%2'")
                               .arg(reason)
                               .arg(status));
    return;
  }
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &parseError);
  if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
    finishAttempt(attempt, QStringLiteral("Failed to complete negotiation with the server: the answer is not JSON."));
    return;
  }
  const QJsonObject answer = document.object();
  // A successful status can still carry a refusal in the body; its text becomes the error as it
  // stands.
  if (answer.contains(QLatin1String("error"))) {
    finishAttempt(attempt, answer.value(QLatin1String("error")).toString());
    return;
  }
  bool webSockets = false;
  for (const QJsonValue& transport : answer.value(QLatin1String("availableTransports")).toArray()) {
    const QJsonObject object = transport.toObject();
    if (object.value(QLatin1String("transport")).toString() != QLatin1String("WebSockets")) continue;
    // The text format is required because records travel as text messages. If WebSockets were
    // listed twice, the last entry would decide.
    webSockets = object.value(QLatin1String("transferFormats")).toArray().contains(QStringLiteral("Text"));
  }
  if (!webSockets) {
    finishAttempt(attempt, QStringLiteral("Unable to connect to the server with any of the available transports."));
    return;
  }
  connectionId_ = answer.value(QLatin1String("connectionId")).toString();
  const int version = answer.value(QLatin1String("negotiateVersion")).toInt();
  // From version 1 on, the secret-bearing token is separate from the public id. A missing
  // negotiateVersion reads as 0, and then the id serves as both.
  const QString connectionToken =
      version >= 1 ? answer.value(QLatin1String("connectionToken")).toString() : connectionId_;
  if (connectionToken.isEmpty()) {
    finishAttempt(attempt, QStringLiteral("Failed to complete negotiation with the server: no connection token."));
    return;
  }
  // An invalid variant stands for "no token", which keeps that case apart from an empty string.
  const QVariant token = reply->property("quorvelToken");
  openSocket(attempt, connectionToken, token.isValid() ? std::optional<QString>(token.toString()) : std::nullopt);
}

void SignalRHubConnection::openSocket(quint64 attempt, const QString& connectionToken,
                                      const std::optional<QString>& token) {
  auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
  socket_ = socket;
  connect(socket, &QWebSocket::connected, this, [this, attempt] {
    if (attempt != attempt_) return;
    logTransport(SignalRLogLevel::information, QStringLiteral("WebSocket connected."));
    log(SignalRLogLevel::debug, QStringLiteral("Sending handshake request."));
    if (socket_) {
      // The handshake names the record format and must be the first thing sent; the server's first
      // record is its answer.
      socket_->sendTextMessage(QString::fromUtf8(
          signalRRecordText(QJsonObject{{QStringLiteral("protocol"), QStringLiteral("json")}, {QStringLiteral("version"), 1}})));
    }
  });
  connect(socket, &QWebSocket::textMessageReceived, this,
          [this, attempt](const QString& text) { onSocketText(attempt, text); });
  connect(socket, &QWebSocket::disconnected, this, [this, attempt] { onSocketClosed(attempt); });
  // Started before open(), so the limit covers the time to connect as well as the wait for the
  // handshake answer.
  handshakeTimer_ = clock().singleShot(options_.handshakeTimeout, [this, attempt] {
    if (attempt == attempt_ && !handshakeDone_) finishAttempt(attempt, QStringLiteral("Server timeout elapsed without receiving a handshake response."));
  });
  QNetworkRequest request(signalRSocketUrl(options_.url, connectionToken));
  setSignalRBearer(request, token);
  logTransport(SignalRLogLevel::debug, QStringLiteral("Connecting the WebSocket to ") +
                                           signalRSocketUrl(options_.url, QString()).toString(QUrl::RemoveQuery));
  socket->open(request);
}

void SignalRHubConnection::onSocketText(quint64 attempt, const QString& text) {
  if (attempt != attempt_) return;
  logTransport(SignalRLogLevel::trace, QStringLiteral("Data received: %1 bytes.").arg(text.size()));
  // Message boundaries and record boundaries need not agree: a partial record waits here for the
  // rest, and one message may hold several. For "{}" and a ping, each with its separator, the
  // first pass takes 2 bytes and removes 3, completing the handshake; the second pass handles the
  // ping.
  buffer_ += text.toUtf8();
  // Any incoming text counts as a sign of life, even an incomplete record. Before the handshake
  // this call does nothing.
  resetServerTimeout();
  qsizetype end = 0;
  while ((end = buffer_.indexOf(kSignalRRecordSeparator)) >= 0) {
    const QByteArray one = buffer_.left(end);
    buffer_.remove(0, end + 1);
    if (!handshakeDone_) {
      const QJsonDocument document = QJsonDocument::fromJson(one);
      if (!document.isObject()) {
        finishAttempt(attempt, QStringLiteral("Error parsing handshake response."));
        return;
      }
      if (document.object().contains(QLatin1String("error"))) {
        finishAttempt(attempt, QStringLiteral("Server returned handshake error: ") +
                                   document.object().value(QLatin1String("error")).toString());
        return;
      }
      // Set before finishAttempt(), because the timers it arms refuse to start while the flag is
      // false.
      handshakeDone_ = true;
      handshakeTimer_.cancel();
      log(SignalRLogLevel::debug, QStringLiteral("Server handshake complete."));
      finishAttempt(attempt, std::nullopt);
      // The callback just run may have stopped the connection, which raises attempt_ and clears
      // buffer_; the rest of the loop would then work on another attempt's data.
      if (attempt != attempt_) return;
      continue;
    }
    handleRecord(one);
    if (attempt != attempt_) return;
  }
}

void SignalRHubConnection::onSocketClosed(quint64 attempt) {
  if (attempt != attempt_) return;
  const QString reason = socket_ && socket_->closeCode() != QWebSocketProtocol::CloseCodeNormal
                             ? QStringLiteral("WebSocket closed with status code: %1 (%2).")
                                   .arg(int(socket_->closeCode()))
                                   .arg(socket_->closeReason())
                             : QStringLiteral("WebSocket closed.");
  logTransport(SignalRLogLevel::debug, reason);
  // Before the handshake a close is a failed attempt, reported through done_. Afterwards done_ is
  // already empty, so the loss takes the reconnect path, even with a normal close code.
  if (!handshakeDone_) {
    finishAttempt(attempt, reason);
    return;
  }
  connectionLost(reason, true);
}

// Settles an attempt at most once: a stale number or an empty done_ makes the call a no-op, so a
// timeout and a close may both report.
void SignalRHubConnection::finishAttempt(quint64 attempt, const std::optional<QString>& error) {
  if (attempt != attempt_ || !done_) return;
  // Moved out before the call because the callback may lead to a new openTransport(), whose own
  // done_ must not be overwritten on return.
  Done done = std::move(done_);
  done_ = nullptr;
  handshakeTimer_.cancel();
  if (error) {
    // On failure the transport is gone before the callback runs, so the callback can begin or
    // schedule another attempt at once.
    ++attempt_;
    dropTransport();
  } else {
    armTimers();
  }
  done(error);
}

// Releases timers, reply and socket, and may be called when none exist. It leaves state_, done_
// and the reconnect timer alone; callers raise attempt_ first.
void SignalRHubConnection::dropTransport() {
  handshakeTimer_.cancel();
  serverTimeoutTimer_.cancel();
  keepAliveTimer_.cancel();
  if (negotiation_) {
    negotiation_->disconnect(this);
    negotiation_->abort();
    negotiation_->deleteLater();
    negotiation_ = nullptr;
  }
  if (socket_) {
    QWebSocket* socket = socket_;
    socket_ = nullptr;
    // Disconnected before closing so the close is not reported back. Deletion is deferred because
    // this can run inside one of the socket's own signals.
    socket->disconnect(this);
    if (socket->state() != QAbstractSocket::UnconnectedState) socket->close();
    socket->deleteLater();
  }
  handshakeDone_ = false;
  buffer_.clear();
}

void SignalRHubConnection::handleRecord(const QByteArray& one) {
  const QJsonDocument document = QJsonDocument::fromJson(one);
  if (!document.isObject()) {
    log(SignalRLogLevel::error, QStringLiteral("Received a record that is not a JSON object."));
    return;
  }
  const QJsonObject message = document.object();
  // A missing or non-numeric type reads as 0, which matches no record type and ends in the default
  // branch.
  switch (SignalRRecord(message.value(QLatin1String("type")).toInt())) {
    case SignalRRecord::invocation: {
      const QString target = message.value(QLatin1String("target")).toString();
      const auto it = handlers_.constFind(target.toLower());
      if (it == handlers_.constEnd()) {
        log(SignalRLogLevel::warning, QStringLiteral("No client method with the name '%1' found.").arg(target));
        return;
      }
      const QJsonArray arguments = message.value(QLatin1String("arguments")).toArray();
      const QList<Handler> handlers = *it;  // a handler may register others
      for (const Handler& handler : handlers) {
        try {
          handler(arguments);
        } catch (const std::exception& e) {
          log(SignalRLogLevel::error, QStringLiteral("A callback for the method '%1' threw error '%2'.")
                                          .arg(target, QString::fromUtf8(e.what())));
        }
      }
      return;
    }
    // Nothing is left to do, as onSocketText() restarted the server timeout when the text arrived.
    case SignalRRecord::ping:
      return;
    case SignalRRecord::close: {
      const QString error = message.value(QLatin1String("error")).toString();
      // Reads as false when absent, so a close record leads to a reconnect only if the server
      // explicitly permits it.
      const bool allowReconnect = message.value(QLatin1String("allowReconnect")).toBool();
      log(SignalRLogLevel::information, QStringLiteral("Close message received from server."));
      connectionLost(error.isEmpty() ? QStringLiteral("Server closed the connection.")
                                     : QStringLiteral("Server returned an error on close: ") + error,
                     allowReconnect);
      return;
    }
    case SignalRRecord::streamItem:
    case SignalRRecord::completion:
    case SignalRRecord::streamInvocation:
    case SignalRRecord::cancelInvocation:
      return;  // this client invokes nothing
    default:
      log(SignalRLogLevel::warning, QStringLiteral("Invalid message type."));
      return;
  }
}

void SignalRHubConnection::sendRecord(const QJsonObject& message) {
  if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return;
  socket_->sendTextMessage(QString::fromUtf8(signalRRecordText(message)));
  // Any sent record postpones the next ping by a full interval. A ping passes through here as
  // well, which is what keeps the pings repeating.
  resetKeepAlive();
}

void SignalRHubConnection::armTimers() {
  resetServerTimeout();
  resetKeepAlive();
}

void SignalRHubConnection::resetServerTimeout() {
  if (!handshakeDone_) return;
  const quint64 attempt = attempt_;
  // The attempt number stays the same between messages, so the check inside does not stop an
  // earlier timer; replacing the handle has to do that.
  serverTimeoutTimer_ = clock().singleShot(options_.serverTimeout, [this, attempt] {
    if (attempt != attempt_) return;
    connectionLost(QStringLiteral("Server timeout elapsed without receiving a message from the server."), true);
  });
}

void SignalRHubConnection::resetKeepAlive() {
  if (!handshakeDone_) return;
  const quint64 attempt = attempt_;
  keepAliveTimer_ = clock().singleShot(options_.keepAliveInterval, [this, attempt] {
    if (attempt != attempt_) return;
    sendRecord(QJsonObject{{QStringLiteral("type"), int(SignalRRecord::ping)}});
  });
}

// Single exit for a socket close, a server timeout and a close record. Only a connection that was
// fully up is retried, and only with a policy and permission to reconnect; otherwise it closes
// with the reason.
void SignalRHubConnection::connectionLost(const QString& reason, bool allowReconnect) {
  ++attempt_;
  dropTransport();
  if (state_ == State::disconnecting || state_ == State::disconnected) {
    completeClose(std::nullopt);
    return;
  }
  if (state_ != State::connected || !options_.retryPolicy || !allowReconnect) {
    log(SignalRLogLevel::information, QStringLiteral("Connection disconnected: ") + reason);
    completeClose(reason);
    return;
  }
  previousRetryCount_ = 0;
  reconnectStartedAt_ = clock().now();
  retryReason_ = reason;
  // The first question to the policy reports 0 earlier retries and 0 ms elapsed. No delay in the
  // answer means giving up without entering the reconnecting state.
  const std::optional<std::chrono::milliseconds> delay =
      options_.retryPolicy->nextRetryDelay(SignalRRetryContext{0, std::chrono::milliseconds(0), reason});
  if (!delay) {
    completeClose(reason);
    return;
  }
  setState(State::reconnecting);
  log(SignalRLogLevel::information, QStringLiteral("Connection reconnecting because of error '%1'.").arg(reason));
  for (const auto& callback : QList(reconnecting_)) {
    callback(reason);
    // A callback may call stop(); going on would schedule a reconnect for a connection the caller
    // has closed.
    if (state_ != State::reconnecting) return;
  }
  scheduleReconnect(*delay);
}

void SignalRHubConnection::scheduleReconnect(std::chrono::milliseconds delay) {
  log(SignalRLogLevel::information,
      QStringLiteral("Reconnect attempt number %1 will start in %2 ms.").arg(previousRetryCount_ + 1).arg(delay.count()));
  // Going through a timer, even for a delay of 0, means repeated failures do not nest calls ever
  // deeper.
  reconnectTimer_ = clock().singleShot(delay, [this] { attemptReconnect(); });
}

void SignalRHubConnection::attemptReconnect() {
  if (state_ != State::reconnecting) return;
  openTransport([this](const std::optional<QString>& error) {
    if (state_ != State::reconnecting) return;
    if (!error) {
      setState(State::connected);
      log(SignalRLogLevel::information, QStringLiteral("HubConnection reconnected successfully."));
      for (const auto& callback : QList(reconnected_)) callback(connectionId_);
      return;
    }
    log(SignalRLogLevel::information, QStringLiteral("Reconnect attempt failed because of error '%1'.").arg(*error));
    retryReason_ = *error;
    ++previousRetryCount_;
    // Measured from the loss of the connection, so it includes delays and failed attempts. After
    // the second failure the policy gets a count of 2 and that whole span, not the length of the
    // last try.
    const auto elapsed =
        std::chrono::milliseconds(reconnectStartedAt_.msecsTo(clock().now()));
    const std::optional<std::chrono::milliseconds> delay = options_.retryPolicy->nextRetryDelay(
        SignalRRetryContext{previousRetryCount_, elapsed, retryReason_});
    if (!delay) {
      log(SignalRLogLevel::information, QStringLiteral("Reconnect retries have been exhausted."));
      completeClose(retryReason_);
      return;
    }
    scheduleReconnect(*delay);
  });
}

// The state and the id are reset before the callbacks, so a callback finds the connection
// disconnected and may call start() again. The list is copied because a callback may register
// another.
void SignalRHubConnection::completeClose(const std::optional<QString>& error) {
  setState(State::disconnected);
  connectionId_.clear();
  for (const auto& callback : QList(closed_)) callback(error);
}

}  // namespace quorvel::core
