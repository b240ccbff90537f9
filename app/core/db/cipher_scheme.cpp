/*
 * Keeps one process-wide table from database path to cipher scheme, with a mutex around each
 * insert and lookup.
 */
#include "core/db/cipher_scheme.h"

#include <QHash>

#include <mutex>

namespace quorvel::core::db {

namespace {
std::mutex& cipherSchemeLock() {
  static std::mutex lock;
  return lock;
}
QHash<QString, CipherScheme>& cipherSchemes() {
  static QHash<QString, CipherScheme> map;
  return map;
}
}  // namespace

void setCipherScheme(const QString& path, CipherScheme scheme) {
  const std::lock_guard<std::mutex> guard(cipherSchemeLock());
  // Registering a path again replaces its scheme; paths are compared as exact text.
  cipherSchemes().insert(path, scheme);
}

CipherScheme cipherSchemeOf(const QString& path) {
  const std::lock_guard<std::mutex> guard(cipherSchemeLock());
  return cipherSchemes().value(path, CipherScheme::sqlcipherCompatible);
}

}  // namespace quorvel::core::db
