// A shared field: it reads, compares, hashes and travels through JSON as an
// optional one does, while its copies hold the very same value.

#include "core/value/shared_value.h"
#include "core/value/value.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace quorvel::valuetest {
namespace {

using core::Field;
using core::SharedValue;

struct Author final {
  Field<QString> id;
  Field<QString> name;
  QUORVEL_MODEL(Author, id, name)
};

// author may be absent, as an optional field may; the holder adds sharing between copies of a
// Note.
struct Note final {
  Field<QString> id;
  Field<SharedValue<Author>> author;
  QUORVEL_MODEL(Note, id, author)
};

// Returns a plain Author. Where a SharedValue<Author> is expected it converts, and each call
// yields a value with a holder of its own.
Author author(const char* id, const char* name) {
  return Author{.id = QString::fromLatin1(id), .name = QString::fromLatin1(name)};
}

TEST(SharedValueField, ComparesAndHashesByValueNotByHolder) {
  const SharedValue<Author> ada = author("u1", "Ada");
  struct Case {
    const char* name;
    SharedValue<Author> a;
    SharedValue<Author> b;
    bool equal;
  };
  // The fourth row calls author() again, so the two sides hold separate objects with the same
  // fields. It passes only if the comparison looks at the value and not at the address alone.
  const Case cases[] = {
      {"both absent", std::nullopt, SharedValue<Author>(), true},
      {"one absent", ada, std::nullopt, false},
      {"the same holder", ada, ada, true},
      {"equal values held apart", ada, author("u1", "Ada"), true},
      {"values that differ", ada, author("u1", "Bo"), false},
  };
  for (const Case& c : cases) {
    const Note first{.id = QStringLiteral("n"), .author = c.a};
    const Note second{.id = QStringLiteral("n"), .author = c.b};
    EXPECT_EQ(first == second, c.equal) << c.name;
    EXPECT_EQ(second == first, c.equal) << c.name;
    // Includes the pair held apart, so the hash must come from the Author's fields; a hash of the
    // address would differ.
    if (c.equal) EXPECT_EQ(qHash(first), qHash(second)) << c.name;
  }
}

TEST(SharedValueField, CopiesShareOneValueAndAChangedCopyLeavesTheOthers) {
  const Note note{.id = QStringLiteral("n"), .author = author("u1", "Ada")};
  const Note copy = note;
  // Equality could not show this, since separate equal values compare equal too; sharesWith asks
  // whether both hold one object.
  EXPECT_TRUE(copy.author().sharesWith(note.author()));

  // with() works on a copy and gives it a new holder, so the author that note and copy share is
  // not written to.
  const Note renamed = note.with(&Note::author, author("u1", "Bo"));
  EXPECT_EQ(renamed.author()->name(), "Bo");
  EXPECT_EQ(note.author()->name(), "Ada");
  EXPECT_FALSE(renamed.author().sharesWith(note.author()));
}

TEST(SharedValueField, ReadsAndWritesJsonAsAnOptionalObject) {
  struct Case {
    const char* json;
    std::optional<QString> name;
  };
  // A missing key and an explicit null both read as an absent author.
  const Case cases[] = {
      {R"({"id": "n"})", std::nullopt},
      {R"({"id": "n", "author": null})", std::nullopt},
      {R"({"id": "n", "author": {"id": "u1", "name": "Ada"}})", QStringLiteral("Ada")},
  };
  for (const Case& c : cases) {
    const Note note = Note::fromJson(QJsonDocument::fromJson(c.json).object());
    // ASSERT leaves the test on a mismatch, so the next line does not reach through an absent
    // author.
    ASSERT_EQ(note.author().has_value(), c.name.has_value()) << c.json;
    if (c.name) EXPECT_EQ(note.author()->name(), *c.name) << c.json;
    // Written and read back, the note is the same.
    EXPECT_EQ(Note::fromJson(note.toJson()), note) << c.json;
  }
  // A number where an object belongs is an error and is not read as absent.
  EXPECT_THROW((void)Note::fromJson(QJsonDocument::fromJson(R"({"id": "n", "author": 3})").object()),
               core::JsonError);
}

TEST(SharedValueField, ReadingAnAbsentValueThrowsAsAnOptionalDoes) {
  const SharedValue<Author> none;
  EXPECT_THROW((void)none.value(), std::bad_optional_access);
  // value_or gives the fallback where value() throws.
  EXPECT_EQ(none.value_or(author("u0", "Nobody")).name(), "Nobody");
  EXPECT_FALSE(none.toOptional().has_value());
}

}  // namespace
}  // namespace quorvel::valuetest
