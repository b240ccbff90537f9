#pragma once

#include "devserver/http_request.h"
#include "devserver/http_response.h"

#include <QByteArray>
#include <QObject>

#include <functional>

class QTcpSocket;

namespace quorvel::devserver {

// One client connection of the local backend: reads HTTP/1.1 requests
// (Content-Length and chunked bodies, Expect: 100-continue, keep-alive,
// pipelining one at a time),
// hands each to the server and writes the answer the server gives back, or
// closes the connection when told to drop it.
//
// A request asking for a protocol upgrade (websockets) can be handed over
// with its handshake still unread in the socket, so that a QWebSocketServer
// can take the socket through handleConnection().
class HttpConnection : public QObject {
  Q_OBJECT

 public:
  using RequestHandler = std::function<void(HttpConnection*, HttpRequest)>;
  // Returns true when it took the socket (and its ownership).
  using UpgradeHandler = std::function<bool(QTcpSocket*, const HttpRequest&)>;

  HttpConnection(QTcpSocket* socket, RequestHandler onRequest, UpgradeHandler onUpgrade,
                 QObject* parent = nullptr);
  ~HttpConnection() override;

  // Answers the request being handled. Ignored when there is none.
  void respond(const HttpResponse& response);
  // Closes the connection without an answer.
  void drop();

 private:
  enum class Parse { Incomplete, Complete, Invalid };

  void onReadyRead();
  bool tryUpgrade();
  void processBuffer();
  Parse parseRequest(HttpRequest* request, qsizetype* consumed);
  Parse incomplete(bool expectsContinue);
  void fail(int status);

  QTcpSocket* socket_;
  RequestHandler onRequest_;
  UpgradeHandler onUpgrade_;
  QByteArray buffer_;
  bool busy_ = false;
  bool keepAlive_ = true;
  bool processing_ = false;
  bool closing_ = false;
  bool continueSent_ = false;
  bool headRequest_ = false;
};

}  // namespace quorvel::devserver
