#pragma once

#include "core/http/http_client.h"

#include <QCoroTask>
#include <QString>

namespace quorvel {

// A channel code group: four of the 32 code characters (capital letters
// without I and O, digits 2 to 9).
bool isChannelCodeGroup(const QString& text);

// POST /api/channel-codes/validate with {"code": code}: true exactly when the
// answer's `valid` is the boolean true. Request errors reach the caller.
QCoro::Task<bool> validateChannelCode(std::shared_ptr<core::HttpClient> client, QString code);

}  // namespace quorvel
