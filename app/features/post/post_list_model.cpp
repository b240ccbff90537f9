/*
 * Replaces a list by removing and inserting only the stretch between the rows whose keys match at
 * both ends, then reports kept rows whose content differs. Views follow through these signals, so
 * rows_ changes only between the begin and end calls or just before dataChanged.
 */
#include "features/post/post_list_model.h"

namespace quorvel {

namespace {
QString keyOf(const QVariantMap& row) { return row.value(QStringLiteral("key")).toString(); }
}  // namespace

QVariant PostListModel::data(const QModelIndex& index, int role) const {
  if (role != EntryRole || !index.isValid() || index.row() >= rows_.size()) return {};
  return rows_.at(index.row());
}

void PostListModel::setRows(QList<QVariantMap> rows) {
  const int before = int(rows_.size());
  // The rows kept in place at the start and at the end.
  int head = 0;
  while (head < rows_.size() && head < rows.size() && keyOf(rows_.at(head)) == keyOf(rows.at(head))) ++head;
  int tail = 0;
  while (tail < rows_.size() - head && tail < rows.size() - head &&
         keyOf(rows_.at(rows_.size() - 1 - tail)) == keyOf(rows.at(rows.size() - 1 - tail))) {
    ++tail;
  }
  // From a, b, c to a, x, y, c, head and tail are both 1, so one row goes and two come in at
  // position 1.
  const int oldMiddle = int(rows_.size()) - head - tail;
  const int newMiddle = int(rows.size()) - head - tail;
  if (oldMiddle > 0) {
    beginRemoveRows({}, head, head + oldMiddle - 1);
    rows_.remove(head, oldMiddle);
    endRemoveRows();
  }
  if (newMiddle > 0) {
    beginInsertRows({}, head, head + newMiddle - 1);
    for (int i = 0; i < newMiddle; ++i) rows_.insert(head + i, rows.at(head + i));
    endInsertRows();
  }
  // Kept rows whose content changed.
  for (int i = 0; i < rows.size(); ++i) {
    // Rows just inserted are already current. Both lists now have the same length, so one index
    // serves both.
    if (i >= head && i < head + newMiddle) continue;
    if (rows_.at(i) != rows.at(i)) {
      rows_[i] = rows.at(i);
      Q_EMIT dataChanged(index(i), index(i), {EntryRole});
    }
  }
  if (before != rows_.size()) Q_EMIT countChanged();
}

}  // namespace quorvel
