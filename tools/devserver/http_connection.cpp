/*
 * Serves one client socket, one request at a time. Arriving bytes are first peeked at for an
 * upgrade, which can take the socket away, and otherwise gathered in a buffer from which complete
 * requests are cut and handed to the request handler. The connection is then busy until the answer
 * is written, at once or in timed steps, after which it closes or turns to the next buffered
 * request. Once closing has begun, no further request is taken.
 */
#include "devserver/http_connection.h"

#include <QTcpSocket>
#include <QUrl>

#include <algorithm>

namespace quorvel::devserver {

namespace {

// Limits a head whose blank line has not arrived yet: 431 while it is still being peeked at, 400
// once it is in the buffer.
constexpr qsizetype kMaxHeadSize = 64 * 1024;

// Parses the request line and headers (without the blank line ending them).
bool parseHead(const QByteArray& head, HttpRequest* request, QByteArray* version) {
  // Splitting at the line feed and trimming each line also removes the carriage returns.
  const QList<QByteArray> lines = head.split('\n');
  if (lines.isEmpty()) return false;
  const QList<QByteArray> start = lines.first().trimmed().split(' ');
  if (start.size() != 3 || start.at(0).isEmpty() || start.at(1).isEmpty()) return false;
  if (!start.at(2).startsWith("HTTP/1.")) return false;
  request->method = start.at(0).toUpper();
  request->target = start.at(1);
  *version = start.at(2);

  QByteArray pathAndQuery = request->target;
  if (pathAndQuery.startsWith("http://") || pathAndQuery.startsWith("https://")) {
    const QUrl url = QUrl::fromEncoded(pathAndQuery);
    pathAndQuery = url.path(QUrl::FullyEncoded).toUtf8();
    if (url.hasQuery()) pathAndQuery += '?' + url.query(QUrl::FullyEncoded).toUtf8();
  }
  const qsizetype mark = pathAndQuery.indexOf('?');
  request->path = QString::fromUtf8(mark < 0 ? pathAndQuery : pathAndQuery.left(mark));
  request->query = QUrlQuery(mark < 0 ? QString() : QString::fromUtf8(pathAndQuery.mid(mark + 1)));
  if (!request->path.startsWith(QLatin1Char('/'))) return false;

  request->headers.clear();
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines.at(i).trimmed();
    if (line.isEmpty()) continue;
    const qsizetype colon = line.indexOf(':');
    // A header without a colon or without a name spoils the whole head. Repeated headers are kept
    // in order.
    if (colon <= 0) return false;
    request->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
  }
  return true;
}

bool wantsUpgrade(const HttpRequest& request) {
  return request.header("Connection").toLower().contains("upgrade") &&
         !request.header("Upgrade").isEmpty();
}

}  // namespace

HttpConnection::HttpConnection(QTcpSocket* socket, RequestHandler onRequest,
                               UpgradeHandler onUpgrade, QObject* parent)
    : QObject(parent),
      socket_(socket),
      onRequest_(std::move(onRequest)),
      onUpgrade_(std::move(onUpgrade)) {
  // The connection owns the socket from here on, unless an upgrade takes it.
  socket_->setParent(this);
  connect(socket_, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
  connect(socket_, &QTcpSocket::disconnected, this, [this] {
    closing_ = true;
    // Deferred, because the socket is still emitting its signal and is a child of this object.
    deleteLater();
  });
  // Bytes that came before the signal was connected are not announced again, so they are handled
  // now. The request handler can thus run before the constructor returns.
  if (socket_->bytesAvailable() > 0) onReadyRead();
}

HttpConnection::~HttpConnection() = default;

void HttpConnection::onReadyRead() {
  if (closing_ || !socket_) return;
  // An upgrade is looked for just between requests; while one is being answered or partly
  // buffered, new bytes go straight to the buffer.
  if (buffer_.isEmpty() && !busy_ && onUpgrade_) {
    // Until the head of a request is complete it stays in the socket, so that
    // an upgrade can hand the socket over with its handshake unread.
    const QByteArray peeked = socket_->peek(socket_->bytesAvailable());
    const qsizetype end = peeked.indexOf("\r\n\r\n");
    if (end < 0) {
      if (peeked.size() > kMaxHeadSize) fail(431);
      return;
    }
    if (tryUpgrade()) return;
  }
  buffer_ += socket_->readAll();
  processBuffer();
}

// Expects a complete head in the socket and consumes nothing, so a refusal leaves the bytes to be
// read as a normal request.
bool HttpConnection::tryUpgrade() {
  const QByteArray peeked = socket_->peek(socket_->bytesAvailable());
  HttpRequest head;
  QByteArray version;
  if (!parseHead(peeked.left(peeked.indexOf("\r\n\r\n")), &head, &version) ||
      !wantsUpgrade(head)) {
    return false;
  }
  QTcpSocket* socket = socket_;
  // The socket is offered without this object's signals and parent, so a new owner keeps it when
  // this connection is deleted. If the offer is refused, both are restored below.
  disconnect(socket, nullptr, this, nullptr);
  socket->setParent(nullptr);
  if (onUpgrade_(socket, head)) {
    socket_ = nullptr;
    closing_ = true;
    deleteLater();
    return true;
  }
  socket->setParent(this);
  connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
  connect(socket, &QTcpSocket::disconnected, this, [this] {
    closing_ = true;
    deleteLater();
  });
  return false;
}

void HttpConnection::processBuffer() {
  // A handler that answers at once gets back here through finishAnswer; the guard turns that call
  // away and the loop below goes on, so pipelined requests do not nest.
  if (processing_) return;
  processing_ = true;
  while (!busy_ && !closing_ && !buffer_.isEmpty()) {
    HttpRequest request;
    qsizetype consumed = 0;
    const Parse result = parseRequest(&request, &consumed);
    if (result == Parse::Incomplete) break;
    if (result == Parse::Invalid) {
      fail(400);
      break;
    }
    // The request leaves the buffer and the state is set before the handler runs, since it may
    // answer immediately.
    buffer_.remove(0, consumed);
    busy_ = true;
    continueSent_ = false;
    headRequest_ = request.method == "HEAD";
    onRequest_(this, std::move(request));
  }
  processing_ = false;
}

// Starts again from the front of the buffer whenever more bytes arrive, and reports the consumed
// length just for a complete request. It runs only while no answer is due, so keepAlive_ belongs
// to the request answered next.
HttpConnection::Parse HttpConnection::parseRequest(HttpRequest* request,
                                                   qsizetype* consumed) {
  const qsizetype headEnd = buffer_.indexOf("\r\n\r\n");
  if (headEnd < 0) return buffer_.size() > kMaxHeadSize ? Parse::Invalid : Parse::Incomplete;
  QByteArray version;
  if (!parseHead(buffer_.left(headEnd), request, &version)) return Parse::Invalid;

  // HTTP/1.0 closes unless asked to stay open; later versions stay open unless asked to close.
  const QByteArray connection = request->header("Connection").toLower();
  keepAlive_ = version == "HTTP/1.0" ? connection.contains("keep-alive")
                                     : !connection.contains("close");

  qsizetype pos = headEnd + 4;
  const bool expectsContinue =
      request->header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0;
  if (request->header("Transfer-Encoding").toLower().contains("chunked")) {
    // Find the end of the last chunk first; the body is joined only once the
    // whole request is here.
    QList<std::pair<qsizetype, qsizetype>> chunks;
    // Sizes are hexadecimal, and anything after a semicolon is dropped. For a body sent as 5,
    // hello, 0 and an empty line, the chunk is noted at offset 3 with size 5, the next size line
    // starts at offset 10, and its 0 ends the loop.
    for (;;) {
      const qsizetype lineEnd = buffer_.indexOf("\r\n", pos);
      if (lineEnd < 0) return incomplete(expectsContinue);
      QByteArray sizeText = buffer_.mid(pos, lineEnd - pos);
      if (const qsizetype semi = sizeText.indexOf(';'); semi >= 0) sizeText.truncate(semi);
      bool ok = false;
      const qsizetype size = sizeText.trimmed().toLongLong(&ok, 16);
      if (!ok || size < 0) return Parse::Invalid;
      pos = lineEnd + 2;
      if (size == 0) {
        // Trailers end with an empty line.
        for (;;) {
          const qsizetype trailerEnd = buffer_.indexOf("\r\n", pos);
          if (trailerEnd < 0) return incomplete(expectsContinue);
          const bool last = trailerEnd == pos;
          pos = trailerEnd + 2;
          if (last) break;
        }
        break;
      }
      // The 2 covers the line break after the chunk's data.
      if (buffer_.size() < pos + size + 2) return incomplete(expectsContinue);
      chunks.append({pos, size});
      pos += size + 2;
    }
    QByteArray body;
    for (const auto& [at, size] : chunks) body.append(buffer_.constData() + at, size);
    request->body = std::move(body);
  } else if (request->hasHeader("Content-Length")) {
    bool ok = false;
    const qsizetype length = request->header("Content-Length").toLongLong(&ok);
    if (!ok || length < 0) return Parse::Invalid;
    if (buffer_.size() < pos + length) return incomplete(expectsContinue);
    request->body = buffer_.mid(pos, length);
    pos += length;
  }
  *consumed = pos;
  return Parse::Complete;
}

HttpConnection::Parse HttpConnection::incomplete(bool expectsContinue) {
  // A client that waits for leave to send its body gets it once.
  if (expectsContinue && !continueSent_ && socket_) {
    // Remembered because parsing is repeated with each new piece of the body.
    continueSent_ = true;
    socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
  }
  return Parse::Incomplete;
}

void HttpConnection::respond(const HttpResponse& response) { respond(response, Delivery()); }

void HttpConnection::respond(const HttpResponse& response, const Delivery& delivery) {
  // Without a request waiting, or with an answer already trickling, the call does nothing.
  if (!busy_ || closing_ || !socket_ || trickle_) return;
  QByteArray out = response.serialize(keepAlive_, headRequest_);
  bool close = !keepAlive_;
  // Counts body bytes alone: with 1000 in the body and a cut at 300, the head and 300 bytes go
  // out. The connection must then close, as the client could not tell where a next answer starts.
  if (delivery.cutAfterBodyBytes) {
    const qsizetype head = out.indexOf("\r\n\r\n") + 4;
    out.truncate(head + std::min(*delivery.cutAfterBodyBytes, out.size() - head));
    close = true;
  }
  if (delivery.trickleInterval.count() > 0) {
    // Still busy while it trickles: a pipelined request waits its turn.
    pending_ = std::move(out);
    stepBytes_ = std::max<qsizetype>(1, delivery.trickleBytes);
    closeAfterPending_ = close;
    trickle_ = new QTimer(this);
    connect(trickle_, &QTimer::timeout, this, &HttpConnection::writeNextStep);
    trickle_->start(delivery.trickleInterval);
    // The first step goes out now, not after the first interval, and head bytes count too: 25
    // bytes in steps of 10 leave as 10, 10 and 5.
    writeNextStep();
    return;
  }
  busy_ = false;
  socket_->write(out);
  finishAnswer(close);
}

void HttpConnection::writeNextStep() {
  if (closing_ || !socket_) return;
  socket_->write(pending_.left(stepBytes_));
  pending_.remove(0, std::min(stepBytes_, pending_.size()));
  if (!pending_.isEmpty()) return;
  // Deferred, since this may run inside the timer's own signal. The pointer and busy_ are cleared
  // before finishAnswer, which can start the next request, whose answer would otherwise be
  // ignored.
  trickle_->deleteLater();
  trickle_ = nullptr;
  busy_ = false;
  finishAnswer(closeAfterPending_);
}

void HttpConnection::finishAnswer(bool close) {
  if (close) {
    closing_ = true;
    // Bytes already written are still sent before the socket disconnects; its signal then deletes
    // this object.
    socket_->disconnectFromHost();
    return;
  }
  processBuffer();
}

void HttpConnection::drop() {
  if (closing_ || !socket_) return;
  closing_ = true;
  busy_ = false;
  // Unlike an orderly close, this throws away whatever is still unsent.
  socket_->abort();
  deleteLater();
}

// Answers input that could not become a request, so no handler is involved; the connection closes
// because the start of a next request is unknown.
void HttpConnection::fail(int status) {
  if (closing_ || !socket_) return;
  socket_->write(HttpResponse::empty(status).serialize(false));
  closing_ = true;
  socket_->disconnectFromHost();
}

}  // namespace quorvel::devserver
