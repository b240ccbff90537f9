#include "kit/user_initials.h"

#include <QStringList>

namespace quorvel {

namespace {
// The first character of a piece, kept whole when it is a surrogate pair.
QString firstCharacter(const QString& piece) {
  if (piece.isEmpty()) return {};
  if (piece.size() > 1 && piece.at(0).isHighSurrogate() && piece.at(1).isLowSurrogate()) {
    return piece.left(2).toUpper();
  }
  return piece.left(1).toUpper();
}
}  // namespace

QString userInitials(const std::optional<QString>& name) {
  if (!name || name->isEmpty()) return {};
  const QStringList pieces = name->split(QLatin1Char(' '));
  QString initials = firstCharacter(pieces.at(0));
  if (pieces.size() >= 2) initials += firstCharacter(pieces.at(1));
  return initials;
}

}  // namespace quorvel
