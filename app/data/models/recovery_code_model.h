#pragma once

#include "core/value/value.h"

namespace quorvel {

// A recovery code and its expiry time (ISO 8601 text), both required.
struct RecoveryCodeModel final {
  core::Field<QString> code;
  core::Field<QString> expiresAt;

  static constexpr std::array jsonRules{core::JsonRule{.field = "code", .required = true},
                                        core::JsonRule{.field = "expiresAt", .required = true}};

  QUORVEL_MODEL(RecoveryCodeModel, code, expiresAt)
};

}  // namespace quorvel
