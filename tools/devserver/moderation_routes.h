#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace quorvel::devserver {

class CommentStore;
class DevServer;
class FeedStore;
class HttpRequest;
class ProfileStore;

// Reports and what moderators see of members on the local backend: reports
// of posts, comments, profiles and messages in every status and of many
// reasons, new posts waiting for approval, and per member the post counts,
// channels, activity history, invite quota, invitees and recovery code.
// Tests reach the store to change it.
class ModerationStore {
 public:
  ModerationStore(std::shared_ptr<FeedStore> feed, std::shared_ptr<CommentStore> comments,
                  std::shared_ptr<ProfileStore> profiles, QDateTime now = QDateTime::currentDateTimeUtc());

  // Newest first, with the reported content as it is now (null once removed).
  QList<QJsonObject> reports() const;
  QJsonObject report(const QString& id) const;
  int openCount() const;
  void putReport(const QJsonObject& report);
  // Replaces what the reporter wrote (text or null) on a stored report.
  void setDetails(const QString& id, const QJsonValue& details);
  void removeReport(const QString& id);
  // Closes an open report as the moderator ({id, full_name}): an accepted
  // report removes the reported post or comment.
  bool decide(const QString& id, bool accept, const QJsonObject& moderator);
  // A member's new report; empty when the thing reported is unknown.
  QJsonObject file(const QString& kind, const QString& id, const QString& type, const QString& details,
                   const QJsonObject& reporter);

  QJsonObject stats(const QString& profileId) const;
  QList<QJsonObject> groups(const QString& profileId, const QString& kind) const;
  QList<QJsonObject> history(const QString& profileId) const;
  QJsonObject quota(const QString& profileId) const;
  QList<QJsonObject> invitees(const QString& profileId) const;
  QJsonObject increment(const QString& profileId, int count);
  QJsonObject recoveryCode(const QString& profileId);
  QJsonObject newRecoveryCode(const QString& profileId);
  // A profile with its moderation fields (blocked_by, blocked_at, phone).
  QJsonObject profile(const QString& profileId) const;
  QJsonObject setBlocked(const QString& profileId, bool blocked, const QJsonObject& moderator);

  // Members whose sign-out the server refuses with 422 and this message.
  QHash<QString, QString> signOutRefusals;
  QSet<QString> signedOut;

 private:
  QJsonObject withContent(QJsonObject report) const;
  QJsonObject person(const QString& id) const;

  std::shared_ptr<FeedStore> feed_;
  std::shared_ptr<CommentStore> comments_;
  std::shared_ptr<ProfileStore> profiles_;
  QDateTime now_;
  QList<QJsonObject> reports_;  // newest first
  QHash<QString, QJsonObject> quotas_;
  QHash<QString, QJsonObject> codes_;
  QHash<QString, QJsonObject> blocks_;
  int next_ = 0;
  int codeSerial_ = 0;
};

// GET /api/reports (page, per_page), GET and DELETE /api/reports/{id},
// POST /api/reports/{id}/accept and /decline, GET /api/report-count; POST
// /api/{posts,comments,profiles,messages}/{id}/reports for every member; and
// for moderators GET /api/profiles/{id}/stats, /api/v64/profiles/{id}/
// {admin,member,waiting}-groups and /analytics, POST /api/profiles/{id}/
// sign-out, POST and DELETE /api/profiles/{id}/block, GET /api/profiles/{id}/
// invites and /invites/users, POST /api/invites/{id}/increment, GET and POST
// /api/recovery-codes/{id}. Each moderator route wants the permission it
// needs (403 without it); `memberOf` gives the signed-in member as GET
// /api/auth/user describes them.
void installModerationRoutes(DevServer& server, std::shared_ptr<ModerationStore> store,
                             std::function<QJsonObject(const HttpRequest&)> memberOf);

}  // namespace quorvel::devserver
