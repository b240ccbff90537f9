// Read-only access to the fields, collections kept without copying, and
// changed copies.

#include "value_fixtures.h"

#include <gtest/gtest.h>

#include <concepts>

namespace quorvel::valuetest {
namespace {

// These concepts turn "does not compile" into a false that static_assert can check; written out
// directly, such a statement would stop the build.
template <class P>
concept CanAppendThroughAccessor = requires(const P& post, Image image) { post.images().append(image); };
template <class P>
concept CanAssignAField = requires(P post, QList<Image> images) { post.images = images; };
template <class P>
concept CanAssignAValue = requires(P post, P other) { post = other; };

static_assert(!CanAppendThroughAccessor<Post>, "the images accessor is read-only");
static_assert(!CanAssignAField<Post>, "a field is not changed in place");
static_assert(CanAssignAValue<Post>, "a whole value can be assigned");
// The accessor returns a reference to the stored list, so reading a field copies nothing, and
// const rules out changes through it.
static_assert(std::same_as<decltype(std::declval<const Post&>().images()), const QList<Image>&>);

// A field list that leaves a member out is caught (QUORVEL_MODEL(Forgetful, id)
// stops the build); the check on its own:
struct Forgetful final {
  Field<QString> id;
  Field<QString> name;
  using ValuePolicy = core::ModelPolicy;
  // Lists id and leaves out name on purpose; written by hand because the macro would refuse to
  // build it.
  static constexpr auto valueFields() { return std::tuple{core::FieldDesc<&Forgetful::id, "id">{}}; }
};
static_assert(!core::detail::listsEveryMember<Forgetful>());
static_assert(core::detail::listsEveryMember<Post>());

Post postWithImages() {
  return Post{.id = QStringLiteral("p1"),
              .images = {Image{.id = QStringLiteral("i1")}, Image{.id = QStringLiteral("i2")}}};
}

TEST(ValueAccess, ChangingACopyOfAListLeavesTheValue) {
  const Post post = postWithImages();
  // This copy shares storage with the post's list until the first write. append() then detaches
  // it, so the later writes reach the copy alone.
  QList<Image> images = post.images();
  images.append(Image{.id = QStringLiteral("i3")});
  images[0] = Image{.id = QStringLiteral("other")};
  EXPECT_EQ(post.images().size(), 2);
  EXPECT_EQ(post.images().first().id().toStdString(), "i1");
  EXPECT_EQ(post, postWithImages());
}

TEST(ValueAccess, KeepsTheCollectionItWasGiven) {
  const QList<Image> images{Image{.id = QStringLiteral("i1")}};
  const Post post{.id = QStringLiteral("p1"), .images = images};
  // Equal addresses prove that the elements were not copied. constData() is used because data() on
  // a non-const shared list would detach it and change the address.
  EXPECT_EQ(post.images().constData(), images.constData());
  const Post copy = post;
  EXPECT_EQ(copy.images().constData(), images.constData());
  // A changed copy shares the collections it did not change.
  const Post liked = post.with(&Post::isLiked, true);
  EXPECT_EQ(liked.images().constData(), images.constData());
}

TEST(ValueAccess, WithReplacesOneFieldInACopy) {
  const Post post = postWithImages();
  // Each with() returns a new value, so calls chain and post keeps its empty body and absent date.
  const Post changed = post.with(&Post::body, QStringLiteral("edited")).with(&Post::pinnedAt, utc(9));
  EXPECT_EQ(post.body().toStdString(), "");
  EXPECT_FALSE(post.pinnedAt().has_value());
  EXPECT_EQ(changed.body().toStdString(), "edited");
  EXPECT_EQ(changed.pinnedAt(), utc(9));
  EXPECT_EQ(changed.images(), post.images());
  // Setting both fields back to their defaults gives a value equal to the original: a changed copy
  // keeps no trace of its changes.
  EXPECT_EQ(changed.with(&Post::body, QString()).with(&Post::pinnedAt, std::nullopt), post);
}

TEST(ValueAccess, DefaultsComeFromTheDeclaration) {
  const Image image{.id = QStringLiteral("i")};
  // ratio was not given, so the initialiser in Image's declaration supplies 1.0.
  EXPECT_EQ(image.ratio(), 1.0);
  EXPECT_FALSE(image.createdAt().has_value());
  // Fields declared without an initialiser start at zero, false or the first enumerator, not at an
  // indeterminate value.
  const Post post{};
  EXPECT_EQ(post.likeCount(), 0);
  EXPECT_FALSE(post.isLiked());
  EXPECT_EQ(post.kind(), Kind::text);
}

}  // namespace
}  // namespace quorvel::valuetest
