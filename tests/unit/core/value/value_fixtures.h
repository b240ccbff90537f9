/*
 * Declares the value classes that the value tests build, compare, print and pass through JSON.
 * Each lists its members in a macro, and the tests then use the operations this provides, such as
 * with(), toString() and qHash(). The order in that list matters, since comparison stops at the
 * first difference and the hash depends on position. Members left out of an initialiser take the
 * default from their declaration, which lets a test name only the fields it is about.
 */
#pragma once

// Small value classes shaped like the application's: a post with lists and a
// nested owner, an image with a real ratio, page metadata with an optional map,
// a generic cursor, a presence state with sets, route arguments with a callback.

#include "core/value/value.h"

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace quorvel::valuetest {

using core::Field;

// text comes first and is therefore the kind of a Post that names none.
QUORVEL_ENUM(Kind, text, image, video)

struct Image final {
  Field<QString> id;
  Field<double> ratio = 1.0;
  Field<std::optional<QDateTime>> createdAt;
  QUORVEL_MODEL(Image, id, ratio, createdAt)
};

struct Owner final {
  Field<QString> id;
  Field<QString> fullName;
  QUORVEL_MODEL(Owner, id, fullName)
};

// id is marked as required in jsonRules, while its other fields carry no such rule. Owner and the
// images are nested values, so comparing a Post goes down into them.
struct Post final {
  Field<QString> id;
  Field<Kind> kind;
  Field<QString> body;
  Field<int> likeCount;
  Field<bool> isLiked;
  Field<std::optional<QDateTime>> pinnedAt;
  Field<std::optional<Owner>> owner;
  Field<QList<Image>> images;
  Field<QList<QString>> tags;
  QUORVEL_MODEL(Post, id, kind, body, likeCount, isLiked, pinnedAt, owner, images, tags)

  static constexpr std::array jsonRules{core::JsonRule{.field = "id", .required = true}};
};

struct PageMeta final {
  Field<int> currentPage;
  Field<std::optional<int>> from;
  Field<std::optional<int>> to;
  Field<qint64> total;
  // Optional around the map, so that "no extra" and "an empty extra" remain two values.
  Field<std::optional<QHash<QString, QJsonValue>>> extra;
  QUORVEL_MODEL(PageMeta, currentPage, from, to, total, extra)

  static constexpr std::array jsonRules{core::JsonRule{.field = "currentPage", .required = true},
                                        core::JsonRule{.field = "total", .required = true}};
};

// Item reaches valueName() as well as the items list, so the name is built from the class and its
// type argument together.
template <class Item>
struct Cursor final {
  Field<std::optional<QString>> nextPageKey;
  Field<std::optional<QString>> prevPageKey;
  Field<QList<Item>> items;
  Field<bool> hasError;
  Field<bool> isLoading;
  Field<QJsonValue> error;
  QUORVEL_MODEL(Cursor, nextPageKey, prevPageKey, items, hasError, isLoading, error)

  static QString valueName() { return core::genericValueName<Item>("Cursor"); }
};

// No field uses Item; it only makes CursorMeta<Post> and CursorMeta<Image> separate types. The
// name passed on is "Meta", not the name of the struct.
template <class Item>
struct CursorMeta final {
  Field<std::optional<QString>> path;
  Field<std::optional<int>> perPage;
  Field<std::optional<QString>> nextCursor;
  Field<std::optional<QString>> prevCursor;
  QUORVEL_MODEL(CursorMeta, path, perPage, nextCursor, prevCursor)

  static QString valueName() { return core::genericValueName<Item>("Meta"); }
};

// Two classes with the same fields.
struct MessageUser final {
  Field<QString> id;
  Field<QString> fullName;
  QUORVEL_MODEL(MessageUser, id, fullName)
};

struct MessagingUser final {
  Field<QString> id;
  Field<QString> fullName;
  QUORVEL_MODEL(MessagingUser, id, fullName)
};

struct PresenceState final {
  Field<QSet<QString>> typing;
  Field<QSet<QString>> active;
  QUORVEL_PLAIN_VALUE(PresenceState, typing, active)
};

// Equal by id only.
struct PresenceMember final {
  Field<QString> id;
  // ShownOnly keeps info out of equality, so two members with the same id are equal whatever their
  // info holds.
  Field<QJsonValue, core::ShownOnly> info;
  QUORVEL_PLAIN_VALUE(PresenceMember, id, info)
};

QUORVEL_ENUM(CountdownUnit, seconds, minutes, hours, days)

// A plain value with a text of its own: "Countdown(3, days)".
struct Countdown final {
  Field<int> value;
  Field<CountdownUnit> unit;
  QUORVEL_PLAIN_VALUE(Countdown, value, unit)

  static void appendText(QString& out, const Countdown& countdown) {
    // enumValueName gives the bare "days", where enumText would put the enumeration's name in
    // front.
    out += QLatin1StringView("Countdown(") + QString::number(countdown.value()) + QLatin1StringView(", ") +
           core::enumValueName(countdown.unit()) + QLatin1Char(')');
  }
};

struct GalleryArgs final {
  Field<std::optional<QString>> key;
  Field<QList<Image>> attachments;
  Field<int> initialIndex;
  Field<std::optional<QString>> title;
  // Two std::function objects cannot be compared with ==, so this field cannot follow the rule of
  // the others.
  Field<std::function<void(int)>> onPageChanged;
  QUORVEL_ROUTE_ARGS(GalleryArgs, key, attachments, initialIndex, title, onPageChanged)
};

// The date is fixed and only the hour varies, so utc(10) and utc(11) are one hour apart. The hour
// must be 0 to 23, as QTime is invalid outside that range.
inline QDateTime utc(int hour) { return QDateTime(QDate(2024, 5, 1), QTime(hour, 0), Qt::UTC); }

// Gives a std::string, which GoogleTest prints readably when a comparison fails.
template <class T>
std::string text(const T& value) {
  return value.toString().toStdString();
}

}  // namespace quorvel::valuetest
