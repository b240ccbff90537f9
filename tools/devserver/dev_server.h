#pragma once

#include "devserver/http_request.h"
#include "devserver/http_response.h"
#include "devserver/received_envelope.h"
#include "devserver/request_log.h"
#include "devserver/route_pattern.h"
#include "devserver/scripted_answer.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace quorvel::devserver {

class HttpConnection;

// The local backend: an HTTP/1.1 server on 127.0.0.1 that the client talks to
// in `make run` and in tests. It lives on the thread that creates it and
// answers from that thread's event loop, so a test can run it in-process.
//
// Routes answer requests; a test can script the next answers for a method and
// path (fixed status, headers, bodies, delays, dropped connections), which win
// over the routes. Every request is kept in the request log.
//
//   DevServer server;
//   server.start();                                   // 127.0.0.1, free port
//   server.route("GET", "/api/posts/<id>", [](const HttpRequest& r) {
//     return HttpResponse::json(QJsonObject{{"id", r.param("id")}});
//   });
//   server.script("GET", "/api/posts/<id>", ScriptedAnswer::errorCode(401, "expired"));
//   server.script("*", "/api/version", ScriptedAnswer::status(503).after(200ms), 3);
//   ... the client talks to server.baseUrl() ...
//   server.requestLog().last().header("Authorization");
class DevServer : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  // Answers later by calling the responder once (from this thread); the
  // responder does nothing when the client has gone meanwhile.
  using Responder = std::function<void(HttpResponse)>;
  using DeferredHandler = std::function<void(const HttpRequest&, Responder)>;
  // Takes a socket whose request asks for a protocol upgrade; the request's
  // head is still unread in it (ready for QWebSocketServer::handleConnection).
  // Returns true when it took the socket. Upgrade requests are logged too.
  // QWebSocketServer::handleConnection (Qt 6.4) leaves the socket without an
  // owner: give it a parent before handing it on.
  using UpgradeHandler = std::function<bool(QTcpSocket*, const HttpRequest&)>;

  // For script(): the answer applies to every following request until
  // clearScripts().
  static constexpr int kAlways = -1;

  explicit DevServer(QObject* parent = nullptr);
  ~DevServer() override;

  // Listens on 127.0.0.1; port 0 picks a free port. False when the port is taken.
  bool start(quint16 port = 0);
  // Stops listening and closes every open connection.
  void stop();
  bool isListening() const;
  quint16 port() const;
  QUrl baseUrl() const;  // http://127.0.0.1:<port>
  QString errorString() const;

  // Registers a handler for a method ("GET", "POST", ...; "*" for any) and a
  // path pattern such as "/api/posts/<id>/likes". When two routes match, the
  // one registered last answers. A path that no route has answers 404; a path
  // that has routes for other methods only answers 405. HEAD requests fall
  // back to the GET route and are answered without a body.
  void route(const QByteArray& method, const QString& pattern, Handler handler);
  // The same for a handler that answers later (long polls, slow backends).
  void routeDeferred(const QByteArray& method, const QString& pattern, DeferredHandler handler);

  // Queues a scripted answer for the next `times` requests with this method
  // ("*" for any) whose path matches the pattern. Scripts are consumed in the
  // order they were queued.
  void script(const QByteArray& method, const QString& pattern, ScriptedAnswer answer,
              int times = 1);
  void clearScripts();
  // The number of queued scripts that still have requests left.
  int pendingScripts() const;

  RequestLog& requestLog() { return log_; }
  const RequestLog& requestLog() const { return log_; }

  // The build number GET /api/version reports.
  void setBuildNumber(int buildNumber) { buildNumber_ = buildNumber; }

  // Whether a request carries the token of one of the server's own member
  // accounts (the account routes set the check when they are installed).
  bool isSignedIn(const HttpRequest& request) const { return signedInCheck_ && signedInCheck_(request); }
  void setSignedInCheck(std::function<bool(const HttpRequest&)> check) { signedInCheck_ = std::move(check); }
  // The signed-in member of a request as GET /api/auth/user describes them;
  // empty for a request without one of the server's own member tokens.
  QJsonObject memberOf(const HttpRequest& request) const { return memberLookup_ ? memberLookup_(request) : QJsonObject(); }
  void setMemberLookup(std::function<QJsonObject(const HttpRequest&)> lookup) { memberLookup_ = std::move(lookup); }
  // Every member account that has a profile (a first name), as GET
  // /api/profiles answers it for that member: names, picture and place.
  QList<QJsonObject> memberProfiles() const { return memberProfilesLookup_ ? memberProfilesLookup_() : QList<QJsonObject>(); }
  void setMemberProfilesLookup(std::function<QList<QJsonObject>()> lookup) { memberProfilesLookup_ = std::move(lookup); }
  int buildNumber() const { return buildNumber_; }

  // The web site's base address that the invitation links begin with (the
  // client's WEBSITE_URL; the service's own site unless a test sets another).
  QString websiteUrl() const { return websiteUrl_; }
  void setWebsiteUrl(const QString& url) { websiteUrl_ = url; }

  // What the profile routes add to a member account's own profile answer
  // (pictures, banner, the nested place): the account routes pass every
  // profile they answer with through it.
  QJsonObject completeProfile(const QJsonObject& profile) const {
    return profileCompleter_ ? profileCompleter_(profile) : profile;
  }
  void setProfileCompleter(std::function<QJsonObject(const QJsonObject&)> completer) {
    profileCompleter_ = std::move(completer);
  }
  // The id of the member account whose token the request carries; empty
  // when none (set by the account routes).
  QString accountId(const HttpRequest& request) const { return accountIdLookup_ ? accountIdLookup_(request) : QString(); }
  void setAccountIdLookup(std::function<QString(const HttpRequest&)> lookup) { accountIdLookup_ = std::move(lookup); }

  // Keeps the server's member accounts and the tokens they were given in a
  // file: read now when it exists, written after every change, so that a
  // server started again with the same file knows them (`make run` comes back
  // signed in). False when the file cannot be read; the accounts then stay as
  // they are and nothing is written.
  bool keepAccountsIn(const QString& path) { return accountsKeeper_ && accountsKeeper_(path); }
  void setAccountsKeeper(std::function<bool(const QString&)> keeper) { accountsKeeper_ = std::move(keeper); }

  // Pictures members uploaded (their own picture and banner, channel
  // photos), by image id: the image addresses answer these bytes instead of
  // a drawn picture.
  void keepUploadedImage(const QString& id, const QByteArray& bytes) { uploadedImages_.insert(id, bytes); }
  std::optional<QByteArray> uploadedImage(const QString& id) const {
    const auto found = uploadedImages_.constFind(id);
    return found == uploadedImages_.constEnd() ? std::nullopt : std::optional<QByteArray>(*found);
  }

  // Crash-report envelopes posted to /api/<project_id>/envelope/ with a
  // sentry_key (X-Sentry-Auth header or query); others get 401 or 400.
  const QList<ReceivedEnvelope>& envelopes() const { return envelopes_; }
  void clearEnvelopes() { envelopes_.clear(); }

  // Replaces every upgrade handler with this one (none when empty).
  void setUpgradeHandler(UpgradeHandler handler) {
    upgradeHandlers_.clear();
    if (handler) upgradeHandlers_.append(std::move(handler));
  }
  // One more: each upgrade goes to the handlers in the order added until one
  // takes it.
  void addUpgradeHandler(UpgradeHandler handler) { upgradeHandlers_.append(std::move(handler)); }

 Q_SIGNALS:
  // After a request has been logged, before it is answered.
  void requestReceived(const QString& method, const QString& path);
  void envelopeReceived(const QString& eventId);

 private:
  struct Route {
    QByteArray method;
    RoutePattern pattern;
    DeferredHandler handler;
  };
  struct Script {
    QByteArray method;
    RoutePattern pattern;
    ScriptedAnswer answer;
    int remaining;
  };

  void onNewConnection();
  void handle(HttpConnection* connection, HttpRequest request);
  void answerFromRoutes(HttpRequest request, const Responder& respond) const;
  void installSeedRoutes();

  QTcpServer* server_;
  QList<Route> routes_;
  QList<Script> scripts_;
  RequestLog log_;
  QList<ReceivedEnvelope> envelopes_;
  QList<UpgradeHandler> upgradeHandlers_;
  int buildNumber_;
  QString websiteUrl_ = QStringLiteral("https://www.quorvel.app");
  std::function<bool(const HttpRequest&)> signedInCheck_;
  std::function<QJsonObject(const HttpRequest&)> memberLookup_;
  std::function<QList<QJsonObject>()> memberProfilesLookup_;
  std::function<bool(const QString&)> accountsKeeper_;
  std::function<QJsonObject(const QJsonObject&)> profileCompleter_;
  std::function<QString(const HttpRequest&)> accountIdLookup_;
  QHash<QString, QByteArray> uploadedImages_;
};

}  // namespace quorvel::devserver
