/*
 * Keeps the local message store in step with the messenger hub while hubConnectionProvider is
 * alive. The provider builds a SignalR connection, registers its handlers, then starts it, and
 * each incoming call runs as a detached coroutine holding the provider's ref. The handlers look up
 * what the store already has: known threads are updated in place, unknown ones lead to
 * invalidating messengerThreadsSyncProvider. As the provider can be disposed during any wait, the
 * ref is checked again before it is used after one.
 */
#include "data/services/messenger_hub.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "core/log/log.h"
#include "data/api/token_notifier.h"
#include "data/api/user_notifier.h"
#include "data/services/messenger_local_repository.h"
#include "data/services/messenger_providers.h"
#include "data/services/messenger_remote_repository.h"
#include "env/app_config.h"
#include "env/event_provider.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quorvel {

namespace messenger_hub_detail {

// Only the printing depends on the flag: callers have already built the line by the time this
// runs.
void hubDebug(bool debug, const QString& line) {
  if (debug) core::debugPrint(line);
}

// What a debug line says about a call: its size and the ids it names, never
// a message's text.
QString describeHubArguments(const QJsonArray& arguments) {
  // The checks go from the most specific shape to the least: a nested message, then a bare
  // messageId, then just a count. Missing or mistyped fields turn into 0 or an empty text instead
  // of throwing, so logging cannot stop a handler. A NewMessage with id 7 in thread "t1" gives
  // "[message 7 in thread t1]".
  if (arguments.isEmpty()) return QStringLiteral("[]");
  const QJsonObject first = arguments.first().toObject();
  const QJsonObject message = first.value(QLatin1String("message")).toObject();
  if (!message.isEmpty()) {
    return QStringLiteral("[message %1 in thread %2]")
        .arg(message.value(QLatin1String("id")).toInteger())
        .arg(message.value(QLatin1String("messageThreadId")).toString());
  }
  if (first.contains(QLatin1String("messageId"))) {
    // Both texts go into a single arg call, which fills %2 and %3 in one pass, so a percent sign
    // inside the thread id is not taken for a placeholder.
    return QStringLiteral("[message %1 in thread %2 read by %3]")
        .arg(first.value(QLatin1String("messageId")).toInteger())
        .arg(first.value(QLatin1String("messageThreadId")).toString(), first.value(QLatin1String("userId")).toString());
  }
  return QStringLiteral("[%1 arguments]").arg(arguments.size());
}

// Without debug the result is an empty Logger, so no line is formatted at all.
core::SignalRHubConnection::Logger hubLogger(bool debug) {
  if (!debug) return {};
  return [](core::SignalRLogLevel level, const QString& message) {
    core::debugPrint(core::signalRLogLevelName(level) + QStringLiteral(": ") +
                     core::clock().now().toLocalTime().toString(Qt::ISODateWithMs) + QStringLiteral(": ") + message);
  };
}

// Takes the repository by value, so the coroutine keeps it alive although nobody waits for the
// result. Since every exception ends here, a failed receipt cannot disturb the handler that sent
// it.
QCoro::Task<void> hubReceipt(std::shared_ptr<MessengerRemoteRepository> remote, QString threadId, qint64 messageId) {
  try {
    auto task = remote->postMessengerReceived(std::move(threadId), messageId);
    co_await std::move(task);
  } catch (...) {
    // Receipts are neither retried nor shown.
  }
}

}  // namespace messenger_hub_detail

using namespace messenger_hub_detail;

// A value is returned in every case, which is what keeps the reconnecting going. With the default
// step and ceiling, a count of 0 gives no delay, 3 gives 3000 ms, and 10 or more gives 10000 ms.
std::optional<std::chrono::milliseconds> MessengerHubRetryPolicy::nextRetryDelay(
    const core::SignalRRetryContext& context) const {
  const auto delay = step_ * context.previousRetryCount;
  return delay < ceiling_ ? delay : ceiling_;
}

// Works in the order look up, save, acknowledge, announce. A save that throws therefore sends
// neither a receipt nor an event. The arguments are taken by value because the coroutine outlives
// the callback that passed them.
QCoro::Task<void> onHubNewMessage(core::Ref ref, QJsonArray arguments) {
  if (!ref.mounted()) co_return;
  const std::shared_ptr<MessengerLocalRepository> local = ref.read(messengerLocalRepositoryProvider);
  const bool debug = appConfig().debugMessageHub();
  hubDebug(debug, QStringLiteral("SignalR: NewMessage ") + describeHubArguments(arguments));
  // An empty call or a null first argument is ignored quietly, while an argument without a message
  // object is treated as malformed and throws below.
  if (arguments.isEmpty() || arguments.first().isNull()) co_return;
  const QJsonObject payload = arguments.first().toObject();
  const QJsonValue messageJson = payload.value(QLatin1String("message"));
  if (!messageJson.isObject()) throw core::JsonError(QStringLiteral("NewMessage.message: expected an object"));
  const MessageModel message = MessageModel::fromJson(messageJson.toObject());
  const std::optional<QString> statuses = messengerStatusesText(messageJson.toObject());
  auto find = local->findMessengerThread(message.messageThreadId());
  const std::optional<ThreadModel> thread = co_await std::move(find);
  // The lookup may have outlasted the provider, and the ref must not be used once it is unmounted.
  if (!ref.mounted()) co_return;
  if (!thread) {
    // The download brings the thread and the message with it.
    ref.invalidate(messengerThreadsSyncProvider);
    co_return;
  }
  auto save = local->saveLegacyMessage(message, true, statuses);
  co_await std::move(save);
  if (!ref.mounted()) co_return;
  const std::optional<UserModel> user = ref.read(userProvider);
  // The user's own messages come back through the hub too. They are stored above like the others,
  // but get no receipt and raise no event, and the same holds when nobody is signed in.
  if (!user || user->id() == message.senderId()) co_return;
  // Sent without waiting, so a slow server does not hold back the event below.
  core::unawaited(hubReceipt(ref.read(messengerRemoteRepositoryProvider), message.messageThreadId(), message.id()),
                  QStringLiteral("SignalR: "));
  // The event carries only the thread id, so a listener that needs the message has to get it from
  // the store, where it is already saved.
  ref.notifier(eventProvider).emitAppEvent(EventType::newMessage, QList<QJsonValue>{QJsonValue(message.messageThreadId())});
}

// Records one user's read mark on a stored message. Both the message and its thread must be known
// locally, otherwise the full download is asked for and the mark is not written.
QCoro::Task<void> onHubMessageRead(core::Ref ref, QJsonArray arguments) {
  if (!ref.mounted()) co_return;
  const std::shared_ptr<MessengerLocalRepository> local = ref.read(messengerLocalRepositoryProvider);
  const bool debug = appConfig().debugMessageHub();
  hubDebug(debug, QStringLiteral("SignalR: MessageRead ") + describeHubArguments(arguments));
  if (arguments.isEmpty()) co_return;
  const QJsonObject read = arguments.first().toObject();
  const QJsonValue messageId = read.value(QLatin1String("messageId"));
  const QJsonValue userId = read.value(QLatin1String("userId"));
  const QJsonValue threadId = read.value(QLatin1String("messageThreadId"));
  const QJsonValue readAt = read.value(QLatin1String("readAt"));
  // Qt reports whole numbers as doubles too, so isDouble accepts the integer ids and times. One
  // missing field rejects the whole call before the store is touched.
  if (!messageId.isDouble() || !userId.isString() || !threadId.isString() || !readAt.isDouble()) {
    throw core::JsonError(QStringLiteral("MessageRead: expected messageId, userId, messageThreadId and readAt"));
  }
  // Microseconds since the epoch, unlike the milliseconds of messages.
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(readAt.toInteger() / 1000).toLocalTime();
  auto findMessage = local->findMessengerMessage(messageId.toInteger());
  const std::optional<MessageModel> message = co_await std::move(findMessage);
  auto findThread = local->findMessengerThread(threadId.toString());
  const std::optional<ThreadModel> thread = co_await std::move(findThread);
  // One check after both lookups is enough, because the lookups use only the repository held by
  // this coroutine and not the ref.
  if (!ref.mounted()) co_return;
  if (!message || !thread) {
    ref.invalidate(messengerThreadsSyncProvider);
    co_return;
  }
  auto mark = local->markMessengerMessageRead(messageId.toInteger(), userId.toString(), at);
  co_await std::move(mark);
}

const core::FutureProvider<std::shared_ptr<core::SignalRHubConnection>> hubConnectionProvider(
    QStringLiteral("hubConnectionProvider"), [](core::Ref ref) -> QCoro::Task<std::shared_ptr<core::SignalRHubConnection>> {
      // Watched rather than read, so a new token disposes this connection and builds another one
      // with it.
      const std::optional<QString> token = currentToken(ref.watch(tokenProvider));
      const AppConfig config = appConfig();
      const QUrl url(config.messageHub());
      const bool debug = config.debugMessageHub();

      core::SignalRHubConnection::Options options;
      options.url = url;
      // Without a stored token no factory is set, and the handshake goes out without one.
      if (token) options.accessTokenFactory = [token] { return token; };
      options.requestTimeout = std::chrono::milliseconds(2000);
      options.retryPolicy = std::make_shared<MessengerHubRetryPolicy>();
      options.hubLogger = hubLogger(debug);
      options.transportLogger = hubLogger(debug);
      // Stopped before it goes, as its socket and timers belong to the UI thread.
      std::shared_ptr<core::SignalRHubConnection> connection(new core::SignalRHubConnection(std::move(options)),
                                                             [](core::SignalRHubConnection* c) { c->deleteLater(); });
      hubDebug(debug, QStringLiteral("SignalR: connection.start()"));
      // The handlers are registered before start, so a call that arrives right after the handshake
      // already finds them.
      connection->on(QStringLiteral("NewMessage"), [ref](const QJsonArray& arguments) {
        core::unawaited(onHubNewMessage(ref, arguments), QStringLiteral("SignalR: "));
      });
      connection->on(QStringLiteral("MessageRead"), [ref](const QJsonArray& arguments) {
        core::unawaited(onHubMessageRead(ref, arguments), QStringLiteral("SignalR: "));
      });
      connection->on(QStringLiteral("CurrentMessageThreads"), [debug](const QJsonArray& arguments) {
        hubDebug(debug, QStringLiteral("SignalR: CurrentMessageThreads ") +
                            QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
      });
      // Calls made while the connection was down never reached the handlers, so the threads are
      // downloaded again to fill the gap.
      connection->onReconnected([ref, debug](const QString&) {
        hubDebug(debug, QStringLiteral("SignalR: connection.onreconnected"));
        if (ref.mounted()) ref.invalidate(messengerThreadsSyncProvider);
      });
      // Registered before start is awaited, so a provider disposed in the middle of the handshake
      // still stops its connection. The captured pointer keeps the connection alive until then.
      ref.onDispose([connection, debug] {
        hubDebug(debug, QStringLiteral("SignalR: connection.stop()"));
        core::unawaited(connection->stop(), QStringLiteral("SignalR: "));
      });
      auto start = connection->start();
      co_await std::move(start);
      co_return connection;
    });

}  // namespace quorvel
