// The three forms of a mention: the word being completed, a pick, the
// encoding of picked names into ids (in every script the application
// speaks) and the names shown in place of the stored ids.

#include "features/comments/mention_text.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace quorvel;

namespace {

// The tests hand MentionText plain strings and compare what comes back, following a mention from
// typing to showing. queryOf finds the word to complete, pick swaps that word for the chosen name,
// encode turns picked names into ids and lists them, and display turns stored ids back into names.
// tokenRanges reports where tokens lie in text that is still being edited. A name inside a token
// holds a no-break space where the full name has an ordinary one, and this constant spells it out
// in the expected strings.
const QChar nb = MentionText::kNoBreakSpace;
// The hex letters matter: they give toUpper() something to change in the display test. The two ids
// differ in their last digit alone, so a mix-up of people shows in the compared text.
const QString kId1 = QStringLiteral("0190aaaa-0000-7000-8000-000000000001");
const QString kId2 = QStringLiteral("0190aaaa-0000-7000-8000-000000000002");

// Goes through typedName instead of spelling out the no-break space, so the texts built here
// follow whatever form that function gives a name.
QString typed(const QString& name) { return QLatin1Char('@') + MentionText::typedName(name); }

TEST(MentionText, TheQueryIsTheLastWordHoldingAnAt) {
  const struct {
    const char* text;
    const char* query;
  } cases[] = {
      {"@", "@"},
      {"hello @Gr", "@Gr"},
      {"mail me at a@b.org", "a@b.org"},
      {"hello @Grace ", ""},
      {"", ""},
      {"no mention", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MentionText::queryOf(QString::fromUtf8(c.text)), QString::fromUtf8(c.query)) << c.text;
  }
}

// The space after the name is an ordinary one and ends the word, while the one inside the name is
// a no-break space. "Thanks @Gr" loses just "@Gr"; the text before it stays.
TEST(MentionText, APickReplacesTheLastWordWithTheTypedNameAndASpace) {
  EXPECT_EQ(MentionText::pick(QStringLiteral("Thanks @Gr"), QStringLiteral("Grace Adeyemi")),
            QStringLiteral("Thanks @Grace") + nb + QStringLiteral("Adeyemi "));
  EXPECT_EQ(MentionText::pick(QString(), QStringLiteral("Grace Adeyemi")),
            QStringLiteral("@Grace") + nb + QStringLiteral("Adeyemi "))
      << "no leading space in an empty field";
  EXPECT_EQ(MentionText::pick(QStringLiteral("@"), QStringLiteral("Mei Lin")), QStringLiteral("@Mei") + nb + QStringLiteral("Lin "));
}

TEST(MentionText, PickedNamesBecomeIdsInEveryScript) {
  // The names carry accents, combining vowel signs, an apostrophe and a closing full stop, so a
  // match that takes ASCII letters alone, or stops at punctuation, fails here.
  const QStringList names{QStringLiteral("Grace Adeyemi"), QString::fromUtf8("Zoë Müller"),
                          QString::fromUtf8("สมชาย ใจดี"),  QString::fromUtf8("प्रिया शर्मा"),
                          QString::fromUtf8("অমিত দাস"),    QStringLiteral("Tom O'Brien"),
                          QStringLiteral("J. R.")};
  for (const QString& name : names) {
    const QString text = QStringLiteral("Thank you ") + typed(name) + QStringLiteral(" for this");
    // The person is given with the plain full name while the text holds its typed form, so encode
    // has to bridge the two spellings.
    const MentionText::Encoded encoded = MentionText::encode(text, {{kId1, name}});
    EXPECT_EQ(encoded.body, QStringLiteral("Thank you @") + kId1 + QStringLiteral(" for this")) << name.toStdString();
    EXPECT_EQ(encoded.ids, QStringList{kId1}) << name.toStdString();
  }
}

// The rows share one picked person. A name counts when its "@" does not follow a letter and no
// letter continues it: "Adeyemis" fails on its last "s", while the "!" in the last row ends the
// name properly.
TEST(MentionText, EncodingLeavesWhatNoPickedPersonMatches) {
  const QList<MentionText::Person> grace{{kId1, QStringLiteral("Grace Adeyemi")}};
  const struct {
    QString text;
    QString body;
    QStringList ids;
  } cases[] = {
      // The token was deleted before sending.
      {QStringLiteral("hello all"), QStringLiteral("hello all"), {}},
      // Typed by hand with an ordinary space: spaces read as no-break spaces.
      {QStringLiteral("@Grace Adeyemi hi"), QStringLiteral("@") + kId1 + QStringLiteral(" hi"), {kId1}},
      // An "@" inside a word is an address, not a mention.
      {QStringLiteral("x@Grace") + nb + QStringLiteral("Adeyemi"), QStringLiteral("x@Grace") + nb + QStringLiteral("Adeyemi"), {}},
      // A longer name that starts like the picked one is someone else.
      {QStringLiteral("@Grace") + nb + QStringLiteral("Adeyemis"), QStringLiteral("@Grace") + nb + QStringLiteral("Adeyemis"), {}},
      {QStringLiteral("@Someone else"), QStringLiteral("@Someone else"), {}},
      // Twice: one id in the list.
      {typed(QStringLiteral("Grace Adeyemi")) + QStringLiteral(" and ") + typed(QStringLiteral("Grace Adeyemi")) + QStringLiteral("!"),
       QStringLiteral("@") + kId1 + QStringLiteral(" and @") + kId1 + QStringLiteral("!"), {kId1}},
  };
  for (const auto& c : cases) {
    const MentionText::Encoded encoded = MentionText::encode(c.text, grace);
    EXPECT_EQ(encoded.body, c.body) << c.text.toStdString();
    EXPECT_EQ(encoded.ids, c.ids) << c.text.toStdString();
  }
}

// With one mention and two people of that name, the second person's id must not reach the list, or
// somebody not mentioned would be in it.
TEST(MentionText, SameNamesTakeTheFirstPickedAndLongerNamesWin) {
  const MentionText::Encoded same = MentionText::encode(
      typed(QStringLiteral("Ann Lee")) + QStringLiteral(" "),
      {{kId1, QStringLiteral("Ann Lee")}, {kId2, QStringLiteral("Ann Lee")}});
  EXPECT_EQ(same.ids, QStringList{kId1});
  // Two people of one name keep their ids, in the order listed; a third
  // mention of the name takes the last of them.
  for (const auto& [mentions, body, ids] :
       std::vector<std::tuple<int, QString, QStringList>>{
           {2, QStringLiteral("@") + kId1 + QStringLiteral(" @") + kId2, {kId1, kId2}},
           {3, QStringLiteral("@") + kId1 + QStringLiteral(" @") + kId2 + QStringLiteral(" @") + kId2, {kId1, kId2}}}) {
    QStringList words;
    for (int n = 0; n < mentions; ++n) words << typed(QStringLiteral("Ann Lee"));
    const MentionText::Encoded two = MentionText::encode(
        words.join(QLatin1Char(' ')), {{kId1, QStringLiteral("Ann Lee")}, {kId2, QStringLiteral("Ann Lee")}});
    EXPECT_EQ(two.body, body) << mentions;
    EXPECT_EQ(two.ids, ids) << mentions;
  }
  // The shorter name is listed first on purpose. If "Ann" were tried first, the opening token
  // would become kId1 followed by a stray "Lee".
  const MentionText::Encoded longer =
      MentionText::encode(typed(QStringLiteral("Ann Lee")) + QStringLiteral(" and @Ann"),
                          {{kId1, QStringLiteral("Ann")}, {kId2, QStringLiteral("Ann Lee")}});
  EXPECT_EQ(longer.body, QStringLiteral("@") + kId2 + QStringLiteral(" and @") + kId1);
  // The ids follow their order in the text, not that of the picked list, which has kId1 first.
  EXPECT_EQ(longer.ids, (QStringList{kId2, kId1}));
}

TEST(MentionText, StoredIdsShowAsNamesOnlyInLowerCaseAndWhenMentioned) {
  const QList<MentionModel> mentions{MentionModel{.id = kId1, .fullName = QStringLiteral("Grace Adeyemi")}};
  EXPECT_EQ(MentionText::display(QStringLiteral("Hi @") + kId1 + QStringLiteral("!"), mentions),
            QStringLiteral("Hi @Grace Adeyemi!"));
  const QString upper = QStringLiteral("Hi @") + kId1.toUpper();
  EXPECT_EQ(MentionText::display(upper, mentions), upper);
  // An id that is missing from the mentions stays in the text as it is, so a reader sees the raw
  // id and not a blank.
  const QString unknown = QStringLiteral("Hi @") + kId2;
  EXPECT_EQ(MentionText::display(unknown, mentions), unknown);
}

TEST(MentionText, TokensToMarkCoverPickedNamesAndAsciiTokens) {
  const QString text = QStringLiteral("Hi ") + typed(QString::fromUtf8("Zoë Müller")) + QStringLiteral(" and @Bob");
  // Just Zoë is passed as a picked name; "@Bob" is found without being listed. Each range is a
  // start and a length, as the mid() calls below use them, and the first starts at 3, after "Hi ".
  const auto ranges = MentionText::tokenRanges(text, {QString::fromUtf8("Zoë Müller")});
  // Stops the test on a wrong count, since the lines below index both ranges.
  ASSERT_EQ(ranges.size(), 2);
  EXPECT_EQ(text.mid(ranges[0].first, ranges[0].second), typed(QString::fromUtf8("Zoë Müller")));
  EXPECT_EQ(text.mid(ranges[1].first, ranges[1].second), QStringLiteral("@Bob"));
}

}  // namespace
