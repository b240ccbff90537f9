#pragma once

#include "core/http/http_reply.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace quorvel {

// Readers of the shapes the core API answers with. Each fails with a
// core::JsonError naming `where` when the answer has another shape.

// The decoded body, which must be a JSON object.
QJsonObject responseObject(const core::HttpReply& reply, const char* where);
// The body's `data`, which must be an object.
QJsonObject dataObject(const QJsonObject& body, const char* where);
// The body's `data`, which must be a list of objects.
QList<QJsonObject> dataObjects(const QJsonObject& body, const char* where);
// `next_cursor` of the body's `meta`: none when `meta` is absent or null or
// carries no cursor; a cursor that is not text fails.
std::optional<QString> nextCursorOf(const QJsonObject& body, const char* where);

// Each object read by `read`, in order.
template <class Model, class Read>
QList<Model> readEach(const QList<QJsonObject>& objects, Read read) {
  QList<Model> models;
  models.reserve(objects.size());
  for (const QJsonObject& object : objects) models.append(read(object));
  return models;
}

}  // namespace quorvel
