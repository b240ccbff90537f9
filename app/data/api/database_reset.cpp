/*
 * Empties the local databases: the class forwards to the free reset functions with its container,
 * and a separate function clears the messaging files from a directory.
 */
#include "data/api/database_reset.h"

#include "core/log/log.h"
#include "data/database/drift_database_provider.h"
#include "data/database/messaging_database_provider.h"

#include <QDir>
#include <QFile>

namespace quorvel {

QCoro::Task<void> ContainerDatabaseReset::resetAppDatabase() {
  // The namespace prefix is needed: inside the class the plain name finds this method and not the
  // free function.
  auto task = quorvel::resetAppDatabase(container_);
  co_await std::move(task);
}

QCoro::Task<void> ContainerDatabaseReset::resetMessagingDatabase() {
  auto task = quorvel::resetMessagingDatabase(container_);
  co_await std::move(task);
}

void deleteMessagingDatabaseFiles(const QString& directory) {
  const QDir folder(directory);
  if (!folder.exists()) return;
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
    // The name only has to contain the text, so files the database keeps beside the main one, with
    // a suffix such as "-wal", go too.
    if (!name.contains(QLatin1String("messaging_drift_db"))) continue;
    // A file that cannot be removed is logged and the loop goes on, so one locked file does not
    // keep the others.
    if (!QFile::remove(folder.filePath(name))) {
      core::debugPrint(QStringLiteral("Error deleting messaging database files: cannot delete ") + name);
    }
  }
  QDir attachments(folder.filePath(QStringLiteral("messaging_attachments")));
  if (attachments.exists() && !attachments.removeRecursively()) {
    core::debugPrint(QStringLiteral("Error deleting messaging attachment files: cannot delete ") +
                     attachments.path());
  }
}

const core::Provider<std::shared_ptr<DatabaseReset>> databaseResetProvider(
    QStringLiteral("databaseResetProvider"),
    [](const core::Ref& ref) -> std::shared_ptr<DatabaseReset> {
      return std::make_shared<ContainerDatabaseReset>(ref.container());
    },
    {.keepAlive = true});

}  // namespace quorvel
