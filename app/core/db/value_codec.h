#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QVariant>
#include <cmath>
#include <optional>

#include "core/db/column_kind.h"
#include "core/db/database_error.h"

namespace quorvel::core::db {

// Converts row values to stored values and back, and prints them for the
// text forms of rows and companions.
class ValueCodec {
 public:
  static QVariant encode(const QString& v) { return v; }
  static QVariant encode(qint64 v) { return QVariant::fromValue<qint64>(v); }
  static QVariant encode(double v) { return v; }
  static QVariant encode(bool v) { return QVariant::fromValue<qint64>(v ? 1 : 0); }
  // Whole seconds since the epoch; the fraction of a second is dropped
  // (truncated toward zero, before 1970 as after).
  static QVariant encode(const QDateTime& v) { return QVariant::fromValue<qint64>(secondsOf(v)); }
  static qint64 secondsOf(const QDateTime& v) { return v.toMSecsSinceEpoch() / 1000; }
  // Stored seconds as a date-time: an instant held in UTC, so that reading
  // never consults the time-zone database; views convert to local time.
  static QDateTime dateTimeOf(qint64 seconds) { return QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::UTC); }
  static QVariant encode(const QStringList& v) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(v)).toJson(QJsonDocument::Compact));
  }
  template <typename T>
  static QVariant encode(const std::optional<T>& v) {
    return v ? encode(*v) : QVariant();
  }

  // Reads a non-NULL stored value as the given kind.
  template <ColumnKind K>
  static ValueOf<K> decode(const QVariant& v, const QString& column) {
    if constexpr (K == ColumnKind::Text) {
      return v.toString();
    } else if constexpr (K == ColumnKind::Integer) {
      return toInteger(v, column);
    } else if constexpr (K == ColumnKind::Real) {
      return v.toDouble();
    } else if constexpr (K == ColumnKind::Boolean) {
      return toInteger(v, column) != 0;
    } else if constexpr (K == ColumnKind::DateTime) {
      return dateTimeOf(toInteger(v, column));
    } else {
      return textList(v.toString().toUtf8(), column);
    }
  }

  // A JSON array of texts; anything else (not an array, or an element that is
  // not a text) fails the read.
  static QStringList textList(const QByteArray& json, const QString& column) {
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isArray()) throw DatabaseError(QStringLiteral("Column %1 does not hold a JSON list").arg(column));
    const QJsonArray array = doc.array();
    QStringList list;
    list.reserve(array.size());
    for (const QJsonValue& element : array) {
      if (!element.isString()) {
        throw DatabaseError(QStringLiteral("Column %1 holds a list element that is not a text").arg(column));
      }
      list.append(element.toString());
    }
    return list;
  }

  static QString print(const QString& v) { return v; }
  static QString print(qint64 v) { return QString::number(v); }
  static QString print(double v) {
    QString text = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(v) && !text.contains(u'.') && !text.contains(u'e')) text += QStringLiteral(".0");
    return text;
  }
  static QString print(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
  static QString print(const QDateTime& v) {
    QString text = v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (v.timeSpec() == Qt::UTC) text += u'Z';
    return text;
  }
  static QString print(const QStringList& v) { return u'[' + v.join(QStringLiteral(", ")) + u']'; }
  template <typename T>
  static QString print(const std::optional<T>& v) {
    return v ? print(*v) : QStringLiteral("null");
  }

 private:
  static qint64 toInteger(const QVariant& v, const QString& column) {
    if (v.typeId() == QMetaType::Double) return static_cast<qint64>(v.toDouble());
    bool ok = false;
    const qint64 value = v.toLongLong(&ok);
    if (!ok) throw DatabaseError(QStringLiteral("Column %1 does not hold an integer").arg(column));
    return value;
  }
};

}  // namespace quorvel::core::db
