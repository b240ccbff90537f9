#include "data/api/database_reset.h"

#include "core/log/log.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace quorvel {

namespace {

// Until the database providers register their own reset, a reset deletes the
// databases' files in the application-support directory; nothing is open
// that would need closing first.
class FileDatabaseReset final : public DatabaseReset {
 public:
  QCoro::Task<void> resetAppDatabase() override {
    deleteFiles(QStringLiteral("app_drift_db"),
                {QStringLiteral("db.realm"), QStringLiteral("db.realm.lock"), QStringLiteral("db.realm.management"),
                 QStringLiteral("db.realm.note")});
    co_return;
  }
  QCoro::Task<void> resetMessagingDatabase() override {
    deleteFiles(QStringLiteral("messaging_drift_db"), {});
    co_return;
  }

 private:
  static void deleteFiles(const QString& part, const QStringList& exactNames) {
    const QDir directory(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (!directory.exists()) return;
    for (const QString& name : directory.entryList(QDir::Files | QDir::Hidden)) {
      if (!name.contains(part) && !exactNames.contains(name)) continue;
      if (!QFile::remove(directory.filePath(name))) {
        core::debugPrint(QStringLiteral("Error deleting database files: cannot delete ") + name);
      }
    }
  }
};

}  // namespace

const core::Provider<std::shared_ptr<DatabaseReset>> databaseResetProvider(
    QStringLiteral("databaseResetProvider"),
    [](const core::Ref&) -> std::shared_ptr<DatabaseReset> { return std::make_shared<FileDatabaseReset>(); },
    {.keepAlive = true});

}  // namespace quorvel
