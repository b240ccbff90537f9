// The member's notifications mirrored from the local backend, their payloads,
// read marks and the last-read date behind the unread count.

#include "notification_fixture.h"

#include "data/models/notification_user_model.h"

namespace quorvel::testing {
namespace {

using devserver::ScriptedAnswer;

class Notifications : public NotificationFixture {};

// The payload may arrive as an object, as its JSON text, or as that text encoded once more as a
// JSON string. Reading keeps the form as text, and only decoding brings the three back to the same
// object.
TEST(NotificationReading, PayloadsAsObjectTextOrEncodedTwiceDecodeAlike) {
  const QJsonObject payload{{QStringLiteral("post_id"), QStringLiteral("p1")},
                            {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), QStringLiteral("u1")},
                                                                 {QStringLiteral("first_name"), QStringLiteral("Ada")}}}};
  const QString once = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
  // The text is encoded inside a one-element array, since QJsonDocument holds only an object or an
  // array at the top. Cutting the first and last character removes the brackets and leaves the
  // quoted, escaped string.
  const QString twice = QString::fromUtf8(QJsonDocument(QJsonArray{once}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
  // Only the data differs between calls, so any difference in the result comes from the form of
  // the payload.
  auto read = [](const QJsonValue& data) {
    return readNotification(QJsonObject{{QStringLiteral("id"), QStringLiteral("n1")},
                                        {QStringLiteral("type"), QStringLiteral("postLiked")},
                                        {QStringLiteral("data"), data},
                                        {QStringLiteral("created_at"), QStringLiteral("2025-06-02T18:30:00.000Z")}});
  };
  const NotificationModel asObject = read(payload);
  EXPECT_EQ(asObject.data(), once) << "an object is stored as its encoded text";
  EXPECT_EQ(read(once).data(), once) << "a text is stored as received";
  EXPECT_EQ(read(twice).data(), twice);
  // The third form needs one more round of decoding than the second, and the caller does not have
  // to say which form it has.
  for (const QJsonValue& data : {QJsonValue(payload), QJsonValue(once), QJsonValue(twice)}) {
    EXPECT_EQ(decodeNotificationData(read(data).data()), payload);
  }
  const NotificationUserModel user =
      NotificationUserModel::fromJson(decodeNotificationData(once).value(QStringLiteral("user")).toObject());
  EXPECT_EQ(user.firstName(), QStringLiteral("Ada"));
  EXPECT_EQ(user.lastName(), QString()) << "absent names read as empty texts";

  // Qt leaves a key out of an object when its value is Undefined, so this notification has no data
  // key at all. It is still readable, and its data becomes the text "null".
  const NotificationModel bare = read(QJsonValue::Undefined);
  EXPECT_EQ(bare.data(), QStringLiteral("null"));
  EXPECT_FALSE(bare.isRead()) << "no is_read reads as unread";
  EXPECT_EQ(bare.createdAt(), QDateTime(QDate(2025, 6, 2), QTime(18, 30), Qt::UTC));
  // Reading accepts missing data but decoding does not: null, an array and broken JSON all throw,
  // because the payload has to be an object.
  EXPECT_THROW(decodeNotificationData(bare.data()), core::JsonError);
  EXPECT_THROW(decodeNotificationData(QStringLiteral("[1]")), core::JsonError);
  EXPECT_THROW(decodeNotificationData(QStringLiteral("{not json")), core::JsonError);

  // Required keys, their kinds and the date's form.
  for (const char* key : {"id", "type", "created_at"}) {
    // Each pass starts from a complete object and removes one key, so the error can only come from
    // that key. Data is absent throughout, which is allowed as shown above.
    QJsonObject json{{QStringLiteral("id"), QStringLiteral("n1")},
                     {QStringLiteral("type"), QStringLiteral("postLiked")},
                     {QStringLiteral("created_at"), QStringLiteral("2025-06-02T18:30:00Z")}};
    json.remove(QLatin1String(key));
    EXPECT_THROW(readNotification(json), core::JsonError) << key;
  }
  // A number is refused as an id and not turned into the text "5".
  EXPECT_THROW(readNotification(QJsonObject{{QStringLiteral("id"), 5},
                                            {QStringLiteral("type"), QStringLiteral("postLiked")},
                                            {QStringLiteral("created_at"), QStringLiteral("2025-06-02T18:30:00Z")}}),
               core::JsonError);
  EXPECT_THROW(readNotification(QJsonObject{{QStringLiteral("id"), QStringLiteral("n1")},
                                            {QStringLiteral("type"), QStringLiteral("postLiked")},
                                            {QStringLiteral("created_at"), QStringLiteral("yesterday")}}),
               core::JsonError);
}

TEST(NotificationReading, KindsMatchTheirNamesExactly) {
  EXPECT_EQ(notificationTypeOf(QStringLiteral("postLiked")), NotificationType::postLiked);
  EXPECT_EQ(notificationTypeOf(QStringLiteral("commentTagged")), NotificationType::commentTagged);
  EXPECT_EQ(notificationTypeOf(QStringLiteral("groupInvitationRequested")), NotificationType::groupInvitationRequested);
  // Different case, a trailing space, an empty text, the prefixed form and an unknown name all
  // give no type instead of an error.
  for (const char* other : {"PostLiked", "postLiked ", "", "NotificationType.postLiked", "somethingNew"}) {
    EXPECT_FALSE(notificationTypeOf(QLatin1String(other)).has_value()) << other;
  }
  // The text form carries a prefix that notificationTypeOf refuses, as the list above shows, so
  // the two functions are not each other's inverse.
  EXPECT_EQ(notificationTypeText(NotificationType::joinRequestReceived),
            QStringLiteral("NotificationType.joinRequestReceived"));
}

TEST_F(Notifications, RefreshMirrorsTheServerListAndAFailureKeepsIt) {
  const QList<NotificationModel> fetched = wait(service()->refreshNotifications());
  ASSERT_EQ(fetched.size(), notes->notifications().size());
  QList<NotificationModel> shown = mirror();
  ASSERT_EQ(shown.size(), fetched.size());
  // Newest first, with equal dates allowed. Starting at 1 gives each entry a predecessor to
  // compare with.
  for (int i = 1; i < shown.size(); ++i) EXPECT_GE(shown.at(i - 1).createdAt(), shown.at(i).createdAt());
  // A set keeps each kind once, so its size below is the number of different kinds and not of
  // notifications.
  QSet<QString> kinds;
  for (const NotificationModel& n : shown) {
    EXPECT_TRUE(notificationTypeOf(n.typeString())) << n.typeString().toStdString();
    EXPECT_NO_THROW(decodeNotificationData(n.data())) << n.data().toStdString();
    kinds.insert(n.typeString());
  }
  EXPECT_EQ(kinds.size(), 11) << "the backend serves every kind";

  // A list with one unreadable notification changes nothing.
  server.script("GET", QStringLiteral("/api/notificationsV1004"),
                ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("data"),
                                                       QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("x")}}}}}));
  // The only entry has an id but neither type nor date, so reading it throws and the refresh
  // passes the error on.
  EXPECT_THROW(wait(service()->refreshNotifications()), core::JsonError);
  server.script("GET", QStringLiteral("/api/notificationsV1004"), ScriptedAnswer::status(500));
  EXPECT_THROW(wait(service()->refreshNotifications()), core::RequestError);
  // Checked after both failures, one from an unreadable body and one from the status, so neither
  // of them may have emptied or shortened the mirror.
  EXPECT_EQ(mirror().size(), fetched.size());

  // The server's list wins over local read marks; an empty list empties it.
  notes->clear();
  wait(service()->refreshNotifications());
  EXPECT_TRUE(mirror().isEmpty());
}

TEST_F(Notifications, ReadMarkStoresTheServersAnswerAndEncodesTheId) {
  wait(service()->refreshNotifications());
  const QJsonObject unread = *std::find_if(notes->notifications().begin(), notes->notifications().end(),
                                           [](const QJsonObject& n) { return !n.value(QStringLiteral("is_read")).toBool(); });
  const QString id = unread.value(QStringLiteral("id")).toString();
  // The mark returns the notification as the server answered it, and the mirror read below must
  // agree with that answer.
  const NotificationModel answered = wait(service()->markNotificationRead(id));
  EXPECT_TRUE(answered.isRead());
  for (const NotificationModel& n : mirror()) {
    if (n.id() == id) {
      EXPECT_TRUE(n.isRead());
    }
  }

  // An id is one path segment; a failed mark leaves the row as it was.
  EXPECT_THROW(wait(service()->markNotificationRead(QStringLiteral("a/b c?"))), core::RequestError);
  // The slash becomes %2F, the space %20 and the question mark %3F. Left as they are, the slash
  // would start another path segment and the question mark would start the query.
  EXPECT_EQ(server.requestLog().last().path, QStringLiteral("/api/notifications/a%2Fb%20c%3F/readV1004"));
}

// Walks the count through 0, 3, 1 and 0 by moving only the last-read date, with the same four
// notifications on the server throughout.
TEST_F(Notifications, TheUnreadCountFollowsTheLastReadDate) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  notes->clear();
  for (int i = 0; i < 4; ++i) {
    // The notifications n0 to n3 are 1, 2, 3 and 4 hours old, counted from the one time taken
    // above, so a date below can match one of them exactly.
    notes->put(notificationJson(QStringLiteral("n%1").arg(i), QStringLiteral("postLiked"), QJsonObject{},
                                now.addSecs(-3600 * (i + 1))));
  }
  // The newest one is read from the start and so never counts, whatever the date. At most three
  // can be unread.
  notes->markRead(QStringLiteral("n0"));
  std::optional<int> count;
  // Loading and error states are passed over, so count holds the last real value and stays empty
  // until there is one.
  auto subscription = container->listen(notificationCountProvider, [&](auto, const auto& value) {
    if (value.hasValue()) count = *value.valueOrNull();
  }, true);
  wait(service()->refreshNotifications());
  // With no stored date, loading stands for it: nothing older counts.
  ASSERT_TRUE(QTest::qWaitFor([&] { return count == 0; }, 5000));

  // A server without a date gives the epoch: every unread one counts.
  const QDateTime epoch = wait(service()->fetchLastReadAt());
  EXPECT_EQ(epoch.toSecsSinceEpoch(), 0);
  // All four are newer than the epoch. Without n0, which is read, n1, n2 and n3 remain.
  ASSERT_TRUE(QTest::qWaitFor([&] { return count == 3; }, 5000)) << count.value_or(-1);
  // Held as a local time: the stored text names the same instant.
  EXPECT_EQ(QDateTime::fromString(storedLastReadAt().value_or(QString()), Qt::ISODateWithMs).toSecsSinceEpoch(), 0);

  // A date exactly at a notification's creation does not count it.
  notes->readAt = now.addSecs(-3600 * 3);
  // The date is now the creation time of n2, three hours ago. That leaves out n2 itself and the
  // older n3, and n0 is read, so only n1 counts.
  wait(service()->fetchLastReadAt());
  ASSERT_TRUE(QTest::qWaitFor([&] { return count == 1; }, 5000)) << count.value_or(-1);

  wait(service()->markAllNotificationsRead());
  ASSERT_TRUE(QTest::qWaitFor([&] { return count == 0; }, 5000));
}

TEST_F(Notifications, TheMarkAllDateWinsOverAnOlderDateAnsweredAfterIt) {
  const QDateTime older = QDateTime::currentDateTimeUtc().addDays(-3);
  // The delay holds back the answer to the fetch, so the mark-all request, though sent second, is
  // answered first.
  server.script("GET", QStringLiteral("/api/notifications/date"),
                ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("data"),
                                                       QJsonObject{{QStringLiteral("read_at"),
                                                                    older.toString(Qt::ISODateWithMs)}}}})
                    .after(std::chrono::milliseconds(400)));
  auto lastRead = service();
  // Both tasks are started before either is awaited, and on the same service, so that they
  // overlap. Awaiting the fetch first would remove the case under test.
  auto fetch = lastRead->fetchLastReadAt();
  auto mark = lastRead->markAllNotificationsRead();
  const QDateTime marked = wait(std::move(mark));
  // The caller still receives the date the server sent. It just doesn't replace the newer one in
  // storage, nor in the provider checked below.
  EXPECT_EQ(wait(std::move(fetch)), older) << "the older date arrived last";
  EXPECT_EQ(storedLastReadAt(), marked.toString(Qt::ISODateWithMs));
  EXPECT_EQ(wait(container->future(lastReadAtProvider)), marked);

  // Without a mark-all answer in between, the server's date is stored.
  notes->readAt = older;
  // The stored date moves back three days here, so the rule is not that the newest date wins: only
  // a mark-all answered while the fetch is under way holds the fetched date off.
  wait(lastRead->fetchLastReadAt());
  EXPECT_EQ(storedLastReadAt(), older.toString(Qt::ISODateWithMs));
}

TEST_F(Notifications, AServiceNoLongerCurrentStoresNoDate) {
  // The shared pointer keeps the old service alive after the container has let go of it, as
  // happens when a call outlasts a rebuild.
  auto stale = service();
  container->invalidate(notificationServiceProvider);
  container->flush();
  // The rest of the test means something only if there are two different services, so it stops
  // here if the old one came back.
  ASSERT_NE(service(), stale) << "the service was built again";
  notes->readAt = QDateTime::currentDateTimeUtc();
  // The call on the old service completes normally, and only its write to storage is left out.
  wait(stale->fetchLastReadAt());
  EXPECT_FALSE(storedLastReadAt().has_value());
  // The same fetch on the current service does store the date, which shows that the empty result
  // above came from the service being replaced and not from the server's answer.
  wait(service()->fetchLastReadAt());
  EXPECT_TRUE(storedLastReadAt().has_value());
}

}  // namespace
}  // namespace quorvel::testing
