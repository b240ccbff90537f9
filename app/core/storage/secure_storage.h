#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quorvel::core {

// The platform's secure key-value store (the keychain). Values never reach a
// plain file through this interface.
class SecureStorage {
 public:
  virtual ~SecureStorage() = default;
  virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
  virtual QCoro::Task<void> write(QString key, QString value) = 0;
  virtual QCoro::Task<void> remove(QString key) = 0;
};

}  // namespace quorvel::core
