#pragma once

#include "devserver/http_request.h"

#include <QList>

namespace quorvel::devserver {

// Every request the local backend received, in arrival order, for tests to
// inspect. Scripted and dropped requests are logged as well.
class RequestLog {
 public:
  void append(HttpRequest request);
  void clear();

  qsizetype size() const { return entries_.size(); }
  bool isEmpty() const { return entries_.isEmpty(); }
  const QList<HttpRequest>& all() const { return entries_; }
  const HttpRequest& last() const { return entries_.last(); }

  // The requests with this method (empty: any) and exactly this path.
  QList<HttpRequest> matching(const QByteArray& method, const QString& path) const;
  qsizetype count(const QByteArray& method, const QString& path) const;

 private:
  QList<HttpRequest> entries_;
};

}  // namespace quorvel::devserver
