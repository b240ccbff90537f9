#pragma once

#include "core/value/value.h"

#include <QJsonObject>

namespace quorvel {

// A topic as a story names it.
struct NewsTopicRefModel final {
  core::Field<QString> name;
  core::Field<QString> title;

  // Absent or null keys give the empty text; a value of another kind fails.
  static NewsTopicRefModel fromJson(const QJsonObject& json);

  QUORVEL_MODEL_DECL(NewsTopicRefModel, name, title)
};

}  // namespace quorvel
