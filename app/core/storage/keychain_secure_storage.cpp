#include "core/storage/keychain_secure_storage.h"

#include "core/async/signal_wait.h"

#include <qt6keychain/keychain.h>

#include <stdexcept>

namespace quorvel::core {

namespace {
class KeychainError : public std::runtime_error {
 public:
  explicit KeychainError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

template <class Job>
QCoro::Task<void> runJob(Job* job) {
  job->setAutoDelete(false);
  job->setInsecureFallback(false);
  job->start();
  // The job belongs to the caller's frame, so only its end wakes this.
  co_await nextSignal(job, &QKeychain::Job::finished);
}
}  // namespace

KeychainSecureStorage::KeychainSecureStorage(QString service) : service_(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStorage::read(QString key) {
  std::unique_ptr<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(service_));
  job->setKey(key);
  co_await runJob(job.get());
  if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
  if (job->error() != QKeychain::NoError) {
    throw KeychainError(QStringLiteral("Secure storage read failed: ") + job->errorString());
  }
  co_return job->textData();
}

QCoro::Task<void> KeychainSecureStorage::write(QString key, QString value) {
  std::unique_ptr<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(service_));
  job->setKey(key);
  job->setTextData(value);
  co_await runJob(job.get());
  if (job->error() != QKeychain::NoError) {
    throw KeychainError(QStringLiteral("Secure storage write failed: ") + job->errorString());
  }
}

QCoro::Task<void> KeychainSecureStorage::remove(QString key) {
  std::unique_ptr<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(service_));
  job->setKey(key);
  co_await runJob(job.get());
  if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
    throw KeychainError(QStringLiteral("Secure storage delete failed: ") + job->errorString());
  }
}

}  // namespace quorvel::core
