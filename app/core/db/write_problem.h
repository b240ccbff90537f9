#pragma once

#include <QList>
#include <QString>

namespace quorvel::core::db {

// One reason a write check refused a row: the row-field name and the reason.
struct WriteProblem {
  enum class Reason { RequiredMissing, NullNotAllowed };
  QString field;
  Reason reason;

  bool operator==(const WriteProblem&) const = default;

  static QString reasonText(Reason reason) {
    return reason == Reason::RequiredMissing ? QStringLiteral("This value was required, but isn't present")
                                             : QStringLiteral("Null value in a NOT NULL column");
  }
};

}  // namespace quorvel::core::db
