/*
 * Gives reals, date-times and JSON values one consistent notion of equality, hash and text, which
 * the deep templates in the header call for fields of these kinds. Each equality is paired with a
 * hash that must change with it: values that compare equal have to hash alike, or sets and hash
 * maps lose entries. The JSON functions recurse through arrays and objects and use the real-number
 * functions for hashing and printing numbers.
 */
#include "core/value/value_ops.h"

#include <QTimeZone>
#include <QVariant>

#include <bit>
#include <cmath>
#include <cstdint>

namespace quorvel::core {

bool realEquals(double a, double b) noexcept {
  // The bit comparison lets a not-a-number equal itself, which == denies; == in turn lets 0.0
  // equal -0.0, whose bits differ.
  return a == b || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

std::size_t realHash(double value) noexcept {
  if (value == 0.0) value = 0.0;  // -0.0 hashes as 0.0
  return qHash(std::bit_cast<std::uint64_t>(value), 0);
}

QString realText(double value) {
  // Handled before the ".0" step below, which would otherwise append to a text such as "inf".
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  // A whole real still reads as a real: 1.0, -0.0.
  if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
    text += QLatin1StringView(".0");
  }
  // Adds the sign only where the number text lacks it, so -0.0 never becomes "--0.0".
  if (value == 0.0 && std::signbit(value) && !text.startsWith(QLatin1Char('-'))) text.prepend(QLatin1Char('-'));
  return text;
}

namespace {
// Keeps equal instants apart when written in different zones: 12:00 at +01:00 and 11:00 UTC are
// the same instant but have different time specs.
bool sameZone(const QDateTime& a, const QDateTime& b) {
  if (a.timeSpec() != b.timeSpec()) return false;
  switch (a.timeSpec()) {
    case Qt::OffsetFromUTC:
      return a.offsetFromUtc() == b.offsetFromUtc();
    case Qt::TimeZone:
      return a.timeZone() == b.timeZone();
    default:
      return true;
  }
}
}  // namespace

bool dateTimeEquals(const QDateTime& a, const QDateTime& b) {
  if (a.isValid() != b.isValid()) return false;
  // Invalid date-times have no instant to compare, so two null ones agree, while a null one
  // differs from one that is invalid but not null.
  if (!a.isValid()) return a.isNull() == b.isNull();
  return a.toMSecsSinceEpoch() == b.toMSecsSinceEpoch() && sameZone(a, b);
}

// Hashes only the instant and the kind of zone. The same instant at offsets +01:00 and +02:00
// therefore collides, which is allowed, and dateTimeEquals tells the two apart. The values for
// invalid date-times also differ from kAbsentHash, the hash of an empty optional.
std::size_t dateTimeHash(const QDateTime& value) noexcept {
  if (!value.isValid()) return value.isNull() ? kAbsentHash - 1 : kAbsentHash - 2;
  return hashCombine(qHash(value.toMSecsSinceEpoch(), 0), std::size_t(value.timeSpec()));
}

QString dateTimeText(const QDateTime& value) {
  if (!value.isValid()) return QStringLiteral("Invalid Date");
  return value.toString(Qt::ISODateWithMs);
}

bool jsonEquals(const QJsonValue& a, const QJsonValue& b) {
  const bool aNull = a.isNull() || a.isUndefined();
  const bool bNull = b.isNull() || b.isUndefined();
  // Null and undefined count as the same value here, and jsonHash gives both kAbsentHash to match.
  if (aNull || bNull) return aNull == bNull;
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case QJsonValue::Array: {
      const QJsonArray x = a.toArray();
      const QJsonArray y = b.toArray();
      if (x.size() != y.size()) return false;
      for (qsizetype i = 0; i < x.size(); ++i) {
        if (!jsonEquals(x.at(i), y.at(i))) return false;
      }
      return true;
    }
    case QJsonValue::Object: {
      const QJsonObject x = a.toObject();
      const QJsonObject y = b.toObject();
      // Keys are unique within an object, so with equal sizes it is enough to look up the keys of
      // x in y.
      if (x.size() != y.size()) return false;
      for (auto it = x.constBegin(); it != x.constEnd(); ++it) {
        const auto other = y.constFind(it.key());
        if (other == y.constEnd() || !jsonEquals(it.value(), other.value())) return false;
      }
      return true;
    }
    default:
      return a == b;  // text, number, boolean
  }
}

std::size_t jsonHash(const QJsonValue& value) noexcept {
  switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
      return kAbsentHash;
    case QJsonValue::Bool:
      return qHash(value.toBool(), 0);
    case QJsonValue::Double:
      return realHash(value.toDouble());
    case QJsonValue::String:
      return qHash(value.toString(), 0);
    case QJsonValue::Array: {
      std::size_t h = std::size_t(0x3c6ef372fe94f82bULL);
      // The running hash is the seed of the next step, so [1, 2] and [2, 1] generally hash
      // differently, as jsonEquals requires the same order.
      for (const QJsonValue& element : value.toArray()) h = hashCombine(h, jsonHash(element));
      return h;
    }
    case QJsonValue::Object: {
      std::size_t h = std::size_t(0x510e527fade682d1ULL);
      const QJsonObject object = value.toObject();
      for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // Key and value are mixed as a pair, then added; a sum does not depend on the order in
        // which entries are visited.
        h += hashCombine(qHash(it.key(), 0), jsonHash(it.value()));
      }
      return h;
    }
  }
  return 0;
}

// Produces display text, not parseable JSON: strings and keys go out without quotes or escapes, so
// the string "null" looks the same as a null.
void appendJsonText(QString& out, const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
      out += QLatin1StringView("null");
      return;
    case QJsonValue::Bool:
      out += value.toBool() ? QLatin1StringView("true") : QLatin1StringView("false");
      return;
    case QJsonValue::Double:
      // A number held as a 64-bit integer is printed from that integer, without ".0" and with all
      // its digits; as a double, 9007199254740993 would turn into 9007199254740992.
      if (value.toVariant().metaType().id() == QMetaType::LongLong) {
        out += QString::number(value.toInteger());
      } else {
        out += realText(value.toDouble());
      }
      return;
    case QJsonValue::String:
      out += value.toString();
      return;
    case QJsonValue::Array: {
      out += QLatin1Char('[');
      bool first = true;
      for (const QJsonValue& element : value.toArray()) {
        if (!first) out += QLatin1StringView(", ");
        first = false;
        appendJsonText(out, element);
      }
      out += QLatin1Char(']');
      return;
    }
    case QJsonValue::Object: {
      out += QLatin1Char('{');
      const QJsonObject object = value.toObject();
      for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it != object.constBegin()) out += QLatin1StringView(", ");
        out += it.key();
        out += QLatin1StringView(": ");
        appendJsonText(out, it.value());
      }
      out += QLatin1Char('}');
      return;
    }
  }
}

}  // namespace quorvel::core
