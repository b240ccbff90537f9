// The plain value classes and the route arguments: fields left out of equality
// and hash, hashes without a value for the class, a text form of their own.

#include "value_fixtures.h"

#include <gtest/gtest.h>

namespace quorvel::valuetest {
namespace {

Image policyImage(const char* id) { return Image{.id = QString::fromLatin1(id)}; }

TEST(PlainValue, ShownOnlyFieldTakesNoPartInEqualityOrHash) {
  const PresenceMember a{.id = QStringLiteral("u1"), .info = QJsonObject{{QStringLiteral("name"), QStringLiteral("Ada")}}};
  const PresenceMember sameId{.id = QStringLiteral("u1"), .info = QJsonObject{{QStringLiteral("name"), QStringLiteral("Bo")}}};
  const PresenceMember otherId{.id = QStringLiteral("u2"), .info = a.info()};
  EXPECT_EQ(a, sameId);
  EXPECT_EQ(qHash(a), qHash(sameId));
  EXPECT_NE(a, otherId);
  EXPECT_EQ(text(a), "PresenceMember(id: u1, info: {name: Ada})");
  // Written to JSON all the same.
  EXPECT_EQ(a.toJson().value(QStringLiteral("info")).toObject().value(QStringLiteral("name")).toString().toStdString(),
            "Ada");
}

struct RemovedFile final {
  Field<QString> id;
  Field<QString> localPath;
  QUORVEL_PLAIN_VALUE(RemovedFile, id, localPath)
};

struct MovedFile final {
  Field<QString> id;
  Field<QString> localPath;
  QUORVEL_PLAIN_VALUE(MovedFile, id, localPath)
};

TEST(PlainValue, HashLeavesTheClassOut) {
  // No value for the class: two plain classes with the same fields hash
  // alike, where two model classes (MessageUser, MessagingUser) do not.
  const RemovedFile removed{.id = QStringLiteral("a"), .localPath = QStringLiteral("/tmp/a")};
  const MovedFile moved{.id = QStringLiteral("a"), .localPath = QStringLiteral("/tmp/a")};
  EXPECT_EQ(qHash(removed), qHash(moved));
  EXPECT_NE(qHash(removed), qHash(removed.with(&RemovedFile::localPath, QStringLiteral("/tmp/b"))));
  // Still in order: swapping the two texts changes the hash.
  EXPECT_NE(qHash(removed), qHash(RemovedFile{.id = QStringLiteral("/tmp/a"), .localPath = QStringLiteral("a")}));
}

TEST(PlainValue, OwnTextForm) {
  const Countdown countdown{.value = 3, .unit = CountdownUnit::days};
  EXPECT_EQ(text(countdown), "Countdown(3, days)");
  EXPECT_EQ(countdown, (Countdown{.value = 3, .unit = CountdownUnit::days}));
  EXPECT_NE(countdown, (Countdown{.value = 3, .unit = CountdownUnit::hours}));
}

TEST(RouteArgs, CallbacksTakeNoPart) {
  int calls = 0;
  const GalleryArgs a{.attachments = {policyImage("a1"), policyImage("a2")},
                      .initialIndex = 1,
                      .onPageChanged = [&calls](int) { ++calls; }};
  struct Case {
    const char* name;
    GalleryArgs other;
    bool equal;
  };
  const Case cases[] = {
      {"other callback", a.with(&GalleryArgs::onPageChanged, [](int) {}), true},
      {"no callback", a.with(&GalleryArgs::onPageChanged, nullptr), true},
      {"key given", a.with(&GalleryArgs::key, QStringLiteral("k")), false},
      {"attachments reordered", a.with(&GalleryArgs::attachments, {policyImage("a2"), policyImage("a1")}), false},
      {"other index", a.with(&GalleryArgs::initialIndex, 2), false},
      {"title given", a.with(&GalleryArgs::title, QStringLiteral("t")), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(a == c.other, c.equal);
    if (c.equal) {
      EXPECT_EQ(qHash(a), qHash(c.other));
    }
  }
  a.onPageChanged()(3);
  EXPECT_EQ(calls, 1);
}

TEST(RouteArgs, HashIsTheExclusiveOrOfTheFields) {
  // An exclusive or does not depend on the order of the fields: swapping two
  // fields of the same type keeps the hash, while the values differ.
  const GalleryArgs a{.key = QStringLiteral("x"), .title = QStringLiteral("y")};
  const GalleryArgs swapped{.key = QStringLiteral("y"), .title = QStringLiteral("x")};
  EXPECT_NE(a, swapped);
  EXPECT_EQ(qHash(a), qHash(swapped));
}

TEST(RouteArgs, TextFormWithBraces) {
  const GalleryArgs plain{.initialIndex = 2};
  EXPECT_EQ(text(plain), "GalleryArgs{key: null, attachments: [], initialIndex: 2, title: null, onPageChanged: null}");
  EXPECT_EQ(text(plain.with(&GalleryArgs::onPageChanged, [](int) {})),
            "GalleryArgs{key: null, attachments: [], initialIndex: 2, title: null, onPageChanged: <callback>}");
}

}  // namespace
}  // namespace quorvel::valuetest
