#pragma once

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace quorvel::devserver {

class DevServer;
struct HttpRequest;

// The conversations of the messaging API: threads (direct and group) with
// their members, messages with receipts, replies, edits and deletions, and
// attachments uploaded by members, handed out through signed addresses that
// expire. Seeded with conversations between the seeded members, with
// pictures and files. Sends are kept once per (sender, client_id), as the
// real service does: a send repeated after a lost answer gets the first copy.
class MessagingStore {
 public:
  struct Attachment {
    QJsonObject json;  // id, user_id, file_name, mime_type, size, width, height, has_thumbnail, created_at
    QByteArray bytes;  // empty for seeded files, drawn when asked for
    QString owner;
    QString clientId;
    bool attached = false;
  };
  struct Thread {
    QString id;
    QString type;  // "direct" or "group"
    QString clientId;
    QString name;
    qint64 countdown = 0;  // 0: off
    QDateTime createdAt;
    QDateTime updatedAt;
    QStringList members;
    QSet<QString> hiddenFor;
    QHash<QString, QString> readUpTo;  // member → newest message id read
    QStringList messages;              // ids, oldest first
  };

  explicit MessagingStore(QString memberId = QStringLiteral("0190a0b0-0000-7000-8000-000000000001"));

  // The seeded member of make run (the returning member) and the others.
  QString member;
  QHash<QString, QJsonObject> users;
  QList<Thread> threads;
  QHash<QString, QJsonObject> messages;
  QHash<QString, Attachment> attachments;
  // (sender + "/" + client_id) → message id.
  QHash<QString, QString> sends;
  // The secret the signed addresses are signed with, and how long they last.
  QByteArray secret = QByteArrayLiteral("quorvel-local-attachments");
  qint64 urlLifetimeSecs = 300;
  int messagesPerPage = 30;
  // The largest upload body the service's front takes (0: no limit of its
  // own); a larger one is refused with 413 before it reaches the API.
  qint64 uploadBodyLimit = 0;
  int threadsPerPage = 20;

  Thread* thread(const QString& id);
  QString newId();
  // People with accounts elsewhere on the backend (profiles of channel
  // members and the like) become people one can write to: objects with id,
  // first_name, last_name, full_name and profile_picture. Known people stay
  // as they are.
  void addPeople(const QList<QJsonObject>& people);
  // The backend's member accounts with a profile (as GET /api/profiles
  // answers them) are people too; their names, place and picture follow
  // their profile. People seeded or added otherwise stay as they are.
  void addMembers(const QList<QJsonObject>& profiles);
  // A message posted by `sender`; the copy kept for its client id when it repeats one.
  QJsonObject post(Thread& thread, const QString& sender, const QJsonObject& fields, bool* repeated = nullptr);
  QJsonObject threadJson(const Thread& thread, const QString& viewer) const;
  QJsonObject usersOf(const QStringList& ids) const;
  QString sign(const QString& attachmentId, const QString& variant, qint64 expires) const;
  // How many messages carry the client id (a test's count of deliveries).
  int deliveries(const QString& clientId) const;
  // Told when something happened in a thread ("message", "edited",
  // "deleted", "read", "thread_hidden"), with the socket id of the member's
  // request (X-Socket-ID) that caused it; the realtime server's publisher.
  std::function<void(const Thread& thread, const QString& kind, const QString& exceptSocket)> onActivity;
  void activity(const Thread& thread, const QString& kind, const QString& exceptSocket) const {
    if (onActivity) onActivity(thread, kind, exceptSocket);
  }


 private:
  void seed();
  qint64 counter_ = 0;
  // While seeding, ids are made on the seeded clock, so that the seeded
  // conversations keep their ids from one start of the backend to the next
  // and a client's cache of them stays true.
  std::optional<qint64> seedClockMs_;
  // The people that came from member accounts.
  QSet<QString> members_;
};

// The routes of the store under /api/v1/ and the people look-ups of the core
// API; memberOf names the signed-in member of a request (empty: refused 401).
void installMessagingRoutes(DevServer& server, std::shared_ptr<MessagingStore> store,
                            std::function<QString(const HttpRequest&)> memberOf);

}  // namespace quorvel::devserver
