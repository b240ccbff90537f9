#pragma once

#include <QList>
#include <QString>

namespace quorvel {

// What a long text shows, shortened to 200 characters with a see-more toggle,
// with the words of a search marked.
class SeeMoreText {
 public:
  static constexpr qsizetype collapseLength = 200;

  struct Segment {
    QString text;
    bool highlighted = false;
    bool operator==(const Segment&) const = default;
  };

  struct Shown {
    QList<Segment> segments;
    // Whether the see-more / see-less label follows, and which.
    bool hasToggle = false;
    bool toggleSaysMore = false;

    QString plainText() const;
  };

  // The shown text for a text, a highlight (literal, case-insensitive; empty
  // for none) and the expanded state.
  static Shown layout(const QString& text, const QString& highlight, bool expanded);
};

}  // namespace quorvel
