/*
 * Turns a query into a list of people through an asynchronous service call, and publishes the
 * status and the list with one signal. setQuery() raises a counter for each new query, and run()
 * applies its answer only if the counter still has the value it started with. An empty query, or
 * having no service to ask, gives the idle state and an empty list.
 */
#include "features/comments/mention_search.h"

#include "core/async/unawaited.h"
#include "data/services/mention_service.h"

namespace quorvel {

MentionSearch::MentionSearch(ServiceSource service, QObject* parent) : QObject(parent), service_(std::move(service)) {}

QVariantList MentionSearch::people() const {
  QVariantList list;
  for (const MentionModel& person : found_) {
    list.append(QVariantMap{{QStringLiteral("id"), person.id()},
                            {QStringLiteral("fullName"), person.fullName()},
                            {QStringLiteral("country"), person.country()},
                            {QStringLiteral("pictureId"),
                             person.profilePicture() ? person.profilePicture()->id() : QString()}});
  }
  return list;
}

// The pointer leads into found_ and is valid only until an answer or an idle query replaces the
// list.
const MentionModel* MentionSearch::person(const QString& id) const {
  for (const MentionModel& person : found_) {
    if (person.id() == id) return &person;
  }
  return nullptr;
}

void MentionSearch::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  // Raised for an empty query too, so that an answer still on its way cannot refill the list
  // cleared below.
  const quint64 generation = ++generation_;
  std::shared_ptr<MentionService> service = query.isEmpty() ? nullptr : service_();
  if (!service) {
    status_ = QStringLiteral("idle");
    found_.clear();
    Q_EMIT changed();
    return;
  }
  status_ = QStringLiteral("pending");
  Q_EMIT changed();
  core::unawaited(run(QPointer<MentionSearch>(this), std::move(service), query, generation),
                  QStringLiteral("Mention search: "));
}

QCoro::Task<void> MentionSearch::run(QPointer<MentionSearch> self, std::shared_ptr<MentionService> service,
                                     QString query, quint64 generation) {
  QList<MentionModel> found;
  bool failed = false;
  try {
    auto search = service->searchMentions(query);
    found = co_await std::move(search);
  } catch (...) {
    failed = true;
  }
  if (!self || self->generation_ != generation) co_return;
  self->status_ = failed ? QStringLiteral("failed") : QStringLiteral("done");
  // After a failure the earlier people stay; the status alone tells that they do not belong to
  // this query.
  if (!failed) self->found_ = std::move(found);
  Q_EMIT self->changed();
}

}  // namespace quorvel
