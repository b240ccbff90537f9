#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace quorvel::core::db {

// Column name to stored value, in column declaration order.
using ColumnValues = QList<QPair<QString, QVariant>>;

}  // namespace quorvel::core::db
