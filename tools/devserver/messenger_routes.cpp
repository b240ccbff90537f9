/*
 * Keeps the messenger's users, threads and messages in a MessengerStore and serves them over HTTP,
 * with live events going out through a MessengerHub. Requests first pass through memberOf, which
 * names the member and seeds their conversations on first sight; handlers then read or change the
 * store, and announce or announceRead tell the connected members. The store hands out pointers
 * into its own lists, so code that runs later keeps ids and looks things up again. The people
 * search at the end joins this store with the MessagingStore and makes both know the users it
 * returns.
 */
#include "devserver/messenger_routes.h"

#include "devserver/messaging_routes.h"

#include <QSet>

#include "devserver/dev_server.h"
#include "devserver/feed_routes.h"
#include "devserver/messenger_hub.h"
#include "devserver/multipart_form.h"
#include "devserver/seed_values.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace quorvel::devserver {

namespace messenger_routes_detail {

// The text is UTF-8, as the emoji among the lines need; seedThreads converts it with fromUtf8.
struct SeedLine {
  bool mine;
  const char* text;
};

// The seeded conversations, oldest line first; "mine" lines are the member's.
const SeedLine kConversationA[] = {
    {false, "Hi! Are you coming to the prayer breakfast on Saturday?"},
    {true, "Yes, I'll be there. Should I bring anything?"},
    {false, "Some fruit would be lovely. We start at 8."},
    {true, "Great, see you then!"},
    {false, "Here is the hall, in case you haven't been."},
    {false, "Parking is behind the building."},
};
// seedThreads hangs a PDF on the line at index 1 of this list and a picture on index 4 of the
// first one, so inserting or moving lines means changing those indexes too.
const SeedLine kConversationB[] = {
    {true, "Thank you for the study notes last week."},
    {false, "You're welcome! I've attached this week's."},
    {false, "Let me know what you think of chapter 3."},
};
const SeedLine kConversationC[] = {
    {false, "Happy birthday! 🎉"},
    {true, "Thank you so much!"},
};

// Repeats the HTTP status inside the body, where a client that only sees the JSON can still read
// it.
QJsonObject messengerError(int status, const QString& message) {
  return QJsonObject{{QStringLiteral("message"), message}, {QStringLiteral("status"), status}};
}

HttpResponse refuse(int status, const QString& message) {
  return HttpResponse::json(messengerError(status, message), status);
}

// Three maps from user id to a time in milliseconds, which setStatus fills one entry at a time.
QJsonObject emptyStatuses() {
  return QJsonObject{{QStringLiteral("read"), QJsonObject{}},
                     {QStringLiteral("received"), QJsonObject{}},
                     {QStringLiteral("sent"), QJsonObject{}}};
}

// The first time wins: a user already listed under this kind keeps the old time, so repeated
// receipts change nothing. The nested objects are copies, so each level has to be written back
// into its parent for the change to reach the message.
void setStatus(QJsonObject& message, const QString& kind, const QString& userId, qint64 atMs) {
  QJsonObject statuses = message.value(QStringLiteral("statuses")).toObject();
  QJsonObject entries = statuses.value(kind).toObject();
  if (entries.contains(userId)) return;
  entries.insert(userId, atMs);
  statuses.insert(kind, entries);
  message.insert(QStringLiteral("statuses"), statuses);
}

}  // namespace messenger_routes_detail

using namespace messenger_routes_detail;

// Copies the feed's members into messenger profiles. A name is split at its first space: "Ann Mary
// Lee" gives "Ann" and "Mary Lee", and a single word leaves the last name empty. seededMembers_
// keeps the feed's order, which seedThreads relies on when it picks partners by index.
MessengerStore::MessengerStore(const FeedStore& feed, const QDateTime& now) : now_(now) {
  int n = 0;
  for (const QJsonObject& member : feed.members()) {
    const QString fullName = member.value(QStringLiteral("full_name")).toString();
    const QString id = member.value(QStringLiteral("id")).toString();
    users_.insert(id, QJsonObject{
                          {QStringLiteral("id"), id},
                          {QStringLiteral("first_name"), fullName.section(QLatin1Char(' '), 0, 0)},
                          {QStringLiteral("last_name"), fullName.section(QLatin1Char(' '), 1)},
                          {QStringLiteral("full_name"), fullName},
                          {QStringLiteral("country"), n % 2 == 0 ? QStringLiteral("US") : QStringLiteral("GB")},
                          {QStringLiteral("profile_picture"), member.value(QStringLiteral("profile_picture"))},
                      });
    seededMembers_.append(id);
    ++n;
  }
  // The support user goes into users_ but not into seededMembers_, so it can be looked up by id
  // while searchUsers and the seeded conversations leave it out.
  supportUserId_ = seedId(9, 1);
  users_.insert(supportUserId_, QJsonObject{
                                    {QStringLiteral("id"), supportUserId_},
                                    {QStringLiteral("first_name"), QStringLiteral("Quorvel")},
                                    {QStringLiteral("last_name"), QStringLiteral("Support")},
                                    {QStringLiteral("full_name"), QStringLiteral("Quorvel Support")},
                                    {QStringLiteral("country"), QStringLiteral("US")},
                                    {QStringLiteral("profile_picture"), image(seedId(9, 2), 1.0, 3)},
                                });
}

// Profile and conversations are handled apart, because a member of the feed already has a profile
// from the constructor but no threads yet. Calling it again for the same id changes nothing, and
// an empty id is ignored.
void MessengerStore::ensureMember(const QString& memberId, const QJsonObject& profile) {
  if (memberId.isEmpty()) return;
  if (!users_.contains(memberId)) {
    QJsonObject user{{QStringLiteral("id"), memberId}};
    for (const char* key : {"first_name", "last_name", "full_name", "country", "profile_picture"}) {
      // A key missing from the profile becomes null for the picture and an empty string for the
      // others, so a user carries all the fields. A null that is present in the profile is kept as
      // it is.
      const QJsonValue value = profile.value(QLatin1String(key));
      const bool picture = QLatin1String(key) == QLatin1String("profile_picture");
      user.insert(QLatin1String(key),
                  !value.isUndefined() ? value : picture ? QJsonValue(QJsonValue::Null) : QJsonValue(QString()));
    }
    users_.insert(memberId, user);
  }
  if (!seeded_.value(memberId)) {
    seeded_.insert(memberId, true);
    seedThreads(memberId);
  }
}

QString MessengerStore::newThreadId() { return seedId(8, ++nextThread_); }

// Gives a new member up to three conversations with seeded members, and then a support thread.
// Times count back from now_, the store's own start time, so they do not depend on when the member
// first shows up.
void MessengerStore::seedThreads(const QString& memberId) {
  struct Conversation {
    const SeedLine* lines;
    int count;
    int hoursAgo;
    // Index into seededMembers_. The table lists these in rising order, which is what allows the
    // loop to stop at the first one that is out of range.
    int other;
    bool readByMember;
  };
  const Conversation conversations[] = {
      {kConversationA, int(std::size(kConversationA)), 1, 0, false},
      {kConversationB, int(std::size(kConversationB)), 26, 1, true},
      {kConversationC, int(std::size(kConversationC)), 24 * 6, 2, true},
  };
  for (const Conversation& conversation : conversations) {
    // With two seeded members the first two conversations are made and the third is left out; the
    // support thread below is made in any case.
    if (conversation.other >= seededMembers_.size()) break;
    Thread thread;
    thread.id = newThreadId();
    const QString other = seededMembers_[conversation.other];
    thread.members = {memberId, other};
    // One day in seconds for the third conversation, so that one seeded thread has a countdown
    // set.
    thread.countdown = conversation.other == 2 ? 86400 : 0;
    threads_.append(thread);
    // From here on the copy inside threads_ is the one to fill. The reference holds because the
    // line loop adds messages but no threads.
    Thread& stored = threads_.last();
    const qint64 startMs = now_.addSecs(-qint64(conversation.hoursAgo) * 3600).toMSecsSinceEpoch();
    for (int i = 0; i < conversation.count; ++i) {
      const SeedLine& line = conversation.lines[i];
      // Lines are four minutes apart. The first conversation starts an hour before now_, so its
      // line at index 5 falls 20 minutes later, 40 minutes before now_.
      const qint64 at = startMs + qint64(i) * 4 * 60 * 1000;
      QJsonArray attachments;
      if (conversation.lines == kConversationA && i == 4) {
        attachments.append(QJsonObject{{QStringLiteral("id"), seedId(7, 1)},
                                       {QStringLiteral("ownerId"), other},
                                       {QStringLiteral("fileName"), QStringLiteral("hall.png")},
                                       {QStringLiteral("mimeType"), QStringLiteral("image/png")}});
      }
      if (conversation.lines == kConversationB && i == 1) {
        attachments.append(QJsonObject{{QStringLiteral("id"), seedId(7, 2)},
                                       {QStringLiteral("ownerId"), other},
                                       {QStringLiteral("fileName"), QStringLiteral("study-notes.pdf")},
                                       {QStringLiteral("mimeType"), QStringLiteral("application/pdf")}});
      }
      const QString sender = line.mine ? memberId : other;
      const QString receiver = line.mine ? other : memberId;
      QJsonObject message = addMessage(stored, sender, QString::fromUtf8(line.text), attachments, at);
      // addMessage returns a copy, and marking that would be lost. The stored message is fetched
      // by its id; it was appended a moment ago, so it is there.
      QJsonObject* kept = this->message(stored, message.value(QStringLiteral("id")).toInteger());
      setStatus(*kept, QStringLiteral("received"), receiver, at + 1000);
      // Leaves something unread: in the first conversation, with six lines, indexes 4 and 5 are
      // the partner's and get no read entry. The other two conversations have readByMember set, so
      // all their lines are read.
      const bool lastLines = i >= conversation.count - 2;
      if (line.mine || conversation.readByMember || !lastLines) {
        setStatus(*kept, QStringLiteral("read"), receiver, at + 60000);
      }
    }
  }
  Thread support;
  support.id = newThreadId();
  support.members = {memberId, supportUserId_};
  threads_.append(support);
  // Dated seven days back, before the oldest seeded conversation at six days, so the support
  // thread starts at the bottom of threadsOf. The message has no received or read entry for the
  // member and counts as unread.
  addMessage(threads_.last(), supportUserId_,
             QStringLiteral("Welcome to Quorvel! Write to us here whenever you need help."), {},
             now_.addDays(-7).toMSecsSinceEpoch());
}

// Newest conversation first. The pointers lead into threads_, so they must not be kept across
// anything that adds a thread, such as ensureMember or threadOfMembers.
QList<MessengerStore::Thread*> MessengerStore::threadsOf(const QString& memberId) {
  QList<Thread*> threads;
  for (Thread& thread : threads_) {
    if (thread.members.contains(memberId)) threads.append(&thread);
  }
  // Messages are appended as they are made, so the last one stands for the thread's activity. A
  // thread without messages counts as time 0 and sinks to the end; the stable sort leaves equal
  // ones in order of creation.
  auto latest = [](const Thread* t) {
    return t->messages.isEmpty() ? qint64(0) : t->messages.last().value(QStringLiteral("date")).toInteger();
  };
  std::stable_sort(threads.begin(), threads.end(), [&](Thread* a, Thread* b) { return latest(a) > latest(b); });
  return threads;
}

MessengerStore::Thread* MessengerStore::thread(const QString& id) {
  for (Thread& thread : threads_) {
    if (thread.id == id) return &thread;
  }
  return nullptr;
}

// Finds the thread with exactly these members or creates it. The asking member is added when
// absent and duplicates are dropped, then sorted copies are compared: a asking for [b, b] matches
// a thread stored as [b, a]. A subset does not match, so a group of three is separate from a pair.
// A new thread keeps the order given and not the sorted one.
MessengerStore::Thread* MessengerStore::threadOfMembers(const QString& memberId, QStringList members) {
  if (!members.contains(memberId)) members.append(memberId);
  members.removeDuplicates();
  QStringList sorted = members;
  sorted.sort();
  for (Thread& thread : threads_) {
    QStringList have = thread.members;
    have.sort();
    if (have == sorted) return &thread;
  }
  Thread thread;
  thread.id = newThreadId();
  thread.members = members;
  threads_.append(thread);
  return &threads_.last();
}

// Normally finds the thread that seedThreads made. If there is none, threadOfMembers creates one,
// without the welcome message.
QString MessengerStore::supportThreadOf(const QString& memberId) {
  return threadOfMembers(memberId, {memberId, supportUserId_})->id;
}

// Appends the message to the thread and returns a copy of it as it was at that moment, so status
// changes made later do not show in the returned object. Attachments come in without a messageId,
// since the id is only drawn here.
QJsonObject MessengerStore::addMessage(Thread& thread, const QString& senderId, const QString& text,
                                       const QJsonArray& attachments, qint64 atMs) {
  // One counter serves all threads, so ids are unique across the store and rise within a thread;
  // marking messages read up to an id depends on that.
  const qint64 id = ++nextMessageId_;
  QJsonArray withIds;
  for (const QJsonValue& attachment : attachments) {
    QJsonObject object = attachment.toObject();
    object.insert(QStringLiteral("messageId"), id);
    withIds.append(object);
  }
  QJsonObject message{{QStringLiteral("id"), id},
                      {QStringLiteral("date"), atMs},
                      {QStringLiteral("editedAt"), QJsonValue::Null},
                      {QStringLiteral("deletedAt"), QJsonValue::Null},
                      {QStringLiteral("sender"), senderId},
                      {QStringLiteral("textContent"), text},
                      {QStringLiteral("messageThreadId"), thread.id},
                      {QStringLiteral("attachments"), withIds},
                      {QStringLiteral("statuses"), emptyStatuses()}};
  setStatus(message, QStringLiteral("sent"), senderId, atMs);
  thread.messages.append(message);
  return message;
}

// Points at the stored message so that callers can change it in place; nullptr when the thread has
// no such id. Adding a message to the thread may move the list, so use the pointer before that.
QJsonObject* MessengerStore::message(Thread& thread, qint64 messageId) {
  for (QJsonObject& message : thread.messages) {
    if (message.value(QStringLiteral("id")).toInteger() == messageId) return &message;
  }
  return nullptr;
}

// A thread without messages has no latestMessage key at all, rather than a null one.
QJsonObject MessengerStore::threadJson(const Thread& thread) const {
  QJsonObject object{{QStringLiteral("id"), thread.id},
                     {QStringLiteral("members"), QJsonArray::fromStringList(thread.members)}};
  if (!thread.messages.isEmpty()) object.insert(QStringLiteral("latestMessage"), thread.messages.last());
  return object;
}

// Looks through seededMembers_ alone, in feed order and without the asking member. Users added by
// ensureMember or knowUser are therefore not found here; installPeopleSearchRoute adds those of
// the other store. An empty query matches everyone.
QList<QJsonObject> MessengerStore::searchUsers(const QString& memberId, const QString& query) const {
  QList<QJsonObject> found;
  QStringList ids = seededMembers_;
  for (const QString& id : ids) {
    if (id == memberId) continue;
    const QJsonObject user = users_.value(id);
    if (query.isEmpty() || user.value(QStringLiteral("full_name")).toString().contains(query, Qt::CaseInsensitive)) {
      found.append(user);
    }
  }
  return found;
}

// Makes an id acceptable to NewMessageThread, which refuses users the store does not know. A
// profile already present is kept, not refreshed.
void MessengerStore::knowUser(const QJsonObject& user) {
  const QString id = user.value(QStringLiteral("id")).toString();
  if (id.isEmpty() || users_.contains(id)) return;
  users_.insert(id, user);
}

// Registers the messenger's HTTP routes and creates the hub they announce through. The handlers
// share ownership of the store, so it lives as long as any of them. An empty memberLookup means
// the server's own accounts decide who a request belongs to.
MessengerHub* installMessengerRoutes(DevServer& server, std::shared_ptr<MessengerStore> store, const QString& hubPath,
                                     std::function<QString(const HttpRequest&)> memberLookup) {
  // Shared by the hub and the routes, so a member's first contact over either path seeds the
  // threads. Since that can add to the store's thread list, handlers call it before they take any
  // Thread pointer.
  auto memberOf = [&server, store, memberLookup](const HttpRequest& request) {
    const QString id = memberLookup ? memberLookup(request) : server.accountId(request);
    if (!id.isEmpty()) store->ensureMember(id, server.memberOf(request));
    return id;
  };
  // The server is the parent and deletes the hub; the pointer returned to the caller does not own
  // it.
  auto* hub = new MessengerHub(server, hubPath, memberOf, &server);
  // Runs at each handshake, so the ids reflect the threads of that moment, newest conversation
  // first.
  hub->setWelcome([store](const QString& memberId) {
    QJsonArray ids;
    for (const MessengerStore::Thread* thread : store->threadsOf(memberId)) ids.append(thread->id);
    return QJsonArray{ids};
  });
  // The lambdas below may be called when the hub is already gone, for instance from the delayed
  // reply. The guarded pointer turns null then, and nothing is sent.
  QPointer<MessengerHub> hubGuard(hub);

  // Tells every member of the thread about a new message.
  auto announce = [hubGuard](const MessengerStore::Thread& thread, const QJsonObject& message) {
    if (!hubGuard) return;
    // The sender is among the members and gets the event too, which keeps their other connections
    // up to date.
    for (const QString& member : thread.members) {
      hubGuard->send(member, QStringLiteral("NewMessage"), QJsonArray{QJsonObject{{QStringLiteral("message"), message}}});
    }
  };
  // Tells the others in the thread, not the reader. The event's time is in microseconds while
  // stored statuses stay in milliseconds: 1500 in the store goes out as 1500000.
  auto announceRead = [hubGuard](const MessengerStore::Thread& thread, qint64 messageId, const QString& reader,
                                 qint64 atMs) {
    if (!hubGuard) return;
    const QJsonObject read{{QStringLiteral("messageId"), messageId},
                           {QStringLiteral("userId"), reader},
                           {QStringLiteral("messageThreadId"), thread.id},
                           {QStringLiteral("readAt"), atMs * 1000}};  // microseconds
    for (const QString& member : thread.members) {
      if (member != reader) hubGuard->send(member, QStringLiteral("MessageRead"), QJsonArray{read});
    }
  };

  // The thread of a request's member, or an answer refusing it.
  auto memberThread = [store](const QString& member, const QString& threadId) -> MessengerStore::Thread* {
    MessengerStore::Thread* thread = store->thread(threadId);
    // An unknown thread and one the member does not belong to both give nullptr, so the handlers
    // answer the same 404 for either.
    if (!thread || !thread->members.contains(member)) return nullptr;
    return thread;
  };

  server.route("GET", QStringLiteral("/Messages/AllMessageThreads"), [store, memberOf](const HttpRequest& request) {
    const QString member = memberOf(request);
    if (member.isEmpty()) return refuse(401, QStringLiteral("Unauthenticated."));
    QJsonArray threads;
    for (const MessengerStore::Thread* thread : store->threadsOf(member)) threads.append(store->threadJson(*thread));
    return HttpResponse::json(QJsonObject{{QStringLiteral("messageThreads"), threads}});
  });

  server.route("PUT", QStringLiteral("/Messages/NewMessageThread"), [store, memberOf](const HttpRequest& request) {
    const QString member = memberOf(request);
    if (member.isEmpty()) return refuse(401, QStringLiteral("Unauthenticated."));
    const QJsonValue ids = request.jsonObject().value(QStringLiteral("memberIds"));
    // A missing memberIds, one of another type and an empty list all end here, so the loop below
    // has at least one id to check.
    if (!ids.isArray() || ids.toArray().isEmpty()) return refuse(400, QStringLiteral("memberIds is required."));
    QStringList members;
    for (const QJsonValue& id : ids.toArray()) {
      // The whole list is checked before threadOfMembers runs, so one unknown id refuses the
      // request without leaving a new thread behind.
      if (!id.isString() || store->user(id.toString()).isEmpty()) {
        return refuse(400, QStringLiteral("Unknown member."));
      }
      members.append(id.toString());
    }
    // Repeating the request gives the same thread again, because an existing one with the same
    // members is reused.
    const MessengerStore::Thread* thread = store->threadOfMembers(member, members);
    return HttpResponse::json(QJsonObject{{QStringLiteral("messageThread"), store->threadJson(*thread)}});
  });

  server.route("POST", QStringLiteral("/Messages/SendMessage/<threadId>"),
               [&server, store, memberOf, memberThread, announce, announceRead](const HttpRequest& request) {
                 const QString member = memberOf(request);
                 if (member.isEmpty()) return refuse(401, QStringLiteral("Unauthenticated."));
                 MessengerStore::Thread* thread = memberThread(member, request.param(QStringLiteral("threadId")));
                 if (!thread) return refuse(404, QStringLiteral("Thread not found."));
                 const QJsonObject body = request.jsonObject();
                 const QString text = body.value(QStringLiteral("message")).toString();
                 QJsonArray attachments;
                 for (const QJsonValue& guid : body.value(QStringLiteral("fileGuids")).toArray()) {
                   const auto upload = store->uploads.constFind(guid.toString());
                   // One unknown file refuses the whole message; nothing has been stored up to
                   // this point.
                   if (upload == store->uploads.constEnd()) return refuse(400, QStringLiteral("Unknown file."));
                   attachments.append(QJsonObject{{QStringLiteral("id"), guid.toString()},
                                                  {QStringLiteral("ownerId"), member},
                                                  {QStringLiteral("fileName"), upload->fileName},
                                                  {QStringLiteral("mimeType"), QString::fromUtf8(upload->contentType)}});
                 }
                 // Text of blanks alone does not count, but a file without text does. The trimming
                 // is for this test only: the message keeps its text as sent.
                 if (text.trimmed().isEmpty() && attachments.isEmpty()) {
                   return refuse(400, QStringLiteral("The message is empty."));
                 }
                 const QJsonObject message =
                     store->addMessage(*thread, member, text, attachments, QDateTime::currentMSecsSinceEpoch());
                 announce(*thread, message);
                 // An unset replyAfterMs means no automatic answer. A value of 0 still answers,
                 // but from the event loop, after this handler has returned.
                 if (store->replyAfterMs) {
                   // Ids are kept for the timer instead of the thread pointer, which may be stale
                   // by then if the store's list has grown. With the server as context object, the
                   // timer does not fire once the server is destroyed.
                   const QString threadId = thread->id;
                   const qint64 messageId = message.value(QStringLiteral("id")).toInteger();
                   QTimer::singleShot(*store->replyAfterMs, &server, [store, threadId, messageId, member, announce,
                                                                      announceRead] {
                     MessengerStore::Thread* replying = store->thread(threadId);
                     if (!replying) return;
                     QString other;
                     // Picks the last listed member other than the sender: in a thread of [a, b,
                     // c] a message from a is answered by c. A thread of the sender alone leaves
                     // this empty and gets no answer.
                     for (const QString& id : replying->members) {
                       if (id != member) other = id;
                     }
                     if (other.isEmpty()) return;
                     const qint64 now = QDateTime::currentMSecsSinceEpoch();
                     // The partner reads before answering, so the client sees MessageRead ahead of
                     // NewMessage. This has to be done before addMessage below, which may move the
                     // messages that read points into.
                     if (QJsonObject* read = store->message(*replying, messageId)) {
                       setStatus(*read, QStringLiteral("received"), other, now);
                       setStatus(*read, QStringLiteral("read"), other, now);
                       announceRead(*replying, messageId, other, now);
                     }
                     const QString answer = other == store->supportUserId()
                                                ? QStringLiteral("Thanks for writing! Someone from the team will "
                                                                 "answer you shortly.")
                                                : QStringLiteral("Thanks! Talk soon 🙂");
                     // One millisecond after the read time, so that the answer is dated later than
                     // the reading of the message it replies to.
                     announce(*replying, store->addMessage(*replying, other, answer, {}, now + 1));
                   });
                 }
                 // The copy made by addMessage, with its sent entry alone; received and read reach
                 // the client later through the hub.
                 return HttpResponse::json(QJsonObject{{QStringLiteral("message"), message}});
               });

  server.route("POST", QStringLiteral("/Messages/Received/<threadId>/<messageId>"),
               [store, memberOf, memberThread](const HttpRequest& request) {
                 const QString member = memberOf(request);
                 if (member.isEmpty()) return refuse(401, QStringLiteral("Unauthenticated."));
                 MessengerStore::Thread* thread = memberThread(member, request.param(QStringLiteral("threadId")));
                 if (!thread) return refuse(404, QStringLiteral("Thread not found."));
                 QJsonObject* message =
                     store->message(*thread, request.param(QStringLiteral("messageId")).toLongLong());
                 if (!message) return refuse(404, QStringLiteral("Message not found."));
                 // A second receipt keeps the first time, as setStatus does not overwrite. The
                 // other members get no event for it.
                 setStatus(*message, QStringLiteral("received"), member, QDateTime::currentMSecsSinceEpoch());
                 return HttpResponse::empty(200);
               });

  server.route("POST", QStringLiteral("/Messages/ReadMessage/<threadId>/<messageId>"),
               [store, memberOf, memberThread, announceRead](const HttpRequest& request) {
                 const QString member = memberOf(request);
                 if (member.isEmpty()) return refuse(401, QStringLiteral("Unauthenticated."));
                 MessengerStore::Thread* thread = memberThread(member, request.param(QStringLiteral("threadId")));
                 if (!thread) return refuse(404, QStringLiteral("Thread not found."));
                 const qint64 upTo = request.param(QStringLiteral("messageId")).toLongLong();
                 const qint64 now = QDateTime::currentMSecsSinceEpoch();
                 // Reading one message reads the earlier ones too, apart from the member's own.
                 // With ids 4, 5 and 7 from the partner, a request for 5 marks 4 and 5 and leaves
                 // 7 unread.
                 for (QJsonObject& message : thread->messages) {
                   const qint64 id = message.value(QStringLiteral("id")).toInteger();
                   if (id > upTo || message.value(QStringLiteral("sender")).toString() == member) continue;
                   // Must be looked up before the setStatus calls, which add the entry. It limits
                   // the events to messages read for the first time, one event each; a repeated
                   // request sends none.
                   const bool unread =
                       !message.value(QStringLiteral("statuses")).toObject().value(QStringLiteral("read")).toObject().contains(member);
                   setStatus(message, QStringLiteral("received"), member, now);
                   setStatus(message, QStringLiteral("read"), member, now);
                   if (unread) announceRead(*thread, id, member, now);
                 }
                 return HttpResponse::empty(200);
               });

  server.route("GET", QStringLiteral("/Messages/AllMessages/<threadId>"),
               [store, memberOf, memberThread](const HttpRequest& request) {
                 const QString member = memberOf(request);
                 if (member.isEmpty()) return refuse(401, QStringLiteral("Unauthenticated."));
                 MessengerStore::Thread* thread = memberThread(member, request.param(QStringLiteral("threadId")));
                 if (!thread) return refuse(404, QStringLiteral("Thread not found."));
                 // False when lastMessageTime is missing or not a number; the page then starts at
                 // the newest message.
                 bool keyed = false;
                 const qint64 before = request.queryItem(QStringLiteral("lastMessageTime")).toLongLong(&keyed);
                 constexpr int kPage = 20;
                 QJsonArray messages;
                 // Walks back from the newest message and stops at 20. Messages skipped for their
                 // time do not count towards the page.
                 for (auto it = thread->messages.crbegin(); it != thread->messages.crend() && messages.size() < kPage;
                      ++it) {
                   // The bound is inclusive: with messages at 1000, 2000 and 3000,
                   // lastMessageTime=2000 returns those at 2000 and 1000, so the message a client
                   // took the time from comes again.
                   if (keyed && it->value(QStringLiteral("date")).toInteger() > before) continue;
                   messages.append(*it);
                 }
                 return HttpResponse::json(QJsonObject{{QStringLiteral("messages"), messages}});
               });

  server.route("GET", QStringLiteral("/Messages/GetCountdown/<threadId>"),
               [store, memberOf, memberThread](const HttpRequest& request) {
                 const QString member = memberOf(request);
                 if (member.isEmpty()) return refuse(401, QStringLiteral("Unauthenticated."));
                 MessengerStore::Thread* thread = memberThread(member, request.param(QStringLiteral("threadId")));
                 if (!thread) return refuse(404, QStringLiteral("Thread not found."));
                 return HttpResponse::json(QJsonObject{{QStringLiteral("countdown"), thread->countdown}});
               });
  // The server keeps the whole seconds it is given (none below 0) and
  // answers with what it kept.
  server.route("PUT", QStringLiteral("/Messages/SetCountdown/<threadId>/<seconds>"),
               [store, memberOf, memberThread](const HttpRequest& request) {
                 const QString member = memberOf(request);
                 if (member.isEmpty()) return refuse(401, QStringLiteral("Unauthenticated."));
                 MessengerStore::Thread* thread = memberThread(member, request.param(QStringLiteral("threadId")));
                 if (!thread) return refuse(404, QStringLiteral("Thread not found."));
                 bool ok = false;
                 const int seconds = request.param(QStringLiteral("seconds")).toInt(&ok);
                 // "1.5", "abc" and numbers too large for an int fail to parse; "-1" parses and
                 // needs the second test. 0 is accepted.
                 if (!ok || seconds < 0) return refuse(422, QStringLiteral("The countdown must be a whole number of seconds."));
                 thread->countdown = seconds;
                 return HttpResponse::json(QJsonObject{{QStringLiteral("countdown"), thread->countdown}});
               });

  // Addresses of attachments: the body is the address itself.
  server.route("GET", QStringLiteral("/Image/<id>"), [&server, store, memberOf](const HttpRequest& request) {
    // Called for the check, but it also registers and seeds a member who has not been seen before.
    if (memberOf(request).isEmpty()) return refuse(401, QStringLiteral("Unauthenticated."));
    const QString id = request.param(QStringLiteral("id"));
    // An uploaded picture is served as it came.
    const QString address = store->uploads.contains(id)
                                ? server.baseUrl().toString() + QStringLiteral("/messenger/uploads/") + id
                                : server.baseUrl().toString() + QStringLiteral("/seed/images/") + id +
                                      QStringLiteral(".png");
    return HttpResponse::bytes(address.toUtf8(), "text/plain");
  });
  // The counterpart of /Image for documents. An id that is not among the uploads gets a seed
  // address without a look at whether such a file exists.
  server.route("GET", QStringLiteral("/File/<id>"), [&server, store, memberOf](const HttpRequest& request) {
    if (memberOf(request).isEmpty()) return refuse(401, QStringLiteral("Unauthenticated."));
    const QString id = request.param(QStringLiteral("id"));
    const QString address = store->uploads.contains(id)
                                ? server.baseUrl().toString() + QStringLiteral("/messenger/uploads/") + id
                                : server.baseUrl().toString() + QStringLiteral("/seed/files/") + id +
                                      QStringLiteral(".pdf");
    return HttpResponse::bytes(address.toUtf8(), "text/plain");
  });
  // One file of a message to come: a picture (JPEG, PNG, HEIC, WebP) or a
  // PDF of at most 50 MiB, kept under a new identifier.
  server.route("POST", QStringLiteral("/FileUpload"), [store, memberOf](const HttpRequest& request) {
    if (memberOf(request).isEmpty()) return refuse(401, QStringLiteral("Unauthenticated."));
    const std::optional<FilePart> file = multipartFile(request, "file");
    // A part that is present but holds no bytes is treated like a missing one.
    if (!file || file->data.isEmpty()) return refuse(400, QStringLiteral("No file."));
    // 52428800 is 50 * 1024 * 1024; a file of exactly that size still passes.
    if (file->data.size() > 52428800) return refuse(413, QStringLiteral("The file is too large."));
    static const QList<QByteArray> accepted{"image/jpeg", "image/png", "image/heic", "image/webp", "application/pdf"};
    // Compares the content type of the part, not the bytes of the file, and needs an exact match
    // with an entry of the list.
    if (!accepted.contains(file->contentType)) return refuse(415, QStringLiteral("This kind of file is not accepted."));
    // Static, so the count goes on across several calls of installMessengerRoutes in one process
    // instead of handing out the same identifiers again for another store.
    static int uploaded = 0;
    const QString id = seedId(31, ++uploaded);
    store->uploads.insert(id, MessengerStore::Upload{file->fileName, file->contentType, file->data});
    return HttpResponse::json(QJsonObject{{QStringLiteral("file"), id}});
  });
  // Serves the addresses that /Image and /File give for uploads, with the content type kept from
  // the upload.
  server.route("GET", QStringLiteral("/messenger/uploads/<id>"), [store](const HttpRequest& request) {
    const auto upload = store->uploads.constFind(request.param(QStringLiteral("id")));
    if (upload == store->uploads.constEnd()) return refuse(404, QStringLiteral("Not found."));
    return HttpResponse::bytes(upload->data, upload->contentType);
  });

  // The core API's side of the messenger.
  server.route("POST", QStringLiteral("/api/message-users/find"), [store, memberOf](const HttpRequest& request) {
    if (memberOf(request).isEmpty()) return refuse(401, QStringLiteral("Unauthenticated."));
    QJsonArray users;
    // Unknown ids are left out without an error, so the answer may be shorter than the request;
    // the rest keep the order asked for.
    for (const QJsonValue& id : request.jsonObject().value(QStringLiteral("ids")).toArray()) {
      const QJsonObject user = store->user(id.toString());
      if (!user.isEmpty()) users.append(user);
    }
    return HttpResponse::json(QJsonObject{{QStringLiteral("data"), users}});
  });
  // installPeopleSearchRoute registers the same method and path with a wider search, so a change
  // to the shape of this answer concerns both.
  server.route("GET", QStringLiteral("/api/new-thread/search"), [store, memberOf](const HttpRequest& request) {
    const QString member = memberOf(request);
    if (member.isEmpty()) return refuse(401, QStringLiteral("Unauthenticated."));
    QJsonArray users;
    for (const QJsonObject& user : store->searchUsers(member, request.queryItem(QStringLiteral("q")))) users.append(user);
    return HttpResponse::json(QJsonObject{{QStringLiteral("data"), users}});
  });
  server.route("GET", QStringLiteral("/api/chat/support"), [store, memberOf](const HttpRequest& request) {
    const QString member = memberOf(request);
    if (member.isEmpty()) return refuse(401, QStringLiteral("Unauthenticated."));
    // supportThreadOf creates the thread when it is missing, so looking up the id it returns finds
    // one.
    MessengerStore::Thread* thread = store->thread(store->supportThreadOf(member));
    return HttpResponse::json(QJsonObject{
        {QStringLiteral("messageThread"),
         QJsonObject{{QStringLiteral("id"), thread->id},
                     {QStringLiteral("members"), QJsonArray::fromStringList(thread->members)}}}});
  });
  return hub;
}

// Searches the messenger's seeded members first and then the users of the MessagingStore, each
// person once. The member comes from the server's own accounts here, not from a memberLookup given
// to installMessengerRoutes.
void installPeopleSearchRoute(DevServer& server, std::shared_ptr<MessagingStore> messaging,
                              std::shared_ptr<MessengerStore> messenger) {
  server.route("GET", QStringLiteral("/api/new-thread/search"), [&server, messaging, messenger](const HttpRequest& request) {
    const QString member = server.accountId(request);
    if (member.isEmpty()) return refuse(401, QStringLiteral("Unauthenticated."));
    messenger->ensureMember(member, server.memberOf(request));
    // Done on each search before the users are read, so profiles the server has gained since the
    // last one can be found.
    messaging->addMembers(server.memberProfiles());
    // Trimmed, so a query of blanks counts as empty and lists everyone.
    const QString query = request.queryItem(QStringLiteral("q")).trimmed();
    QJsonArray users;
    QSet<QString> seen;
    for (const QJsonObject& user : messenger->searchUsers(member, query)) {
      seen.insert(user.value(QStringLiteral("id")).toString());
      users.append(user);
    }
    QStringList ids = messaging->users.keys();
    // Sorted by id so that the order of the answer does not depend on how the store keeps its
    // users.
    ids.sort();
    for (const QString& id : ids) {
      // A user found in both stores keeps the messenger's profile, because that one was added
      // first.
      if (id == member || seen.contains(id)) continue;
      const QJsonObject user = messaging->users.value(id);
      if (!query.isEmpty() && !user.value(QStringLiteral("full_name")).toString().contains(query, Qt::CaseInsensitive)) {
        continue;
      }
      seen.insert(id);
      users.append(user);
    }
    // Each store learns the users that came from the other. Without this, picking a person found
    // only in the MessagingStore would make NewMessageThread answer "Unknown member."; profiles
    // already known on either side stay as they are.
    for (const QJsonValue& user : users) {
      const QString id = user.toObject().value(QStringLiteral("id")).toString();
      messenger->knowUser(user.toObject());
      if (!messaging->users.contains(id)) messaging->users.insert(id, user.toObject());
    }
    return HttpResponse::json(QJsonObject{{QStringLiteral("data"), users}});
  });
}

}  // namespace quorvel::devserver
