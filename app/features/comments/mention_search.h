#pragma once

#include "data/models/mention_model.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace quorvel {

class MentionService;

// The mention suggestions of a text field: each new query starts a search at
// once (no delay, no minimum length); an answer for a query that is no
// longer current is dropped.
class MentionSearch : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("held by a comment page's state")
  Q_PROPERTY(QString query READ query NOTIFY changed)
  // "idle" (no query), "pending", "done" or "failed".
  Q_PROPERTY(QString status READ status NOTIFY changed)
  // The people found, each {id, fullName, country, pictureId}; while a new
  // search runs the previous list stays.
  Q_PROPERTY(QVariantList people READ people NOTIFY changed)

 public:
  using ServiceSource = std::function<std::shared_ptr<MentionService>()>;
  explicit MentionSearch(ServiceSource service, QObject* parent = nullptr);

  QString query() const { return query_; }
  QString status() const { return status_; }
  QVariantList people() const;
  void setQuery(const QString& query);
  // The person found with that id, if any.
  const MentionModel* person(const QString& id) const;

 Q_SIGNALS:
  void changed();

 private:
  static QCoro::Task<void> run(QPointer<MentionSearch> self, std::shared_ptr<MentionService> service, QString query,
                               quint64 generation);

  ServiceSource service_;
  QString query_;
  QString status_ = QStringLiteral("idle");
  QList<MentionModel> found_;
  quint64 generation_ = 0;
};

}  // namespace quorvel
