/*
 * Keeps the values in a hash and finishes each task without suspending; writing a key again
 * overwrites it, and removing an absent one does nothing.
 */
#include "core/storage/memory_secure_storage.h"

namespace quorvel::core {

QCoro::Task<std::optional<QString>> MemorySecureStorage::read(QString key) {
  const auto it = values_.constFind(key);
  if (it == values_.constEnd()) co_return std::nullopt;
  co_return *it;
}

QCoro::Task<void> MemorySecureStorage::write(QString key, QString value) {
  values_.insert(key, value);
  co_return;
}

QCoro::Task<void> MemorySecureStorage::remove(QString key) {
  values_.remove(key);
  co_return;
}

}  // namespace quorvel::core
