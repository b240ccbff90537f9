/*
 * Checks the provider that carries application events: it keeps the last event as its state,
 * starting at none, and passes every emitted one to its listener. The notifier emits, and the
 * listener collects what arrives, in order. Equal events must not be merged, because a repeat is
 * news of its own.
 */
#include "core/providers/providers.h"
#include "env/event_provider.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(EventProvider, StartsWithNoneAndDeliversEveryEventAlsoOneEqualToTheLast) {
  core::ProviderContainer container;
  EXPECT_EQ(container.read(eventProvider).type(), EventType::none);

  QList<EventData> delivered;
  auto sub = container.listen(eventProvider,
                              [&](const EventData*, const EventData& next) { delivered << next; });
  auto& events = container.notifier(eventProvider);
  events.emitAppEvent(EventType::deletePost);
  events.emitAppEvent(EventType::deletePost);  // equal to the last: a second event
  events.emitAppEvent(EventType::pinPost);
  events.emitAppEvent(EventType::unPinPost);
  const auto thread = [](const char* id) { return QList<QJsonValue>{QJsonValue(QString::fromUtf8(id))}; };
  // The order A, A, B, A covers a repeat straight after its equal and a return to an earlier
  // value.
  events.emitAppEvent(EventType::newMessage, thread("A"));
  events.emitAppEvent(EventType::newMessage, thread("A"));
  events.emitAppEvent(EventType::newMessage, thread("B"));
  events.emitAppEvent(EventType::newMessage, thread("A"));

  // There is no flush before the comparison, so all eight events must have arrived during the
  // emits.
  QStringList types;
  for (const EventData& e : delivered) types << e.toString();
  EXPECT_EQ(types, (QStringList{"EventData(type: EventType.deletePost, arguments: null)",
                                "EventData(type: EventType.deletePost, arguments: null)",
                                "EventData(type: EventType.pinPost, arguments: null)",
                                "EventData(type: EventType.unPinPost, arguments: null)",
                                "EventData(type: EventType.newMessage, arguments: [A])",
                                "EventData(type: EventType.newMessage, arguments: [A])",
                                "EventData(type: EventType.newMessage, arguments: [B])",
                                "EventData(type: EventType.newMessage, arguments: [A])"}));
}

TEST(EventProvider, StaysAliveWithoutListeners) {
  core::ProviderContainer container;
  container.notifier(eventProvider).emitAppEvent(EventType::deleteChannel);
  // The event has to outlast the flush: a provider dropped and built again would read as
  // EventType::none.
  container.flush();
  EXPECT_TRUE(container.exists(eventProvider));
  EXPECT_EQ(container.read(eventProvider).type(), EventType::deleteChannel);
}
