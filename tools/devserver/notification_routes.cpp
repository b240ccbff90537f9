/*
 * Makes up notifications from the feed store's members, posts and channels and answers the HTTP
 * requests that list them, mark them read and keep a read date. A running number n decides a made
 * item's kind and payload, and a seeded one's age, so the same feed and moment give the same list.
 * The constructor and arrive() both go through payloadOf(). The list stays sorted by newestFirst,
 * which the list route relies on when it takes the first entry as the newest.
 */
#include "devserver/notification_routes.h"

#include "devserver/dev_server.h"
#include "devserver/feed_routes.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace quorvel::devserver {

namespace {

const QString kData = QStringLiteral("data");

QString iso(const QDateTime& time) { return time.toUTC().toString(Qt::ISODateWithMs); }

QString text(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toString(); }

// A member of the feed as the person of a notification.
QJsonObject person(const QJsonObject& member) {
  const QString fullName = text(member, "full_name");
  // Only the first blank splits the name: "A B C" gives "A" and "B C", and a name without a blank
  // has an empty last name.
  const qsizetype blank = fullName.indexOf(QLatin1Char(' '));
  return QJsonObject{{QStringLiteral("id"), member.value(QStringLiteral("id"))},
                     {QStringLiteral("full_name"), fullName},
                     {QStringLiteral("first_name"), blank < 0 ? fullName : fullName.left(blank)},
                     {QStringLiteral("last_name"), blank < 0 ? QString() : fullName.mid(blank + 1)},
                     {QStringLiteral("profile_picture"), member.value(QStringLiteral("profile_picture"))}};
}

// A member as the requester of a join request (a profile).
QJsonObject profile(const QJsonObject& member) {
  QJsonObject json = person(member);
  // Without a picture the id is undefined, and inserting an undefined value leaves the key out
  // instead of writing null.
  json.insert(QStringLiteral("profile_picture_id"),
              member.value(QStringLiteral("profile_picture")).toObject().value(QStringLiteral("id")));
  return json;
}

QString commentId(int n) {
  return QStringLiteral("01906000-0000-7000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// Zeros pad n to twelve digits, so 8 ends in 000000000008. The fixed width makes text order match
// number order, which newestFirst needs for its ties.
QString notificationId(int n) {
  return QStringLiteral("01907000-0000-7000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// The eleven kinds in the order a seed cycles through them.
const char* const kKinds[] = {"postLiked",           "postCommented",       "groupInvitationRequested",
                              "postPrayed",          "joinRequestReceived", "postPraised",
                              "commentReplied",      "inviteAccepted",      "postCommentLiked",
                              "joinRequestAccepted", "commentTagged"};

// Minutes back from now of each seeded notification: the first few within
// the last hours, then days, then weeks.
int minutesAgo(int n) {
  // n 0 to 4 gives 4, 51, 98, 145 and 192 minutes; n 5 starts at 6 hours in steps of 9 hours; n 14
  // starts at 4 days in steps of 31 hours, so n 33 lies 41100 minutes back, about 28 days. The age
  // grows with n throughout.
  if (n < 5) return 4 + n * 47;
  if (n < 14) return 60 * 6 + (n - 5) * 60 * 9;
  return 60 * 24 * 4 + (n - 14) * 60 * 31;
}

// The seeded members, posts and channels a notification is about.
struct Seeds {
  // These are references, so a Seeds must not outlive the lists it was made from.
  const QList<QJsonObject>& members;
  const QList<QJsonObject>& posts;
  const QList<QJsonObject>& channels;
  const QList<QJsonObject>& managed;
};

// The member and the post are picked before the kind is looked at, so both lists must hold
// something whatever the kind; the remainder would otherwise divide by zero. With ten members, n
// 0, 1 and 2 take members 1, 4 and 7.
QJsonObject payloadOf(const QString& kind, int n, const Seeds& seeds) {
  const QList<QJsonObject>& members = seeds.members;
  const QList<QJsonObject>& posts = seeds.posts;
  const QList<QJsonObject>& channels = seeds.channels;
  const QJsonObject member = members.at((n * 3 + 1) % members.size());
  const QJsonObject post = posts.at((n * 5) % posts.size());
  const QString postId = text(post, "id");
  if (kind == QLatin1String("groupInvitationRequested")) {
    const QJsonObject channel = channels.at(n % channels.size());
    return QJsonObject{{QStringLiteral("user"), person(member)},
                       {QStringLiteral("group_id"), channel.value(QStringLiteral("id"))},
                       {QStringLiteral("group_name"), channel.value(QStringLiteral("name"))},
                       {QStringLiteral("group_privacy"), channel.value(QStringLiteral("privacy"))}};
  }
  if (kind == QLatin1String("inviteAccepted")) {
    return QJsonObject{{QStringLiteral("user"), person(member)},
                       {QStringLiteral("user_id"), member.value(QStringLiteral("id"))}};
  }
  if (kind == QLatin1String("joinRequestAccepted")) {
    const QJsonObject channel = channels.at((n + 1) % channels.size());
    return QJsonObject{{QStringLiteral("group"), channel},
                       {QStringLiteral("cover"), channel.value(QStringLiteral("cover_image"))}};
  }
  if (kind == QLatin1String("joinRequestReceived")) {
    // Requests arrive at the channels the member runs.
    const QList<QJsonObject>& managed = seeds.managed;
    const QJsonObject channel = managed.isEmpty() ? channels.first() : managed.at(n % managed.size());
    return QJsonObject{{QStringLiteral("group"), channel}, {QStringLiteral("user"), profile(member)}};
  }
  QJsonObject payload{{QStringLiteral("user"), person(member)}, {QStringLiteral("post_id"), postId}};
  // The kinds about a comment carry one more key. n 8 gets commentId(8), but n 19, also a
  // postCommentLiked (19 % 11 is 8), gets null because 19 % 4 is 3.
  if (kind == QLatin1String("postCommented") || kind == QLatin1String("postCommentLiked") ||
      kind == QLatin1String("commentReplied") || kind == QLatin1String("commentTagged")) {
    // The comment is sometimes unknown to the server any more.
    payload.insert(QStringLiteral("comment_id"), n % 4 == 3 ? QJsonValue(QJsonValue::Null) : QJsonValue(commentId(n)));
  }
  return payload;
}

QString compact(const QJsonObject& object) {
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Equal times fall back to the greater id, so the order does not hang on std::sort, which is not
// stable. Comparing text gives time order as long as both times have the fixed-width UTC form that
// iso() writes.
bool newestFirst(const QJsonObject& a, const QJsonObject& b) {
  const QString at = text(a, "created_at");
  const QString bt = text(b, "created_at");
  return at != bt ? at > bt : text(a, "id") > text(b, "id");
}

HttpResponse unauthorised() {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Unauthenticated.")}}, 401);
}

// Until a date is stored, read_at is still in the answer, as null, since a default QJsonValue is
// null.
HttpResponse dateAnswer(const std::optional<QDateTime>& readAt) {
  return HttpResponse::json(QJsonObject{
      {kData, QJsonObject{{QStringLiteral("read_at"), readAt ? QJsonValue(iso(*readAt)) : QJsonValue()}}}});
}

}  // namespace

// Copies the lists out of the feed, so later changes there do not reach this store.
NotificationStore::NotificationStore(const FeedStore& feed, const QDateTime& now)
    : members_(feed.members()), posts_(feed.posts()), channels_(feed.channels()), managed_(feed.managedChannels()) {
  constexpr int kCount = 34;
  const Seeds seeds{members_, posts_, channels_, managed_};
  for (int n = 0; n < kCount; ++n) {
    const QString kind = QLatin1String(kKinds[n % std::size(kKinds)]);
    const QJsonObject payload = payloadOf(kind, n, seeds);
    // Ids run from 34 for the newest down to 1, which agrees with the time order and stays below
    // the 100 where arrive() starts.
    QJsonObject notification{{QStringLiteral("id"), notificationId(kCount - n)},
                             {QStringLiteral("type"), kind},
                             {QStringLiteral("created_at"), iso(now.addSecs(-qint64(minutesAgo(n)) * 60))}};
    // The server sends most payloads as objects, some as JSON text and now
    // and then one encoded twice.
    if (n % 7 == 3) {
      notification.insert(kData, compact(payload));
    } else if (n % 13 == 6) {
      // QJsonDocument takes an object or array at the top, so the text is put in an array to have
      // it quoted and escaped, and the brackets are then cut off. The result is a string holding a
      // JSON string that holds the object; n 6, 19 and 32 get it.
      const QString once = compact(payload);
      notification.insert(kData, QString::fromUtf8(QJsonDocument(QJsonArray{once}).toJson(QJsonDocument::Compact))
                                     .mid(1)
                                     .chopped(1));
    } else {
      notification.insert(kData, payload);
    }
    // Older ones were opened; some answers leave the flag out.
    if (n >= 8 && n % 3 != 0) notification.insert(QStringLiteral("is_read"), true);
    else if (n % 5 != 4) notification.insert(QStringLiteral("is_read"), false);
    // The flag is absent for n 4, 9 and 24, which miss the first test and leave 4 when divided by
    // 5.
    notifications_.append(notification);
  }
  std::sort(notifications_.begin(), notifications_.end(), newestFirst);
}

// Numbering from 100 keeps clear of the seeded ids, so put() adds instead of replacing a seeded
// entry. The first arrival is a postCommented, as 100 % 11 is 1.
void NotificationStore::arrive(const QDateTime& now) {
  const int n = 100 + arrivals_++;
  const QString kind = QLatin1String(kKinds[n % std::size(kKinds)]);
  put(QJsonObject{{QStringLiteral("id"), notificationId(n)},
                  {QStringLiteral("type"), kind},
                  {kData, payloadOf(kind, n, Seeds{members_, posts_, channels_, managed_})},
                  {QStringLiteral("is_read"), false},
                  {QStringLiteral("created_at"), iso(now)}});
}

QJsonObject NotificationStore::notification(const QString& id) const {
  for (const QJsonObject& notification : notifications_) {
    if (text(notification, "id") == id) return notification;
  }
  return {};
}

// Dropping entries with the same id first keeps ids unique. Notifications without an id count as
// having the same empty one, so they replace each other.
void NotificationStore::put(const QJsonObject& notification) {
  const QString id = text(notification, "id");
  notifications_.erase(std::remove_if(notifications_.begin(), notifications_.end(),
                                      [&id](const QJsonObject& n) { return text(n, "id") == id; }),
                       notifications_.end());
  notifications_.append(notification);
  std::sort(notifications_.begin(), notifications_.end(), newestFirst);
}

// Changes the entry in place; created_at and id stay as they were, so no new sort is needed.
bool NotificationStore::markRead(const QString& id) {
  for (QJsonObject& notification : notifications_) {
    if (text(notification, "id") != id) continue;
    notification.insert(QStringLiteral("is_read"), true);
    return true;
  }
  return false;
}

void installNotificationRoutes(DevServer& server, std::shared_ptr<NotificationStore> store,
                               std::function<bool(const HttpRequest&)> signedIn) {
  // Wraps a handler so that signedIn is asked on each request, before the handler can read or
  // change the store.
  auto guarded = [signedIn](DevServer::Handler handler) {
    return [signedIn, handler](const HttpRequest& request) {
      return signedIn(request) ? handler(request) : unauthorised();
    };
  };
  server.route("GET", QStringLiteral("/api/notificationsV1004"), guarded([store](const HttpRequest&) {
                 const QDateTime now = QDateTime::currentDateTimeUtc();
                 if (store->arrivalAfterSecs) {
                   const QList<QJsonObject>& list = store->notifications();
                   const QDateTime newest = list.isEmpty() ? QDateTime()
                                                           : QDateTime::fromString(text(list.first(), "created_at"),
                                                                                   Qt::ISODateWithMs);
                   // An empty list or an unreadable date counts as due. With a limit of 60, a
                   // newest entry 75 seconds old brings one arrival; that one is dated now, so a
                   // request 10 seconds later brings none. It has to happen before the answer is
                   // built to be part of it.
                   if (!newest.isValid() || newest.secsTo(now) >= *store->arrivalAfterSecs) store->arrive(now);
                 }
                 QJsonArray list;
                 for (const QJsonObject& notification : store->notifications()) list.append(notification);
                 return HttpResponse::json(QJsonObject{{kData, list}});
               }));
  server.route("POST", QStringLiteral("/api/notifications/<id>/readV1004"), guarded([store](const HttpRequest& request) {
                 const QString id = request.param(QStringLiteral("id"));
                 if (!store->markRead(id)) {
                   return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Not found.")}},
                                             404);
                 }
                 // Reads the entry again after the change, so is_read is true in the answer, which
                 // is the bare notification without a data wrapper.
                 return HttpResponse::json(store->notification(id));
               }));
  server.route("GET", QStringLiteral("/api/notifications/date"),
               guarded([store](const HttpRequest&) { return dateAnswer(store->readAt); }));
  server.route("POST", QStringLiteral("/api/notifications/date"), guarded([store](const HttpRequest&) {
                 // The date is the server's clock, not a value from the request, and the is_read
                 // flags are left alone.
                 store->readAt = QDateTime::currentDateTimeUtc();
                 return dateAnswer(store->readAt);
               }));
}

}  // namespace quorvel::devserver
