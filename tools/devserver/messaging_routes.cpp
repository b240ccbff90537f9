/*
 * Simulates a messaging backend in memory: a store of users, threads, messages and attachments,
 * and the HTTP routes that read and change it. Handlers first resolve the caller and answer 401
 * without one, except for signed file addresses, where the signature and expiry decide. Messages,
 * whether seeded, sent by a member or announcing a change to a group, go through
 * MessagingStore::post, which keeps the message table, the thread's order and the record of client
 * ids in step. Ids from newId sort in the order they were made, and the read marks and unread
 * counts rely on that. Edits, deletions and reads move updated_at, by which the sync route finds
 * changes.
 */
#include "devserver/messaging_routes.h"

#include "devserver/dev_server.h"
#include "devserver/multipart_form.h"
#include "devserver/seed_media.h"
#include "devserver/seed_values.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QMessageAuthenticationCode>
#include <QUrlQuery>

#include <algorithm>

namespace quorvel::devserver {

namespace {
namespace messaging_routes_detail {

// UTC with milliseconds, such as "2025-01-31T09:05:00.123Z". The sync route parses these texts
// back with the same format, so a change here has to be made there too.
QString isoNow() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

HttpResponse problem(int status, const QString& message) {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), message}}, status);
}

// Produces the same set of fields that addPeople and addMembers store, so clients see one shape of
// user whatever its source.
QJsonObject person(const QString& id, const QString& first, const QString& last, const QString& country, int n) {
  return QJsonObject{{"id", id},
                     {"first_name", first},
                     {"last_name", last},
                     {"full_name", first + QLatin1Char(' ') + last},
                     {"country", country},
                     {"profile_picture", image(id + QStringLiteral("-avatar"), 1.0, n)}};
}

// The match is exact and case-sensitive, so "IMAGE/PNG" is refused.
bool acceptedType(const QString& type) {
  return type == QLatin1String("image/jpeg") || type == QLatin1String("image/png") ||
         type == QLatin1String("image/webp") || type == QLatin1String("application/pdf");
}

// A missing field or one that is not an array gives an empty list, and elements that are not texts
// are dropped, so callers cannot tell these cases from an empty array.
QStringList textList(const QJsonValue& value) {
  QStringList list;
  for (const QJsonValue& element : value.toArray()) {
    if (element.isString()) list.append(element.toString());
  }
  return list;
}

}  // namespace messaging_routes_detail
}  // namespace

using namespace messaging_routes_detail;

// seed() uses the member id for the user row and the thread members, so it must be set before the
// body runs.
MessagingStore::MessagingStore(QString memberId) : member(std::move(memberId)) { seed(); }

// The pointer leads into the threads list and holds only until a thread is added or removed. It is
// null for an unknown id.
MessagingStore::Thread* MessagingStore::thread(const QString& id) {
  for (Thread& t : threads) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

// Adds people who are not known yet and leaves known ones untouched, so calling it again with the
// same rows changes nothing. The ids are not entered in members_, so a later addMembers will not
// overwrite these people.
void MessagingStore::addPeople(const QList<QJsonObject>& people) {
  for (const QJsonObject& person : people) {
    const QString id = person.value(QStringLiteral("id")).toString();
    if (id.isEmpty() || users.contains(id)) continue;
    users.insert(id, QJsonObject{{"id", id},
                                 {"first_name", person.value(QStringLiteral("first_name")).toString()},
                                 {"last_name", person.value(QStringLiteral("last_name")).toString()},
                                 {"full_name", person.value(QStringLiteral("full_name")).toString()},
                                 {"country", person.value(QStringLiteral("country")).toString()},
                                 {"profile_picture", person.value(QStringLiteral("profile_picture"))}});
  }
}

// Brings the accounts' current profiles into the user table. An id is written when it is new or
// was written here before, which members_ records. Seeded people and those from addPeople keep
// their rows. A new account, for example, is inserted on the first call, and on the next call its
// row is replaced, so a changed name or picture comes through.
void MessagingStore::addMembers(const QList<QJsonObject>& profiles) {
  for (const QJsonObject& profile : profiles) {
    const QString id = profile.value(QStringLiteral("id")).toString();
    if (id.isEmpty() || (users.contains(id) && !members_.contains(id))) continue;
    const QJsonValue picture = profile.value(QStringLiteral("profile_picture"));
    const QJsonValue country = profile.value(QStringLiteral("location_country"));
    users.insert(id, QJsonObject{{"id", id},
                                 {"first_name", profile.value(QStringLiteral("first_name")).toString()},
                                 {"last_name", profile.value(QStringLiteral("last_name")).toString()},
                                 {"full_name", profile.value(QStringLiteral("full_name")).toString()},
                                 {"country", country.isString() ? country.toString() : QString()},
                                 {"profile_picture", picture.isObject() ? picture : QJsonValue(QJsonValue::Null)}});
    members_.insert(id);
  }
}

// Hands out ids shaped like a UUID. With a clock of 1700000000000 ms the hex text is 018bcfe56800,
// and the first id becomes 018bcfe5-6800-7000-9000-000000000001. The counter does not restart, so
// ids made in the same millisecond stay distinct and in order. While seedClockMs_ is set, it
// replaces the current time and the counter alone gives the order.
QString MessagingStore::newId() {
  // Sorts as text in the order made: milliseconds, then a counter.
  const QString ms = QStringLiteral("%1").arg(seedClockMs_.value_or(QDateTime::currentMSecsSinceEpoch()), 12, 16, QLatin1Char('0'));
  return ms.left(8) + QLatin1Char('-') + ms.mid(8, 4) + QStringLiteral("-7000-9000-") +
         QStringLiteral("%1").arg(++counter_, 12, 10, QLatin1Char('0'));
}

// Stores a message and updates its thread. An empty sender marks a system message. The fields are
// taken as they are, so callers must check them first: attachment ids above all, because the
// lookup below would create an entry for an unknown one. When the sender has already used the
// client id, nothing is stored and the earlier message comes back in its present state, with
// *repeated set to true.
QJsonObject MessagingStore::post(Thread& t, const QString& sender, const QJsonObject& fields, bool* repeated) {
  const QString clientId = fields.value(QStringLiteral("client_id")).toString();
  if (!clientId.isEmpty()) {
    // The key joins sender and client id, so two members can use the same client id without
    // getting each other's message.
    const QString kept = sends.value(sender + QLatin1Char('/') + clientId);
    if (!kept.isEmpty()) {
      if (repeated) *repeated = true;
      return messages.value(kept);
    }
  }
  if (repeated) *repeated = false;
  const QString at = fields.contains(QStringLiteral("created_at")) ? fields.value(QStringLiteral("created_at")).toString()
                                                                  : isoNow();
  // Starting from a copy lets text_content, client_id, type and system_payload through without
  // naming them; the inserts that follow overwrite whatever the caller gave for id, sender and
  // times.
  QJsonObject message = fields;
  message.insert(QStringLiteral("id"), newId());
  message.insert(QStringLiteral("thread_id"), t.id);
  message.insert(QStringLiteral("sender_id"), sender.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(sender));
  if (!message.contains(QStringLiteral("type"))) message.insert(QStringLiteral("type"), QStringLiteral("text"));
  message.insert(QStringLiteral("created_at"), at);
  message.insert(QStringLiteral("updated_at"), at);
  message.insert(QStringLiteral("deleted_at"), QJsonValue::Null);
  message.insert(QStringLiteral("edited_at"), QJsonValue::Null);
  // The countdown counts seconds from the message's own time: 60 on a message of 12:00:00.000Z
  // ends at 12:01:00.000Z. Messages posted before the countdown was set stay without one.
  if (t.countdown > 0) {
    const QDateTime start = QDateTime::fromString(at, Qt::ISODateWithMs);
    message.insert(QStringLiteral("countdown_start"), at);
    message.insert(QStringLiteral("countdown_end"), start.addSecs(t.countdown).toString(Qt::ISODateWithMs));
  }
  QJsonArray receipts;
  // One open receipt for each member except the sender. A system message has no sender, so every
  // current member gets one; whoever should be left out must leave the list before the post.
  for (const QString& m : t.members) {
    if (m != sender) receipts.append(QJsonObject{{"user_id", m}, {"received_at", QJsonValue::Null}, {"read_at", QJsonValue::Null}});
  }
  message.insert(QStringLiteral("receipts"), receipts);
  QJsonArray files;
  for (const QString& id : textList(fields.value(QStringLiteral("attachment_ids")))) {
    Attachment& a = attachments[id];
    // Marks the file as used, which makes the send route refuse it for another message.
    a.attached = true;
    files.append(a.json);
  }
  // The ids only serve as input; the stored message carries the full attachment objects instead.
  message.remove(QStringLiteral("attachment_ids"));
  message.insert(QStringLiteral("attachments"), files);
  // A reply carries a copy of its target's sender, first 120 characters and kind, so it still
  // reads the same after the target is edited or deleted. The first file decides the kind: an
  // image gives "image", another file "file", no file "text". An unknown target turns into a null
  // reply_to_id.
  const QString replyTo = fields.value(QStringLiteral("reply_to_id")).toString();
  if (!replyTo.isEmpty() && messages.contains(replyTo)) {
    const QJsonObject target = messages.value(replyTo);
    const QJsonArray targetFiles = target.value(QStringLiteral("attachments")).toArray();
    QString kind = QStringLiteral("text");
    if (!targetFiles.isEmpty()) {
      kind = targetFiles.first().toObject().value(QStringLiteral("mime_type")).toString().startsWith(QLatin1String("image/"))
                 ? QStringLiteral("image")
                 : QStringLiteral("file");
    }
    message.insert(QStringLiteral("reply_snapshot"),
                   QJsonObject{{"sender_id", target.value(QStringLiteral("sender_id"))},
                               {"excerpt", target.value(QStringLiteral("text_content")).toString().left(120)},
                               {"kind", kind}});
  } else {
    message.insert(QStringLiteral("reply_to_id"), QJsonValue::Null);
  }
  messages.insert(message.value(QStringLiteral("id")).toString(), message);
  t.messages.append(message.value(QStringLiteral("id")).toString());
  // The thread list sorts by this time, so a new message moves the thread to the top. Clearing
  // hiddenFor also brings the thread back for everyone who had hidden it.
  t.updatedAt = QDateTime::fromString(at, Qt::ISODateWithMs);
  t.hiddenFor.clear();
  if (!clientId.isEmpty()) sends.insert(sender + QLatin1Char('/') + clientId, message.value(QStringLiteral("id")).toString());
  return message;
}

// Counts stored messages with this client id from all senders, which shows whether a repeated send
// was stored twice.
int MessagingStore::deliveries(const QString& clientId) const {
  int count = 0;
  for (const QJsonObject& message : messages) {
    if (message.value(QStringLiteral("client_id")).toString() == clientId) ++count;
  }
  return count;
}

// Describes a thread as one member sees it: unread count and hidden flag depend on the viewer. The
// walk goes from the newest message back and stops at the viewer's read mark. With four messages
// and the mark on the second, it looks at the fourth and third, then stops. Only undeleted text
// messages from others count as unread.
QJsonObject MessagingStore::threadJson(const Thread& t, const QString& viewer) const {
  QJsonArray participants;
  for (const QString& m : t.members) {
    participants.append(QJsonObject{{"id", t.id + QStringLiteral("-") + m}, {"user_id", m}});
  }
  QJsonValue latest = QJsonValue::Null;
  int unread = 0;
  const QString readUpTo = t.readUpTo.value(viewer);
  for (auto it = t.messages.crbegin(); it != t.messages.crend(); ++it) {
    const QJsonObject message = messages.value(*it);
    // Set before the check for the read mark, so a thread that is read to its end still reports
    // its latest message.
    if (latest.isNull()) latest = message;
    // Ids compare as texts in the order made, so this works even without finding the marked
    // message itself. An empty mark means nothing has been read, and the walk covers the whole
    // thread.
    if (!readUpTo.isEmpty() && *it <= readUpTo) break;
    if (message.value(QStringLiteral("sender_id")).toString() != viewer && message.value(QStringLiteral("deleted_at")).isNull() &&
        message.value(QStringLiteral("type")).toString() == QLatin1String("text")) {
      ++unread;
    }
  }
  return QJsonObject{{"id", t.id},
                     {"type", t.type},
                     {"client_id", t.clientId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(t.clientId)},
                     {"name", t.name.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(t.name)},
                     {"countdown", t.countdown > 0 ? QJsonValue(t.countdown) : QJsonValue(QJsonValue::Null)},
                     {"unread_count", unread},
                     {"created_at", t.createdAt.toString(Qt::ISODateWithMs)},
                     {"updated_at", t.updatedAt.toString(Qt::ISODateWithMs)},
                     {"participants", participants},
                     {"latest_message", latest},
                     {"hidden", t.hiddenFor.contains(viewer)}};
}

// Ids without a user row are skipped, such as the empty sender of a system message. Repeated ids
// fall together, since the result is keyed by id.
QJsonObject MessagingStore::usersOf(const QStringList& ids) const {
  QJsonObject map;
  for (const QString& id : ids) {
    if (users.contains(id)) map.insert(id, users.value(id));
  }
  return map;
}

// Computes an HMAC-SHA256 over "id|variant|expires" as hex text. The route that makes an address
// and the one that serves it both call this, so changing any of the three values in an address
// makes its signature fail.
QString MessagingStore::sign(const QString& attachmentId, const QString& variant, qint64 expires) const {
  const QByteArray text = (attachmentId + QLatin1Char('|') + variant + QLatin1Char('|') + QString::number(expires)).toUtf8();
  return QString::fromLatin1(QMessageAuthenticationCode::hash(text, secret, QCryptographicHash::Sha256).toHex());
}

// Fills a new store with six people and three threads for the signed-in member. The messages go
// through post(), so they look just like sent ones. A fresh store shows the member 36 unread
// messages: 4 in the first thread, 32 in the group and none in the last.
void MessagingStore::seed() {
  const QString ada = QStringLiteral("0190a0c0-0000-7000-8000-000000000001");
  // The same person as the local backend's account of Alan Turing (+1 5550102).
  const QString alan = QStringLiteral("0190a0b0-0000-7000-8000-000000000003");
  const QString katherine = QStringLiteral("0190a0c0-0000-7000-8000-000000000003");
  const QString margaret = QStringLiteral("0190a0c0-0000-7000-8000-000000000004");
  const QString linus = QStringLiteral("0190a0c0-0000-7000-8000-000000000005");
  users.insert(member, person(member, QStringLiteral("Grace"), QStringLiteral("Hopper"), QStringLiteral("US"), 0));
  users.insert(ada, person(ada, QStringLiteral("Ada"), QStringLiteral("Lovelace"), QStringLiteral("GB"), 1));
  users.insert(alan, person(alan, QStringLiteral("Alan"), QStringLiteral("Turing"), QStringLiteral("GB"), 2));
  users.insert(katherine, person(katherine, QStringLiteral("Katherine"), QStringLiteral("Johnson"), QStringLiteral("US"), 3));
  users.insert(margaret, person(margaret, QStringLiteral("Margaret"), QStringLiteral("Hamilton"), QStringLiteral("US"), 4));
  users.insert(linus, person(linus, QStringLiteral("Linus"), QStringLiteral("Pauling"), QStringLiteral("US"), 5));

  const QDateTime start = kNewest.addDays(-3);
  // From here newId takes its time part from the seed's start instead of the running clock, so the
  // ids depend on the order of the calls below. Inserting a file, thread or message in the middle
  // shifts all ids after it.
  seedClockMs_ = start.toMSecsSinceEpoch();
  int minute = 0;
  // Each call moves on by seven minutes: the first gives start plus 7, the second plus 14. The 63
  // calls below end at 441 minutes, well within the three days before kNewest.
  auto at = [&] { return start.addSecs(60 * (minute += 7)).toString(Qt::ISODateWithMs); };
  // Records a file without its bytes; the file route makes up the content when asked. A width or
  // height of 0 becomes null, as for a PDF.
  auto seededFile = [&](const QString& owner, const QString& name, const QString& type, int width, int height) {
    const QString id = newId();
    Attachment a;
    a.owner = owner;
    a.json = QJsonObject{{"id", id},          {"user_id", owner},
                         {"file_name", name}, {"mime_type", type},
                         {"size", type == QLatin1String("application/pdf") ? qint64(pdf().size()) : qint64(48213)},
                         {"width", width > 0 ? QJsonValue(width) : QJsonValue(QJsonValue::Null)},
                         {"height", height > 0 ? QJsonValue(height) : QJsonValue(QJsonValue::Null)},
                         {"has_thumbnail", type.startsWith(QLatin1String("image/"))},
                         {"created_at", at()}};
    attachments.insert(id, a);
    return id;
  };
  // Returns a reference into the threads list, which the next append can invalidate. Each block
  // below therefore finishes with its thread before another one is made.
  auto newThread = [&](const QString& type, const QString& name, const QStringList& members) -> Thread& {
    Thread t;
    t.id = newId();
    t.type = type;
    t.name = name;
    t.members = members;
    t.createdAt = start;
    t.updatedAt = start;
    threads.append(t);
    return threads.last();
  };
  // Files passed in are created before this body runs, so a file gets an earlier time and a lower
  // id than its message. An empty text leaves text_content out of the message.
  auto say = [&](Thread& t, const QString& who, const QString& text, const QStringList& files = {}) {
    QJsonObject fields{{"created_at", at()}};
    if (!text.isEmpty()) fields.insert(QStringLiteral("text_content"), text);
    if (!files.isEmpty()) fields.insert(QStringLiteral("attachment_ids"), QJsonArray::fromStringList(files));
    return post(t, who, fields).value(QStringLiteral("id")).toString();
  };

  {
    Thread& t = newThread(QStringLiteral("direct"), QString(), {member, ada});
    say(t, ada, QStringLiteral("Grace, I finished the notes on the engine."));
    say(t, member, QStringLiteral("Wonderful! Send them over?"));
    say(t, ada, QStringLiteral("Here is the diagram."),
        {seededFile(ada, QStringLiteral("engine-diagram.png"), QStringLiteral("image/png"), 1200, 800)});
    say(t, ada, QString(), {seededFile(ada, QStringLiteral("note-g.pdf"), QStringLiteral("application/pdf"), 0, 0)});
    say(t, member, QStringLiteral("I will read it tonight."),
        {seededFile(member, QStringLiteral("compiler.png"), QStringLiteral("image/png"), 800, 800)});
    say(t, ada, QStringLiteral("Tell me what you think\nof the loop in section G."));
  }
  {
    Thread& t = newThread(QStringLiteral("group"), QStringLiteral("Apollo guidance"), {member, katherine, margaret, ada});
    post(t, QString(), QJsonObject{{"type", "group_created"}, {"created_at", at()},
                                  {"system_payload", QJsonObject{{"name", "Apollo guidance"}}}});
    for (int i = 1; i <= 45; ++i) {
      // The remainder picks the speaker: messages 1, 4, 7 come from margaret, 2, 5, 8 from the
      // member and 3, 6, 9 from katherine, 15 from each over the 45.
      const QString who = i % 3 == 0 ? katherine : (i % 3 == 1 ? margaret : member);
      say(t, who, QStringLiteral("Trajectory check %1: all numbers agree.").arg(i));
    }
    say(t, margaret, QStringLiteral("The listing of the guidance program."),
        {seededFile(margaret, QStringLiteral("listing-1.png"), QStringLiteral("image/png"), 900, 1400),
         seededFile(margaret, QStringLiteral("listing-2.png"), QStringLiteral("image/png"), 900, 1400),
         seededFile(margaret, QStringLiteral("priorities.pdf"), QStringLiteral("application/pdf"), 0, 0)});
    post(t, QString(), QJsonObject{{"type", "member_added"}, {"created_at", at()},
                                  {"system_payload", QJsonObject{{"user_id", ada}}}});
    say(t, katherine, QStringLiteral("Welcome, Ada."));
  }
  {
    Thread& t = newThread(QStringLiteral("direct"), QString(), {member, alan});
    say(t, alan, QStringLiteral("Can machines think?"));
    say(t, member, QStringLiteral("Mine at least compile."));
    // Marks this thread read to its end, so the seed also holds one without unread messages.
    t.readUpTo.insert(member, t.messages.last());
  }
  // Back to the running clock. If this stayed set, ids made at run time would carry the seed's
  // time.
  seedClockMs_.reset();
}

// Registers the routes. The handlers share ownership of the store, but they reach the server by
// reference, so it has to outlive them. memberOf tells which member a request belongs to, with an
// empty text for none.
void installMessagingRoutes(DevServer& server, std::shared_ptr<MessagingStore> store,
                            std::function<QString(const HttpRequest&)> memberOf) {
  // Every answer knows the members who have signed up since the last one.
  auto who = [memberOf, store, &server](const HttpRequest& request) {
    store->addMembers(server.memberProfiles());
    // Without a memberOf function nobody counts as signed in, and the routes that ask for a member
    // answer 401.
    return memberOf ? memberOf(request) : QString();
  };
  // Finds a thread only for someone who belongs to it. Others get null, so they receive the same
  // 404 as for a thread that does not exist.
  auto memberThread = [store](const QString& id, const QString& me) -> MessagingStore::Thread* {
    MessagingStore::Thread* t = store->thread(id);
    return t && t->members.contains(me) ? t : nullptr;
  };
  auto envelope = [store](const MessagingStore::Thread& t, const QString& me, int status = 200) {
    return HttpResponse::json(QJsonObject{{"data", store->threadJson(t, me)}, {"users", store->usersOf(t.members)}}, status);
  };

  server.route("GET", QStringLiteral("/api/v1/threads"), [store, who](const HttpRequest& request) {
    const QString me = who(request);
    if (me.isEmpty()) return problem(401, QStringLiteral("Unauthenticated."));
    // Pointers avoid copying the threads for the sort. They hold as long as nothing is added to
    // the store's list before the answer is built.
    QList<const MessagingStore::Thread*> mine;
    for (const auto& t : store->threads) {
      if (t.members.contains(me) && !t.hiddenFor.contains(me)) mine.append(&t);
    }
    std::sort(mine.begin(), mine.end(), [](auto a, auto b) { return a->updatedAt > b->updatedAt; });
    // The cursor is a plain offset into the sorted list; a missing or unreadable one reads as 0,
    // the first page.
    const int from = request.queryItem(QStringLiteral("cursor")).toInt();
    QJsonArray data;
    QStringList ids;
    int unreadTotal = 0;
    // Runs over all of the member's visible threads, not just the page, because unread_total
    // covers all of them. With 20 per page and a cursor of 20, indices 20 to 39 go into the
    // answer, and a next cursor of 40 follows only when there are more than 40 threads.
    for (qsizetype i = 0; i < mine.size(); ++i) {
      const QJsonObject json = store->threadJson(*mine[i], me);
      unreadTotal += json.value(QStringLiteral("unread_count")).toInt();
      if (i < from || i >= from + store->threadsPerPage) continue;
      data.append(json);
      ids += mine[i]->members;
    }
    const bool more = from + store->threadsPerPage < mine.size();
    return HttpResponse::json(QJsonObject{
        {"data", data},
        {"users", store->usersOf(ids)},
        {"meta", QJsonObject{{"next_cursor", more ? QJsonValue(QString::number(from + store->threadsPerPage)) : QJsonValue()},
                             {"unread_total", unreadTotal}}}});
  });

  // Changes since a watermark: every message of the member's threads whose
  // updated_at is not before `since`, oldest change first, with the time of
  // the pull as the next watermark (carried by the cursor to later pages).
  server.route("GET", QStringLiteral("/api/v1/sync"), [store, who](const HttpRequest& request) {
    const QString me = who(request);
    if (me.isEmpty()) return problem(401, QStringLiteral("Unauthenticated."));
    const QDateTime since = QDateTime::fromString(request.queryItem(QStringLiteral("since")), Qt::ISODateWithMs);
    if (!since.isValid()) return problem(422, QStringLiteral("The since field must be a date."));
    // A missing or unreadable value reads as 0 and is raised to 1, so the client has to ask for
    // larger pages; 500 is lowered to 100.
    const int perPage = std::clamp(request.queryItem(QStringLiteral("per_page")).toInt(), 1, 100);
    const QString cursor = request.queryItem(QStringLiteral("cursor"));
    // A cursor looks like "100|2025-01-31T09:05:00.123Z": the offset, then the time of the first
    // page. Later pages return that first time as synced_at, so a change made while the client is
    // paging falls after its watermark and comes with the next sync.
    const qsizetype split = cursor.indexOf(QLatin1Char('|'));
    const int from = split > 0 ? cursor.left(split).toInt() : 0;
    const QString syncedAt = split > 0 ? cursor.mid(split + 1) : isoNow();
    QList<std::pair<QDateTime, QString>> changed;
    for (const auto& t : store->threads) {
      if (!t.members.contains(me)) continue;
      for (const QString& id : t.messages) {
        const QDateTime at = QDateTime::fromString(store->messages.value(id).value(QStringLiteral("updated_at")).toString(),
                                                   Qt::ISODateWithMs);
        // A change in the very millisecond of the watermark is included. It may reach the client
        // twice, but it is not lost, so clients should store messages by id.
        if (at >= since) changed.append({at, id});
      }
    }
    // Pairs sort by time, then by id. The id settles changes with equal times, so the offsets of
    // successive pages refer to the same order.
    std::sort(changed.begin(), changed.end());
    QJsonArray data;
    for (qsizetype i = from; i < changed.size() && i < from + perPage; ++i) data.append(store->messages.value(changed[i].second));
    const bool more = from + perPage < changed.size();
    return HttpResponse::json(QJsonObject{
        {"data", data},
        {"meta", QJsonObject{{"synced_at", syncedAt},
                             {"next_cursor", more ? QJsonValue(QStringLiteral("%1|%2").arg(from + perPage).arg(syncedAt))
                                                  : QJsonValue(QJsonValue::Null)}}}});
  });

  server.route("GET", QStringLiteral("/api/v1/threads/<id>"), [memberThread, envelope, who](const HttpRequest& request) {
    const QString me = who(request);
    if (me.isEmpty()) return problem(401, QStringLiteral("Unauthenticated."));
    const auto* t = memberThread(request.param(QStringLiteral("id")), me);
    if (!t) return problem(404, QStringLiteral("Thread not found."));
    return envelope(*t, me);
  });

  server.route("GET", QStringLiteral("/api/v1/threads/<id>/messages"), [store, memberThread, who](const HttpRequest& request) {
    const QString me = who(request);
    if (me.isEmpty()) return problem(401, QStringLiteral("Unauthenticated."));
    const auto* t = memberThread(request.param(QStringLiteral("id")), me);
    if (!t) return problem(404, QStringLiteral("Thread not found."));
    const int from = request.queryItem(QStringLiteral("cursor")).toInt();
    QJsonArray data;
    QStringList senders;
    const qsizetype total = t->messages.size();
    for (qsizetype i = from; i < std::min<qsizetype>(total, from + store->messagesPerPage); ++i) {
      // The thread stores its messages oldest first and the answer runs newest first. With 50
      // messages and 20 per page, offset 0 gives indices 49 to 30, offset 20 gives 29 to 10 and
      // offset 40 gives 9 to 0 without a next cursor.
      const QJsonObject message = store->messages.value(t->messages.at(total - 1 - i));
      data.append(message);
      senders.append(message.value(QStringLiteral("sender_id")).toString());
    }
    const bool more = from + store->messagesPerPage < total;
    return HttpResponse::json(QJsonObject{
        {"data", data},
        {"users", store->usersOf(senders)},
        {"meta", QJsonObject{{"next_cursor", more ? QJsonValue(QString::number(from + store->messagesPerPage)) : QJsonValue()}}}});
  });

  server.route("POST", QStringLiteral("/api/v1/threads/<id>/messages"), [store, memberThread, who](const HttpRequest& request) {
    const QString me = who(request);
    if (me.isEmpty()) return problem(401, QStringLiteral("Unauthenticated."));
    auto* t = memberThread(request.param(QStringLiteral("id")), me);
    if (!t) return problem(404, QStringLiteral("Thread not found."));
    const QJsonObject body = request.jsonObject();
    const QString text = body.value(QStringLiteral("text_content")).toString();
    const QStringList files = textList(body.value(QStringLiteral("attachment_ids")));
    const QString clientId = body.value(QStringLiteral("client_id")).toString();
    if (clientId.isEmpty()) return problem(422, QStringLiteral("The client id field is required."));
    // A repeated send must be recognised before the checks below: the first send has already
    // attached its files, so the attachment check would refuse the retry. The status 200 instead
    // of 201 tells the client that nothing new was stored.
    const QString kept = store->sends.value(me + QLatin1Char('/') + clientId);
    if (!kept.isEmpty()) return HttpResponse::json(QJsonObject{{"data", store->messages.value(kept)}}, 200);
    if (text.trimmed().isEmpty() && files.isEmpty()) return problem(422, QStringLiteral("A message needs text or files."));
    if (files.size() > 10) return problem(422, QStringLiteral("At most 10 attachments."));
    for (const QString& id : files) {
      // Files must exist, belong to the caller and not be used yet. All are checked before
      // anything is stored, so a refused message leaves none of them marked. constFind is used
      // because a lookup with [] would add an entry for an unknown id.
      const auto a = store->attachments.constFind(id);
      if (a == store->attachments.cend() || a->owner != me || a->attached) {
        return problem(422, QStringLiteral("The attachment %1 cannot be used.").arg(id));
      }
    }
    QJsonObject fields{{"client_id", clientId}, {"attachment_ids", QJsonArray::fromStringList(files)}};
    fields.insert(QStringLiteral("text_content"), text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text));
    const QString replyTo = body.value(QStringLiteral("reply_to_id")).toString();
    if (!replyTo.isEmpty()) {
      // Looks only at this thread, so a reply cannot copy an excerpt out of another conversation.
      if (!t->messages.contains(replyTo)) return problem(422, QStringLiteral("The reply target is not in this thread."));
      fields.insert(QStringLiteral("reply_to_id"), replyTo);
    }
    const QJsonObject posted = store->post(*t, me, fields);
    // A repeated send has returned above, so one message leads to one "message" activity.
    store->activity(*t, QStringLiteral("message"), QString::fromUtf8(request.header("X-Socket-ID")));
    return HttpResponse::json(QJsonObject{{"data", posted}}, 201);
  });

  // The common check before a change to a message. It returns the refusal to send, or nothing when
  // the caller may go on, and stores the caller's id in *me. A deleted message counts as not
  // found, and a system message has no sender, so it ends in the 403. Since the id is known to
  // exist afterwards, the lookups with [] in the two routes below do not create an entry.
  auto ownMessage = [store, who](const HttpRequest& request, QString* me) -> std::optional<HttpResponse> {
    *me = who(request);
    if (me->isEmpty()) return problem(401, QStringLiteral("Unauthenticated."));
    const QString id = request.param(QStringLiteral("id"));
    if (!store->messages.contains(id)) return problem(404, QStringLiteral("Message not found."));
    const QJsonObject message = store->messages.value(id);
    if (!message.value(QStringLiteral("deleted_at")).isNull()) return problem(404, QStringLiteral("Message not found."));
    if (message.value(QStringLiteral("sender_id")).toString() != *me) {
      return problem(403, QStringLiteral("Only the sender can change a message."));
    }
    return std::nullopt;
  };

  server.route("PATCH", QStringLiteral("/api/v1/messages/<id>"), [store, ownMessage](const HttpRequest& request) {
    QString me;
    if (auto refused = ownMessage(request, &me)) return *refused;
    QJsonObject& message = store->messages[request.param(QStringLiteral("id"))];
    message.insert(QStringLiteral("text_content"), request.jsonObject().value(QStringLiteral("text_content")).toString());
    message.insert(QStringLiteral("edited_at"), isoNow());
    // The sync route selects by this time; without the new value an edit would not reach clients
    // that only pull changes.
    message.insert(QStringLiteral("updated_at"), isoNow());
    if (auto* t = store->thread(message.value(QStringLiteral("thread_id")).toString())) {
      store->activity(*t, QStringLiteral("edited"), QString::fromUtf8(request.header("X-Socket-ID")));
    }
    return HttpResponse::json(QJsonObject{{"data", message}});
  });

  server.route("DELETE", QStringLiteral("/api/v1/messages/<id>"), [store, ownMessage](const HttpRequest& request) {
    QString me;
    if (auto refused = ownMessage(request, &me)) return *refused;
    // The message stays in the table and in its thread with its text and files emptied. That keeps
    // the offsets of the message pages in place and lets the sync route report the deletion.
    QJsonObject& message = store->messages[request.param(QStringLiteral("id"))];
    message.insert(QStringLiteral("text_content"), QJsonValue::Null);
    message.insert(QStringLiteral("attachments"), QJsonArray());
    message.insert(QStringLiteral("deleted_at"), isoNow());
    message.insert(QStringLiteral("updated_at"), isoNow());
    if (auto* t = store->thread(message.value(QStringLiteral("thread_id")).toString())) {
      store->activity(*t, QStringLiteral("deleted"), QString::fromUtf8(request.header("X-Socket-ID")));
    }
    return HttpResponse::empty(204);
  });

  server.route("POST", QStringLiteral("/api/v1/messages/received"), [store, who](const HttpRequest& request) {
    const QString me = who(request);
    if (me.isEmpty()) return problem(401, QStringLiteral("Unauthenticated."));
    for (const QString& id : textList(request.jsonObject().value(QStringLiteral("ids")))) {
      if (!store->messages.contains(id)) continue;
      // Only known ids reach this line; looking up an unknown one with [] would add an empty
      // message.
      QJsonObject& message = store->messages[id];
      QJsonArray receipts = message.value(QStringLiteral("receipts")).toArray();
      for (qsizetype i = 0; i < receipts.size(); ++i) {
        QJsonObject r = receipts.at(i).toObject();
        // Touches only the caller's own receipt, and only while it is open, so a second report
        // keeps the first time.
        if (r.value(QStringLiteral("user_id")).toString() == me && r.value(QStringLiteral("received_at")).isNull()) {
          r.insert(QStringLiteral("received_at"), isoNow());
          // The JSON array hands out copies, so the changed receipt has to be put back into the
          // array, and the array back into the message.
          receipts.replace(i, r);
        }
      }
      message.insert(QStringLiteral("receipts"), receipts);
    }
    return HttpResponse::empty(204);
  });

  server.route("POST", QStringLiteral("/api/v1/threads/<id>/read"), [store, memberThread, who](const HttpRequest& request) {
    const QString me = who(request);
    if (me.isEmpty()) return problem(401, QStringLiteral("Unauthenticated."));
    auto* t = memberThread(request.param(QStringLiteral("id")), me);
    if (!t) return problem(404, QStringLiteral("Thread not found."));
    const QString upTo = request.jsonObject().value(QStringLiteral("up_to")).toString();
    if (!t->messages.contains(upTo)) return problem(422, QStringLiteral("The message is not in this thread."));
    // The mark only moves forward: reporting an older message leaves a later mark as it is.
    if (upTo > t->readUpTo.value(me)) t->readUpTo.insert(me, upTo);
    for (const QString& id : t->messages) {
      // The thread holds its messages in the order of their ids, so the first later id ends the
      // work.
      if (id > upTo) break;
      QJsonObject& message = store->messages[id];
      QJsonArray receipts = message.value(QStringLiteral("receipts")).toArray();
      for (qsizetype i = 0; i < receipts.size(); ++i) {
        QJsonObject r = receipts.at(i).toObject();
        if (r.value(QStringLiteral("user_id")).toString() == me && r.value(QStringLiteral("read_at")).isNull()) {
          r.insert(QStringLiteral("read_at"), isoNow());
          receipts.replace(i, r);
        }
      }
      message.insert(QStringLiteral("receipts"), receipts);
      // Moves the message into the next sync, which is how its sender learns that it was read.
      message.insert(QStringLiteral("updated_at"), isoNow());
    }
    store->activity(*t, QStringLiteral("read"), QString::fromUtf8(request.header("X-Socket-ID")));
    return HttpResponse::empty(204);
  });

  server.route("POST", QStringLiteral("/api/v1/threads/<id>/hide"), [store, memberThread, who](const HttpRequest& request) {
    const QString me = who(request);
    if (me.isEmpty()) return problem(401, QStringLiteral("Unauthenticated."));
    auto* t = memberThread(request.param(QStringLiteral("id")), me);
    if (!t) return problem(404, QStringLiteral("Thread not found."));
    // Hides the thread from the caller's list only; the next message posted to it brings it back.
    t->hiddenFor.insert(me);
    store->activity(*t, QStringLiteral("thread_hidden"), QString::fromUtf8(request.header("X-Socket-ID")));
    return HttpResponse::empty(204);
  });

  server.route("POST", QStringLiteral("/api/v1/threads/<id>/leave"), [memberThread, store, who](const HttpRequest& request) {
    const QString me = who(request);
    if (me.isEmpty()) return problem(401, QStringLiteral("Unauthenticated."));
    auto* t = memberThread(request.param(QStringLiteral("id")), me);
    if (!t) return problem(404, QStringLiteral("Thread not found."));
    // Taken out before the message is posted, so the leaver gets no receipt for it. From here on
    // the thread answers 404 to them.
    t->members.removeAll(me);
    store->post(*t, QString(), QJsonObject{{"type", "member_left"}, {"system_payload", QJsonObject{{"user_id", me}}}});
    return HttpResponse::empty(204);
  });

  server.route("POST", QStringLiteral("/api/v1/threads"), [store, envelope, who](const HttpRequest& request) {
    const QString me = who(request);
    if (me.isEmpty()) return problem(401, QStringLiteral("Unauthenticated."));
    const QJsonObject body = request.jsonObject();
    const QString type = body.value(QStringLiteral("type")).toString();
    const QString clientId = body.value(QStringLiteral("client_id")).toString();
    for (const auto& t : store->threads) {
      // A retry with the same client id gets the thread made the first time, with status 200.
      // Without a client id there is nothing to recognise a retry by.
      if (!clientId.isEmpty() && t.clientId == clientId && t.members.contains(me)) return envelope(t, me);
    }
    QStringList members{me};
    if (type == QLatin1String("direct")) {
      const QString other = body.value(QStringLiteral("member_id")).toString();
      if (!store->users.contains(other) || other == me) return problem(422, QStringLiteral("Unknown member."));
      // Two members share a single direct thread, so asking for it again returns the existing one,
      // even under another client id.
      for (const auto& t : store->threads) {
        if (t.type == QLatin1String("direct") && t.members.contains(me) && t.members.contains(other)) return envelope(t, me);
      }
      members.append(other);
    } else if (type == QLatin1String("group")) {
      for (const QString& id : textList(body.value(QStringLiteral("member_ids")))) {
        if (!store->users.contains(id)) return problem(422, QStringLiteral("Unknown member."));
        if (!members.contains(id)) members.append(id);
      }
      // The caller is already in the list and repeated ids were dropped, so 2 means at least one
      // other person. A list holding only the caller's own id ends up with 1 and is refused.
      if (members.size() < 2) return problem(422, QStringLiteral("A group needs members."));
    } else {
      return problem(422, QStringLiteral("The type must be direct or group."));
    }
    MessagingStore::Thread t;
    t.id = store->newId();
    t.type = type;
    t.clientId = clientId;
    t.name = body.value(QStringLiteral("name")).toString();
    t.members = members;
    t.createdAt = t.updatedAt = QDateTime::currentDateTimeUtc();
    store->threads.append(t);
    // The list holds a copy of t, so from here on the stored thread must be used; a message posted
    // to t would be missing from the store.
    MessagingStore::Thread& made = store->threads.last();
    // A group opens with a system message, while a direct thread starts empty and reports null as
    // its latest message.
    if (type == QLatin1String("group")) {
      store->post(made, QString(), QJsonObject{{"type", "group_created"}, {"system_payload", QJsonObject{{"name", t.name}}}});
    }
    return envelope(made, me, 201);
  });

  server.route("POST", QStringLiteral("/api/v1/threads/<id>/members"), [store, memberThread, envelope, who](const HttpRequest& request) {
    const QString me = who(request);
    if (me.isEmpty()) return problem(401, QStringLiteral("Unauthenticated."));
    auto* t = memberThread(request.param(QStringLiteral("id")), me);
    if (!t) return problem(404, QStringLiteral("Thread not found."));
    if (t->type != QLatin1String("group")) return problem(422, QStringLiteral("Only groups take members."));
    for (const QString& id : textList(request.jsonObject().value(QStringLiteral("member_ids")))) {
      // Unknown people and present members are passed over without an error, so repeating the
      // request adds no second message.
      if (!store->users.contains(id) || t->members.contains(id)) continue;
      // Added before the post, so the new member also gets a receipt for the message that
      // announces them.
      t->members.append(id);
      store->post(*t, QString(), QJsonObject{{"type", "member_added"}, {"system_payload", QJsonObject{{"user_id", id}}}});
    }
    return envelope(*t, me);
  });

  server.route("PATCH", QStringLiteral("/api/v1/threads/<id>"), [store, memberThread, envelope, who](const HttpRequest& request) {
    const QString me = who(request);
    if (me.isEmpty()) return problem(401, QStringLiteral("Unauthenticated."));
    auto* t = memberThread(request.param(QStringLiteral("id")), me);
    if (!t) return problem(404, QStringLiteral("Thread not found."));
    const QJsonObject body = request.jsonObject();
    if (body.contains(QStringLiteral("countdown"))) {
      // Set before the post, so the announcing message already runs under the new countdown. A
      // null or other value that is not a number reads as 0, which switches the countdown off.
      t->countdown = body.value(QStringLiteral("countdown")).toInteger();
      store->post(*t, QString(), QJsonObject{{"type", "countdown_changed"},
                                            {"system_payload", QJsonObject{{"countdown", t->countdown}}}});
    }
    // Independent of the countdown: a request with both fields changes both and posts two system
    // messages.
    if (body.contains(QStringLiteral("name"))) {
      t->name = body.value(QStringLiteral("name")).toString();
      store->post(*t, QString(), QJsonObject{{"type", "group_renamed"}, {"system_payload", QJsonObject{{"name", t->name}}}});
    }
    return envelope(*t, me);
  });

  server.route("POST", QStringLiteral("/api/v1/attachments"), [store, who](const HttpRequest& request) {
    const QString me = who(request);
    if (me.isEmpty()) return problem(401, QStringLiteral("Unauthenticated."));
    // Applies to the whole request body, before the form is taken apart; a limit of 0 means no
    // limit.
    if (store->uploadBodyLimit > 0 && request.body.size() > store->uploadBodyLimit) {
      return problem(413, QStringLiteral("Request Entity Too Large"));
    }
    const std::optional<FilePart> file = multipartFile(request, "file");
    const std::optional<FilePart> client = multipartFile(request, "client_id");
    if (!file || file->data.isEmpty()) return problem(422, QStringLiteral("The file field is required."));
    const QString clientId = client ? QString::fromUtf8(client->data) : QString();
    // A retried upload with the same client id gets the file stored the first time instead of a
    // second copy. The owner is compared too, so members cannot reach each other's files through a
    // shared client id.
    for (const auto& a : std::as_const(store->attachments)) {
      if (!clientId.isEmpty() && a.clientId == clientId && a.owner == me) {
        return HttpResponse::json(QJsonObject{{"data", a.json}}, 200);
      }
    }
    const QString type = QString::fromLatin1(file->contentType);
    if (!acceptedType(type)) return problem(422, QStringLiteral("The file type %1 is not accepted.").arg(type));
    // The limit is 50 MiB, that is 50 x 1024 x 1024 bytes; a file of exactly that size still
    // passes.
    if (file->data.size() > 52428800) return problem(422, QStringLiteral("The file is too large."));
    MessagingStore::Attachment a;
    a.owner = me;
    a.clientId = clientId;
    a.bytes = file->data;
    // The accepted type is the one the client declared. An image that cannot be decoded is still
    // stored, but with null for width and height and without a thumbnail.
    const QImage picture = type.startsWith(QLatin1String("image/")) ? QImage::fromData(file->data) : QImage();
    const QString id = store->newId();
    a.json = QJsonObject{{"id", id},
                         {"user_id", me},
                         {"file_name", file->fileName},
                         {"mime_type", type},
                         {"size", qint64(file->data.size())},
                         {"width", picture.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(picture.width())},
                         {"height", picture.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(picture.height())},
                         {"has_thumbnail", !picture.isNull()},
                         {"created_at", isoNow()}};
    store->attachments.insert(id, a);
    return HttpResponse::json(QJsonObject{{"data", a.json}}, 201);
  });

  server.route("GET", QStringLiteral("/api/v1/attachments/<id>/url"), [&server, store, who](const HttpRequest& request) {
    const QString me = who(request);
    if (me.isEmpty()) return problem(401, QStringLiteral("Unauthenticated."));
    const QString id = request.param(QStringLiteral("id"));
    if (!store->attachments.contains(id)) return problem(404, QStringLiteral("Attachment not found."));
    // Any value other than "thumbnail" means the original, so just these two texts get signed.
    const QString variant = request.queryItem(QStringLiteral("variant")) == QLatin1String("thumbnail")
                                ? QStringLiteral("thumbnail")
                                : QStringLiteral("original");
    const QDateTime expires = QDateTime::currentDateTimeUtc().addSecs(store->urlLifetimeSecs);
    QUrl url = server.baseUrl();
    url.setPath(QStringLiteral("/files/messaging/") + id);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("variant"), variant);
    query.addQueryItem(QStringLiteral("expires"), QString::number(expires.toSecsSinceEpoch()));
    // Signs the same whole seconds that go into the query; the serving route rebuilds the text
    // from there, and any difference would make it refuse the address.
    query.addQueryItem(QStringLiteral("signature"), store->sign(id, variant, expires.toSecsSinceEpoch()));
    url.setQuery(query);
    return HttpResponse::json(QJsonObject{
        {"data", QJsonObject{{"url", url.toString()}, {"expires_at", expires.toString(Qt::ISODateWithMs)}, {"variant", variant}}}});
  });

  // The signed addresses: no token, the signature and the expiry decide.
  server.route("GET", QStringLiteral("/files/messaging/<id>"), [store](const HttpRequest& request) {
    const QString id = request.param(QStringLiteral("id"));
    const QString variant = request.queryItem(QStringLiteral("variant"));
    const qint64 expires = request.queryItem(QStringLiteral("expires")).toLongLong();
    // Checked before the expiry and the lookup, so a caller without a matching signature does not
    // learn whether the file exists. A changed expiry fails here as well, because it is part of
    // the signed text.
    if (store->sign(id, variant, expires) != request.queryItem(QStringLiteral("signature"))) {
      return problem(403, QStringLiteral("Bad signature."));
    }
    if (expires < QDateTime::currentSecsSinceEpoch()) return problem(403, QStringLiteral("The address has expired."));
    const auto found = store->attachments.constFind(id);
    if (found == store->attachments.cend()) return problem(404, QStringLiteral("Attachment not found."));
    const QString type = found->json.value(QStringLiteral("mime_type")).toString();
    QByteArray bytes = found->bytes;
    // Seeded files have no bytes and get content made for their type. A picture takes its recorded
    // width and the ratio of width to height: 1200 by 800 gives 1.5. Missing sizes count as 800 by
    // 600, and the lower bound of 1 keeps a height of 0 from dividing by zero.
    if (bytes.isEmpty()) {
      bytes = type == QLatin1String("application/pdf")
                  ? pdf()
                  : picture(id, found->json.value(QStringLiteral("width")).toInt(800),
                            double(found->json.value(QStringLiteral("width")).toInt(800)) /
                                std::max(1, found->json.value(QStringLiteral("height")).toInt(600)));
    }
    if (variant == QLatin1String("thumbnail") && type.startsWith(QLatin1String("image/"))) {
      // The height follows the width, so 1200 by 800 becomes 240 by 160. The thumbnail is a PNG
      // whatever the type of the original.
      QImage thumb = QImage::fromData(bytes).scaledToWidth(240, Qt::SmoothTransformation);
      QByteArray small;
      QBuffer buffer(&small);
      buffer.open(QIODevice::WriteOnly);
      thumb.save(&buffer, "PNG");
      return HttpResponse::bytes(small, "image/png");
    }
    // Also reached when a thumbnail of a PDF is asked for; the whole document is sent then.
    return HttpResponse::bytes(bytes, type.toLatin1());
  });

  // Lists everyone but the caller whose full name contains the query, in any case; an empty query
  // matches everybody.
  auto people = [store](const QString& me, const QString& query) {
    QJsonArray data;
    QStringList ids = store->users.keys();
    // The hash gives its keys in no fixed order, so without the sort the list could change from
    // one run to the next.
    ids.sort();
    for (const QString& id : ids) {
      if (id == me) continue;
      const QJsonObject user = store->users.value(id);
      if (!query.isEmpty() && !user.value(QStringLiteral("full_name")).toString().contains(query, Qt::CaseInsensitive)) continue;
      data.append(user);
    }
    return HttpResponse::json(QJsonObject{{"data", data}});
  };
  server.route("GET", QStringLiteral("/api/new-thread/search"), [people, who](const HttpRequest& request) {
    const QString me = who(request);
    if (me.isEmpty()) return problem(401, QStringLiteral("Unauthenticated."));
    // A query of blanks is trimmed to nothing and gives the same list as the suggestions.
    return people(me, request.queryItem(QStringLiteral("q")).trimmed());
  });
  server.route("GET", QStringLiteral("/api/new-thread/suggestions"), [people, who](const HttpRequest& request) {
    const QString me = who(request);
    if (me.isEmpty()) return problem(401, QStringLiteral("Unauthenticated."));
    return people(me, QString());
  });
}

}  // namespace quorvel::devserver
