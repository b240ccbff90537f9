#pragma once

#include <QDateTime>
#include <QString>

#include <mutex>
#include <optional>

namespace quorvel::core {

// A new time-ordered UUID (version 7) in its lowercase text form,
// "xxxxxxxx-xxxx-7xxx-yxxx-xxxxxxxxxxxx": 48 bits of Unix milliseconds taken
// from clock(), the version, the variant, and 74 bits from the system's secure
// random source. Ids made by this process sort as text in the order they were
// made: within one millisecond (or if the clock steps back) the random part of
// the previous id is advanced by a random step instead of drawn afresh.
// Thread-safe. Uses one generator for the whole process.
QString newId();

// The generator behind newId(); own instances keep their own ordering state
// (tests use one to start from a known clock).
class Uuid7Generator {
 public:
  QString next();

  // The fields of one id: the 74 random bits are split 12 (rand_a) / 62 (rand_b).
  struct Fields {
    quint64 millis = 0;  // 48 bits
    quint64 randA = 0;   // 12 bits
    quint64 randB = 0;   // 62 bits
  };

 private:
  std::mutex mutex_;
  std::optional<Fields> last_;
};

// The creation time recorded in a version 7 UUID, if the text is one.
std::optional<QDateTime> uuid7Time(const QString& id);

}  // namespace quorvel::core
