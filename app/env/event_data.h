#pragma once

#include "core/value/value.h"

#include <QJsonValue>
#include <QList>

#include <optional>

namespace quorvel {

// The kinds of application event; `none` is only the state before any event
// has been published. Text form "EventType.deletePost".
QUORVEL_ENUM(EventType, none, deleteChannel, deletePost, newMessage, pinPost, unPinPost, videoPostPublished)

// One application event: its kind and, for `newMessage` only, its arguments
// (the thread's id). Absent arguments differ from an empty list.
struct EventData final {
  core::Field<EventType> type;
  core::Field<std::optional<QList<QJsonValue>>> arguments;

  QUORVEL_MODEL_DECL(EventData, type, arguments)

  // The event of the given type without arguments.
  static EventData of(EventType type);
  // A `newMessage` event for the thread with the given id.
  static EventData newMessage(const QString& threadId);
};

}  // namespace quorvel
