/*
 * Checks that a box compares, hashes and prints like the value inside it, and that a class can
 * hold boxes of a type that is only declared so far. Holder is written while LaterItem is
 * incomplete, and the second test uses it after LaterItem is defined.
 */
#include "core/router/boxed_value.h"
#include "core/value/value.h"

#include <gtest/gtest.h>

using namespace quorvel::core;

namespace {

struct BoxedItem final {
  Field<QString> id;
  Field<QList<int>> numbers;
  QUORVEL_MODEL(BoxedItem, id, numbers)
};

// Only the declaration is visible where the holder is declared.
struct LaterItem;
struct Holder final {
  Field<std::optional<QString>> key;
  Field<BoxedValue<LaterItem>> item;
  Field<BoxedValue<QList<LaterItem>>> items;
  QUORVEL_ROUTE_ARGS(Holder, key, item, items)
};

struct LaterItem final {
  Field<QString> name;
  QUORVEL_MODEL(LaterItem, name)
};

}  // namespace

TEST(BoxedValue, UsesTheBoxedTypesOwnEqualityHashAndText) {
  const BoxedValue<BoxedItem> a = BoxedItem{.id = "a", .numbers = {1, 2}};
  const BoxedValue<BoxedItem> same = BoxedItem{.id = "a", .numbers = {1, 2}};
  // The same numbers in another order make a different value.
  const BoxedValue<BoxedItem> swapped = BoxedItem{.id = "a", .numbers = {2, 1}};
  EXPECT_EQ(a, same);
  EXPECT_EQ(a.hash(), same.hash());
  EXPECT_NE(a, swapped);
  // An empty box differs from a filled one and equals another empty one.
  EXPECT_NE(a, BoxedValue<BoxedItem>());
  EXPECT_EQ(BoxedValue<BoxedItem>(), BoxedValue<BoxedItem>());
  QString text;
  a.appendText(text);
  EXPECT_EQ(text, "BoxedItem(id: a, numbers: [1, 2])");
  EXPECT_EQ(a->id(), "a");
}

TEST(BoxedValue, ServesFieldsOfTypesDeclaredLater) {
  const Holder one{.item = LaterItem{.name = "x"}, .items = QList<LaterItem>{{.name = "p"}, {.name = "q"}}};
  const Holder two{.item = LaterItem{.name = "x"}, .items = QList<LaterItem>{{.name = "p"}, {.name = "q"}}};
  const Holder reordered{.item = LaterItem{.name = "x"}, .items = QList<LaterItem>{{.name = "q"}, {.name = "p"}}};
  EXPECT_EQ(one, two);
  EXPECT_EQ(qHash(one), qHash(two));
  EXPECT_NE(one, reordered);
  EXPECT_EQ(one.toString(),
            "Holder{key: null, item: LaterItem(name: x), items: [LaterItem(name: p), LaterItem(name: q)]}");
  // Empty boxes and an unset optional both print as null.
  EXPECT_EQ(Holder{}.toString(), "Holder{key: null, item: null, items: null}");
}
