#pragma once

#include <QString>

#include <optional>

namespace quorvel {

// The initials of a person's avatar: the upper-cased first characters of the
// first two pieces of the name split at every single space. An empty piece
// gives nothing ("  beta" gives "B" from the second piece; "alpha  beta" gives
// "A", the second piece being empty); an absent or empty name gives "".
QString userInitials(const std::optional<QString>& name);

}  // namespace quorvel
