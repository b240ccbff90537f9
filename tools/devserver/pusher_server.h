#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace quorvel::devserver {

class DevServer;
class HttpRequest;

// The realtime server of the messaging service, speaking the Pusher channels
// protocol as the real one does:
// - the websocket at /app/<key> (connection frame with a socket id, pings
//   answered, public, private and presence channels, client events passed
//   on to the other subscribers, presence rosters and member changes);
// - the channel authorisation endpoint: a signed-in member's POST of
//   socket_id and channel_name (JSON or form) answers
//   {"auth":"<key>:<HMAC-SHA256 of socket:channel[:channel_data]>"} and, for
//   presence channels, the channel_data; a channel the member may not join
//   answers 403;
// - the HTTP trigger API, POST /apps/<id>/events with the protocol's signed
//   query (auth_key, auth_timestamp, auth_version, body_md5,
//   auth_signature), which the backend's own routes call through publish().
class PusherServer : public QObject {
  Q_OBJECT

 public:
  struct App {
    QString id = QStringLiteral("quorvel");
    QString key = QStringLiteral("quorvel-local");
    QString secret = QStringLiteral("quorvel-local-secret");
  };
  // The member of an authorisation request (empty: nobody signed in).
  using MemberOf = std::function<QString(const HttpRequest&)>;
  // Whether the member may join the private or presence channel.
  using MayJoin = std::function<bool(const QString& member, const QString& channel)>;
  // What presence rosters show of a member.
  using UserInfo = std::function<QJsonObject(const QString& member)>;

  PusherServer(DevServer& server, App app, QString authPath, MemberOf memberOf, MayJoin mayJoin, UserInfo userInfo,
               QObject* parent = nullptr);
  ~PusherServer() override;

  const App& app() const { return app_; }
  // The subscription signature of the protocol.
  QString signature(const QString& socketId, const QString& channel, const QString& channelData = {}) const;

  // Sends an event to every subscriber of the channels but the excepted socket.
  void trigger(const QStringList& channels, const QString& event, const QString& data,
               const QString& exceptSocket = {});
  // The backend's own call of the HTTP trigger API (signed, over loopback).
  void publish(const QStringList& channels, const QString& event, const QJsonObject& data,
               const QString& exceptSocket = {});
  // Sends a raw frame to every connection.
  void sendToAll(const QString& frame);
  // Cuts every connection without a close frame (a lost network).
  void dropAll();
  // The next `count` upgrades are refused.
  void refuseConnections(int count) { refusals_ = count; }

  int connectionCount() const { return int(peers_.size()); }
  QStringList socketIds() const;
  QStringList subscribers(const QString& channel) const;
  int triggers() const { return triggers_; }

 Q_SIGNALS:
  // Every text frame a client sent.
  void received(const QString& socketId, const QString& frame);
  void subscribed(const QString& socketId, const QString& channel);
  void triggered(const QString& channel, const QString& event);

 private:
  struct Peer {
    QWebSocket* socket = nullptr;
    QString socketId;
    QSet<QString> channels;
    QHash<QString, QString> presenceUser;  // channel → user id
    QHash<QString, QJsonObject> presenceInfo;
  };

  bool takeUpgrade(QTcpSocket* socket, const HttpRequest& head);
  void onNewConnection();
  void onText(QWebSocket* socket, const QString& text);
  void send(QWebSocket* socket, const QJsonObject& frame);
  void subscribe(Peer& peer, const QJsonObject& data);
  void unsubscribe(Peer& peer, const QString& channel);
  void removePeer(QWebSocket* socket);
  Peer* peerOf(QWebSocket* socket);
  QJsonObject roster(const QString& channel) const;
  bool hasUser(const QString& channel, const QString& user, const QWebSocket* except) const;

  DevServer& server_;
  App app_;
  QString authPath_;
  MemberOf memberOf_;
  MayJoin mayJoin_;
  UserInfo userInfo_;
  QWebSocketServer* sockets_;
  QNetworkAccessManager* network_;
  QList<Peer> peers_;
  int refusals_ = 0;
  int triggers_ = 0;
  quint64 counter_ = 0;
};

class MessagingStore;

// The realtime server of the messaging routes: members join their own user
// channel ("private-messaging.user." + id) and the presence channel of their
// threads ("presence-messaging.thread." + id); every activity of the store is
// published as "thread.activity" {kind, thread_id} on the user channels of the
// thread's members, except the socket whose request caused it.
PusherServer* installMessagingRealtime(DevServer& server, std::shared_ptr<MessagingStore> store,
                                       std::function<QString(const HttpRequest&)> memberOf);

}  // namespace quorvel::devserver
