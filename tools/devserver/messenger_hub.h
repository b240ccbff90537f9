#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QTcpSocket;
class QTimer;
class QWebSocket;
class QWebSocketServer;

namespace quorvel::devserver {

class DevServer;
class HttpRequest;

// The older messenger's SignalR hub on the local backend, as the real hub
// speaks it: POST <path>/negotiate (version 1, WebSockets only, a member's
// token required), the WebSocket upgrade of <path>?id=<connection token> with
// the token in the Authorization header (or the access_token query of
// browsers), the JSON protocol's handshake, records ended by 0x1e, pings every
// 15 s and close messages. It only sends: invocations from clients are
// ignored. Tests reach it to push events, close or drop connections and
// refuse negotiations.
class MessengerHub : public QObject {
  Q_OBJECT

 public:
  // Who a request's token belongs to (an empty id: nobody).
  using MemberOf = std::function<QString(const HttpRequest&)>;

  MessengerHub(DevServer& server, QString path, MemberOf memberOf, QObject* parent = nullptr);
  ~MessengerHub() override;

  // Sends an invocation to every open connection of the member.
  void send(const QString& memberId, const QString& method, const QJsonArray& arguments);
  // Sends a close message to every connection, then closes them.
  void closeAll(const QString& error, bool allowReconnect);
  // Cuts every connection without a close message (a lost network).
  void dropAll();
  // The next `count` negotiations answer 503.
  void refuseNegotiations(int count) { refusals_ = count; }
  // Connections that completed the handshake.
  int connectionCount() const;
  int negotiations() const { return negotiations_; }
  // The members whose connections completed the handshake, once per connection.
  QStringList connectedMembers() const;
  // What the hub sends after a handshake ("CurrentMessageThreads").
  void setWelcome(std::function<QJsonArray(const QString& memberId)> welcome) { welcome_ = std::move(welcome); }

 Q_SIGNALS:
  void connected(const QString& memberId);
  void disconnected(const QString& memberId);

 private:
  struct Pending {
    QString memberId;
    qint64 issuedMs;
  };
  struct Peer {
    QWebSocket* socket;
    QString memberId;
    bool handshaken = false;
    QByteArray buffer;
  };

  bool takeUpgrade(QTcpSocket* socket, const HttpRequest& head);
  void onNewConnection();
  void onText(QWebSocket* socket, const QString& text);
  void sendRecord(QWebSocket* socket, const QJsonObject& message);
  void removePeer(QWebSocket* socket);

  DevServer& server_;
  QString path_;
  MemberOf memberOf_;
  QWebSocketServer* sockets_;
  QTimer* pings_;
  QHash<QString, Pending> tokens_;           // connection token -> member
  QList<QString> upgradeMembers_;            // members of the upgrades handed to the socket server, in order
  QList<Peer> peers_;
  std::function<QJsonArray(const QString&)> welcome_;
  int refusals_ = 0;
  int negotiations_ = 0;
};

}  // namespace quorvel::devserver
