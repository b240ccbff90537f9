/*
 * Checks the shape of decoded answers and throws a core::JsonError at the first mismatch.
 * responseObject turns a reply into the body that the other readers take, so it comes first.
 */
#include "data/api/response_body.h"

#include "core/value/value_json.h"

namespace quorvel {

namespace {
// Never returns, so the checks below need no else branch; "getUser" as `where` gives "getUser:
// data: expected an object".
[[noreturn]] void fail(const char* where, const char* problem) {
  throw core::JsonError(QStringLiteral("%1: %2").arg(QLatin1String(where), QLatin1String(problem)));
}
}  // namespace

QJsonObject responseObject(const core::HttpReply& reply, const char* where) {
  if (!reply.data.isObject()) fail(where, "the answer is not a JSON object");
  return reply.data.toObject();
}

QJsonObject dataObject(const QJsonObject& body, const char* where) {
  const QJsonValue data = body.value(QLatin1String("data"));
  if (!data.isObject()) fail(where, "data: expected an object");
  return data.toObject();
}

QList<QJsonObject> dataObjects(const QJsonObject& body, const char* where) {
  // A missing key reads as undefined and fails the next check like a wrong type; an empty list
  // passes and gives an empty result.
  const QJsonValue data = body.value(QLatin1String("data"));
  if (!data.isArray()) fail(where, "data: expected a list");
  const QJsonArray array = data.toArray();
  QList<QJsonObject> objects;
  objects.reserve(array.size());
  for (const QJsonValue& item : array) {
    // One wrong item fails the whole list; no partial result is returned.
    if (!item.isObject()) fail(where, "data: expected a list of objects");
    objects.append(item.toObject());
  }
  return objects;
}

std::optional<QString> nextCursorOf(const QJsonObject& body, const char* where) {
  const QJsonValue meta = body.value(QLatin1String("meta"));
  if (meta.isUndefined() || meta.isNull()) return std::nullopt;
  if (!meta.isObject()) fail(where, "meta: expected an object");
  const QJsonValue cursor = meta.toObject().value(QLatin1String("next_cursor"));
  if (cursor.isUndefined() || cursor.isNull()) return std::nullopt;
  if (!cursor.isString()) fail(where, "meta.next_cursor: expected a text");
  return cursor.toString();
}

}  // namespace quorvel
