#pragma once

#include <QString>

namespace quorvel {

// A piece of a text split by link detection: plain text, or a link with the
// text it shows and the address it opens.
struct TextRun {
  enum class Kind { plain, webLink, emailLink };
  Kind kind = Kind::plain;
  QString text;     // as shown
  QString address;  // what a tap opens; empty for plain text

  bool isLink() const { return kind != Kind::plain; }
  bool operator==(const TextRun&) const = default;
};

}  // namespace quorvel
