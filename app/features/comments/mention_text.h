#pragma once

#include "data/models/mention_model.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quorvel {

// The three forms of a mention in a comment: typed ("@" and the full name
// with no-break spaces, one token), stored and sent ("@" and the person's
// id) and shown ("@" and the full name as the server gives it).
class MentionText {
 public:
  static constexpr QChar kNoBreakSpace = QChar(0x00A0);

  // A person whose typed name may stand in a text.
  struct Person {
    QString id;
    QString fullName;
  };

  struct Encoded {
    QString body;
    QStringList ids;  // in the order first met, without repeats
  };

  // The word being completed: the last piece of the text split on single
  // spaces when it holds "@", else "".
  static QString queryOf(const QString& text);
  // The full name as one token: spaces become no-break spaces.
  static QString typedName(const QString& fullName);
  // The text after picking a person: a last word holding "@" is dropped, a
  // space added unless the text is empty, then "@", the typed name and a space.
  static QString pick(const QString& text, const QString& fullName);
  // Every "@" that does not follow a letter or digit and is followed by the
  // name of one of the people (spaces and no-break spaces alike), ending
  // where a word ends, becomes "@" and that person's id. Names are matched by
  // their literal text, in any script; the longest name wins. Of people with
  // equal names the first mention of the name is the one listed first, the
  // next the next one listed, and so on (the last once all are taken), so
  // that two people of one name keep their ids. Everything else stays as
  // written.
  static Encoded encode(const QString& text, const QList<Person>& people);
  // Every "@" and lower-case UUID of one of the mentions becomes "@" and the
  // mention's full name; other ids stay as they are.
  static QString display(const QString& body, const QList<MentionModel>& mentions);
  // The ranges [start, length) of the typed mentions to draw marked: the
  // tokens of the people given and, for hand-typed names, the ASCII token form.
  static QList<std::pair<int, int>> tokenRanges(const QString& text, const QStringList& typedNames);
};

}  // namespace quorvel
