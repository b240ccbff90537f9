/*
 * Converts mentions between the typed text, the stored body and the shown text, and finds the
 * ranges to mark. encode() and tokenRanges() walk the text from left to right and use the same
 * matcher for people's names. They compare in a folded copy where spaces are no-break spaces; one
 * character replaces one, so a position in the copy is the same position in the text.
 */
#include "features/comments/mention_text.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace quorvel {

namespace {

// Combining marks count as part of a word, so a name followed by an accent or vowel sign is not
// taken to have ended.
bool isWordCode(char32_t code) {
  return QChar::isLetterOrNumber(code) || QChar::category(code) == QChar::Mark_NonSpacing ||
         QChar::category(code) == QChar::Mark_SpacingCombining || QChar::category(code) == QChar::Mark_Enclosing ||
         code == U'_';
}

// The code point ending just before position i, or 0 at the start.
char32_t codeBefore(const QString& text, qsizetype i) {
  if (i <= 0) return 0;
  const QChar low = text.at(i - 1);
  // Characters beyond U+FFFF take two UTF-16 units; half of a pair on its own would not be
  // recognised as a letter.
  if (low.isLowSurrogate() && i >= 2 && text.at(i - 2).isHighSurrogate()) {
    return QChar::surrogateToUcs4(text.at(i - 2), low);
  }
  return low.unicode();
}

// The code point starting at position i, or 0 at the end.
char32_t codeAt(const QString& text, qsizetype i) {
  if (i >= text.size()) return 0;
  const QChar high = text.at(i);
  if (high.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
    return QChar::surrogateToUcs4(high, text.at(i + 1));
  }
  return high.unicode();
}

QString withNoBreakSpaces(QString text) { return text.replace(QLatin1Char(' '), MentionText::kNoBreakSpace); }

// The length of the longest name of `names` that stands right after the "@"
// at position at, or -1; `which` receives its index.
qsizetype matchAt(const QString& text, const QString& folded, qsizetype at, const QStringList& names, int* which) {
  // An "@" inside a word, as in "a@b", starts no mention.
  if (text.at(at) != QLatin1Char('@') || isWordCode(codeBefore(text, at))) return -1;
  qsizetype best = -1;
  for (int n = 0; n < names.size(); ++n) {
    const QString& name = names.at(n);
    // Only a strictly longer name replaces the best one. For "@Ann Lee" the name "Ann" gives 3 and
    // "Ann Lee" then gives 7, which wins. Of equal names the lowest index stays, and encode()
    // chooses among them afterwards.
    if (name.isEmpty() || name.size() <= best) continue;
    // mid() stops at the end of the text, so a name longer than what is left simply compares
    // unequal.
    if (QStringView(folded).mid(at + 1, name.size()) != name) continue;
    const qsizetype end = at + 1 + name.size();
    // A name that ends in a letter must end a word: "@Ann" is not in "@Anna".
    if (isWordCode(codeBefore(name, name.size())) && isWordCode(codeAt(text, end))) continue;
    best = name.size();
    if (which) *which = n;
  }
  return best;
}

}  // namespace

QString MentionText::queryOf(const QString& text) {
  const QStringList pieces = text.split(QLatin1Char(' '));
  // An ordinary space ends the query. A picked name holds no-break spaces and stays one piece, and
  // the space that pick() adds after it leaves an empty last piece, so the query becomes "".
  const QString last = pieces.isEmpty() ? QString() : pieces.last();
  return last.contains(QLatin1Char('@')) ? last : QString();
}

QString MentionText::typedName(const QString& fullName) { return withNoBreakSpaces(fullName); }

QString MentionText::pick(const QString& text, const QString& fullName) {
  QStringList pieces = text.split(QLatin1Char(' '));
  // With the name Ann, "Hi @an" splits into "Hi" and "@an"; the second piece goes and the result
  // is "Hi @Ann ".
  if (!pieces.isEmpty() && pieces.last().contains(QLatin1Char('@'))) pieces.removeLast();
  QString result = pieces.join(QLatin1Char(' '));
  if (!result.isEmpty()) result += QLatin1Char(' ');
  result += QLatin1Char('@') + typedName(fullName) + QLatin1Char(' ');
  return result;
}

MentionText::Encoded MentionText::encode(const QString& text, const QList<Person>& people) {
  QStringList names;
  names.reserve(people.size());
  for (const Person& person : people) names.append(withNoBreakSpaces(person.fullName));
  const QString folded = withNoBreakSpaces(text);
  // Of people with the same name, each mention of the name takes the next
  // one in the order given, the last once all are taken.
  QHash<QString, QList<int>> sameName;
  for (int n = 0; n < names.size(); ++n) sameName[names.at(n)].append(n);
  QHash<QString, int> taken;
  Encoded encoded;
  encoded.body.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    int which = -1;
    const qsizetype length = matchAt(text, folded, i, names, &which);
    if (length > 0) {
      const QList<int>& candidates = sameName.value(names.at(which));
      int& next = taken[names.at(which)];
      // With two people named Ann at indexes 0 and 1, the first "@Ann" finds next at 0 and takes
      // index 0, the second takes 1, and a third finds next at 2, which is held at 1.
      if (!candidates.isEmpty()) which = candidates.at(std::min<qsizetype>(next, candidates.size() - 1));
      ++next;
      const QString& id = people.at(which).id;
      encoded.body += QLatin1Char('@') + id;
      if (!encoded.ids.contains(id)) encoded.ids.append(id);
      i += 1 + length;
      continue;
    }
    encoded.body += text.at(i);
    ++i;
  }
  return encoded;
}

QString MentionText::display(const QString& body, const QList<MentionModel>& mentions) {
  static const QRegularExpression pattern(
      QStringLiteral("@[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
  QString result;
  qsizetype last = 0;
  QRegularExpressionMatchIterator it = pattern.globalMatch(body);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    const QString id = match.captured().mid(1);
    const auto mention = std::find_if(mentions.begin(), mentions.end(),
                                      [&id](const MentionModel& m) { return m.id() == id; });
    result += QStringView(body).mid(last, match.capturedStart() - last);
    result += mention != mentions.end() ? QLatin1Char('@') + mention->fullName() : match.captured();
    last = match.capturedEnd();
  }
  result += QStringView(body).mid(last);
  return result;
}

QList<std::pair<int, int>> MentionText::tokenRanges(const QString& text, const QStringList& typedNames) {
  static const QRegularExpression ascii(QStringLiteral("\\B@[a-zA-Z0-9\\-#$%^.*,?\\x{00A0}]+\\b"));
  QList<std::pair<int, int>> ranges;
  QStringList names;
  for (const QString& name : typedNames) names.append(withNoBreakSpaces(name));
  const QString folded = withNoBreakSpaces(text);
  qsizetype i = 0;
  while (i < text.size()) {
    // People's names are tried first, because the ASCII pattern would stop at the first character
    // outside its set.
    const qsizetype length = names.isEmpty() ? -1 : matchAt(text, folded, i, names, nullptr);
    if (length > 0) {
      ranges.append({int(i), int(length + 1)});
      i += 1 + length;
      continue;
    }
    // The match may begin only at i, yet "\B" still sees the character before it, which a
    // substring starting at i would hide.
    const QRegularExpressionMatch match =
        ascii.match(text, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (match.hasMatch()) {
      ranges.append({int(i), int(match.capturedLength())});
      i = match.capturedEnd();
      continue;
    }
    ++i;
  }
  return ranges;
}

}  // namespace quorvel
