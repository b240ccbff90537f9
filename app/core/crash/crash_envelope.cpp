/*
 * Serialises a crash event and its two headers as compact JSON, one per line.
 */
#include "core/crash/crash_envelope.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quorvel::core {

QByteArray encodeCrashEnvelope(const CrashEvent& event, const CrashDsn& dsn,
                               const QDateTime& sentAt) {
  // Encoded first because the item header states its size. That size counts UTF-8 bytes, not
  // characters, so é counts as 2.
  const QByteArray payload = QJsonDocument(event.toJson()).toJson(QJsonDocument::Compact);
  const QJsonObject header{
      {QStringLiteral("event_id"), event.eventId},
      {QStringLiteral("dsn"), dsn.toString()},
      {QStringLiteral("sent_at"), sentAt.toUTC().toString(Qt::ISODateWithMs)},
  };
  const QJsonObject itemHeader{
      {QStringLiteral("type"), QStringLiteral("event")},
      {QStringLiteral("length"), static_cast<qint64>(payload.size())},
  };
  QByteArray out = QJsonDocument(header).toJson(QJsonDocument::Compact);
  out += '\n';
  out += QJsonDocument(itemHeader).toJson(QJsonDocument::Compact);
  out += '\n';
  out += payload;
  // This closing newline is not part of the stated length.
  out += '\n';
  return out;
}

}  // namespace quorvel::core
