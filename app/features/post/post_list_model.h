#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// The rows of a post list for a ListView: one map per row under the role
// `entry`, each with a unique `key`. A new list keeps the rows it shares with
// the old one at its start and end (so appending a page or changing one post
// does not rebuild the others) and replaces the rest.
class PostListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("given by a page's state")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role { EntryRole = Qt::UserRole + 1 };

  explicit PostListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override { return {{EntryRole, "entry"}}; }

  int count() const { return int(rows_.size()); }
  const QList<QVariantMap>& rows() const { return rows_; }
  void setRows(QList<QVariantMap> rows);

 Q_SIGNALS:
  void countChanged();

 private:
  QList<QVariantMap> rows_;
};

}  // namespace quorvel
