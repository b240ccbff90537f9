/*
 * Turns QKeychain's signal-driven jobs into coroutines: each operation creates its own job, hands
 * it to runJob(), and reads the outcome from the job when that resumes. A missing entry is an
 * ordinary answer to a read or a removal, while other errors are thrown with a text that says what
 * to do where that is known.
 */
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

// The text of a failed job. Whatever went wrong, the keyring is named, so
// that a machine without one says what it lacks.
QString failure(const QString& action, const QKeychain::Job& job) {
  QString text = QStringLiteral("Secure storage %1 failed: ").arg(action);
  switch (job.error()) {
    // An unspecific error is reported like a missing backend; the job's own text follows in
    // parentheses, which is why each branch opens one that the return closes.
    case QKeychain::NoBackendAvailable:
    case QKeychain::OtherError:
      text += QStringLiteral("no keyring service answered. The application keeps its keys in the desktop's "
                             "keyring (a Secret Service such as GNOME Keyring or KWallet); start one and try "
                             "again. (");
      break;
    case QKeychain::AccessDenied:
      text += QStringLiteral("the keyring refused access; unlock it and try again. (");
      break;
    default:
      text += QStringLiteral("the keyring answered with an error. (");
      break;
  }
  return text + job.errorString() + QLatin1Char(')');
}

template <class Job>
QCoro::Task<void> runJob(Job* job) {
  // QKeychain jobs delete themselves after finishing by default, but the callers own theirs by
  // unique_ptr and read the error and the data after this returns.
  job->setAutoDelete(false);
  // Without a keyring the job fails instead of storing plain text.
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
  // Tested before the general error, so an absent key yields no value and does not throw.
  if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
  if (job->error() != QKeychain::NoError) {
    throw KeychainError(failure(QStringLiteral("read"), *job));
  }
  co_return job->textData();
}

QCoro::Task<void> KeychainSecureStorage::write(QString key, QString value) {
  std::unique_ptr<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(service_));
  job->setKey(key);
  job->setTextData(value);
  co_await runJob(job.get());
  if (job->error() != QKeychain::NoError) {
    throw KeychainError(failure(QStringLiteral("write"), *job));
  }
}

QCoro::Task<void> KeychainSecureStorage::remove(QString key) {
  std::unique_ptr<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(service_));
  job->setKey(key);
  co_await runJob(job.get());
  // Deleting a key that was never stored counts as success.
  if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
    throw KeychainError(failure(QStringLiteral("delete"), *job));
  }
}

}  // namespace quorvel::core
