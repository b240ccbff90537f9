/*
 * Passes each block of a text field to MentionText::tokenRanges() and formats the ranges it
 * returns. Names and colour both affect the drawing, so their setters highlight the document again
 * before they notify.
 */
#include "features/comments/mention_highlighter.h"

#include "features/comments/mention_text.h"

#include <QTextCharFormat>

namespace quorvel {

void MentionHighlighter::setQuickDocument(QQuickTextDocument* document) {
  if (document == quickDocument_) return;
  quickDocument_ = document;
  // A null document detaches the highlighter from the one it had.
  setDocument(document ? document->textDocument() : nullptr);
  Q_EMIT documentChanged();
}

void MentionHighlighter::setNames(const QStringList& names) {
  if (names == names_) return;
  names_ = names;
  rehighlight();
  Q_EMIT namesChanged();
}

void MentionHighlighter::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  rehighlight();
  Q_EMIT colorChanged();
}

void MentionHighlighter::highlightBlock(const QString& text) {
  QTextCharFormat format;
  format.setFontWeight(800);
  format.setForeground(color_);
  // The offsets are relative to this block, which is also what setFormat() expects.
  for (const auto& [start, length] : MentionText::tokenRanges(text, names_)) setFormat(start, length, format);
}

}  // namespace quorvel
