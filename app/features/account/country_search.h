#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// The search of the select-country sheet: the rows of the country table that
// match the search text, in table order, each as a map with nameKey, dialCode,
// flag and isoCode.
class CountrySearch : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

 public:
  explicit CountrySearch(QObject* parent = nullptr);

  QString query() const { return query_; }
  void setQuery(const QString& query);
  QVariantList rows() const { return rows_; }

 Q_SIGNALS:
  void queryChanged();
  void rowsChanged();

 private:
  void refilter();

  QString query_;
  QVariantList rows_;
};

}  // namespace quorvel
