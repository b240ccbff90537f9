#pragma once

#include "kit/text_run.h"

#include <QList>

namespace quorvel {

// Finds web and e-mail addresses in user-written text.
//
// Web addresses begin with http://, https:// or www. (in any letter case) and
// run to the next white space; a single last full stop, comma, semicolon,
// colon, exclamation mark, question mark or hyphen stays plain text. Their
// shown text drops a leading http:// or https:// (a leading www. stays); they
// open as written, with http:// in front when they have no scheme.
// E-mail addresses are found with or without a leading "mailto:", are shown
// without it and open as "mailto:" followed by the address.
class LinkDetector {
 public:
  static QList<TextRun> split(const QString& text);
};

}  // namespace quorvel
