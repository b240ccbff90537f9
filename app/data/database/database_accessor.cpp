/*
 * Gives data-access objects the engine of their attached database and runs hand-written SQL
 * through it as a write.
 */
#include "data/database/database_accessor.h"

#include "data/database/app_database.h"

namespace quorvel {

DatabaseAccessor::DatabaseAccessor(AppDatabase& database) : database_(database) {}

core::db::Database& DatabaseAccessor::engine() const { return database_.database(); }

std::shared_ptr<core::db::Database> DatabaseAccessor::sharedEngine() const { return database_.sharedDatabase(); }

QCoro::Task<qint64> DatabaseAccessor::customUpdate(QString sql, QVariantList params,
                                                   QList<core::db::TableUpdate> writes) {
  // The callback owns the statement, its parameters and the table list; that list names what the
  // SQL changes, as raw SQL goes through no table description.
  auto task = engine().write([sql = std::move(sql), params = std::move(params), writes = std::move(writes)](
                                 core::db::WriteContext& context) { return context.execute(sql, params, writes); });
  co_return co_await std::move(task);
}

}  // namespace quorvel
