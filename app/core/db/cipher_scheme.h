#pragma once

#include <QString>

namespace quorvel::core::db {

// How a database file is encrypted: in the SQLCipher-compatible format (the
// cipher named before the key), or with the encryption library's own default
// cipher. A file made one way does not open the other way, so two databases
// keyed with the same key text cannot be swapped. Files use the
// SQLCipher-compatible format unless registered otherwise before they open.
enum class CipherScheme { sqlcipherCompatible, libraryDefault };

void setCipherScheme(const QString& path, CipherScheme scheme);
CipherScheme cipherSchemeOf(const QString& path);

}  // namespace quorvel::core::db
