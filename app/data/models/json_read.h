#pragma once

#include "core/value/value.h"

#include <QJsonObject>

#include <optional>

namespace quorvel::jsonread {

// Small readers for the hand-written model readers. `where` names the model
// and key in the error, as the generic reader does.

// A required text: absent, null or not a text fails.
QString requiredText(const QJsonObject& json, const char* key, const char* where);
// A text, or the fallback when absent or null; another kind fails.
QString text(const QJsonObject& json, const char* key, const char* where, const QString& fallback = {});
// A text or none when absent or null; another kind fails.
std::optional<QString> optionalText(const QJsonObject& json, const char* key, const char* where);
// true, false or none.
std::optional<bool> optionalBool(const QJsonObject& json, const char* key, const char* where);
bool flag(const QJsonObject& json, const char* key, const char* where);
// Any JSON number, truncated; the fallback when absent or null.
qint64 integer(const QJsonObject& json, const char* key, const char* where, qint64 fallback = 0);
std::optional<qint64> optionalInteger(const QJsonObject& json, const char* key, const char* where);
// ISO 8601; none when absent or null; a text that is not a date-time fails.
std::optional<QDateTime> optionalDateTime(const QJsonObject& json, const char* key, const char* where);
// A nested object read only when present and not null; another kind fails.
std::optional<QJsonObject> optionalObject(const QJsonObject& json, const char* key, const char* where);

}  // namespace quorvel::jsonread
