// The application event: equality by type and arguments, and its text form.

#include "env/event_data.h"

#include <QSet>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(EventData, Equality) {
  const EventData threadA = EventData::newMessage(QStringLiteral("A"));
  struct Case {
    const char* name;
    EventData a;
    EventData b;
    bool equal;
  };
  // Absent arguments and an empty list are two different values, and lists compare by position, so
  // [1, 2] is not [2, 1]. The last row fixes that a default-made event has the type none and no
  // arguments.
  const Case cases[] = {
      {"same type, no arguments", EventData::of(EventType::deletePost), EventData::of(EventType::deletePost), true},
      {"other type", EventData::of(EventType::pinPost), EventData::of(EventType::unPinPost), false},
      {"same thread", threadA, EventData::newMessage(QStringLiteral("A")), true},
      {"other thread", threadA, EventData::newMessage(QStringLiteral("B")), false},
      {"absent and empty arguments", EventData::of(EventType::newMessage),
       EventData{.type = EventType::newMessage, .arguments = QList<QJsonValue>{}}, false},
      {"arguments compared in order",
       EventData{.type = EventType::newMessage, .arguments = QList<QJsonValue>{1, 2}},
       EventData{.type = EventType::newMessage, .arguments = QList<QJsonValue>{2, 1}}, false},
      {"the initial event", EventData{}, EventData::of(EventType::none), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
    // Hashes are compared for equal pairs alone: two different events may share a hash without
    // breaking a hashed container.
    if (c.equal) {
      EXPECT_EQ(qHash(c.a), qHash(c.b));
    }
  }
  // The two events are built separately, so the set drops the second by equality and hash. The
  // extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((QSet<EventData>{threadA, EventData::newMessage(QStringLiteral("A"))}.size()), 1);
}

TEST(EventData, TextForm) {
  // Absent arguments print as null; a list prints in brackets, with its texts unquoted.
  EXPECT_EQ(EventData{}.toString().toStdString(), "EventData(type: EventType.none, arguments: null)");
  EXPECT_EQ(EventData::newMessage(QStringLiteral("t1")).toString().toStdString(),
            "EventData(type: EventType.newMessage, arguments: [t1])");
  EXPECT_EQ(EventData::of(EventType::videoPostPublished).toString().toStdString(),
            "EventData(type: EventType.videoPostPublished, arguments: null)");
}

TEST(EventData, TypeNames) {
  const std::pair<EventType, const char*> names[] = {
      {EventType::none, "none"},           {EventType::deleteChannel, "deleteChannel"},
      {EventType::deletePost, "deletePost"}, {EventType::newMessage, "newMessage"},
      {EventType::pinPost, "pinPost"},     {EventType::unPinPost, "unPinPost"},
      {EventType::videoPostPublished, "videoPostPublished"},
  };
  for (const auto& [type, name] : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(core::enumText(type).toStdString(), std::string("EventType.") + name);
    EXPECT_EQ(core::enumFromName<EventType>(QString::fromLatin1(name)), type);
  }
  // Names match by exact case: "deletepost" does not find deletePost.
  EXPECT_FALSE(core::enumFromName<EventType>(u"deletepost").has_value());
  // A number outside the enumeration still has a text: the number stands where the name would, so
  // 42 gives "EventType.42".
  EXPECT_EQ(core::enumText(static_cast<EventType>(42)).toStdString(), "EventType.42");
}

TEST(EventData, JsonRoundTrip) {
  const EventData event = EventData::newMessage(QStringLiteral("t1"));
  const QJsonObject json = event.toJson();
  EXPECT_EQ(json.value(QStringLiteral("type")).toString().toStdString(), "newMessage");
  EXPECT_EQ(EventData::fromJson(json), event);
  // The initial event has no arguments, and since absent differs from empty, they must come back
  // absent, not as an empty list.
  EXPECT_EQ(EventData::fromJson(EventData{}.toJson()), EventData{});
}

}  // namespace
}  // namespace quorvel
