#pragma once

#include <QString>

namespace quorvel::core {

// Masks secrets in a text that may leave the device (crash reports and their
// breadcrumbs): bearer and basic credentials, JSON web tokens, and the values
// of secret keys (token, access_token, refresh_token, password, code,
// sms_code, recovery_code and their relatives) in JSON, in form or query
// strings and in the `Type(key: value)` text form of value classes. Every
// masked value becomes "***"; the rest of the text stays as it was.
QString redactSecrets(const QString& text);

}  // namespace quorvel::core
