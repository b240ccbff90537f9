/*
 * Reads, writes and removes single rows of the config table through the DAO that the container
 * provides. Each function uses `container` only before its first co_await, and keys and values are
 * taken by copy, so they live on in the coroutine while the database works.
 */
#include "features/account/sign_up_config.h"

#include "data/database/drift_database_provider.h"
#include "data/database/support_dao.h"

namespace quorvel {

QCoro::Task<void> writeConfigValue(core::ProviderContainer& container, QString key, QString value) {
  const auto dao = container.read(supportDaoProvider);
  auto write = dao->upsertConfig(ConfigTableCompanion{.key = key, .value = value});
  co_await std::move(write);
}

QCoro::Task<std::optional<QString>> readConfigValue(core::ProviderContainer& container, QString key) {
  const auto dao = container.read(supportDaoProvider);
  auto read = dao->getConfig(key);
  const std::optional<ConfigTableData> row = co_await std::move(read);
  if (!row) co_return std::nullopt;
  // A row with a null value gives an empty string, so that none still means an absent row.
  co_return row->value.value_or(QString());
}

QCoro::Task<bool> takeConfigRow(core::ProviderContainer& container, QString key) {
  const auto dao = container.read(supportDaoProvider);
  auto read = dao->getConfig(key);
  const std::optional<ConfigTableData> row = co_await std::move(read);
  if (!row) co_return false;
  auto remove = dao->deleteConfig(key);
  // Awaited before answering, so true means the delete has finished; if it throws, the caller gets
  // the exception instead.
  co_await std::move(remove);
  co_return true;
}

QCoro::Task<void> setPendingChannelCodeSignUp(core::ProviderContainer& container) {
  auto write = writeConfigValue(container, kPendingChannelCodeSignUp, QStringLiteral("1"));
  co_await std::move(write);
}

}  // namespace quorvel
