/*
 * Speaks the Pusher channels protocol on the development server, both the websocket side and the
 * signed HTTP side. A client connects, receives a socket id, has the authorization route sign it
 * together with a channel name, and sends that signature in its subscribe frame, where it is
 * computed again and compared. Events come in through the HTTP trigger route, which publish() uses
 * as well, or as client events from a subscriber, and go out to the sockets that joined the
 * channel. The list of peers is the shared state behind it all: it holds each socket's id,
 * channels and presence data.
 */
#include "devserver/pusher_server.h"

#include "devserver/dev_server.h"
#include "devserver/messaging_routes.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <cstdlib>

namespace quorvel::devserver {

namespace {

// Compact JSON as text. It serves whole frames and also the data field inside them, which the
// protocol often carries as JSON text within JSON.
QString pusherCompact(const QJsonObject& object) {
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// HMAC-SHA256 as lowercase hex. Signatures are compared as plain strings, so both sides have to
// use this same form.
QString pusherHmac(const QString& secret, const QString& text) {
  return QString::fromLatin1(
      QMessageAuthenticationCode::hash(text.toUtf8(), secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The prefix of the name alone decides the type of a channel; a name with neither prefix is public
// and needs no signature.
bool pusherIsPrivate(const QString& channel) { return channel.startsWith(QLatin1String("private-")); }
bool pusherIsPresence(const QString& channel) { return channel.startsWith(QLatin1String("presence-")); }

HttpResponse pusherProblem(int status, const QString& message) {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), message}}, status);
}

// socket_id and channel_name from a JSON or a form body.
std::pair<QString, QString> pusherAuthFields(const HttpRequest& request) {
  // A body that is not a JSON object, or is an empty one, is read as a form.
  const QJsonObject json = request.jsonObject();
  if (!json.isEmpty()) {
    return {json.value(QStringLiteral("socket_id")).toString(), json.value(QStringLiteral("channel_name")).toString()};
  }
  // QUrlQuery does not take a plus sign for a space, so this is done by hand. It happens before
  // decoding, so that a plus sent as %2B stays a plus.
  QUrlQuery form(QString::fromUtf8(request.body).replace(QLatin1Char('+'), QLatin1Char(' ')));
  return {form.queryItemValue(QStringLiteral("socket_id"), QUrl::FullyDecoded),
          form.queryItemValue(QStringLiteral("channel_name"), QUrl::FullyDecoded)};
}

}  // namespace

// Registers the two HTTP routes and the upgrade handler on the given server. Their callbacks hold
// a bare pointer to this object, so it has to live as long as the server can still call them.
PusherServer::PusherServer(DevServer& server, App app, QString authPath, MemberOf memberOf, MayJoin mayJoin,
                           UserInfo userInfo, QObject* parent)
    : QObject(parent),
      server_(server),
      app_(std::move(app)),
      authPath_(std::move(authPath)),
      memberOf_(std::move(memberOf)),
      mayJoin_(std::move(mayJoin)),
      userInfo_(std::move(userInfo)),
      sockets_(new QWebSocketServer(QStringLiteral("realtime"), QWebSocketServer::NonSecureMode, this)),
      network_(new QNetworkAccessManager(this)) {
  connect(sockets_, &QWebSocketServer::newConnection, this, &PusherServer::onNewConnection);

  server_.route("POST", authPath_, [this](const HttpRequest& request) {
    // Without a memberOf_ callback no request has a member, and each one is refused.
    const QString member = memberOf_ ? memberOf_(request) : QString();
    if (member.isEmpty()) return pusherProblem(403, QStringLiteral("Unauthenticated."));
    const auto [socketId, channel] = pusherAuthFields(request);
    static const QRegularExpression socketPattern(QStringLiteral("^\\d+\\.\\d+$"));
    // The expected form is the one onNewConnection() hands out: digits, a dot and digits, such as
    // 100001.123456.
    if (!socketPattern.match(socketId).hasMatch()) return pusherProblem(400, QStringLiteral("Invalid socket ID"));
    if (!pusherIsPrivate(channel) && !pusherIsPresence(channel)) return pusherProblem(400, QStringLiteral("Invalid channel name"));
    // The callback is optional; without it a known member may join whichever private or presence
    // channel is named.
    if (mayJoin_ && !mayJoin_(member, channel)) return pusherProblem(403, QStringLiteral("Forbidden."));
    if (pusherIsPresence(channel)) {
      // The signature covers this exact text, and the client sends it back in its subscribe frame.
      // It is therefore made once and used for both fields; serializing it anew with another key
      // order or spacing would break the match.
      const QString data = pusherCompact(QJsonObject{{QStringLiteral("user_id"), member},
                                               {QStringLiteral("user_info"), userInfo_ ? userInfo_(member) : QJsonObject()}});
      return HttpResponse::json(
          QJsonObject{{QStringLiteral("auth"), app_.key + QLatin1Char(':') + signature(socketId, channel, data)},
                      {QStringLiteral("channel_data"), data}});
    }
    return HttpResponse::json(
        QJsonObject{{QStringLiteral("auth"), app_.key + QLatin1Char(':') + signature(socketId, channel)}});
  });

  // The trigger API: the signature covers the method, the path and the
  // sorted query without the signature itself; body_md5 covers the body.
  server_.route("POST", QStringLiteral("/apps/<id>/events"), [this](const HttpRequest& request) {
    // The checks run from app id to key, time, signature and body hash, and nothing is sent to a
    // socket until all of them have passed.
    if (request.param(QStringLiteral("id")) != app_.id) return pusherProblem(404, QStringLiteral("Unknown app"));
    QStringList pairs;
    QString given;
    // Rebuilds the text the sender signed: lowercase keys, decoded values and no auth_signature,
    // since a signature cannot cover itself.
    for (const auto& [key, value] : request.query.queryItems(QUrl::FullyDecoded)) {
      if (key == QLatin1String("auth_signature")) given = value;
      else pairs.append(key.toLower() + QLatin1Char('=') + value);
    }
    // Sorting makes the result independent of the order in which the parameters arrived. publish()
    // sorts its own in the same way.
    std::sort(pairs.begin(), pairs.end());
    if (request.queryItem(QStringLiteral("auth_key")) != app_.key) return pusherProblem(401, QStringLiteral("Unknown auth_key"));
    const qint64 timestamp = request.queryItem(QStringLiteral("auth_timestamp")).toLongLong();
    // Ten minutes of difference are accepted in either direction. A missing or unreadable
    // timestamp reads as 0 and so counts as expired.
    if (std::abs(QDateTime::currentSecsSinceEpoch() - timestamp) > 600) {
      return pusherProblem(401, QStringLiteral("Timestamp expired"));
    }
    const QString expected =
        pusherHmac(app_.secret, QStringLiteral("POST\n") + request.path + QLatin1Char('\n') + pairs.join(QLatin1Char('&')));
    if (given != expected) return pusherProblem(401, QStringLiteral("Invalid signature"));
    // The signature covers the query only, and body_md5 is part of that query. Comparing it with
    // the hash of the received bytes is what ties the body to the signature.
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(request.body, QCryptographicHash::Md5).toHex());
    if (request.queryItem(QStringLiteral("body_md5")) != md5) return pusherProblem(401, QStringLiteral("Invalid body_md5"));
    const QJsonObject body = request.jsonObject();
    QStringList channels;
    // The body may name a list in "channels", a single "channel", or both, in which case the
    // single one is added at the end.
    for (const QJsonValue& c : body.value(QStringLiteral("channels")).toArray()) channels.append(c.toString());
    if (body.value(QStringLiteral("channel")).isString()) channels.append(body.value(QStringLiteral("channel")).toString());
    const QString name = body.value(QStringLiteral("name")).toString();
    if (channels.isEmpty() || name.isEmpty()) return pusherProblem(400, QStringLiteral("name and channels are required"));
    const QJsonValue data = body.value(QStringLiteral("data"));
    // trigger() takes the data as text. A string passes through as it is, while an object such as
    // {"a":1} is first written out as compact JSON. A socket_id in the body names the one socket
    // to leave out.
    trigger(channels, name,
            data.isString() ? data.toString()
                            : QString::fromUtf8(QJsonDocument::fromVariant(data.toVariant()).toJson(QJsonDocument::Compact)),
            body.value(QStringLiteral("socket_id")).toString());
    return HttpResponse::json(QJsonObject{});
  });

  server_.addUpgradeHandler([this](QTcpSocket* socket, const HttpRequest& head) { return takeUpgrade(socket, head); });
}

// The sockets are children of this object and outlive peers_, because QObject's destructor deletes
// them after the members are gone. Cutting their signals first means that neither onText() nor
// removePeer() can run during the teardown.
PusherServer::~PusherServer() {
  for (const Peer& peer : peers_) peer.socket->disconnect(this);
}

// Signs "socketId:channel", or "socketId:channel:channelData" when there is presence data. The
// authorization route and subscribe() both call this, so a change to the text affects both sides
// alike. The socket id in it ties a signature to one connection.
QString PusherServer::signature(const QString& socketId, const QString& channel, const QString& channelData) const {
  QString text = socketId + QLatin1Char(':') + channel;
  if (!channelData.isEmpty()) text += QLatin1Char(':') + channelData;
  return pusherHmac(app_.secret, text);
}

// Claims an upgrade only for this app's path. False means that the socket was not touched and
// remains the caller's to deal with.
bool PusherServer::takeUpgrade(QTcpSocket* socket, const HttpRequest& head) {
  if (head.path != QStringLiteral("/app/") + app_.key) return false;
  // Lets a number of connection attempts fail on purpose: with refusals_ at 2, the next two
  // upgrades for this path are turned down and the third is accepted. Requests for other paths do
  // not use up a refusal, as they have already returned.
  if (refusals_ > 0) {
    --refusals_;
    return false;
  }
  socket->setParent(sockets_);  // handleConnection leaves the socket unowned
  sockets_->handleConnection(socket);
  return true;
}

// Takes all waiting connections, since several may have queued up by the time the signal is
// handled.
void PusherServer::onNewConnection() {
  while (QWebSocket* socket = sockets_->nextPendingConnection()) {
    socket->setParent(this);
    ++counter_;
    Peer peer;
    peer.socket = socket;
    // The counter alone keeps ids apart, even for two connections in the same millisecond. With
    // the counter at 1 and a clock of 1700000123456 ms the id is 100001.123456.
    peer.socketId = QStringLiteral("%1.%2").arg(100000 + counter_).arg(QDateTime::currentMSecsSinceEpoch() % 1000000);
    // The peer is listed before its signals are connected, because onText() ignores sockets it
    // cannot find in the list.
    peers_.append(peer);
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& text) { onText(socket, text); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { removePeer(socket); });
    // The client needs this socket id to ask for channel authorization, so this is the first frame
    // it gets. The data is JSON text, not a nested object.
    send(socket, QJsonObject{{QStringLiteral("event"), QStringLiteral("pusher:connection_established")},
                             {QStringLiteral("data"), pusherCompact(QJsonObject{{QStringLiteral("socket_id"), peer.socketId},
                                                                          {QStringLiteral("activity_timeout"), 30}})}});
  }
}

// The pointer leads into peers_ and is good only until that list changes. Look the peer up again
// after anything that could add or remove one. Null means that the socket is no longer listed.
PusherServer::Peer* PusherServer::peerOf(QWebSocket* socket) {
  for (Peer& peer : peers_) {
    if (peer.socket == socket) return &peer;
  }
  return nullptr;
}

void PusherServer::send(QWebSocket* socket, const QJsonObject& frame) { socket->sendTextMessage(pusherCompact(frame)); }

// Handles one frame from a client. Text that is not a JSON object yields an empty event name,
// which matches none of the branches and is ignored.
void PusherServer::onText(QWebSocket* socket, const QString& text) {
  Peer* peer = peerOf(socket);
  if (!peer) return;
  Q_EMIT received(peer->socketId, text);
  // A listener to the signal may have dropped this connection, which would leave the earlier
  // pointer dangling, so the peer is looked up once more.
  peer = peerOf(socket);
  if (!peer) return;
  const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
  const QString event = frame.value(QStringLiteral("event")).toString();
  QJsonValue dataValue = frame.value(QStringLiteral("data"));
  // Accepts data both as an object and as JSON text holding one. Text that holds no object is left
  // as a string, and toObject() below then gives an empty object.
  if (dataValue.isString()) {
    const QJsonDocument inner = QJsonDocument::fromJson(dataValue.toString().toUtf8());
    if (inner.isObject()) dataValue = inner.object();
  }
  if (event == QLatin1String("pusher:ping")) {
    send(socket, QJsonObject{{QStringLiteral("event"), QStringLiteral("pusher:pong")}, {QStringLiteral("data"), QStringLiteral("{}")}});
  } else if (event == QLatin1String("pusher:subscribe")) {
    subscribe(*peer, dataValue.toObject());
  } else if (event == QLatin1String("pusher:unsubscribe")) {
    unsubscribe(*peer, dataValue.toObject().value(QStringLiteral("channel")).toString());
  } else if (event.startsWith(QLatin1String("client-"))) {
    const QString channel = frame.value(QStringLiteral("channel")).toString();
    // Clients may send events only on private or presence channels that they have joined
    // themselves; otherwise just the sender hears of it, through an error frame.
    if ((!pusherIsPrivate(channel) && !pusherIsPresence(channel)) || !peer->channels.contains(channel)) {
      send(socket, QJsonObject{{QStringLiteral("event"), QStringLiteral("pusher:error")},
                               {QStringLiteral("data"), QJsonObject{{QStringLiteral("code"), 4009},
                                                                    {QStringLiteral("message"),
                                                                     QStringLiteral("Client event rejected")}}}});
      return;
    }
    // The data is passed on in the form in which it came, not the unpacked dataValue, so receivers
    // see what the sender wrote.
    QJsonObject out{{QStringLiteral("event"), event},
                    {QStringLiteral("channel"), channel},
                    {QStringLiteral("data"), frame.value(QStringLiteral("data"))}};
    // The user id comes from what was recorded at subscription, so a sender cannot name another
    // user in its frame.
    if (pusherIsPresence(channel)) out.insert(QStringLiteral("user_id"), peer->presenceUser.value(channel));
    const QString outText = pusherCompact(out);
    for (const Peer& other : std::as_const(peers_)) {
      // The sender is left out and gets no echo of its own event.
      if (other.socket != socket && other.channels.contains(channel)) other.socket->sendTextMessage(outText);
    }
  }
}

// Lists each user once, however many sockets they have: two sockets of user 7 and one of user 9
// give the ids 7 and 9 and a count of 2. The info shown is that of the user's earliest listed
// socket.
QJsonObject PusherServer::roster(const QString& channel) const {
  QJsonArray ids;
  QJsonObject hash;
  for (const Peer& peer : peers_) {
    const auto user = peer.presenceUser.constFind(channel);
    if (user == peer.presenceUser.constEnd() || hash.contains(*user)) continue;
    ids.append(*user);
    hash.insert(*user, peer.presenceInfo.value(channel));
  }
  return QJsonObject{{QStringLiteral("presence"),
                      QJsonObject{{QStringLiteral("ids"), ids},
                                  {QStringLiteral("hash"), hash},
                                  {QStringLiteral("count"), ids.size()}}}};
}

// Tells whether a user is present through some socket other than the given one; null leaves none
// out. The contains() test is needed because value() also gives an empty string for a peer that is
// not in the channel.
bool PusherServer::hasUser(const QString& channel, const QString& user, const QWebSocket* except) const {
  for (const Peer& peer : peers_) {
    if (peer.socket != except && peer.presenceUser.value(channel) == user && peer.presenceUser.contains(channel)) {
      return true;
    }
  }
  return false;
}

// Checks the signature where the channel type requires one, records the channel on the peer, and
// answers with a success or an error frame. A refused subscription leaves the peer unchanged.
void PusherServer::subscribe(Peer& peer, const QJsonObject& data) {
  const QString channel = data.value(QStringLiteral("channel")).toString();
  auto refuse = [&](const QString& message) {
    send(peer.socket, QJsonObject{{QStringLiteral("event"), QStringLiteral("pusher:subscription_error")},
                                  {QStringLiteral("channel"), channel},
                                  {QStringLiteral("data"), QJsonObject{{QStringLiteral("type"), QStringLiteral("AuthError")},
                                                                       {QStringLiteral("error"), message},
                                                                       {QStringLiteral("status"), 401}}}});
  };
  if (channel.isEmpty()) return refuse(QStringLiteral("No channel given"));
  QString channelData;
  if (pusherIsPrivate(channel) || pusherIsPresence(channel)) {
    const QJsonValue dataValue = data.value(QStringLiteral("channel_data"));
    channelData = dataValue.toString();
    // Computes what the authorization route would have answered for this socket and channel. Only
    // presence channels sign their channel data, so on a private channel it is left out here as
    // well.
    const QString expected = app_.key + QLatin1Char(':') +
                             signature(peer.socketId, channel, pusherIsPresence(channel) ? channelData : QString());
    if (data.value(QStringLiteral("auth")).toString() != expected) return refuse(QStringLiteral("Invalid signature"));
  }
  QWebSocket* socket = peer.socket;
  if (pusherIsPresence(channel)) {
    const QJsonObject member = QJsonDocument::fromJson(channelData.toUtf8()).object();
    const QJsonValue idValue = member.value(QStringLiteral("user_id"));
    // A user id may be a string or a number; both are kept as text, so 7 and "7" are the same
    // user.
    const QString user = idValue.isString() ? idValue.toString() : QString::number(idValue.toInteger());
    // True when no other socket has this user in the channel. A second window of the same user
    // therefore joins without another member_added event.
    const bool first = !hasUser(channel, user, socket);
    peer.presenceUser.insert(channel, user);
    peer.presenceInfo.insert(channel, member.value(QStringLiteral("user_info")).toObject());
    peer.channels.insert(channel);
    // Sent after the peer has been recorded, so the roster that the new subscriber receives
    // already includes its own user.
    send(socket, QJsonObject{{QStringLiteral("event"), QStringLiteral("pusher_internal:subscription_succeeded")},
                             {QStringLiteral("channel"), channel},
                             {QStringLiteral("data"), pusherCompact(roster(channel))}});
    if (first) {
      const QString added = pusherCompact(QJsonObject{
          {QStringLiteral("event"), QStringLiteral("pusher_internal:member_added")},
          {QStringLiteral("channel"), channel},
          {QStringLiteral("data"), pusherCompact(QJsonObject{{QStringLiteral("user_id"), user},
                                                       {QStringLiteral("user_info"), member.value(QStringLiteral("user_info"))}})}});
      // The others hear of the new user by this event; the subscriber itself has the roster
      // instead.
      for (const Peer& other : std::as_const(peers_)) {
        if (other.socket != socket && other.channels.contains(channel)) other.socket->sendTextMessage(added);
      }
    }
  } else {
    peer.channels.insert(channel);
    send(socket, QJsonObject{{QStringLiteral("event"), QStringLiteral("pusher_internal:subscription_succeeded")},
                             {QStringLiteral("channel"), channel},
                             {QStringLiteral("data"), QStringLiteral("{}")}});
  }
  Q_EMIT subscribed(peer.socketId, channel);
}

// Leaves a channel without any answer to the client. A channel that was not joined is ignored, and
// on channels without presence data only the membership goes.
void PusherServer::unsubscribe(Peer& peer, const QString& channel) {
  if (!peer.channels.remove(channel)) return;
  if (!peer.presenceUser.contains(channel)) return;
  // The user is taken out before hasUser() is asked with no exception. If the entry were still
  // there, this very peer would count and member_removed would never be sent.
  const QString user = peer.presenceUser.take(channel);
  peer.presenceInfo.remove(channel);
  // Another socket of the same user is still in the channel, so for the rest the user has not
  // left.
  if (hasUser(channel, user, nullptr)) return;
  const QString removed = pusherCompact(QJsonObject{{QStringLiteral("event"), QStringLiteral("pusher_internal:member_removed")},
                                              {QStringLiteral("channel"), channel},
                                              {QStringLiteral("data"), pusherCompact(QJsonObject{{QStringLiteral("user_id"), user}})}});
  for (const Peer& other : std::as_const(peers_)) {
    if (other.channels.contains(channel)) other.socket->sendTextMessage(removed);
  }
}

// Leaves all channels the usual way, so that presence members are told, and only then drops the
// peer. A second call for the same socket finds no peer and does nothing.
void PusherServer::removePeer(QWebSocket* socket) {
  Peer* peer = peerOf(socket);
  if (!peer) return;
  // A copy, because unsubscribe() removes entries from the set while this loop runs.
  const QStringList channels(peer->channels.begin(), peer->channels.end());
  for (const QString& channel : channels) {
    if ((peer = peerOf(socket))) unsubscribe(*peer, channel);
  }
  peers_.removeIf([socket](const Peer& p) { return p.socket == socket; });
  // Deletion is deferred because this runs inside the socket's own disconnected signal.
  socket->deleteLater();
}

// Delivers an event straight to the subscribers, without any signature check. A peer that is in
// two of the named channels gets two frames, one for each. An empty exceptSocket leaves nobody
// out.
void PusherServer::trigger(const QStringList& channels, const QString& event, const QString& data,
                           const QString& exceptSocket) {
  // Counts calls, not channels or frames sent.
  ++triggers_;
  for (const QString& channel : channels) {
    const QString frame = pusherCompact(QJsonObject{{QStringLiteral("event"), event},
                                              {QStringLiteral("channel"), channel},
                                              {QStringLiteral("data"), data}});
    for (const Peer& peer : std::as_const(peers_)) {
      if (peer.socketId != exceptSocket && peer.channels.contains(channel)) peer.socket->sendTextMessage(frame);
    }
    // Emitted for each channel, even if nobody is subscribed to it.
    Q_EMIT triggered(channel, event);
  }
}

// Sends the event as a signed HTTP request to this same server, so it passes through the trigger
// route and its checks like one from an outside backend. The call returns before anything has been
// delivered, since the request is handled later by the event loop.
void PusherServer::publish(const QStringList& channels, const QString& event, const QJsonObject& data,
                           const QString& exceptSocket) {
  QJsonObject body{{QStringLiteral("name"), event},
                   {QStringLiteral("channels"), QJsonArray::fromStringList(channels)},
                   {QStringLiteral("data"), pusherCompact(data)}};
  if (!exceptSocket.isEmpty()) body.insert(QStringLiteral("socket_id"), exceptSocket);
  // The body is serialized once; the hash and the request have to use the very same bytes, or the
  // route rejects body_md5.
  const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
  const QString path = QStringLiteral("/apps/%1/events").arg(app_.id);
  QStringList pairs{QStringLiteral("auth_key=") + app_.key,
                    QStringLiteral("auth_timestamp=%1").arg(QDateTime::currentSecsSinceEpoch()),
                    QStringLiteral("auth_version=1.0"),
                    QStringLiteral("body_md5=") +
                        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex())};
  std::sort(pairs.begin(), pairs.end());
  const QString query = pairs.join(QLatin1Char('&'));
  // The signature is added after signing, and the route leaves it out again when it rebuilds the
  // text.
  const QString signed_ = query + QStringLiteral("&auth_signature=") +
                          pusherHmac(app_.secret, QStringLiteral("POST\n") + path + QLatin1Char('\n') + query);
  QUrl url = server_.baseUrl();
  url.setPath(path);
  url.setQuery(signed_);
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  QNetworkReply* reply = network_->post(request, bytes);
  // The reply deletes itself when it finishes, so nothing here has to keep track of it.
  connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

// Sends the text as given to each connected socket, whatever its channels, so a test can send
// frames of its own making.
void PusherServer::sendToAll(const QString& frame) {
  for (const Peer& peer : std::as_const(peers_)) peer.socket->sendTextMessage(frame);
}

void PusherServer::dropAll() {
  // Works on a copy, because abort() can emit disconnected at once, and removePeer() then changes
  // peers_ during the loop.
  const auto peers = peers_;
  for (const Peer& peer : peers) peer.socket->abort();
}

QStringList PusherServer::socketIds() const {
  QStringList ids;
  for (const Peer& peer : peers_) ids.append(peer.socketId);
  return ids;
}

// The socket ids that joined the channel, in the order in which they connected. A user with two
// sockets appears twice, unlike in roster().
QStringList PusherServer::subscribers(const QString& channel) const {
  QStringList ids;
  for (const Peer& peer : peers_) {
    if (peer.channels.contains(channel)) ids.append(peer.socketId);
  }
  return ids;
}

// Sets up the realtime server for messaging, with its channel rules and its link to the store. The
// result is a child of the server, which deletes it, so the caller must not.
PusherServer* installMessagingRealtime(DevServer& server, std::shared_ptr<MessagingStore> store,
                                       std::function<QString(const HttpRequest&)> memberOf) {
  const QString userPrefix = QStringLiteral("private-messaging.user.");
  const QString threadPrefix = QStringLiteral("presence-messaging.thread.");
  auto* pusher = new PusherServer(
      server, PusherServer::App{}, QStringLiteral("/api/v1/broadcasting/auth"), std::move(memberOf),
      [store, userPrefix, threadPrefix](const QString& member, const QString& channel) {
        // The private channel is for the member it names: member 7 may join
        // private-messaging.user.7 and no other user's channel.
        if (channel.startsWith(userPrefix)) return channel.mid(userPrefix.size()) == member;
        if (channel.startsWith(threadPrefix)) {
          const MessagingStore::Thread* t = store->thread(channel.mid(threadPrefix.size()));
          // An unknown thread gives a null pointer and is refused in the same way as a thread the
          // member does not belong to.
          return t && t->members.contains(member);
        }
        return false;
      },
      [store](const QString& member) {
        // Other members of a thread see only the name from this record, not the rest of it.
        const QJsonObject user = store->users.value(member);
        return QJsonObject{{QStringLiteral("name"), user.value(QStringLiteral("full_name"))}};
      },
      &server);
  // The store is shared and may outlive the realtime server. The guarded pointer turns null when
  // that is deleted, and activity is then ignored.
  QPointer<PusherServer> guard(pusher);
  store->onActivity = [guard, userPrefix](const MessagingStore::Thread& thread, const QString& kind,
                                          const QString& exceptSocket) {
    if (!guard) return;
    QStringList channels;
    // The notice goes to the members' own channels, so it reaches them even when they do not have
    // the thread open. It carries the kind and the thread id but no message content.
    for (const QString& member : thread.members) channels.append(userPrefix + member);
    guard->publish(channels, QStringLiteral("thread.activity"),
                   QJsonObject{{QStringLiteral("kind"), kind}, {QStringLiteral("thread_id"), thread.id}}, exceptSocket);
  };
  return pusher;
}

}  // namespace quorvel::devserver
