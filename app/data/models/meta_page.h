#pragma once

#include "data/models/meta.h"

#include <QList>

namespace quorvel {

// One page of a page-numbered list: the answer's metadata and its items, read
// by the feature's own item reader.
template <class Item>
struct MetaPage final {
  core::Field<Meta> meta;
  core::Field<QList<Item>> items;

  static QString valueName() { return core::genericValueName<Item>("MetaPage"); }

  // Reads `meta` and `data` of an answer with the given item reader.
  template <class Read>
  static MetaPage read(const QJsonObject& answer, Read&& readItem) {
    if (!answer.value(QLatin1String("meta")).isObject()) throw core::JsonError(QStringLiteral("MetaPage.meta: expected an object"));
    if (!answer.value(QLatin1String("data")).isArray()) throw core::JsonError(QStringLiteral("MetaPage.data: expected an array"));
    QList<Item> items;
    for (const QJsonValue& item : answer.value(QLatin1String("data")).toArray()) {
      if (!item.isObject()) throw core::JsonError(QStringLiteral("MetaPage.data: expected an object"));
      items.append(readItem(item.toObject()));
    }
    return MetaPage{.meta = Meta::fromJson(answer.value(QLatin1String("meta")).toObject()), .items = items};
  }

  QUORVEL_MODEL(MetaPage, meta, items)
};

}  // namespace quorvel
