#pragma once

#include "core/value/value.h"

#include <QJsonValue>
#include <QList>

#include <optional>

namespace quorvel {

// One loaded page of a cursor-paged list: the keys of the next and previous
// pages (none: there is none), its items, and whether it is loading or failed
// (with the failure, any value, kept in `error`).
template <class Item>
struct Cursor final {
  core::Field<std::optional<QString>> nextPageKey;
  core::Field<std::optional<QString>> prevPageKey;
  core::Field<QList<Item>> items;
  core::Field<bool> hasError = false;
  core::Field<bool> isLoading = false;
  core::Field<QJsonValue> error;

  static QString valueName() { return core::genericValueName<Item>("Cursor"); }

  // The query of a cursor request: `cursor` only for a non-empty cursor (an
  // empty one asks for the first page).
  static QList<std::pair<QString, QString>> query(const QString& cursor) {
    if (cursor.isEmpty()) return {};
    return {{QStringLiteral("cursor"), cursor}};
  }

  QUORVEL_MODEL(Cursor, nextPageKey, prevPageKey, items, hasError, isLoading, error)
};

}  // namespace quorvel
