#pragma once

#include "core/storage/secure_storage.h"

namespace quorvel::core {

// The platform keychain (Secret Service on Linux, Credential Manager on
// Windows). There is no fallback to a plain file: when the keychain is not
// available, reads and writes fail.
class KeychainSecureStorage final : public SecureStorage {
 public:
  explicit KeychainSecureStorage(QString service);

  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<void> write(QString key, QString value) override;
  QCoro::Task<void> remove(QString key) override;

 private:
  QString service_;
};

}  // namespace quorvel::core
