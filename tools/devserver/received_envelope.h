#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace quorvel::devserver {

// A crash-report envelope as the intake received it: the raw bytes, the
// envelope header and each item (its header and payload).
class ReceivedEnvelope {
 public:
  struct Item {
    QJsonObject header;
    QByteArray payload;
    QString type() const { return header.value(QStringLiteral("type")).toString(); }
    QJsonObject json() const;  // the payload as a JSON object (empty when not one)
  };

  QString projectId;
  QByteArray authHeader;  // X-Sentry-Auth as received
  QByteArray raw;
  QJsonObject header;
  QList<Item> items;

  // Splits newline-delimited envelope bytes; none when they are malformed.
  static std::optional<ReceivedEnvelope> parse(const QByteArray& raw);

  QString eventId() const { return header.value(QStringLiteral("event_id")).toString(); }
  // The payload of the first item of type "event" (empty when there is none).
  QJsonObject event() const;
};

}  // namespace quorvel::devserver
