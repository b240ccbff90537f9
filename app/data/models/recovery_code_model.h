#pragma once

#include "core/value/hidden_fields_text.h"
#include "core/value/value.h"

namespace quorvel {

// A recovery code and its expiry time (ISO 8601 text), both required.
struct RecoveryCodeModel final {
  core::Field<QString> code;
  core::Field<QString> expiresAt;

  static constexpr std::array jsonRules{core::JsonRule{.field = "code", .required = true},
                                        core::JsonRule{.field = "expiresAt", .required = true}};

  // The text form leaves the code out of logs.
  static void appendText(QString& out, const RecoveryCodeModel& value);

  QUORVEL_MODEL(RecoveryCodeModel, code, expiresAt)
};

inline void RecoveryCodeModel::appendText(QString& out, const RecoveryCodeModel& value) {
  core::appendHidingFields(out, value, {"code"});
}

}  // namespace quorvel
