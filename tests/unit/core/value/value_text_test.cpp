// Text forms: "ClassName(field: value, ...)" with every kind of field value.

#include "value_fixtures.h"

#include <QDebug>
#include <QMap>

#include <gtest/gtest.h>

#include <limits>

namespace quorvel::valuetest {
namespace {

// The actual text is made while the list is being built, so every toString() of a table has run
// before the first comparison.
struct TextCase {
  const char* name;
  QString actual;
  const char* expected;
};

// A mismatch does not end the loop, so one run reports all the wrong rows, each under its name.
void expectTexts(std::initializer_list<TextCase> cases) {
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.actual.toStdString(), c.expected);
  }
}

TEST(ValueText, Models) {
  // The comma and the quotes in the body are deliberate: texts are printed as they are, without
  // quoting or escaping, so the form is for reading and cannot be split back into fields reliably.
  const Post bare{.id = QStringLiteral("p1"), .body = QStringLiteral("Hi, \"you\"")};
  const Post full{.id = QStringLiteral("p2"),
                  .kind = Kind::video,
                  .likeCount = -4,
                  .isLiked = true,
                  .pinnedAt = utc(10),
                  .owner = Owner{.id = QStringLiteral("u1"), .fullName = QStringLiteral("Ada")},
                  .images = {Image{.id = QStringLiteral("i1"), .ratio = 1.5}, Image{.id = QStringLiteral("i2")}},
                  .tags = {QStringLiteral("a"), QStringLiteral("b")}};
  // An enum value is printed with its type, as Kind.video, where the JSON has just "video". An
  // empty text leaves nothing between "body: " and the next comma, while an absent value prints
  // null. The second image sets no ratio and prints the default 1.0.
  expectTexts({
      {"no images, absent date-time and owner", bare.toString(),
       "Post(id: p1, kind: Kind.text, body: Hi, \"you\", likeCount: 0, isLiked: false, pinnedAt: null, owner: null, "
       "images: [], tags: [])"},
      {"nested values and lists", full.toString(),
       "Post(id: p2, kind: Kind.video, body: , likeCount: -4, isLiked: true, pinnedAt: 2024-05-01T10:00:00.000Z, "
       "owner: Owner(id: u1, fullName: Ada), images: [Image(id: i1, ratio: 1.5, createdAt: null), "
       "Image(id: i2, ratio: 1.0, createdAt: null)], tags: [a, b])"},
      {"location-like example", Owner{.id = QStringLiteral("7"), .fullName = QStringLiteral("Nairobi")}.toString(),
       "Owner(id: 7, fullName: Nairobi)"},
  });
}

TEST(ValueText, Reals) {
  const auto ratio = [](double r) { return Image{.id = QStringLiteral("i"), .ratio = r}.toString(); };
  // A whole number keeps its ".0", and 0.1 prints as the short form that was typed. Negative zero
  // needs its own row because -0.0 == 0.0, so a comparison of the numbers could not show a lost
  // sign.
  expectTexts({
      {"whole", ratio(2.0), "Image(id: i, ratio: 2.0, createdAt: null)"},
      {"fraction", ratio(0.1), "Image(id: i, ratio: 0.1, createdAt: null)"},
      {"negative zero", ratio(-0.0), "Image(id: i, ratio: -0.0, createdAt: null)"},
      {"not a number", ratio(std::numeric_limits<double>::quiet_NaN()), "Image(id: i, ratio: NaN, createdAt: null)"},
      {"infinity", ratio(-std::numeric_limits<double>::infinity()), "Image(id: i, ratio: -Infinity, createdAt: null)"},
  });
}

TEST(ValueText, MapsSetsAndAnyValues) {
  // Numbers inside any values follow another rule than double fields: the 1 prints without ".0".
  // The last array item is a default QJsonValue, which is null. A QJsonObject sorts its keys, so
  // ids comes before ok whatever the order here.
  const QJsonValue nested = QJsonObject{{QStringLiteral("ids"), QJsonArray{1, 2.5, QStringLiteral("x"), QJsonValue()}},
                                        {QStringLiteral("ok"), true}};
  // The map holds a single entry because QHash promises no order; with two entries the expected
  // text could differ from run to run. The set in the last row has one item for the same reason.
  const PageMeta oneEntry{.currentPage = 2, .from = 16, .total = 40,
                          .extra = QHash<QString, QJsonValue>{{QStringLiteral("q"), nested}}};
  const PageMeta withoutExtra{.currentPage = 1, .total = 0};
  expectTexts({
      {"map with nested any values", oneEntry.toString(),
       "PageMeta(currentPage: 2, from: 16, to: null, total: 40, extra: {q: {ids: [1, 2.5, x, null], ok: true}})"},
      {"absent map", withoutExtra.toString(),
       "PageMeta(currentPage: 1, from: null, to: null, total: 0, extra: null)"},
      {"empty map", withoutExtra.with(&PageMeta::extra, QHash<QString, QJsonValue>{}).toString(),
       "PageMeta(currentPage: 1, from: null, to: null, total: 0, extra: {})"},
      {"sets", PresenceState{.typing = {QStringLiteral("u1")}}.toString(), "PresenceState(typing: {u1}, active: {})"},
  });
}

TEST(ValueText, GenericClassesNameTheirItemType) {
  const Cursor<Post> cursor{.nextPageKey = QStringLiteral("c2"), .items = {Post{.id = QStringLiteral("p1")}}};
  // The printed name is not always the C++ name: CursorMeta prints as Meta. The item type follows
  // in angle brackets, also when the list is empty or the item is a plain QString.
  expectTexts({
      {"empty cursor", Cursor<Image>{}.toString(),
       "Cursor<Image>(nextPageKey: null, prevPageKey: null, items: [], hasError: false, isLoading: false, "
       "error: null)"},
      {"cursor with an item and an error", cursor.with(&Cursor<Post>::error, QStringLiteral("offline")).toString(),
       "Cursor<Post>(nextPageKey: c2, prevPageKey: null, items: [Post(id: p1, kind: Kind.text, body: , "
       "likeCount: 0, isLiked: false, pinnedAt: null, owner: null, images: [], tags: [])], hasError: false, "
       "isLoading: false, error: offline)"},
      {"cursor metadata prints as Meta", CursorMeta<Post>{.path = QStringLiteral("/posts"), .perPage = 15}.toString(),
       "Meta<Post>(path: /posts, perPage: 15, nextCursor: null, prevCursor: null)"},
      {"item type that is not a value class", CursorMeta<QString>{}.toString(),
       "Meta<QString>(path: null, perPage: null, nextCursor: null, prevCursor: null)"},
  });
}

TEST(ValueText, DebugStreamPrintsTheTextForm) {
  const Owner owner{.id = QStringLiteral("u1"), .fullName = QStringLiteral("Ada")};
  QString streamed;
  // The stream is a temporary, so it is finished by the end of this statement and the text can be
  // read on the next line. QDebug puts a space after each item by default, which is why the result
  // is trimmed.
  QDebug(&streamed) << owner;
  EXPECT_EQ(streamed.trimmed().toStdString(), "Owner(id: u1, fullName: Ada)");
}

}  // namespace
}  // namespace quorvel::valuetest
