#pragma once

#include "core/http/http_request_options.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <optional>
#include <utility>

namespace quorvel::core {

// A server's answer: status, headers, the raw body and the body decoded as
// JSON (null for an empty body; a body that is not JSON stays text).
struct HttpReply {
  using Header = std::pair<QByteArray, QByteArray>;

  int status = 0;
  QList<Header> headers;
  QByteArray body;
  QJsonValue data = QJsonValue(QJsonValue::Null);
  HttpRequestOptions request;
  QUrl finalUrl;  // after redirects

  // The first value of a header (case-insensitive), or none when absent.
  std::optional<QByteArray> header(QByteArrayView name) const {
    for (const auto& [key, value] : headers) {
      if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return std::nullopt;
  }
  // The decoded body as an object; empty when it is not one.
  QJsonObject object() const { return data.toObject(); }
  bool isSuccess() const { return status >= 200 && status <= 299; }
};

}  // namespace quorvel::core
