/*
 * Splits a newline-delimited envelope into its header and items in one forward pass. parse() moves
 * a byte offset through the raw bytes, with takeLine() stepping over lines and parseObject()
 * reading the header lines; payloads stay undecoded until json() or event() asks for them. One
 * malformed header or length makes parse() return none for the whole envelope.
 */
#include "devserver/received_envelope.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace quorvel::devserver {

namespace {
std::optional<QJsonObject> parseObject(const QByteArray& bytes) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  return doc.object();
}

// The line starting at pos without its newline; pos moves past the newline.
QByteArray takeLine(const QByteArray& raw, qsizetype* pos) {
  // Without a newline the line runs to the end and pos lands one past the size: for "{}\nab", 5
  // bytes, pos goes to 3 and then 6, which ends the loop in parse().
  qsizetype end = raw.indexOf('\n', *pos);
  if (end < 0) end = raw.size();
  QByteArray line = raw.mid(*pos, end - *pos);
  *pos = end + 1;
  return line;
}
}  // namespace

QJsonObject ReceivedEnvelope::Item::json() const {
  return parseObject(payload).value_or(QJsonObject());
}

std::optional<ReceivedEnvelope> ReceivedEnvelope::parse(const QByteArray& raw) {
  ReceivedEnvelope envelope;
  envelope.raw = raw;
  qsizetype pos = 0;
  const std::optional<QJsonObject> header = parseObject(takeLine(raw, &pos));
  if (!header) return std::nullopt;
  envelope.header = *header;

  while (pos < raw.size()) {
    const QByteArray itemHeaderLine = takeLine(raw, &pos);
    if (itemHeaderLine.trimmed().isEmpty()) continue;
    const std::optional<QJsonObject> itemHeader = parseObject(itemHeaderLine);
    if (!itemHeader || !itemHeader->contains(QStringLiteral("type"))) return std::nullopt;
    Item item;
    item.header = *itemHeader;
    const QJsonValue length = itemHeader->value(QStringLiteral("length"));
    if (length.isDouble()) {
      // A fractional length such as 2.5 turns into -1 and is refused, like one that runs past the
      // end.
      const qsizetype size = length.toInteger(-1);
      if (size < 0 || pos + size > raw.size()) return std::nullopt;
      item.payload = raw.mid(pos, size);
      pos += size;
      // A counted payload may itself hold newlines, so it is cut by size; only a newline or the
      // end of the input may follow it.
      if (pos < raw.size()) {
        if (raw.at(pos) != '\n') return std::nullopt;
        ++pos;
      }
    } else {
      item.payload = takeLine(raw, &pos);
    }
    envelope.items.append(std::move(item));
  }
  return envelope;
}

QJsonObject ReceivedEnvelope::event() const {
  for (const Item& item : items) {
    if (item.type() == QLatin1String("event")) return item.json();
  }
  return {};
}

}  // namespace quorvel::devserver
