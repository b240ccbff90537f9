#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel::devserver {

class DevServer;
class FeedStore;
class HttpRequest;
class MessengerHub;
class MessagingStore;

// The older messenger's threads on the local backend. Every member gets, on
// their first request, a few threads with the seeded members (text, a picture
// and a file among the messages, read and unread marks) and the thread with
// the support team. Times are epoch milliseconds, as the messenger sends them.
class MessengerStore {
 public:
  struct Thread {
    QString id;
    QStringList members;
    QList<QJsonObject> messages;  // oldest first, each with its "statuses"
    int countdown = 0;            // seconds; 0: messages stay
  };

  MessengerStore(const FeedStore& feed, const QDateTime& now);

  // The users the core API describes (snake_case), the seeded members, the
  // support team and every member who asked, by id.
  QJsonObject user(const QString& id) const { return users_.value(id); }
  // Makes the member known (their own thread list seeded on first use).
  void ensureMember(const QString& memberId, const QJsonObject& profile);
  // The member's threads, the latest message first.
  QList<Thread*> threadsOf(const QString& memberId);
  Thread* thread(const QString& id);
  // The thread of exactly these members (the member among them), made when
  // there is none.
  Thread* threadOfMembers(const QString& memberId, QStringList members);
  QString supportUserId() const { return supportUserId_; }
  QString supportThreadOf(const QString& memberId);

  // A new message in the thread; its sender has it as sent.
  QJsonObject addMessage(Thread& thread, const QString& senderId, const QString& text, const QJsonArray& attachments,
                         qint64 atMs);
  QJsonObject* message(Thread& thread, qint64 messageId);
  // The thread object of the thread list: id, members and the latest message.
  QJsonObject threadJson(const Thread& thread) const;
  // Users whose names contain the query, the member left out.
  QList<QJsonObject> searchUsers(const QString& memberId, const QString& query) const;
  // A person of the directory the messenger has not met yet, made known by
  // id (no threads are seeded for them).
  void knowUser(const QJsonObject& user);

  // When set, the other member of a thread reads the member's message and
  // answers it after this many milliseconds (`make run`).
  std::optional<int> replyAfterMs;
  // Uploaded files by their identifier: name, type, bytes.
  struct Upload {
    QString fileName;
    QByteArray contentType;
    QByteArray data;
  };
  QHash<QString, Upload> uploads;

 private:
  void seedThreads(const QString& memberId);
  QString newThreadId();

  QDateTime now_;
  QHash<QString, QJsonObject> users_;
  QStringList seededMembers_;
  QString supportUserId_;
  QList<Thread> threads_;
  QHash<QString, bool> seeded_;
  qint64 nextMessageId_ = 1000;
  int nextThread_ = 0;
};

// The messenger API (/Messages/..., /File, /Image, /FileUpload), its hub at
// hubPath, and the core API's messenger routes (/api/message-users/find,
// /api/new-thread/search, /api/chat/support), for signed-in requests. The
// hub is made as the server's child and handed back.
// memberOf names the member of a request (empty: nobody); by default the
// member account whose token the request carries.
MessengerHub* installMessengerRoutes(DevServer& server, std::shared_ptr<MessengerStore> store,
                                     const QString& hubPath = QStringLiteral("/hubs/messages"),
                                     std::function<QString(const HttpRequest&)> memberOf = {});

// The core API's one search of people ("/api/new-thread/search") when the
// newer conversations and the older messenger are served together: both ask
// the same directory, so the answer is everybody either knows whose full
// name contains `q` (the member left out), the messenger's people first, and
// each person found becomes known to both, so that either can start a
// thread with them. Installed after both sets of routes, it answers in
// place of their own.
void installPeopleSearchRoute(DevServer& server, std::shared_ptr<MessagingStore> messaging,
                              std::shared_ptr<MessengerStore> messenger);

}  // namespace quorvel::devserver
