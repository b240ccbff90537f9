#pragma once

#include "devserver/http_request.h"
#include "devserver/http_response.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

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

  // How an answer goes on the wire: at once and whole, or a few bytes per
  // interval, or cut off after some bytes of its body (then the connection
  // closes).
  struct Delivery {
    std::chrono::milliseconds trickleInterval{0};
    qsizetype trickleBytes = 1;
    std::optional<qsizetype> cutAfterBodyBytes;
  };

  // Answers the request being handled. Ignored when there is none.
  void respond(const HttpResponse& response);
  void respond(const HttpResponse& response, const Delivery& delivery);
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
  void writeNextStep();
  void finishAnswer(bool close);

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
  // A trickled answer still being written.
  QByteArray pending_;
  qsizetype stepBytes_ = 1;
  bool closeAfterPending_ = false;
  QTimer* trickle_ = nullptr;
};

}  // namespace quorvel::devserver
