#pragma once

#include "core/value/value.h"

#include <QDateTime>

namespace quorvel {

// One notification of the member's list; `data` is the server's payload as JSON text.
struct NotificationModel final {
  core::Field<QString> id;
  core::Field<QString> typeString;
  core::Field<QString> data;
  core::Field<QDateTime> createdAt;
  core::Field<bool> isRead = false;

  static constexpr std::array jsonRules{
      core::JsonRule{.field = "typeString", .key = "type"},
  };

  QUORVEL_MODEL_DECL(NotificationModel, id, typeString, data, createdAt, isRead)
};

}  // namespace quorvel
