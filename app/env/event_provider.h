#pragma once

#include "core/providers/notifier_provider.h"
#include "env/event_data.h"

namespace quorvel {

// The app-wide channel of application events: its state is the last event.
// Every published event reaches the listeners, also one equal to the last
// (two new messages of one thread in a row are two events).
class EventNotifier final : public core::Notifier<EventData> {
 public:
  EventData build() override { return EventData::of(EventType::none); }

  void emitAppEvent(EventType type, std::optional<QList<QJsonValue>> arguments = std::nullopt);
};

extern const core::NotifierProvider<EventNotifier> eventProvider;

}  // namespace quorvel
