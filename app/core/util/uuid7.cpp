/*
 * Builds time-ordered UUID text and reads the time back out of it. Each next() call reduces the
 * clock to 48-bit milliseconds, then, under the mutex, draws fresh random fields or advances the
 * previous ones, stores the result and formats it. The stored fields carry the ordering from one
 * call to the next, and newId() shares a single generator across the process.
 */
#include "core/util/uuid7.h"

#include "core/async/clock.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>
#include <array>
#include <mutex>

namespace quorvel::core {

namespace {

using Uuid7Fields = Uuid7Generator::Fields;

constexpr quint64 kMillisMask = (quint64{1} << 48) - 1;
constexpr quint64 kRandAMask = (quint64{1} << 12) - 1;
constexpr quint64 kRandBMask = (quint64{1} << 62) - 1;

Uuid7Fields freshRandom(quint64 millis) {
  QRandomGenerator* random = QRandomGenerator::system();
  return Uuid7Fields{millis, random->generate64() & kRandAMask, random->generate64() & kRandBMask};
}

// Advances the random part by a random step of 1 to 2^32; a carry out of it
// moves the timestamp on by one millisecond.
Uuid7Fields successor(Uuid7Fields previous) {
  const quint64 step = quint64{QRandomGenerator::system()->generate()} + 1;
  Uuid7Fields next = previous;
  // randB is at most 2^62 - 1 and the step at most 2^32, so the sum fits in 64 bits and a carry
  // shows as a value above the mask.
  next.randB += step;
  if (next.randB > kRandBMask) {
    next.randB &= kRandBMask;
    if (++next.randA > kRandAMask) {
      next.randA = 0;
      next.millis = (next.millis + 1) & kMillisMask;
    }
  }
  return next;
}

QString format(const Uuid7Fields& f) {
  std::array<quint8, 16> bytes{};
  for (int i = 0; i < 6; ++i) bytes[i] = static_cast<quint8>(f.millis >> (8 * (5 - i)));
  // The version fills the high four bits and the top of randA the low four: randA 0xABC gives the
  // bytes 0x7A and 0xBC.
  bytes[6] = static_cast<quint8>(0x70 | ((f.randA >> 8) & 0x0F));
  bytes[7] = static_cast<quint8>(f.randA);
  bytes[8] = static_cast<quint8>(0x80 | ((f.randB >> 56) & 0x3F));
  for (int i = 9; i < 16; ++i) bytes[i] = static_cast<quint8>(f.randB >> (8 * (15 - i)));
  const QByteArray raw(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  return QUuid::fromRfc4122(raw).toString(QUuid::WithoutBraces);
}

}  // namespace

QString Uuid7Generator::next() {
  const qint64 now = clock().now().toMSecsSinceEpoch();
  const quint64 millis = static_cast<quint64>(std::max<qint64>(now, 0)) & kMillisMask;

  std::lock_guard lock(mutex_);
  // The comparison includes an equal time, and also covers a stored timestamp that carries have
  // pushed ahead of the clock.
  const Fields fields = (last_ && millis <= last_->millis) ? successor(*last_) : freshRandom(millis);
  last_ = fields;
  return format(fields);
}

QString newId() {
  static Uuid7Generator generator;
  return generator.next();
}

std::optional<QDateTime> uuid7Time(const QString& id) {
  // A length of 36 admits the plain hyphenated form and rules out text with braces.
  if (id.size() != 36) return std::nullopt;
  const QUuid uuid = QUuid::fromString(id);
  if (uuid.isNull()) return std::nullopt;
  const QByteArray raw = uuid.toRfc4122();
  const bool version7 = (static_cast<quint8>(raw[6]) >> 4) == 7;
  const bool rfcVariant = (static_cast<quint8>(raw[8]) & 0xC0) == 0x80;
  if (!version7 || !rfcVariant) return std::nullopt;
  qint64 millis = 0;
  for (int i = 0; i < 6; ++i) millis = (millis << 8) | static_cast<quint8>(raw[i]);
  return QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
}

}  // namespace quorvel::core
