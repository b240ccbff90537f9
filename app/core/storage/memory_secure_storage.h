#pragma once

#include "core/storage/secure_storage.h"

#include <QHash>

namespace quorvel::core {

// A secure store held in memory: used by tests, never by the product.
class MemorySecureStorage final : public SecureStorage {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<void> write(QString key, QString value) override;
  QCoro::Task<void> remove(QString key) override;

  const QHash<QString, QString>& values() const { return values_; }

 private:
  QHash<QString, QString> values_;
};

}  // namespace quorvel::core
