/*
 * Holds the page numbers and counts of a page-numbered answer, with the rules for reading them
 * from JSON.
 */
#pragma once

#include "core/value/value.h"

#include <QJsonObject>

#include <optional>

namespace quorvel {

// The metadata of a page-numbered answer (under `meta`).
struct Meta final {
  core::Field<int> currentPage = 0;
  core::Field<std::optional<int>> from;
  core::Field<int> lastPage = 0;
  core::Field<int> perPage = 0;
  core::Field<std::optional<int>> to;
  core::Field<int> total = 0;
  core::Field<std::optional<QJsonObject>> extra;

  // Requires the four plain counts, so that a missing one is not taken for its default 0; the
  // optional fields have no rule.
  static constexpr std::array jsonRules{
      core::JsonRule{.field = "currentPage", .required = true},
      core::JsonRule{.field = "lastPage", .required = true},
      core::JsonRule{.field = "perPage", .required = true},
      core::JsonRule{.field = "total", .required = true},
  };

  QUORVEL_MODEL_DECL(Meta, currentPage, from, lastPage, perPage, to, total, extra)
};

}  // namespace quorvel
