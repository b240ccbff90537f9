/*
 * Plays the server end of a SignalR connection over WebSockets for the dev server. A negotiate
 * request turns a member into a one-time connection token, takeUpgrade checks that token and hands
 * the TCP socket to sockets_, and onNewConnection wraps the resulting WebSocket in a Peer. A peer
 * counts as connected once onText has accepted its handshake record; pings, send and closeAll pass
 * over it until then. The member travels beside the socket through upgradeMembers_, a queue whose
 * order must match the order in which sockets_ delivers connections.
 */
#include "devserver/messenger_hub.h"

#include "devserver/dev_server.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>
#include <QWebSocket>
#include <QWebSocketServer>

namespace quorvel::devserver {

namespace messenger_hub_detail {

constexpr char kSeparator = '\x1e';

QString bearerOf(const QByteArray& authorization) {
  if (!authorization.startsWith("Bearer ")) return QString();
  return QString::fromUtf8(authorization.mid(7)).trimmed();
}

HttpResponse hubError(int status, const QString& message) {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), message}}, status);
}

}  // namespace messenger_hub_detail

using namespace messenger_hub_detail;

MessengerHub::MessengerHub(DevServer& server, QString path, MemberOf memberOf, QObject* parent)
    : QObject(parent),
      server_(server),
      path_(std::move(path)),
      memberOf_(std::move(memberOf)),
      sockets_(new QWebSocketServer(QStringLiteral("messenger hub"), QWebSocketServer::NonSecureMode, this)),
      pings_(new QTimer(this)) {
  connect(sockets_, &QWebSocketServer::newConnection, this, &MessengerHub::onNewConnection);
  pings_->setInterval(15000);
  connect(pings_, &QTimer::timeout, this, [this] {
    for (const Peer& peer : peers_) {
      if (peer.handshaken) sendRecord(peer.socket, QJsonObject{{QStringLiteral("type"), 6}});
    }
  });
  pings_->start();

  server_.route("POST", path_ + QStringLiteral("/negotiate"), [this](const HttpRequest& request) {
    // Counted before any check, so negotiations() includes attempts that end in 503 or 401.
    ++negotiations_;
    // A planned refusal comes before the token check and is used up by whichever request arrives
    // next: after refuseNegotiations(2), two POSTs get 503 and the third goes on.
    if (refusals_ > 0) {
      --refusals_;
      return hubError(503, QStringLiteral("The hub is not available."));
    }
    const QString member = memberOf_(request);
    if (member.isEmpty()) return hubError(401, QStringLiteral("Unauthenticated."));
    // SignalR clients look for an "error" field in the negotiate answer, so the mismatch is told
    // in the body and not through hubError.
    if (request.queryItem(QStringLiteral("negotiateVersion")) != QLatin1String("1")) {
      return HttpResponse::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("Negotiate version 1 is required.")}});
    }
    const QString connectionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString connectionToken = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The upgrade is looked up by the token; the connectionId goes out in the answer and is not
    // kept.
    tokens_.insert(connectionToken, Pending{member, QDateTime::currentMSecsSinceEpoch()});
    return HttpResponse::json(QJsonObject{
        {QStringLiteral("negotiateVersion"), 1},
        {QStringLiteral("connectionId"), connectionId},
        {QStringLiteral("connectionToken"), connectionToken},
        {QStringLiteral("availableTransports"),
         QJsonArray{QJsonObject{{QStringLiteral("transport"), QStringLiteral("WebSockets")},
                                {QStringLiteral("transferFormats"),
                                 QJsonArray{QStringLiteral("Text"), QStringLiteral("Binary")}}}}},
    });
  });
  // What an upgrade the hub refused answers.
  server_.route("GET", path_, [](const HttpRequest& request) {
    // A missing id gives 400 and any other id 401, so an unknown token and one negotiated by
    // another member get the same answer.
    if (request.queryItem(QStringLiteral("id")).isEmpty()) {
      return hubError(400, QStringLiteral("Connection ID required"));
    }
    return hubError(401, QStringLiteral("Unauthenticated."));
  });
  server_.addUpgradeHandler([this](QTcpSocket* socket, const HttpRequest& head) { return takeUpgrade(socket, head); });
}

MessengerHub::~MessengerHub() {
  // The sockets are children of the hub and die in ~QObject, after peers_ is gone. Disconnecting
  // them first keeps a late disconnected signal from running removePeer on destroyed members.
  for (const Peer& peer : peers_) peer.socket->disconnect(this);
}

// Returning false leaves the socket with the caller and the token unspent. Returning true means
// the socket now belongs to sockets_ and the token cannot be used again.
bool MessengerHub::takeUpgrade(QTcpSocket* socket, const HttpRequest& head) {
  if (head.path != path_) return false;
  const QString id = head.queryItem(QStringLiteral("id"));
  const auto pending = tokens_.constFind(id);
  if (pending == tokens_.constEnd()) return false;
  // The token of the upgrade must be the negotiating member's: in the
  // Authorization header, or (browsers) the access_token query.
  HttpRequest withToken = head;
  if (!head.hasHeader("Authorization")) {
    const QString query = head.queryItem(QStringLiteral("access_token"));
    if (!query.isEmpty()) withToken.headers.append({QByteArrayLiteral("Authorization"), "Bearer " + query.toUtf8()});
  }
  if (memberOf_(withToken) != pending->memberId) return false;
  // The member must be queued before handleConnection, because onNewConnection takes it from this
  // list. It is also read before the remove below, which ends the life of the pending iterator.
  upgradeMembers_.append(pending->memberId);
  tokens_.remove(id);
  socket->setParent(sockets_);  // handleConnection leaves the socket unowned
  sockets_->handleConnection(socket);
  return true;
}

void MessengerHub::onNewConnection() {
  while (QWebSocket* socket = sockets_->nextPendingConnection()) {
    socket->setParent(this);
    const QString member = upgradeMembers_.isEmpty() ? QString() : upgradeMembers_.takeFirst();
    peers_.append(Peer{socket, member});
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& text) { onText(socket, text); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { removePeer(socket); });
  }
}

// Text frames and records need not line up: a record may arrive in pieces, or several in one
// frame. Bytes gather in the peer's buffer and are cut at each separator, so "ab" followed by "c"
// and a separator yields the single record "abc".
void MessengerHub::onText(QWebSocket* socket, const QString& text) {
  for (Peer& peer : peers_) {
    if (peer.socket != socket) continue;
    peer.buffer += text.toUtf8();
    qsizetype end = 0;
    while ((end = peer.buffer.indexOf(kSeparator)) >= 0) {
      const QByteArray one = peer.buffer.left(end);
      peer.buffer.remove(0, end + 1);
      // Text that is not a JSON object becomes an empty object: before the handshake its protocol
      // is empty and it is refused, afterwards its type reads as 0 and it is ignored.
      const QJsonObject message = QJsonDocument::fromJson(one).object();
      if (!peer.handshaken) {
        if (message.value(QStringLiteral("protocol")).toString() != QLatin1String("json")) {
          sendRecord(socket, QJsonObject{{QStringLiteral("error"),
                                          QStringLiteral("The protocol '%1' is not supported.")
                                              .arg(message.value(QStringLiteral("protocol")).toString())}});
          socket->close();
          return;
        }
        peer.handshaken = true;
        // An empty object is SignalR's word for an accepted handshake, and the client expects it
        // before any other record, so it goes out ahead of the welcome.
        socket->sendTextMessage(QStringLiteral("{}") + QLatin1Char(kSeparator));
        const QString member = peer.memberId;
        if (welcome_) {
          sendRecord(socket, QJsonObject{{QStringLiteral("type"), 1},
                                         {QStringLiteral("target"), QStringLiteral("CurrentMessageThreads")},
                                         {QStringLiteral("arguments"), welcome_(member)}});
        }
        // Slots of this signal may call back into the hub and change peers_, which would leave the
        // peer reference dangling. Hence the copied member id and the return straight after.
        Q_EMIT connected(member);
        return;
      }
      if (message.value(QStringLiteral("type")).toInt() == 7) {
        socket->close();
        return;
      }
      // Pings and invocations: the hub has no methods a client calls.
    }
    return;
  }
}

void MessengerHub::sendRecord(QWebSocket* socket, const QJsonObject& message) {
  socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)) +
                          QLatin1Char(kSeparator));
}

void MessengerHub::removePeer(QWebSocket* socket) {
  for (qsizetype i = 0; i < peers_.size(); ++i) {
    if (peers_[i].socket != socket) continue;
    // The peer leaves the list before the signal, so a slot that asks connectionCount() no longer
    // sees it. The socket is deleted later because this runs inside its own disconnected signal.
    const Peer peer = peers_.takeAt(i);
    socket->deleteLater();
    if (peer.handshaken) Q_EMIT disconnected(peer.memberId);
    return;
  }
}

void MessengerHub::send(const QString& memberId, const QString& method, const QJsonArray& arguments) {
  const QJsonObject message{{QStringLiteral("type"), 1},
                            {QStringLiteral("target"), method},
                            {QStringLiteral("arguments"), arguments}};
  for (const Peer& peer : peers_) {
    if (peer.handshaken && peer.memberId == memberId) sendRecord(peer.socket, message);
  }
}

void MessengerHub::closeAll(const QString& error, bool allowReconnect) {
  QJsonObject message{{QStringLiteral("type"), 7}, {QStringLiteral("allowReconnect"), allowReconnect}};
  if (!error.isEmpty()) message.insert(QStringLiteral("error"), error);
  // Works on a copy, since closing a socket can lead to removePeer and change peers_ during the
  // loop. Peers without a handshake are skipped and stay open.
  for (const Peer& peer : QList(peers_)) {
    if (!peer.handshaken) continue;
    sendRecord(peer.socket, message);
    peer.socket->close();
  }
}

void MessengerHub::dropAll() {
  // Copied for the same reason as in closeAll; here peers still waiting for their handshake are
  // cut as well.
  for (const Peer& peer : QList(peers_)) peer.socket->abort();
}

int MessengerHub::connectionCount() const {
  int count = 0;
  for (const Peer& peer : peers_) count += peer.handshaken ? 1 : 0;
  return count;
}

QStringList MessengerHub::connectedMembers() const {
  QStringList members;
  for (const Peer& peer : peers_) {
    if (peer.handshaken) members.append(peer.memberId);
  }
  return members;
}

}  // namespace quorvel::devserver
