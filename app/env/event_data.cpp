/*
 * Builds events: of leaves the arguments absent, even for `newMessage`, while newMessage stores
 * the id as a one-element list.
 */
#include "env/event_data.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(EventData)

EventData EventData::of(EventType type) { return EventData{.type = type}; }

EventData EventData::newMessage(const QString& threadId) {
  return EventData{.type = EventType::newMessage, .arguments = QList<QJsonValue>{QJsonValue(threadId)}};
}

}  // namespace quorvel
