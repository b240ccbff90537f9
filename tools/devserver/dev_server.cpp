/*
 * Serves HTTP on the loopback address: each accepted socket becomes an HttpConnection owned by the
 * server, which hands its parsed requests back to handle(). A request is logged and announced
 * first, then checked against the scripted answers, and goes to the routes unless a script
 * supplies a whole answer, drops the connection or hangs. Scripts are searched oldest first and
 * used up as they match, while routes are searched newest first. Because answers may come later,
 * the closures hold the connection through a guarded pointer and do nothing once it is gone.
 */
#include "devserver/dev_server.h"

#include "devserver/account_routes.h"

#include "devserver/http_connection.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <exception>

namespace quorvel::devserver {

namespace {
// Only the registered side may be "*". The comparison is case-sensitive, which is why route and
// script registration upper-case their method first.
bool methodMatches(const QByteArray& expected, const QByteArray& actual) {
  return expected == "*" || expected == actual;
}

HttpResponse errorResponse(int status, const QString& message) {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), message}}, status);
}
}  // namespace

// The seed routes go in first, so a route registered later for the same method and path wins the
// backward search in answerFromRoutes().
DevServer::DevServer(QObject* parent)
    : QObject(parent), server_(new QTcpServer(this)), buildNumber_(QUORVEL_BUILD_NUMBER) {
  connect(server_, &QTcpServer::newConnection, this, &DevServer::onNewConnection);
  installSeedRoutes();
}

// Connections are dropped while the log and the route lists still exist; QObject would delete the
// children only after those members are gone.
DevServer::~DevServer() { stop(); }

// When the server already listens, the requested port is ignored and the current one kept.
bool DevServer::start(quint16 port) {
  if (server_->isListening()) return true;
  return server_->listen(QHostAddress::LocalHost, port);
}

void DevServer::stop() {
  server_->close();
  // findChildren() returns a separate list, so a connection that leaves the server's children
  // during drop() does not disturb the loop.
  const QList<HttpConnection*> connections =
      findChildren<HttpConnection*>(QString(), Qt::FindDirectChildrenOnly);
  for (HttpConnection* connection : connections) connection->drop();
}

bool DevServer::isListening() const { return server_->isListening(); }

// Gives 0 until start() has succeeded, so baseUrl() is useful only after that.
quint16 DevServer::port() const { return server_->isListening() ? server_->serverPort() : 0; }

QUrl DevServer::baseUrl() const {
  QUrl url;
  url.setScheme(QStringLiteral("http"));
  url.setHost(QStringLiteral("127.0.0.1"));
  url.setPort(port());
  return url;
}

QString DevServer::errorString() const { return server_->errorString(); }

void DevServer::route(const QByteArray& method, const QString& pattern, Handler handler) {
  routeDeferred(method, pattern,
                [handler = std::move(handler)](const HttpRequest& request, Responder respond) {
                  respond(handler(request));
                });
}

void DevServer::routeDeferred(const QByteArray& method, const QString& pattern,
                              DeferredHandler handler) {
  routes_.append(Route{method.toUpper(), RoutePattern(pattern), std::move(handler)});
}

void DevServer::script(const QByteArray& method, const QString& pattern, ScriptedAnswer answer,
                       int times) {
  // Letting 0 through would make a script endless: handle() would count it down to -1, which is
  // kAlways.
  if (times == 0 || times < kAlways) return;
  scripts_.append(Script{method.toUpper(), RoutePattern(pattern), std::move(answer), times});
}

void DevServer::clearScripts() { scripts_.clear(); }

// A kAlways script counts as one until clearScripts() removes it.
int DevServer::pendingScripts() const { return static_cast<int>(scripts_.size()); }

void DevServer::onNewConnection() {
  // One signal may stand for several waiting sockets, so the queue is emptied until it returns
  // null.
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    UpgradeHandler upgrade;
    // Whether a connection can upgrade is settled when it arrives, but the handlers themselves are
    // read later, at the upgrade.
    if (!upgradeHandlers_.isEmpty()) {
      upgrade = [this](QTcpSocket* s, const HttpRequest& head) {
        // The copy lets a handler add or replace upgrade handlers while this loop runs.
        const QList<UpgradeHandler> handlers = upgradeHandlers_;
        bool taken = false;
        for (const UpgradeHandler& handler : handlers) {
          if ((taken = handler(s, head))) break;
        }
        if (!taken) return false;
        log_.append(head);
        Q_EMIT requestReceived(QString::fromLatin1(head.method), head.path);
        return true;
      };
    }
    // Having the server as parent is what lets stop() find the connection.
    new HttpConnection(
        socket,
        [this](HttpConnection* connection, HttpRequest request) {
          handle(connection, std::move(request));
        },
        std::move(upgrade), this);
  }
}

void DevServer::handle(HttpConnection* connection, HttpRequest request) {
  log_.append(request);
  // Emitted before the scripts are searched, so a directly connected slot can still queue an
  // answer for this very request.
  Q_EMIT requestReceived(QString::fromLatin1(request.method), request.path);

  std::optional<ScriptedAnswer> scripted;
  for (qsizetype i = 0; i < scripts_.size(); ++i) {
    Script& s = scripts_[i];
    if (!methodMatches(s.method, request.method) || !s.pattern.match(request.path)) continue;
    // Copied before the removal below, which invalidates s. With times 3 the count goes 2, 1, 0,
    // and the third match removes the script.
    scripted = s.answer;
    if (s.remaining != kAlways && --s.remaining == 0) scripts_.removeAt(i);
    break;
  }

  QPointer<HttpConnection> guard(connection);
  auto answer = [this, guard, scripted, request = std::move(request)]() mutable {
    if (!guard) return;
    if (scripted && scripted->dropsConnection()) {
      guard->drop();
      return;
    }
    if (scripted && scripted->hangs()) return;
    const QList<HttpResponse::Header> extra =
        scripted ? scripted->extraHeaders() : QList<HttpResponse::Header>();
    HttpConnection::Delivery delivery;
    if (scripted) {
      delivery.trickleInterval = scripted->trickleInterval();
      delivery.trickleBytes = scripted->trickleBytes();
      delivery.cutAfterBodyBytes = scripted->cutAfterBodyBytes();
    }
    // The guard is checked again because a deferred handler may call this long after the request.
    // Scripted headers and delivery settings apply to route answers too.
    Responder respond = [guard, extra, delivery](HttpResponse response) {
      if (!guard) return;
      for (const auto& [name, value] : extra) response.setHeader(name, value);
      guard->respond(response, delivery);
    };
    if (scripted && scripted->fixedResponse()) {
      respond(*scripted->fixedResponse());
    } else {
      answerFromRoutes(std::move(request), respond);
    }
  };

  if (scripted && scripted->delay().count() > 0) {
    // The connection is the timer's context, so a connection destroyed during the delay cancels
    // the answer. The script was already used up when the request arrived.
    QTimer::singleShot(scripted->delay(), connection, std::move(answer));
  } else {
    answer();
  }
}

void DevServer::answerFromRoutes(HttpRequest request, const Responder& respond) const {
  // Exact method first; a HEAD request then falls back to the GET route.
  const Route* chosen = nullptr;
  bool pathKnown = false;
  // A "*" route matches HEAD in the first pass, so it wins over a GET route even when that was
  // registered later.
  const QByteArray fallback = request.method == "HEAD" ? QByteArray("GET") : QByteArray();
  for (const QByteArray& method : {request.method, fallback}) {
    if (method.isEmpty()) continue;
    for (auto it = routes_.crbegin(); it != routes_.crend() && !chosen; ++it) {
      const std::optional<QHash<QString, QString>> params = it->pattern.match(request.path);
      if (!params) continue;
      // Set before the method is compared, which is how DELETE on a path with only a GET route
      // yields 405 instead of 404.
      pathKnown = true;
      if (!methodMatches(it->method, method)) continue;
      request.params = *params;
      chosen = &*it;
    }
    if (chosen) break;
  }
  if (!chosen) {
    respond(pathKnown ? errorResponse(405, QStringLiteral("Method not allowed"))
                      : errorResponse(404, QStringLiteral("Not found")));
    return;
  }
  const DeferredHandler handler = chosen->handler;  // the handler may add routes
  // Catches only what is thrown before the handler returns, not what a deferred handler throws
  // later.
  try {
    handler(request, respond);
  } catch (const std::exception& e) {
    respond(errorResponse(500, QString::fromUtf8(e.what())));
  } catch (...) {
    respond(errorResponse(500, QStringLiteral("Unknown error")));
  }
}

void DevServer::installSeedRoutes() {
  installAccountRoutes(*this);

  route("GET", QStringLiteral("/api/version"), [this](const HttpRequest&) {
    return HttpResponse::json(QJsonObject{{QStringLiteral("version"), buildNumber_}});
  });

  // Crash-report intake, in the envelope form of the crash service. Like the
  // service, it wants a public key and refuses what it cannot parse.
  route("POST", QStringLiteral("/api/<project_id>/envelope/"), [this](const HttpRequest& request) {
    const bool authorised = request.header("X-Sentry-Auth").contains("sentry_key=") ||
                            !request.queryItem(QStringLiteral("sentry_key")).isEmpty();
    if (!authorised) return errorResponse(401, QStringLiteral("Missing sentry_key"));
    std::optional<ReceivedEnvelope> envelope = ReceivedEnvelope::parse(request.body);
    if (!envelope) return errorResponse(400, QStringLiteral("Malformed envelope"));
    envelope->projectId = request.param(QStringLiteral("project_id"));
    envelope->authHeader = request.header("X-Sentry-Auth");
    // Read before the envelope is moved into the list. The signal follows the append, so a slot
    // already finds the envelope in envelopes().
    const QString eventId = envelope->eventId();
    envelopes_.append(std::move(*envelope));
    Q_EMIT envelopeReceived(eventId);
    return HttpResponse::json(QJsonObject{{QStringLiteral("id"), eventId}});
  });
}

}  // namespace quorvel::devserver
