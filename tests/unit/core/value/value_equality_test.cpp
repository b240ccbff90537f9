// Equality and hash of value classes: field by field, deep through lists, sets
// and maps, with the real-number and date-time rules.

#include "value_fixtures.h"

#include <QHash>
#include <QSet>
#include <QVariant>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <unordered_set>

namespace quorvel::valuetest {
namespace {

// The ratio is a parameter so that the tests of real numbers can vary it alone; createdAt stays
// absent.
Image image(const char* id, double ratio = 1.0) { return Image{.id = QString::fromLatin1(id), .ratio = ratio}; }

// Each call builds its lists anew, so two results are equal by content and not because they share
// storage.
Post basePost() {
  return Post{.id = QStringLiteral("p1"),
              .kind = Kind::image,
              .body = QStringLiteral("hello"),
              .likeCount = 3,
              .isLiked = true,
              .pinnedAt = utc(10),
              .owner = Owner{.id = QStringLiteral("u1"), .fullName = QStringLiteral("Ada")},
              .images = {image("i1", 1.5), image("i2", 0.5)},
              .tags = {QStringLiteral("news")}};
}

// Checks one pair in full: == and != must contradict each other, and == must give the same answer
// with the sides exchanged. Equal values must also hash alike, without a seed, with the seed 42
// and through std::hash, or hashed containers would keep duplicates. Hashes of unequal values are
// not checked here, as they may collide.
template <class T>
void expectAgree(const T& a, const T& b, bool equal) {
  EXPECT_EQ(a == b, equal);
  EXPECT_EQ(a != b, !equal);
  EXPECT_EQ(b == a, equal);
  if (equal) {
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ(qHash(a, 42), qHash(b, 42));
    EXPECT_EQ(std::hash<T>{}(a), std::hash<T>{}(b));
  }
}

// The constant is a quiet not-a-number, and the payload goes into its low bits: 1 gives
// 0x7ff8000000000001 and 2 gives 0x7ff8000000000002, two such values that differ in bits alone.
double nanWithPayload(std::uint64_t payload) { return std::bit_cast<double>(0x7ff8000000000000ULL | payload); }

TEST(ValueEquality, ModelFieldByField) {
  const Post post = basePost();
  const QDateTime pinnedLocal = utc(10).toLocalTime();
  struct Case {
    const char* name;
    Post other;
    bool equal;
  };
  // A date-time field compares its instant and its time specification. 10:00 UTC and 12:00 at
  // +02:00 are one instant, and QDateTime's own == calls them equal, but here they differ, because
  // their text forms differ too. Converting the local time back to UTC restores equality.
  const Case cases[] = {
      {"same data, other list objects", basePost(), true},
      {"images swapped", post.with(&Post::images, {image("i2", 0.5), image("i1", 1.5)}), false},
      {"one image fewer", post.with(&Post::images, {image("i1", 1.5)}), false},
      {"nested image differs", post.with(&Post::images, {image("i1", 1.5), image("i2", 0.25)}), false},
      {"text differs", post.with(&Post::body, QStringLiteral("hello!")), false},
      {"integer differs", post.with(&Post::likeCount, 4), false},
      {"boolean differs", post.with(&Post::isLiked, false), false},
      {"enumeration differs", post.with(&Post::kind, Kind::video), false},
      {"owner absent", post.with(&Post::owner, std::nullopt), false},
      {"owner's name differs", post.with(&Post::owner, Owner{.id = QStringLiteral("u1"), .fullName = QStringLiteral("Bo")}),
       false},
      {"date-time absent", post.with(&Post::pinnedAt, std::nullopt), false},
      {"same instant in local time", post.with(&Post::pinnedAt, pinnedLocal), false},
      {"same instant at +02:00", post.with(&Post::pinnedAt, utc(10).toOffsetFromUtc(7200)), false},
      {"same instant rebuilt in UTC", post.with(&Post::pinnedAt, pinnedLocal.toUTC()), true},
      {"other instant", post.with(&Post::pinnedAt, utc(11)), false},
      {"list of texts differs", post.with(&Post::tags, {}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectAgree(post, c.other, c.equal);
  }
}

TEST(ValueEquality, Reals) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double a;
    double b;
    bool equal;
  };
  // Two rows depart from plain bits or plain ==. 0.0 and -0.0 differ in their sign bit yet are
  // equal, so they must hash alike as well. A not-a-number is unequal to itself under ==, yet here
  // the same bits make equal values; otherwise an Image holding one would not equal its own copy.
  const Case cases[] = {
      {"0.0 and -0.0", 0.0, -0.0, true},
      {"not-a-number of the same bits", nan, nan, true},
      {"not-a-number of other bits", nanWithPayload(1), nanWithPayload(2), false},
      {"not-a-number and a number", nan, 1.0, false},
      {"different numbers", 1.5, 1.25, false},
      {"infinities", std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectAgree(image("i", c.a), image("i", c.b), c.equal);
  }
}

TEST(ValueEquality, SetsCompareInAnyOrder) {
  // The same four ids go in from opposite ends. The iteration order of a QSet may depend on how it
  // was filled, so neither equality nor the hash may rely on it.
  QSet<QString> forward;
  QSet<QString> backward;
  const QStringList ids{QStringLiteral("u1"), QStringLiteral("u2"), QStringLiteral("u3"), QStringLiteral("u4")};
  for (const QString& id : ids) forward.insert(id);
  for (auto it = ids.crbegin(); it != ids.crend(); ++it) backward.insert(*it);

  const PresenceState a{.typing = forward, .active = {QStringLiteral("u9")}};
  expectAgree(a, PresenceState{.typing = backward, .active = {QStringLiteral("u9")}}, true);
  expectAgree(a, PresenceState{.typing = backward, .active = {}}, false);
  expectAgree(a, PresenceState{.typing = {QStringLiteral("u1")}, .active = {QStringLiteral("u9")}}, false);
  // The two sets are two fields: swapping them is another value.
  expectAgree(PresenceState{.typing = {QStringLiteral("a")}, .active = {QStringLiteral("b")}},
              PresenceState{.typing = {QStringLiteral("b")}, .active = {QStringLiteral("a")}}, false);
}

TEST(ValueEquality, MapsCompareInAnyOrderAndAbsentIsNotEmpty) {
  QHash<QString, QJsonValue> forward;
  QHash<QString, QJsonValue> backward;
  // Forty entries, k0 to k39, go in upwards here and downwards below, which gives the two tables a
  // chance to iterate differently while holding the same data.
  for (int i = 0; i < 40; ++i) forward.insert(QStringLiteral("k%1").arg(i), i);
  for (int i = 39; i >= 0; --i) backward.insert(QStringLiteral("k%1").arg(i), i);

  const PageMeta meta{.currentPage = 1, .total = 40, .extra = forward};
  expectAgree(meta, meta.with(&PageMeta::extra, backward), true);

  // Only the value of k7 changes, from the number 7 to the text "7". Size and keys still match, so
  // the difference shows only if the values are compared with their types.
  QHash<QString, QJsonValue> changed = backward;
  changed.insert(QStringLiteral("k7"), QStringLiteral("7"));
  expectAgree(meta, meta.with(&PageMeta::extra, changed), false);

  // extra is absent here, and setting it to an empty map makes a different value.
  const PageMeta withoutExtra{.currentPage = 1, .total = 40};
  expectAgree(withoutExtra, withoutExtra.with(&PageMeta::extra, QHash<QString, QJsonValue>{}), false);
  expectAgree(withoutExtra, PageMeta{.currentPage = 1, .total = 40}, true);
}

TEST(ValueEquality, AnyValuesCompareDeeply) {
  // Only error is set, so the other fields are equal by default and the JSON value alone decides
  // each case.
  const auto cursor = [](QJsonValue error) { return Cursor<Post>{.error = std::move(error)}; };
  const QJsonObject object{{QStringLiteral("code"), 7}, {QStringLiteral("list"), QJsonArray{1, QStringLiteral("x")}}};
  struct Case {
    const char* name;
    QJsonValue a;
    QJsonValue b;
    bool equal;
  };
  // A JSON null and an undefined value count as the same, so their hashes must match too. An empty
  // list is neither null nor an empty object, and 7 equals 7.0 because JSON has one kind of
  // number.
  const Case cases[] = {
      {"equal objects", object, QJsonObject(object), true},
      {"whole number and the same real", 7, 7.0, true},
      {"nested list differs", object, QJsonObject{{QStringLiteral("code"), 7}, {QStringLiteral("list"), QJsonArray{1}}},
       false},
      {"text and number", QStringLiteral("7"), 7, false},
      {"null and absent", QJsonValue(QJsonValue::Null), QJsonValue(QJsonValue::Undefined), true},
      {"null and empty list", QJsonValue(QJsonValue::Null), QJsonArray{}, false},
      {"empty list and empty object", QJsonArray{}, QJsonObject{}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectAgree(cursor(c.a), cursor(c.b), c.equal);
  }
}

TEST(ValueEquality, ClassIdentity) {
  // Different classes do not compare at all in C++; through QVariant, which
  // uses each class's own equality, they are never equal.
  static_assert(!std::equality_comparable_with<Cursor<Post>, Cursor<Image>>);
  // These two have the same field names and types, so only the class itself keeps them apart.
  static_assert(!std::equality_comparable_with<MessageUser, MessagingUser>);

  const MessageUser user{.id = QStringLiteral("u1"), .fullName = QStringLiteral("Ada")};
  const MessagingUser same{.id = QStringLiteral("u1"), .fullName = QStringLiteral("Ada")};
  EXPECT_EQ(QVariant::fromValue(user), QVariant::fromValue(MessageUser(user)));
  EXPECT_NE(QVariant::fromValue(user), QVariant::fromValue(same));
  // The field values are identical, so the hashes can differ only if the class takes part in them.
  EXPECT_NE(qHash(user), qHash(same));

  // Both cursors are empty and no item tells them apart; the type argument alone must make the
  // difference, in equality and in the hash.
  EXPECT_NE(QVariant::fromValue(Cursor<Post>{}), QVariant::fromValue(Cursor<Image>{}));
  EXPECT_NE(qHash(Cursor<Post>{}), qHash(Cursor<Image>{}));
  EXPECT_EQ(qHash(Cursor<Post>{}), qHash(Cursor<Post>{}));
  EXPECT_NE(QVariant::fromValue(CursorMeta<Post>{}), QVariant::fromValue(CursorMeta<Image>{}));
  EXPECT_NE(qHash(CursorMeta<Post>{}), qHash(CursorMeta<Image>{}));
}

// The two users hold the same texts in exchanged fields. A hash that merely added up the field
// hashes would give both the same result, so position must count, in the lists below as well.
TEST(ValueEquality, ModelHashDependsOnFieldOrder) {
  const MessageUser a{.id = QStringLiteral("x"), .fullName = QStringLiteral("y")};
  const MessageUser b{.id = QStringLiteral("y"), .fullName = QStringLiteral("x")};
  EXPECT_NE(a, b);
  EXPECT_NE(qHash(a), qHash(b));
  const QList<Image> ab{image("a"), image("b")};
  const QList<Image> ba{image("b"), image("a")};
  EXPECT_NE(qHash(basePost().with(&Post::images, ab)), qHash(basePost().with(&Post::images, ba)));
}

TEST(ValueEquality, ValuesKeyHashedContainers) {
  // Three values go in and two stay, since the second basePost() equals the first. The lookup uses
  // a freshly built key, so it finds its match by value.
  QSet<Post> posts{basePost(), basePost(), basePost().with(&Post::likeCount, 9)};
  EXPECT_EQ(posts.size(), 2);
  EXPECT_TRUE(posts.contains(basePost().with(&Post::likeCount, 9)));

  QHash<Image, int> byImage;
  byImage.insert(image("i", 0.0), 1);
  // -0.0 equals the key already there, so this insert replaces the 1 with 2 and adds no second
  // entry.
  byImage.insert(image("i", -0.0), 2);
  EXPECT_EQ(byImage.size(), 1);
  EXPECT_EQ(byImage.value(image("i", 0.0)), 2);

  // The standard container goes through std::hash and ==, a different route from QSet's qHash.
  // Both elements hold the same set, listed in a different order.
  std::unordered_set<PresenceState> states{PresenceState{.typing = {QStringLiteral("a"), QStringLiteral("b")}},
                                           PresenceState{.typing = {QStringLiteral("b"), QStringLiteral("a")}}};
  EXPECT_EQ(states.size(), 1u);
}

// A field type that counts how often it is compared.
struct Probe {
  int value = 0;
};
// Shared by the whole file and never reset by the traits, so a test must set it to zero before the
// comparison it measures.
int probeComparisons = 0;

struct Probed final {
  Field<Probe> first;
  Field<Probe> second;
  QUORVEL_MODEL(Probed, first, second)
};

}  // namespace
}  // namespace quorvel::valuetest

// A specialisation has to be written in a namespace that encloses the template's own, which the
// test's namespaces do not; that is why they are closed above and reopened below. It must also
// come before the first use that would instantiate it for Probe.
template <>
struct quorvel::core::ValueTraits<quorvel::valuetest::Probe> {
  // Raises the counter on each call, so the count tells how many fields a model's == really looked
  // at.
  static bool equal(const valuetest::Probe& a, const valuetest::Probe& b) {
    ++valuetest::probeComparisons;
    return a.value == b.value;
  }
  static std::size_t hash(const valuetest::Probe& p) { return qHash(p.value); }
  static void appendText(QString& out, const valuetest::Probe& p) { out += QString::number(p.value); }
  // Written as text and not as a JSON number, so a test can tell that these traits were used.
  static QJsonValue toJson(const valuetest::Probe& p) { return QString::number(p.value); }
  // Returns false for text that is no whole number. JSON that is not text fails as well, because
  // toString() then gives an empty string, which toInt() refuses.
  static bool fromJson(const QJsonValue& json, valuetest::Probe& p) {
    bool ok = false;
    p.value = json.toString().toInt(&ok);
    return ok;
  }
};

namespace quorvel::valuetest {
namespace {

TEST(ValueEquality, SameObjectFirstAndStopsAtFirstDifference) {
  const Probed a{.first = Probe{1}, .second = Probe{2}};
  struct Case {
    const char* name;
    // A reference, because the first case needs the very same object. A copy would have another
    // address and cost two comparisons instead of none.
    const Probed& other;
    bool equal;
    int comparisons;
  };
  const Probed firstDiffers{.first = Probe{9}, .second = Probe{2}};
  const Probed secondDiffers{.first = Probe{1}, .second = Probe{9}};
  const Probed same{.first = Probe{1}, .second = Probe{2}};
  // The counts show the order of work: the same address answers at once with 0, a different first
  // field stops after 1, and a different second field or full equality takes 2.
  const Case cases[] = {
      {"the very same object", a, true, 0},
      {"first field differs", firstDiffers, false, 1},
      {"second field differs", secondDiffers, false, 2},
      {"equal copy", same, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    probeComparisons = 0;
    // One use of == per case and no != or reversed check, since further comparisons would add to
    // the count.
    EXPECT_EQ(a == c.other, c.equal);
    EXPECT_EQ(probeComparisons, c.comparisons);
  }
  EXPECT_EQ(a.toString().toStdString(), "Probed(first: 1, second: 2)");
}

TEST(ValueEquality, FieldTypesWithTheirOwnTraits) {
  const Probed a{.first = Probe{1}, .second = Probe{2}};
  const QJsonObject json = a.toJson();
  EXPECT_EQ(json.value(QStringLiteral("second")).toString().toStdString(), "2");
  EXPECT_EQ(Probed::fromJson(json), a);
  // "one" is no number, so Probe's reader returns false and reading the model throws.
  EXPECT_THROW((void)Probed::fromJson(QJsonObject{{QStringLiteral("first"), QStringLiteral("one")}}), core::JsonError);
  EXPECT_NE(qHash(a), qHash(a.with(&Probed::second, Probe{3})));
}

}  // namespace
}  // namespace quorvel::valuetest
