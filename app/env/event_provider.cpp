/*
 * Publishes application events by wrapping type and arguments in a fresh EventData state; the
 * arguments are moved, so large lists are not copied.
 */
#include "env/event_provider.h"

namespace quorvel {

void EventNotifier::emitAppEvent(EventType type, std::optional<QList<QJsonValue>> arguments) {
  announceState(EventData{.type = type, .arguments = std::move(arguments)});
}

const core::NotifierProvider<EventNotifier> eventProvider(QStringLiteral("eventProvider"),
                                                          {.keepAlive = true});

}  // namespace quorvel
