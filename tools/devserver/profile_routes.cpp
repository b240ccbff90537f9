/*
 * Builds made-up member profiles from the feed's members and serves them, with picture uploads and
 * deletion requests, over the development server's routes. Profiles are kept by id; uploads are
 * also kept on their own, so that complete() can lay them over an account that has no seeded
 * profile. installProfileRoutes() puts a sign-in check before each handler and hands complete() to
 * the server for the account's own profile answers. The handlers share the store, so a change made
 * through it shows in the next answer.
 */
#include "devserver/profile_routes.h"
#include "devserver/seed_media.h"
#include "devserver/multipart_form.h"

#include "devserver/account_routes.h"
#include "devserver/dev_server.h"
#include "devserver/feed_routes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

#include <iterator>

namespace quorvel::devserver {

namespace {

// What the feed does not know about a member. A null invitor becomes a JSON null in the profile,
// and place is an id for seededPlace().
struct MemberSeed {
  const char* bio;
  int place;        // 0: no location
  bool banner;
  const char* invitor;
};

// One entry per seeded feed member, in the feed's order.
const MemberSeed kMemberSeeds[] = {
    {"Mother of three, nurse on night shifts, and always up for a prayer walk. Our church: https://example.org/lagos",
     103, true, "Daniel Okafor"},
    {"Youth pastor. I love long talks over coffee and short sermons.", 103, true, nullptr},
    {"Teacher in Bangkok. Learning to play the guitar for Sunday worship.", 107, false, "Grace Adeyemi"},
    {"", 106, true, "Hannah Cole"},
    {"Farmer's daughter from the highlands. Praying for rain and for my family.", 104, false, nullptr},
    {"Software developer and choir member. Psalm 46:10", 108, true, "Somchai Prasert"},
    {"Husband, father, volunteer at the food bank every Saturday.", 110, false, "Grace Adeyemi"},
    {"New here! Still finding my way around.", 0, false, "Lena Hoffmann"},
};

// Picked by n % 3 in imageJson(), so neighbouring images get different placeholders. The divisor
// has to follow the length of this list, and n must not be negative.
const char* const kBlurHashes[] = {"LEHV6nWB2yk8pyo0adR*.7kCMdnj", "LKO2?U%2Tw=w]~RBVZRi};RPxuwH",
                                   "L6PZfSi_.AyE_3t7t7R**0o#DgR4"};

// Forms a fixed id in the shape of a UUID, so that each run gives the same ids. Kind 21 and n 1
// give 01900021-0000-7000-8000-000000000001. The kind keeps the number ranges apart: 21 for seeded
// banners, 22 for uploads, 23 for copied posts.
QString profileImageId(int kind, int n) {
  return QStringLiteral("0190%1-0000-7000-8000-%2").arg(kind, 4, 10, QLatin1Char('0')).arg(n, 12, 10, QLatin1Char('0'));
}

// The image as the API describes it. The time is counted back from a fixed day rather than from
// now: n = 1 gives 2026-02-28T09:00:00Z, so a higher n looks older.
QJsonObject imageJson(const QString& id, double ratio, int n) {
  const QString at = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC).addDays(-n).toString(Qt::ISODate);
  return QJsonObject{{QStringLiteral("id"), id},
                     {QStringLiteral("file_id"), id + QStringLiteral("-file")},
                     {QStringLiteral("blur_hash"), QLatin1String(kBlurHashes[n % 3])},
                     {QStringLiteral("ratio"), ratio},
                     {QStringLiteral("created_at"), at},
                     {QStringLiteral("updated_at"), at}};
}

// The place of a profile as the server answers it: nested under `location`
// (null without one).
void setLocation(QJsonObject& profile, int placeId) {
  // An id for which seededPlace() has an empty object ends as null too, just like id 0.
  const QJsonObject place = placeId ? seededPlace(placeId) : QJsonObject();
  profile.insert(QStringLiteral("location"), place.isEmpty() ? QJsonValue() : QJsonValue(place));
}

HttpResponse message(const QString& text, int status) {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), text}}, status);
}

}  // namespace

// Walks the feed's members in order and joins each with the seed at the same position. With more
// members than seeds the table starts over: with its eight entries, member 8 gets the seed of
// member 0.
ProfileStore::ProfileStore(const FeedStore& feed) {
  const QList<QJsonObject> members = feed.members();
  for (int m = 0; m < members.size(); ++m) {
    const QJsonObject& member = members.at(m);
    const MemberSeed& seed = kMemberSeeds[m % int(std::size(kMemberSeeds))];
    const QString fullName = member.value(QStringLiteral("full_name")).toString();
    // The name is split at its first space, so "Anna Maria Silva" gives "Anna" and "Maria Silva".
    // A name without a space becomes the first name and leaves the last name empty.
    const qsizetype space = fullName.indexOf(QLatin1Char(' '));
    QJsonObject profile{{QStringLiteral("id"), member.value(QStringLiteral("id"))},
                        {QStringLiteral("first_name"), space < 0 ? fullName : fullName.left(space)},
                        {QStringLiteral("last_name"), space < 0 ? QString() : fullName.mid(space + 1)},
                        {QStringLiteral("full_name"), fullName},
                        {QStringLiteral("bio"), QString::fromUtf8(seed.bio)},
                        {QStringLiteral("invitor_name"), seed.invitor ? QJsonValue(QString::fromUtf8(seed.invitor))
                                                                      : QJsonValue()},
                        {QStringLiteral("created_at"), QStringLiteral("2025-0%1-12T10:00:00Z").arg(m % 9 + 1)}};
    // The remainder m % 9 + 1 above stays within 1 to 9, which the literal zero in front of the
    // month relies on.
    setLocation(profile, seed.place);
    const QJsonValue picture = member.value(QStringLiteral("profile_picture"));
    // A member without a picture gets neither key, rather than keys holding null.
    if (picture.isObject()) {
      profile.insert(QStringLiteral("profile_picture"), picture);
      profile.insert(QStringLiteral("profile_picture_id"), picture.toObject().value(QStringLiteral("id")));
    }
    if (seed.banner) {
      // Ids count from 1 while the date and placeholder use m itself, so the first member's banner
      // carries the base date.
      const QJsonObject banner = imageJson(profileImageId(21, m + 1), 16.0 / 9.0, m);
      profile.insert(QStringLiteral("background_image"), banner);
      profile.insert(QStringLiteral("background_image_id"), banner.value(QStringLiteral("id")));
    }
    profiles_.insert(profile.value(QStringLiteral("id")).toString(), profile);
  }
}

QJsonObject ProfileStore::profile(const QString& id) const { return profiles_.value(id); }

// Replaces the whole profile stored under its id; nothing is merged with what was there.
void ProfileStore::putProfile(const QJsonObject& profile) {
  profiles_.insert(profile.value(QStringLiteral("id")).toString(), profile);
}

// Adds only people who are not stored yet, so a profile that was seeded, changed or given an
// upload is not overwritten. When the list names an id twice, the first entry wins, because it is
// stored before the second is looked at.
void ProfileStore::addPeople(const QList<QJsonObject>& people) {
  for (int n = 0; n < people.size(); ++n) {
    const QJsonObject& person = people.at(n);
    const QString id = person.value(QStringLiteral("id")).toString();
    if (id.isEmpty() || profiles_.contains(id)) continue;
    // The seed follows the position in the list, skipped people included. Only its bio and place
    // are used; the invitor comes from the person, and no banner is made.
    const MemberSeed& seed = kMemberSeeds[n % int(std::size(kMemberSeeds))];
    QJsonObject profile{{QStringLiteral("id"), id},
                        {QStringLiteral("first_name"), person.value(QStringLiteral("first_name"))},
                        {QStringLiteral("last_name"), person.value(QStringLiteral("last_name"))},
                        {QStringLiteral("full_name"), person.value(QStringLiteral("full_name"))},
                        {QStringLiteral("bio"), QString::fromUtf8(seed.bio)},
                        {QStringLiteral("invitor_name"), person.value(QStringLiteral("invitor_name"))},
                        {QStringLiteral("created_at"), QStringLiteral("2025-0%1-20T10:00:00Z").arg(n % 9 + 1)}};
    setLocation(profile, seed.place);
    const QJsonValue picture = person.value(QStringLiteral("profile_picture"));
    if (picture.isObject()) {
      profile.insert(QStringLiteral("profile_picture"), picture);
      profile.insert(QStringLiteral("profile_picture_id"), picture.toObject().value(QStringLiteral("id")));
    }
    profiles_.insert(id, profile);
  }
}

// Works on its own copy of the profile and leaves the store unchanged. The location is rebuilt
// from location_id on each call; anything but a number there, such as null, gives a null location.
QJsonObject ProfileStore::complete(QJsonObject profile) const {
  const QJsonValue placeId = profile.value(QStringLiteral("location_id"));
  setLocation(profile, placeId.isDouble() ? placeId.toInt() : 0);
  const QJsonObject uploaded = uploads_.value(profile.value(QStringLiteral("id")).toString());
  // Each uploaded kind sets two keys: an upload under profile_picture also fills
  // profile_picture_id with the image's id. Both replace what the caller passed in.
  for (auto it = uploaded.constBegin(); it != uploaded.constEnd(); ++it) {
    profile.insert(it.key(), it.value());
    profile.insert(it.key() + QStringLiteral("_id"), it.value().toObject().value(QStringLiteral("id")));
  }
  return profile;
}

// Stores the image in two places: in uploads_, which complete() reads, and in the seeded profile
// if there is one, which the profile route reads. Leaving out either would make the two answers
// differ.
QJsonObject ProfileStore::upload(const QString& profileId, const QString& kind) {
  // Counted up first, so each upload gets a new image id, even when it replaces a picture of the
  // same kind.
  ++uploadCount_;
  const bool banner = kind == QLatin1String("background_image");
  const QJsonObject image = imageJson(profileImageId(22, uploadCount_), banner ? 16.0 / 9.0 : 1.0, uploadCount_);
  // Starts from the earlier uploads, so a new banner does not drop the profile picture.
  QJsonObject uploaded = uploads_.value(profileId);
  uploaded.insert(kind, image);
  uploads_.insert(profileId, uploaded);
  if (profiles_.contains(profileId)) {
    QJsonObject seeded = profiles_.value(profileId);
    seeded.insert(kind, image);
    seeded.insert(kind + QStringLiteral("_id"), image.value(QStringLiteral("id")));
    profiles_.insert(profileId, seeded);
  }
  return image;
}

// Copies every third post, beginning with index 2, and gives the copies to this owner. With 8
// posts and a count of 3, indexes 2 and 5 are copied and the loop stops at 8, so fewer than count
// may be added.
void ProfileStore::seedOwnPosts(FeedStore& feed, const QString& ownerId, const QString& fullName, int count) {
  // The list is taken once before the loop, so the posts put into the feed do not shift the
  // indexes being read.
  const QList<QJsonObject> posts = feed.posts();
  const QJsonObject owner{{QStringLiteral("id"), ownerId}, {QStringLiteral("full_name"), fullName}};
  for (int n = 0; n < count && 2 + n * 3 < posts.size(); ++n) {
    QJsonObject post = posts.at(2 + n * 3);
    // A fresh id sets the copy apart from its source. The ids start at 1 on each call, so a second
    // call produces the same ones.
    post.insert(QStringLiteral("id"), profileImageId(23, n + 1));
    post.insert(QStringLiteral("owner"), owner);
    post.insert(QStringLiteral("is_owner"), true);
    // The copies carry their own media rows under the new id.
    for (const char* media : {"images", "videos", "files", "attachments"}) post.insert(QLatin1String(media), QJsonArray());
    feed.putPost(post);
  }
}

void installProfileRoutes(DevServer& server, std::shared_ptr<FeedStore> feed, std::shared_ptr<ProfileStore> store,
                          std::function<bool(const HttpRequest&)> signedIn) {
  // Wraps a handler so that it runs only for signed-in requests; all others get a 401 before the
  // handler sees them.
  auto guarded = [signedIn](DevServer::Handler handler) {
    return [signedIn, handler = std::move(handler)](const HttpRequest& request) {
      if (!signedIn(request)) return message(QStringLiteral("Unauthenticated."), 401);
      return handler(request);
    };
  };
  server.setProfileCompleter([store](const QJsonObject& profile) { return store->complete(profile); });

  server.route("GET", QStringLiteral("/api/profiles/<id>"), guarded([store](const HttpRequest& request) {
                 const QJsonObject profile = store->profile(request.param(QStringLiteral("id")));
                 // The store answers an unknown id with an empty object, which is what the 404
                 // rests on.
                 if (profile.isEmpty()) return message(QStringLiteral("Profile not found."), 404);
                 return HttpResponse::json(QJsonObject{{QStringLiteral("data"), profile}});
               }));
  server.route("GET", QStringLiteral("/api/v1/profiles/<id>/posts"), guarded([feed, store](const HttpRequest& request) {
                 const QString id = request.param(QStringLiteral("id"));
                 QList<QJsonObject> owned;
                 // Filters the whole feed on each request, so new posts appear at once. An id
                 // without posts gives an empty list to page through, not a 404.
                 for (const QJsonObject& post : feed->posts()) {
                   if (post.value(QStringLiteral("owner")).toObject().value(QStringLiteral("id")).toString() == id) {
                     owned.append(post);
                   }
                 }
                 // The page size is read per request, so a test can change it between calls.
                 return cursorPage(request, owned, store->pageSize,
                                   QStringLiteral("/api/v1/profiles/") + id + QStringLiteral("/posts"));
               }));
  // The uploads and the deletion request belong to the signed-in account.
  for (const char* kind : {"profile_picture", "background_image"}) {
    // One handler serves both paths; the captured kind, a pointer to a string literal, stays valid
    // for the program's life and tells it which key to set.
    const QString path = QLatin1String(kind) == QLatin1String("profile_picture") ? QStringLiteral("/api/profile-pictures")
                                                                                 : QStringLiteral("/api/background-images");
    server.route("POST", path, guarded([&server, store, kind](const HttpRequest& request) {
                   // Only a part named "file" that also has a filename counts as an upload; a
                   // plain text field of that name gets the 422.
                   if (!request.header("Content-Type").startsWith("multipart/form-data") ||
                       !request.body.contains("name=\"file\"; filename=")) {
                     return message(QStringLiteral("The file field is required."), 422);
                   }
                   const QString id = server.accountId(request);
                   if (id.isEmpty()) return message(QStringLiteral("Unauthenticated."), 401);
                   // The picture is kept and served back as it was sent.
                   const std::optional<FilePart> file = multipartFile(request, "file");
                   if (!file || !isPicture(file->data)) return message(QStringLiteral("The file must be an image."), 422);
                   // The store comes first because it makes the image id under which the server
                   // then keeps the bytes.
                   const QJsonObject image = store->upload(id, QLatin1String(kind));
                   server.keepUploadedImage(image.value(QStringLiteral("id")).toString(), file->data);
                   return HttpResponse::json(QJsonObject{{QStringLiteral("data"), image}}, 201);
                 }));
  }
  server.route("GET", QStringLiteral("/api/profile-deletion-request"), guarded([&server, store](const HttpRequest& request) {
                 return HttpResponse::json(
                     QJsonObject{{QStringLiteral("result"), store->deletionRequested(server.accountId(request))}});
               }));
  server.route("POST", QStringLiteral("/api/profile-deletion-request"), guarded([&server, store](const HttpRequest& request) {
                 // This only records the account id in a set: asking twice changes nothing more,
                 // and the profile itself stays available.
                 store->requestDeletion(server.accountId(request));
                 return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Requested.")}}, 201);
               }));
}

}  // namespace quorvel::devserver
