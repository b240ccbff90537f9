/*
 * Keeps requests in the order they are appended and finds them by a linear scan; count() takes the
 * size of the matching() list, so both share one filter.
 */
#include "devserver/request_log.h"

namespace quorvel::devserver {

void RequestLog::append(HttpRequest request) { entries_.append(std::move(request)); }

void RequestLog::clear() { entries_.clear(); }

QList<HttpRequest> RequestLog::matching(const QByteArray& method, const QString& path) const {
  QList<HttpRequest> out;
  for (const HttpRequest& r : entries_) {
    if ((method.isEmpty() || r.method == method) && r.path == path) out.append(r);
  }
  return out;
}

qsizetype RequestLog::count(const QByteArray& method, const QString& path) const {
  return matching(method, path).size();
}

}  // namespace quorvel::devserver
