#include "data/models/view_model.h"

#include <QJsonDocument>

namespace quorvel {

QUORVEL_VALUE_DEFINE(ViewModel)

QJsonObject ViewModel::toJson() const {
  return QJsonObject{
      {QStringLiteral("id"), id()},
      {QStringLiteral("type"), typeString()},
      {QStringLiteral("viewed_at"), viewedAt().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
      {QStringLiteral("meta"), QJsonDocument::fromJson(meta().toUtf8()).object()},
  };
}

}  // namespace quorvel
