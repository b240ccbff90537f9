#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace quorvel::devserver {

class DevServer;
class FeedStore;
class HttpRequest;

// The members' profiles of the local backend: the feed's members with bios
// (some with links), banners, places and who invited them; the pictures the
// signed-in member uploads; and the accounts that asked to be deleted.
// Tests reach the store to change it.
class ProfileStore {
 public:
  explicit ProfileStore(const FeedStore& feed);

  // A seeded member's profile; empty for an unknown id.
  QJsonObject profile(const QString& id) const;
  QList<QJsonObject> profiles() const { return profiles_.values(); }
  void putProfile(const QJsonObject& profile);
  // Profiles for people known elsewhere on the backend (channel members and
  // admins, those who ask to join or were invited): {id, full_name,
  // first_name, last_name, profile_picture}. Known profiles stay as they are.
  void addPeople(const QList<QJsonObject>& people);
  // An account's own profile with what was uploaded for it.
  QJsonObject complete(QJsonObject profile) const;
  // A new picture of a kind ("profile_picture", "background_image") for the
  // profile; returns the image.
  QJsonObject upload(const QString& profileId, const QString& kind);
  bool deletionRequested(const QString& profileId) const { return deletions_.contains(profileId); }
  void requestDeletion(const QString& profileId) { deletions_.insert(profileId); }

  // Adds `count` posts of the member with this id and name to the feed, so
  // that their own profile lists something from the start.
  static void seedOwnPosts(FeedStore& feed, const QString& ownerId, const QString& fullName, int count);

  // Posts per page of a profile's post list.
  int pageSize = 5;

 private:
  QHash<QString, QJsonObject> profiles_;
  QHash<QString, QJsonObject> uploads_;  // by profile id: the uploaded kinds
  QSet<QString> deletions_;
  int uploadCount_ = 0;
};

// GET /api/profiles/{id}, GET /api/v1/profiles/{id}/posts (the feed's posts
// of that owner), POST /api/profile-pictures and /api/background-images
// (multipart "file"), GET and POST /api/profile-deletion-request; and the
// pictures added to the signed-in member's own profile answers.
void installProfileRoutes(DevServer& server, std::shared_ptr<FeedStore> feed, std::shared_ptr<ProfileStore> store,
                          std::function<bool(const HttpRequest&)> signedIn);

}  // namespace quorvel::devserver
