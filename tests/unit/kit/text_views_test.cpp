/*
 * Checks two small text helpers of the views. One takes initials from a name that may be missing,
 * the other lays out a long text as plain and highlighted segments with a toggle between short and
 * full. The layout is static and takes text, search term and expanded state together, so the tests
 * call it without building a view.
 */
#include "kit/see_more_text.h"
#include "kit/user_initials.h"

#include <gtest/gtest.h>

using quorvel::SeeMoreText;

namespace {

TEST(UserInitials, Table) {
  // Only the first two pieces between single spaces count, and an empty piece gives nothing. So
  // the double space in "alpha  beta" makes the second piece empty and leaves just A. The emoji
  // takes two UTF-16 units and must stay whole.
  const std::pair<std::optional<QString>, QString> cases[] = {
      {"alpha", "A"},          {"alpha beta", "AB"}, {"alpha beta gamma", "AB"}, {" alpha", "A"},
      {"alpha  beta", "A"},    {"", ""},             {std::nullopt, ""},          {"émile zola", "ÉZ"},
      {"\U0001F600 smile", "\U0001F600S"},
  };
  for (const auto& [name, initials] : cases) {
    SCOPED_TRACE(name.value_or("<none>").toStdString());
    EXPECT_EQ(quorvel::userInitials(name), initials);
  }
}

TEST(SeeMoreText, ShortensAfter200Characters) {
  const QString exact(200, 'a');
  auto shown = SeeMoreText::layout(exact, "", false);
  EXPECT_EQ(shown.plainText(), exact);
  EXPECT_FALSE(shown.hasToggle);

  const QString longer(201, 'a');
  shown = SeeMoreText::layout(longer, "", false);
  // The dots come on top of the 200 characters, so the shown text is 203 long.
  EXPECT_EQ(shown.plainText(), QString(200, 'a') + "...");
  EXPECT_TRUE(shown.hasToggle);
  EXPECT_TRUE(shown.toggleSaysMore);

  shown = SeeMoreText::layout(longer, "", true);
  EXPECT_EQ(shown.plainText(), longer);
  EXPECT_FALSE(shown.toggleSaysMore);
}

TEST(SeeMoreText, HighlightIgnoresCaseAndIsLiteral) {
  auto shown = SeeMoreText::layout("Grace and grace. GRACE", "GRACE", false);
  QStringList marked;
  for (const auto& segment : shown.segments) {
    if (segment.highlighted) marked << segment.text;
  }
  // Segments keep the spelling of the text, not that of the search term.
  EXPECT_EQ(marked, (QStringList{"Grace", "grace", "GRACE"}));

  // Read as a pattern, a.c would match abc too.
  shown = SeeMoreText::layout("a.c abc", "a.c", false);
  marked.clear();
  for (const auto& segment : shown.segments) {
    if (segment.highlighted) marked << segment.text;
  }
  EXPECT_EQ(marked, QStringList{"a.c"});
}

TEST(SeeMoreText, CollapsedWindowEndsWithTheFirstOccurrence) {
  // 1000 characters; the occurrence "needle" ends at character 350.
  QString text = QString(148, 'x') + "  " + QString(194, 'y') + "needle" + QString(650, 'z');
  ASSERT_EQ(text.size(), 1000);
  const auto shown = SeeMoreText::layout(text, "needle", false);
  // Characters 150 to 349, the two spaces at 148 and 149 being outside it.
  EXPECT_EQ(shown.plainText(), "..." + text.mid(150, 200));
  ASSERT_FALSE(shown.segments.isEmpty());
  EXPECT_TRUE(shown.segments.back().highlighted);
  EXPECT_EQ(shown.segments.back().text, "needle");

  // Leading white space of the window is removed.
  QString spaced = QString(150, 'x') + QString(10, ' ') + QString(184, 'y') + "needle" + QString(100, 'z');
  EXPECT_EQ(SeeMoreText::layout(spaced, "needle", false).plainText(), "..." + QString(184, 'y') + "needle");

  // An occurrence that ends within the first 200 keeps the usual cut.
  QString early = "needle" + QString(300, 'z');
  EXPECT_EQ(SeeMoreText::layout(early, "needle", false).plainText(), early.left(200) + "...");
}

}  // namespace
