/*
 * Chooses which part of a text to show and cuts it into plain and highlighted segments. A
 * collapsed long text normally shows its beginning, but when the first occurrence of the highlight
 * ends beyond that, the shown part moves so that it ends with the occurrence.
 */
#include "kit/see_more_text.h"

#include <QRegularExpression>

namespace quorvel {

namespace {

const QString ellipsis = QStringLiteral("...");

// Walks the matches from left to right, adding the plain text before each one and the rest after
// the last. Marking "b" in "abc" gives "a" plain, "b" marked, "c" plain.
QList<SeeMoreText::Segment> markOccurrences(const QString& shown, const QRegularExpression& pattern) {
  QList<SeeMoreText::Segment> segments;
  qsizetype position = 0;
  auto it = pattern.globalMatch(shown);
  while (it.hasNext()) {
    const auto match = it.next();
    if (match.capturedLength() == 0) continue;
    if (match.capturedStart() > position) segments.append({shown.mid(position, match.capturedStart() - position), false});
    segments.append({match.captured(), true});
    position = match.capturedEnd();
  }
  if (position < shown.size()) segments.append({shown.mid(position), false});
  return segments;
}

}  // namespace

QString SeeMoreText::Shown::plainText() const {
  QString text;
  for (const auto& segment : segments) text += segment.text;
  return text;
}

SeeMoreText::Shown SeeMoreText::layout(const QString& text, const QString& highlight, bool expanded) {
  Shown shown;
  const bool isLong = text.size() > collapseLength;
  shown.hasToggle = isLong;
  shown.toggleSaysMore = !expanded;

  QRegularExpression pattern;
  QRegularExpressionMatch first;
  if (!highlight.isEmpty()) {
    // Escaping makes characters such as "." or "(" in the highlight match literally.
    pattern = QRegularExpression(QRegularExpression::escape(highlight), QRegularExpression::CaseInsensitiveOption);
    first = pattern.match(text);
  }

  // With an empty highlight no search ran, and the default match reports no match, so that case
  // ends here too.
  if (!first.hasMatch()) {
    const QString visible = isLong && !expanded ? text.left(collapseLength) + ellipsis : text;
    shown.segments.append({visible, false});
    return shown;
  }

  QString visible = text;
  if (isLong && !expanded) {
    const qsizetype end = first.capturedEnd();
    if (end <= collapseLength) {
      visible = text.left(collapseLength) + ellipsis;
    } else {
      // For example, with a collapseLength of 100 and an occurrence ending at 130, the window
      // covers positions 30 to 129.
      QString window = text.mid(end - collapseLength, collapseLength);
      qsizetype start = 0;
      while (start < window.size() && window.at(start).isSpace()) ++start;
      // A window of white space alone (only possible when the highlight is
      // white space) is kept whole, so the occurrence stays visible.
      if (start < window.size()) window = window.mid(start);
      visible = ellipsis + window;
    }
  }
  // Searches the visible text afresh, because cutting and the leading ellipsis have shifted the
  // positions, and later occurrences need marking as well.
  shown.segments = markOccurrences(visible, pattern);
  return shown;
}

}  // namespace quorvel
