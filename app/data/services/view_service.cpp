#include "data/services/view_service.h"

#include "core/db/sql_condition.h"
#include "core/db/table_statements.h"
#include "data/database/drift_database_provider.h"
#include "data/database/support_dao.h"

#include <chrono>

namespace quorvel {

namespace {

// One flush at a time for the whole run, whatever service instance runs it.
const core::Provider<std::shared_ptr<core::AsyncQueue>> viewFlushQueueProvider(
    QStringLiteral("viewFlushQueueProvider"), [](const core::Ref&) { return std::make_shared<core::AsyncQueue>(); },
    {.keepAlive = true});

using core::db::SqlCondition;

// Deletes the rows exactly as they were sent; a row replaced meanwhile (the
// same post viewed again) differs in its time or meta and stays queued.
QCoro::Task<void> deleteSentRows(std::shared_ptr<SupportDao> local, QList<ViewsTableData> sent) {
  auto task = local->transaction([sent = std::move(sent)](core::db::WriteContext& context) {
    for (const ViewsTableData& row : sent) {
      const SqlCondition same = SqlCondition::equals(QStringLiteral("id"), row.id) &&
                                SqlCondition::equals(QStringLiteral("type"), row.typeString) &&
                                SqlCondition::equals(QStringLiteral("viewed_at"), row.viewedAt.toSecsSinceEpoch()) &&
                                SqlCondition::equals(QStringLiteral("meta"), row.meta);
      core::db::TableStatements::deleteWhere(context, ViewsTableData::tableSpec(), same);
    }
  });
  co_await std::move(task);
}

}  // namespace

const core::Provider<std::shared_ptr<ViewService>> viewServiceProvider(
    QStringLiteral("viewServiceProvider"), [](const core::Ref& ref) {
      return std::make_shared<ViewService>(ref.watch(viewRemoteRepositoryProvider), ref.watch(supportDaoProvider),
                                           ref.read(viewFlushQueueProvider));
    });

ViewService::ViewService(std::shared_ptr<ViewRemoteRepository> remote, std::shared_ptr<SupportDao> local,
                         std::shared_ptr<core::AsyncQueue> flushes)
    : remote_(std::move(remote)), local_(std::move(local)), flushes_(std::move(flushes)) {}

QCoro::Task<void> ViewService::flushViews() {
  // Everything the flush needs is held here: the service may be rebuilt
  // while the request is under way.
  std::shared_ptr<ViewRemoteRepository> remote = remote_;
  std::shared_ptr<SupportDao> local = local_;
  std::shared_ptr<core::AsyncQueue> flushes = flushes_;
  core::AsyncQueue::Turn turn = co_await flushes->acquire();

  auto read = local->allViews();
  const QList<ViewsTableData> rows = co_await std::move(read);
  if (rows.isEmpty()) co_return;
  QList<ViewModel> views;
  views.reserve(rows.size());
  for (const ViewsTableData& row : rows) views.append(ViewModel::fromRow(row));

  auto send = remote->sendViews(views);
  co_await std::move(send);
  auto remove = deleteSentRows(local, rows);
  co_await std::move(remove);
}

core::Stream<int> ViewService::watchPendingViewCount() const {
  return local_->watchViewRowCount().debounce(std::chrono::seconds(5));
}

}  // namespace quorvel
