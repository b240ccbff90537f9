#include "kit/link_detector.h"

#include <QRegularExpression>

namespace quorvel {

namespace {

const QRegularExpression& webPattern() {
  static const QRegularExpression pattern(QStringLiteral(R"((?<![\w@.])(?:https?://|www\.)\S+)"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

const QRegularExpression& emailPattern() {
  static const QRegularExpression pattern(
      QStringLiteral(R"((?<![\w.@])(mailto:)?([A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)+))"),
      QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

bool isTrailingPunctuation(QChar c) {
  return QStringLiteral(".,;:!?-").contains(c);
}

struct Found {
  qsizetype start = -1;
  qsizetype length = 0;
  TextRun run;
};

std::optional<Found> nextWeb(const QString& text, qsizetype from) {
  auto match = webPattern().match(text, from);
  if (!match.hasMatch()) return std::nullopt;
  QString link = match.captured(0);
  if (link.size() > 1 && isTrailingPunctuation(link.back())) link.chop(1);
  QString shown = link;
  QString address = link;
  static const QRegularExpression scheme(QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption);
  if (auto m = scheme.match(link); m.hasMatch()) {
    shown = link.mid(m.capturedLength());
  } else {
    address = QStringLiteral("http://") + link;
  }
  return Found{match.capturedStart(0), link.size(), {TextRun::Kind::webLink, shown, address}};
}

std::optional<Found> nextEmail(const QString& text, qsizetype from) {
  auto match = emailPattern().match(text, from);
  if (!match.hasMatch()) return std::nullopt;
  QString address = match.captured(2);
  qsizetype length = match.capturedLength(0);
  // A final full stop or hyphen ends the sentence, not the domain.
  while (!address.isEmpty() && isTrailingPunctuation(address.back())) {
    address.chop(1);
    --length;
  }
  return Found{match.capturedStart(0), length,
               {TextRun::Kind::emailLink, address, QStringLiteral("mailto:") + address}};
}

}  // namespace

QList<TextRun> LinkDetector::split(const QString& text) {
  QList<TextRun> runs;
  qsizetype position = 0;
  auto addPlain = [&runs](const QString& plain) {
    if (plain.isEmpty()) return;
    if (!runs.isEmpty() && runs.back().kind == TextRun::Kind::plain) {
      runs.back().text += plain;
    } else {
      runs.append({TextRun::Kind::plain, plain, {}});
    }
  };
  while (position < text.size()) {
    // Matching by offset in the full text, not on a cut-off rest, lets the lookbehinds still see
    // the character before the position.
    auto web = nextWeb(text, position);
    auto email = nextEmail(text, position);
    std::optional<Found> next;
    if (web && email) {
      next = email->start < web->start ? email : web;
    } else {
      next = web ? web : email;
    }
    if (!next) break;
    addPlain(text.mid(position, next->start - position));
    runs.append(next->run);
    position = next->start + next->length;
  }
  addPlain(text.mid(position));
  return runs;
}

}  // namespace quorvel
