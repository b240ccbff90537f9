#include "core/net/tus_client.h"

#include "core/http/http_client.h"
#include "core/async/clock.h"
#include "core/http/request_error.h"
#include "core/log/log.h"

#include <QFile>
#include <QUrl>

#include <stdexcept>

namespace quorvel::core {

namespace {

constexpr QByteArrayView kVersion = "1.0.0";

qint64 offsetOf(const HttpReply& reply) {
  for (const auto& [name, value] : reply.headers) {
    if (name.compare("Upload-Offset", Qt::CaseInsensitive) != 0) continue;
    bool ok = false;
    const qint64 offset = value.trimmed().toLongLong(&ok);
    if (ok && offset >= 0) return offset;
  }
  throw std::runtime_error("tus: the answer has no valid Upload-Offset");
}

}  // namespace

QCoro::Task<void> TusClient::upload(QString uploadUrl, QString path, Progress onProgress, CancelToken* cancel) {
  const QUrl url(uploadUrl);
  if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
    throw std::runtime_error("tus: not an upload address: " + uploadUrl.toStdString());
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("tus: cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
  }
  const qint64 total = file.size();
  auto client = std::make_shared<HttpClient>(url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                                                 .toString(QUrl::FullyEncoded));
  client->setDeadlines(HttpDeadlines{std::chrono::seconds(10), std::chrono::seconds(30), std::chrono::seconds(300)});
  const QString target = QString::fromUtf8(url.path(QUrl::FullyEncoded).toUtf8() +
                                           (url.hasQuery() ? "?" + url.query(QUrl::FullyEncoded).toUtf8() : ""));

  // The server's offset: where it stands after a cut as at the start.
  auto askOffset = [client, target, cancel]() -> QCoro::Task<qint64> {
    HttpRequestOptions head = client->prepare("HEAD", target);
    head.setHeader("Tus-Resumable", kVersion.toByteArray());
    head.cancelToken = cancel;
    auto ask = client->fetch(std::move(head));
    co_return offsetOf(co_await std::move(ask));
  };
  auto first = askOffset();
  qint64 offset = co_await std::move(first);
  if (offset > total) throw std::runtime_error("tus: the server holds more bytes than the file has");
  if (onProgress) onProgress(offset, total);

  int stalls = 0;
  while (offset < total) {
    if (!file.seek(offset)) throw std::runtime_error("tus: cannot seek in " + path.toStdString());
    const QByteArray chunk = file.read(std::min(chunkSize_, total - offset));
    if (chunk.isEmpty()) throw std::runtime_error("tus: cannot read " + path.toStdString());
    HttpRequestOptions patch = client->prepare("PATCH", target);
    patch.setHeader("Tus-Resumable", kVersion.toByteArray());
    patch.setHeader("Upload-Offset", QByteArray::number(offset));
    patch.setHeader("Content-Type", "application/offset+octet-stream");
    patch.rawBody = chunk;
    patch.cancelToken = cancel;
    // However slowly a chunk goes, it goes while bytes move.
    patch.deadlines.answer = {};
    const qint64 base = offset;
    // A finished request reports 0 of 0 once more: left out, so that the
    // progress never goes back.
    if (onProgress) {
      patch.onSendProgress = [onProgress, base, total](qint64 sent, qint64 of) {
        if (sent > 0 && of > 0) onProgress(base + sent, total);
      };
    }
    std::optional<qint64> next;
    std::exception_ptr failure;
    try {
      auto send = client->fetch(std::move(patch));
      next = offsetOf(co_await std::move(send));
    } catch (const RequestError& error) {
      // A connection cut or gone silent in the middle of a chunk: the server
      // keeps what it received, and the upload goes on from its offset.
      // A 409 says the server stands elsewhere than the request assumed (it
      // was still taking in the bytes of a cut request when asked): asked again.
      const bool cut = error.isNoAnswer() && error.kind() != RequestError::Kind::cancelled;
      if (!cut && error.status() != 409) throw;
      failure = std::current_exception();
    }
    if (failure) {
      if (++stalls > kRetries) std::rethrow_exception(failure);
      debugPrint(QStringLiteral("tus: ") + errorText(failure) + QStringLiteral("; resuming"));
      auto pause = core::sleep(std::chrono::seconds(1 << (stalls - 1)));
      co_await std::move(pause);
      auto again = askOffset();
      next = co_await std::move(again);
      if (*next < offset || *next > total) throw std::runtime_error("tus: the server answered an offset that does not fit");
      if (*next > offset) stalls = 0;
    } else if (*next <= offset || *next > total) {
      throw std::runtime_error("tus: the server answered an offset that does not fit");
    }
    offset = *next;
    if (onProgress) onProgress(offset, total);
    debugPrint(QStringLiteral("Progress: %1 of %2 | %3%").arg(offset).arg(total).arg(offset * 100 / std::max<qint64>(total, 1)));
  }
  if (total == 0 && onProgress) onProgress(0, 0);
}

}  // namespace quorvel::core
