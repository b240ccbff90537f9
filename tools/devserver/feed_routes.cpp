/*
 * Builds a repeatable demo feed from fixed tables and serves it, with its channels, reactions,
 * pictures and files, over the dev server's routes. The tables become JSON objects through small
 * builder functions, and the FeedStore constructor collects them: channels and members first, then
 * the posts, which embed copies of both. The store keeps the feed posts sorted and holds each
 * channel's role at the same index as the channel, so both lists must change together. The route
 * handlers share one store, so a change made by one request or by a test shows up in later
 * answers.
 */
#include "devserver/feed_routes.h"
#include "devserver/seed_media.h"

#include "devserver/dev_server.h"
#include "devserver/seed_values.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QPainter>

#include <algorithm>

namespace quorvel::devserver {

namespace {

// One row of the channel table. The member and admin flags feed both the permission fields in the
// JSON and the store's roles, whereas status is sent as written, so a row has to keep the three
// consistent.
struct ChannelSeed {
  const char* name;
  const char* description;
  const char* address;
  const char* country;
  const char* status;
  bool member;
  bool admin;
  int members;
};

// Order matters here: a channel's ids come from its index, index 0 is the default channel, and
// postJson() spreads posts over the first four rows, which must therefore be channels the member
// belongs to. The texts are read as Latin-1, so characters outside ASCII would come out garbled.
constexpr ChannelSeed kChannels[] = {
    {"Morning Prayer Circle", "We gather every morning to pray for our city, our families and one another.",
     "Austin, Texas, United States", "United States", "member", true, true, 128},
    {"Lagos Young Adults", "A place for young adults in Lagos to share what God is doing in their lives.",
     "Lagos, Nigeria", "Nigeria", "member", true, false, 342},
    {"Bangkok Fellowship", "Sharing testimonies, baptisms and prayer requests from the Bangkok fellowship.",
     "Bangkok, Thailand", "Thailand", "member", true, false, 87},
    {"berlin house church", "Small house church in Kreuzberg. Everyone is welcome.", "Berlin, Germany", "Germany",
     "member", true, true, 23},
    {"Lima Disciple Makers", "Equipping one another to make disciples in Lima and beyond.", "Lima, Peru", "Peru",
     "invited", false, false, 56},
    {"Kolkata Worship Team", "Songs, rehearsals and praise reports from the worship team.",
     "Kolkata, West Bengal, India", "India", "requested", false, false, 41},
};

// The position decides a member's id and picture, so inserting a name in the middle changes those
// of everyone after it.
const char* const kMembers[] = {"Grace Adeyemi", "Daniel Okafor", "Somchai Prasert", "Lena Hoffmann", "Maria Quispe",
                                "Priya Banerjee", "Samuel Reyes", "Hannah Cole"};

// Also the list of values GET /api/posts accepts as its type filter. postJson() indexes it with n
// % 6, so its length and that divisor must change together.
const char* const kTypes[] = {"post", "prayer", "praise", "obedience", "salvation", "baptism"};

// Indexed with n % 12. As 12 is a multiple of the six types, each text always meets the same type:
// texts 5 and 11 (counting from 0), both about baptisms, fall on "baptism" because 5 % 6 and 11 %
// 6 are both 5.
const char* const kBodies[] = {
    "Thank you all for praying last week. My mother is home from the hospital and recovering well!",
    "Please pray for our outreach this Saturday. We are expecting over a hundred families at the food drive.",
    "Praise God! Our small group doubled this month and we are starting a second one on Thursdays.",
    "I felt led to forgive my brother after three years of silence. We had dinner together yesterday.",
    "Today my neighbour gave her life to Jesus after months of conversations over coffee. Heaven is rejoicing!",
    "Five people were baptised at the river this morning. What a beautiful day to remember.",
    "Reading Psalm 23 slowly this morning. \"He restores my soul.\" What verse is carrying you this week?",
    "Pray for rain in our region; the farmers are struggling and many families depend on this harvest.",
    "We finished painting the school classrooms. Thank you to every volunteer who gave their weekend!",
    "Stepping out in faith: I start my new job on Monday and I want to be a light there.",
    "My cousin asked to read the Bible with me. We start with the Gospel of John tonight.",
    "Our youth were baptised together with their parents today. Three generations in the water!",
};

QJsonObject location(const ChannelSeed& seed, int id) {
  return QJsonObject{{QStringLiteral("id"), 100 + id},
                     {QStringLiteral("address"), QLatin1String(seed.address)},
                     {QStringLiteral("country"), QLatin1String(seed.country)}};
}

// Expects a valid index into kChannels. The first argument of seedId() differs by kind of object
// throughout these builders: 1 members, 2 channels, 3 channel pictures, 4 profile pictures, 5
// posts, 6 clips, 7 post pictures, 8 files.
QJsonObject channelJson(int c) {
  const ChannelSeed& seed = kChannels[c];
  // Variety comes from the index: c % 3 == 2 makes channels 2 and 5 private, and (c * 2) % 5 gives
  // the four joined channels 0, 2, 4 and 1 unseen posts. Picture numbers go in pairs, 1 and 2 for
  // channel 0, 3 and 4 for channel 1, so no two channels share one. In channel 0 only an
  // administrator may post.
  return QJsonObject{
      {QStringLiteral("id"), seedId(2, c + 1)},
      {QStringLiteral("name"), QLatin1String(seed.name)},
      {QStringLiteral("description"), QLatin1String(seed.description)},
      {QStringLiteral("visibility"), QStringLiteral("visible")},
      {QStringLiteral("privacy"), c % 3 == 2 ? QStringLiteral("private") : QStringLiteral("public")},
      {QStringLiteral("poster_type"), c == 0 ? QStringLiteral("admins") : QStringLiteral("all")},
      {QStringLiteral("commenter_type"), QStringLiteral("all")},
      {QStringLiteral("member_count"), seed.members},
      {QStringLiteral("unseen_post_count"), seed.member ? (c * 2) % 5 : 0},
      {QStringLiteral("can_edit"), seed.admin},
      {QStringLiteral("can_join"), !seed.member},
      {QStringLiteral("can_post"), seed.member && (c != 0 || seed.admin)},
      {QStringLiteral("can_comment"), seed.member},
      // Members may leave, their administrators too (as the service answers);
      // nobody leaves the default channel.
      {QStringLiteral("can_leave"), seed.member && c != 0},
      {QStringLiteral("can_invite"), seed.member},
      {QStringLiteral("has_pending_request"), QLatin1String(seed.status) == QLatin1String("requested")},
      {QStringLiteral("is_default"), c == 0},
      {QStringLiteral("is_subscribed"), seed.member},
      {QStringLiteral("status"), QLatin1String(seed.status)},
      {QStringLiteral("location"), location(seed, c)},
      {QStringLiteral("avatar_image"), image(seedId(3, c * 2 + 1), 1.0, c)},
      {QStringLiteral("cover_image"), image(seedId(3, c * 2 + 2), 2.5, c + 1)},
  };
}

QJsonObject memberJson(int m) {
  return QJsonObject{{QStringLiteral("id"), seedId(1, m + 1)},
                     {QStringLiteral("full_name"), QLatin1String(kMembers[m])},
                     {QStringLiteral("profile_picture"), image(seedId(4, m + 1), 1.0, m)}};
}

// Links a post to one media object by type and id. The order value is what places pictures, clips
// and files in one common sequence, as the post keeps them in separate arrays.
QJsonObject attachment(const QString& postId, const QString& type, const QString& id, int order) {
  return QJsonObject{{QStringLiteral("id"), id + QStringLiteral("-a")},
                     {QStringLiteral("attachment_type"), type},
                     {QStringLiteral("attachment_id"), id},
                     {QStringLiteral("order"), order},
                     {QStringLiteral("post_id"), postId}};
}

// Post n (0 is the newest): its type cycles, its media vary with n.
QJsonObject postJson(int n, int count, const QList<QJsonObject>& channels, const QList<QJsonObject>& members) {
  // Numbers run against n, so the newest post has the highest: with 40 posts, n 0 gets 40 and n 39
  // gets 1. The id of a given n therefore depends on how many posts the store was built with.
  const QString id = seedId(5, count - n);
  // Posts lie 37 minutes apart, so n 3 is 111 minutes older than the newest. No two seeded posts
  // share a time.
  const QDateTime created = kNewest.addSecs(-qint64(n) * 37 * 60);
  QJsonArray images;
  QJsonArray videos;
  QJsonArray files;
  QJsonArray attachments;
  // Counts across all media of the post, so the order in which the blocks below run is the order
  // of the attachments.
  int order = 0;
  // Posts 1, 5, 9 and so on get one picture, posts 2, 6, 10 three, and the others none.
  const int pictures = n % 4 == 1 ? 1 : n % 4 == 2 ? 3 : 0;
  // Far down the feed, one post shows its pictures first and then two clips
  // (it opens on its media page, not among the video posts).
  const bool clipsAfterPictures = n >= 24 && n % 7 == 3 && pictures > 0;
  // Adds the clip to both arrays so that they stay in step. An even n + k gives the ratio 0.5625
  // and an odd one 1.7778, so two clips in one post always differ in shape.
  auto addClip = [&](const QString& videoId, int k) {
    videos.append(QJsonObject{{QStringLiteral("id"), videoId},
                              {QStringLiteral("blur_hash"), QLatin1String(kBlurHashes[(n + k) % 5])},
                              {QStringLiteral("ratio"), (n + k) % 2 == 0 ? 0.5625 : 1.7778},
                              {QStringLiteral("created_at"), iso(created)},
                              {QStringLiteral("updated_at"), iso(created)}});
    attachments.append(attachment(id, QStringLiteral("video"), videoId, order++));
  };
  // Post 10 gets its clip here, ahead of its three pictures. Posts 24 and 31 also come this way,
  // since they have no pictures; 38 is the first to show pictures and then two clips.
  if (n % 7 == 3 && !clipsAfterPictures) addClip(seedId(6, n + 1), 0);
  for (int k = 0; k < pictures; ++k) {
    // Each post owns a block of four numbers and uses at most three: post 1 takes 5, post 2 takes
    // 9 to 11. Picture ids thus never meet between posts.
    const QString imageId = seedId(7, n * 4 + k + 1);
    images.append(image(imageId, k % 2 == 0 ? 1.5 : 0.75, n + k));
    attachments.append(attachment(id, QStringLiteral("image"), imageId, order++));
  }
  if (clipsAfterPictures) {
    addClip(seedId(6, n + 1), 0);
    // The offset of 1000 keeps the second clip's number clear of the n + 1 numbers as long as the
    // feed has fewer than a thousand posts.
    addClip(seedId(6, 1000 + n), 1);
  }
  // Every sixth post carries a file, starting with n 5 as week 1 and n 11 as week 2.
  if (n % 6 == 5) {
    const QString fileId = seedId(8, n + 1);
    files.append(QJsonObject{{QStringLiteral("id"), fileId},
                             {QStringLiteral("name"), QStringLiteral("Study guide week %1.pdf").arg(n / 6 + 1)},
                             {QStringLiteral("size"), 182000 + n * 1311},
                             {QStringLiteral("mime_type"), QStringLiteral("application/pdf")}});
    attachments.append(attachment(id, QStringLiteral("file"), fileId, order++));
  }
  // Needs at least four channels in the list. The post embeds a copy, which is why putChannel()
  // has to update the posts as well.
  const QJsonObject& channel = channels.at(n % 4);  // the member's own channels
  // The nine newest posts (n 0 to 8) count as not viewed. Post 20 is over twelve hours old, but
  // its pin lifts it to the top once the store sorts. In the other posts pinned_at is null, which
  // feedOrder() reads as an empty string.
  return QJsonObject{
      {QStringLiteral("id"), id},
      {QStringLiteral("type"), QLatin1String(kTypes[n % 6])},
      {QStringLiteral("body"), QLatin1String(kBodies[n % 12])},
      {QStringLiteral("created_at"), iso(created)},
      {QStringLiteral("is_editable"), false},
      {QStringLiteral("is_deletable"), false},
      {QStringLiteral("is_pinnable"), channel.value(QStringLiteral("can_edit")).toBool()},
      {QStringLiteral("comment_count"), (n * 7) % 13},
      {QStringLiteral("like_count"), (n * 5) % 17},
      {QStringLiteral("is_liked"), n % 5 == 0},
      {QStringLiteral("prayer_count"), (n * 3) % 11},
      {QStringLiteral("is_prayed"), n % 4 == 0},
      {QStringLiteral("praise_count"), (n * 11) % 19},
      {QStringLiteral("is_praised"), n % 6 == 0},
      {QStringLiteral("is_owner"), false},
      {QStringLiteral("is_feed"), true},
      {QStringLiteral("is_viewed"), n > 8},
      {QStringLiteral("is_first_post"), n == 2},
      {QStringLiteral("is_second_post"), n == 9},
      {QStringLiteral("pinned_at"), n == 20 ? QJsonValue(iso(kNewest.addSecs(-600))) : QJsonValue()},
      {QStringLiteral("owner"), members.at(n % members.size())},
      {QStringLiteral("group"), channel},
      {QStringLiteral("images"), images},
      {QStringLiteral("videos"), videos},
      {QStringLiteral("files"), files},
      {QStringLiteral("attachments"), attachments},
  };
}

// Times are compared as text, so every pinned_at and created_at must be written in the same
// format. A null or missing pin reads as an empty string, which is less than any time and so sorts
// after the pinned posts. The id settles equal times, which keeps the order definite.
bool feedOrder(const QJsonObject& a, const QJsonObject& b) {
  const QString pinA = a.value(QStringLiteral("pinned_at")).toString();
  const QString pinB = b.value(QStringLiteral("pinned_at")).toString();
  if (pinA != pinB) return pinA > pinB;  // pinned first, latest pin first
  const QString atA = a.value(QStringLiteral("created_at")).toString();
  const QString atB = b.value(QStringLiteral("created_at")).toString();
  if (atA != atB) return atA > atB;
  return a.value(QStringLiteral("id")).toString() > b.value(QStringLiteral("id")).toString();
}

HttpResponse unauthorised() {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Unauthenticated.")}}, 401);
}

HttpResponse notFound() {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Not found.")}}, 404);
}

// For lists that are answered whole, without cursors. An empty list still gives a "data" array.
HttpResponse listAnswer(const QList<QJsonObject>& items) {
  QJsonArray data;
  for (const QJsonObject& item : items) data.append(item);
  return HttpResponse::json(QJsonObject{{QStringLiteral("data"), data}});
}

// Cursors are opaque to the client: the offset, encoded.
QString cursorFor(int offset) { return QString::fromLatin1(QByteArray("offset=" + QByteArray::number(offset)).toBase64()); }
// No cursor means the first page, and -1 marks one that cannot be used. The decoder skips
// characters that are not base64, so the prefix and number checks do the real validation:
// "offset=20" gives 20, "offset=-5" gives -1.
int offsetOf(const QString& cursor) {
  if (cursor.isEmpty()) return 0;
  const QByteArray decoded = QByteArray::fromBase64(cursor.toLatin1());
  if (!decoded.startsWith("offset=")) return -1;
  bool ok = false;
  const int offset = decoded.mid(7).toInt(&ok);
  return ok && offset >= 0 ? offset : -1;
}

// Cuts one page out of a list built afresh for the request. A cursor is only a position, so posts
// added or removed between two requests shift what the next page shows. An offset past the end
// gives an empty page with no next cursor.
HttpResponse page(const HttpRequest& request, const QList<QJsonObject>& posts, int pageSize, const QString& path) {
  const int offset = offsetOf(request.queryItem(QStringLiteral("cursor")));
  if (offset < 0) {
    return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("The cursor is invalid.")}}, 422);
  }
  QJsonArray data;
  for (int i = offset; i < posts.size() && i < offset + pageSize; ++i) data.append(posts.at(i));
  // With 45 posts and pages of 20, the cursors lead to 20 and 40, and the last page holds five.
  // With exactly 40 posts the page at 20 has no next cursor, as 40 < 40 fails, so the client is
  // not sent on to an empty page.
  const int next = offset + pageSize;
  return HttpResponse::json(QJsonObject{
      {QStringLiteral("data"), data},
      {QStringLiteral("meta"),
       QJsonObject{{QStringLiteral("path"), path},
                   {QStringLiteral("per_page"), pageSize},
                   {QStringLiteral("next_cursor"), next < posts.size() ? QJsonValue(cursorFor(next)) : QJsonValue()},
                   {QStringLiteral("prev_cursor"), offset > 0 ? QJsonValue(cursorFor(std::max(0, offset - pageSize)))
                                                               : QJsonValue()}}}});
}


// Ties the last part of a reaction's address to the two post fields it changes, so one handler
// body serves all three reactions.
struct Reaction {
  const char* segment;
  const char* count;
  const char* flag;
};
constexpr Reaction kReactions[] = {{"praises", "praise_count", "is_praised"},
                                   {"prayers", "prayer_count", "is_prayed"},
                                   {"likes", "like_count", "is_liked"}};

}  // namespace

// Channels and members must be complete before the first postJson() call, which picks from both
// lists. Each role is appended along with its channel to keep the indexes equal.
FeedStore::FeedStore(int posts) {
  for (int c = 0; c < int(std::size(kChannels)); ++c) {
    channels_.append(channelJson(c));
    roles_.append(Role{kChannels[c].member, kChannels[c].admin});
  }
  for (int m = 0; m < int(std::size(kMembers)); ++m) members_.append(memberJson(m));
  for (int n = 0; n < posts; ++n) posts_.append(postJson(n, posts, channels_, members_));
  sort();
}

// Has to run after any insertion or replacement in posts_, since a changed pin or date moves a
// post. Removals leave the order intact.
void FeedStore::sort() { std::stable_sort(posts_.begin(), posts_.end(), feedOrder); }

QList<QJsonObject> FeedStore::postsOfType(const QString& type) const {
  QList<QJsonObject> found;
  for (const QJsonObject& post : posts_) {
    if (post.value(QStringLiteral("type")).toString() == type) found.append(post);
  }
  return found;
}

// Goes by the channel copy inside each post, not by the channel list, so it keeps finding posts of
// a channel that has been removed.
QList<QJsonObject> FeedStore::postsOfChannel(const QString& channelId) const {
  QList<QJsonObject> found;
  for (const QJsonObject& post : posts_) {
    if (post.value(QStringLiteral("group")).toObject().value(QStringLiteral("id")).toString() == channelId) {
      found.append(post);
    }
  }
  return found;
}

// Looks in the feed first, then among the posts kept outside it. An empty object means the id is
// unknown, and the route handlers turn that into a 404.
QJsonObject FeedStore::post(const QString& id) const {
  for (const QJsonObject& post : posts_) {
    if (post.value(QStringLiteral("id")).toString() == id) return post;
  }
  for (const QJsonObject& post : outside_) {
    if (post.value(QStringLiteral("id")).toString() == id) return post;
  }
  return {};
}

// Such a post is found by id through post() but does not appear in postsOfType() or
// postsOfChannel(), which read only the feed. A second call with the same id replaces the first.
void FeedStore::putPostOutsideFeed(const QJsonObject& post) {
  const QString id = post.value(QStringLiteral("id")).toString();
  for (QJsonObject& existing : outside_) {
    if (existing.value(QStringLiteral("id")).toString() == id) {
      existing = post;
      return;
    }
  }
  outside_.append(post);
}

// Replaces the post wherever it already lives. The outside list is searched first, so a reaction
// to such a post does not bring it into the feed; an id known nowhere becomes a new feed post.
void FeedStore::putPost(const QJsonObject& post) {
  const QString id = post.value(QStringLiteral("id")).toString();
  for (QJsonObject& existing : outside_) {
    if (existing.value(QStringLiteral("id")).toString() == id) {
      existing = post;
      return;
    }
  }
  for (QJsonObject& existing : posts_) {
    if (existing.value(QStringLiteral("id")).toString() == id) {
      existing = post;
      // Sorting moves the elements, so the loop has to end here: its reference may now stand for
      // another post.
      sort();
      return;
    }
  }
  posts_.append(post);
  sort();
}

void FeedStore::removePost(const QString& id) {
  posts_.removeIf([&id](const QJsonObject& post) { return post.value(QStringLiteral("id")).toString() == id; });
  outside_.removeIf([&id](const QJsonObject& post) { return post.value(QStringLiteral("id")).toString() == id; });
}

QJsonObject FeedStore::channel(const QString& id) const {
  for (const QJsonObject& channel : channels_) {
    if (channel.value(QStringLiteral("id")).toString() == id) return channel;
  }
  return {};
}

// Membership is read from roles_, not from the JSON fields, so a change to a channel's status
// alone does not alter this list.
QList<QJsonObject> FeedStore::myChannels() const {
  QList<QJsonObject> found;
  for (int c = 0; c < channels_.size(); ++c) {
    if (roles_.at(c).member) found.append(channels_.at(c));
  }
  return found;
}

QList<QJsonObject> FeedStore::managedChannels() const {
  QList<QJsonObject> found;
  for (int c = 0; c < channels_.size(); ++c) {
    if (roles_.at(c).admin) found.append(channels_.at(c));
  }
  return found;
}

// Everything the member has not joined counts, including channels with an invitation or an open
// request: in the seed data, Lima Disciple Makers and Kolkata Worship Team.
QList<QJsonObject> FeedStore::suggestedChannels() const {
  QList<QJsonObject> found;
  for (int c = 0; c < channels_.size(); ++c) {
    if (!roles_.at(c).member) found.append(channels_.at(c));
  }
  return found;
}

void FeedStore::addOwnChannel(const QJsonObject& channel) {
  channels_.append(channel);
  roles_.append(Role{true, true});
}

// Swaps the channel's JSON and refreshes the copies inside the feed posts. Roles are left alone,
// so whoever changes membership must set them separately. No sort is needed because the feed order
// does not look at the channel.
void FeedStore::putChannel(const QJsonObject& channel) {
  const QString id = channel.value(QStringLiteral("id")).toString();
  for (QJsonObject& existing : channels_) {
    if (existing.value(QStringLiteral("id")).toString() == id) existing = channel;
  }
  // Posts carry their channel as it is now.
  for (QJsonObject& post : posts_) {
    if (post.value(QStringLiteral("group")).toObject().value(QStringLiteral("id")).toString() == id) {
      post.insert(QStringLiteral("group"), channel);
    }
  }
}

void FeedStore::removeChannel(const QString& id) {
  // Runs backwards so that a removal shifts only entries already visited, and removes from both
  // lists to keep their indexes matched.
  for (int c = int(channels_.size()) - 1; c >= 0; --c) {
    if (channels_.at(c).value(QStringLiteral("id")).toString() == id) {
      channels_.removeAt(c);
      roles_.removeAt(c);
    }
  }
}

// Changes membership in both places: the role drives myChannels() and isMember(), and the JSON
// fields are what the client reads. An unknown id does nothing.
void FeedStore::joinChannel(const QString& id) {
  for (int c = 0; c < channels_.size(); ++c) {
    if (channels_.at(c).value(QStringLiteral("id")).toString() != id) continue;
    roles_[c].member = true;
    // A copy is edited so that putChannel() can write the finished version to the list and to the
    // posts in one go.
    QJsonObject joined = channels_.at(c);
    joined.insert(QStringLiteral("status"), QStringLiteral("member"));
    joined.insert(QStringLiteral("can_join"), false);
    joined.insert(QStringLiteral("can_leave"), true);
    putChannel(joined);
    return;
  }
}

// The roles are taken as given and not checked against the JSON, so the caller has to make both
// agree.
void FeedStore::addChannel(const QJsonObject& channel, bool member, bool admin) {
  channels_.append(channel);
  roles_.append(Role{member, admin});
}

// Clears the administrator role too, so the channel leaves managedChannels() and turns up in
// suggestedChannels(). The JSON stays as it is; putChannel() is the way to change that.
void FeedStore::leaveChannel(const QString& id) {
  for (int c = 0; c < channels_.size(); ++c) {
    if (channels_.at(c).value(QStringLiteral("id")).toString() == id) roles_[c] = Role{false, false};
  }
}

bool FeedStore::isMember(const QString& id) const {
  for (int c = 0; c < channels_.size(); ++c) {
    if (channels_.at(c).value(QStringLiteral("id")).toString() == id) return roles_.at(c).member;
  }
  return false;
}

// Handlers capture the store by shared pointer, so it lives as long as the routes do. Those that
// need the server hold a reference, which stays valid because the server owns its routes.
void installFeedRoutes(DevServer& server, std::shared_ptr<FeedStore> store,
                       std::function<bool(const HttpRequest&)> signedIn) {
  // Wraps a handler so that the sign-in check runs first and a refused request never reaches the
  // store. Everything is captured by value, since the wrapped handler outlives this function.
  auto guarded = [signedIn](DevServer::Handler handler) {
    return [signedIn, handler](const HttpRequest& request) {
      return signedIn(request) ? handler(request) : unauthorised();
    };
  };

  server.route("GET", QStringLiteral("/api/posts"), guarded([store](const HttpRequest& request) {
                 const QString type = request.queryItem(QStringLiteral("type"));
                 // An unknown type is an error rather than an empty list, and the match is
                 // case-sensitive. A missing or empty type means the whole feed.
                 if (!type.isEmpty() && std::none_of(std::begin(kTypes), std::end(kTypes),
                                                     [&type](const char* t) { return type == QLatin1String(t); })) {
                   return HttpResponse::json(
                       QJsonObject{{QStringLiteral("message"), QStringLiteral("The selected type is invalid.")}}, 422);
                 }
                 // The page size is read from the store on each request, so changing it takes
                 // effect from the next one.
                 return page(request, type.isEmpty() ? store->posts() : store->postsOfType(type), store->pageSize,
                             QStringLiteral("/api/posts"));
               }));
  server.route("GET", QStringLiteral("/api/posts/<id>"), guarded([store](const HttpRequest& request) {
                 const QJsonObject post = store->post(request.param(QStringLiteral("id")));
                 if (post.isEmpty()) return notFound();
                 return HttpResponse::json(QJsonObject{{QStringLiteral("data"), post}});
               }));

  for (const Reaction& reaction : kReactions) {
    const QString path = QStringLiteral("/api/posts/<id>/") + QLatin1String(reaction.segment);
    for (const QByteArray method : {QByteArray("POST"), QByteArray("DELETE")}) {
      // The reaction and the method are copied into the handler because both loop variables are
      // gone by the time a request arrives.
      server.route(method, path, guarded([store, reaction, method](const HttpRequest& request) {
                     QJsonObject post = store->post(request.param(QStringLiteral("id")));
                     if (post.isEmpty()) return notFound();
                     const bool add = method == "POST";
                     const bool given = post.value(QLatin1String(reaction.flag)).toBool();
                     // Makes repeats harmless. From count 4 and not given, POST leads to 5, a
                     // second POST stays at 5, and DELETE returns to 4.
                     if (given != add) {
                       const int count = post.value(QLatin1String(reaction.count)).toInt();
                       // The floor matters for seeded posts whose flag is set while the count is
                       // 0, such as n 0 for likes: taking the like back leaves 0, not -1.
                       post.insert(QLatin1String(reaction.count), std::max(0, count + (add ? 1 : -1)));
                       post.insert(QLatin1String(reaction.flag), add);
                       store->putPost(post);
                     }
                     return HttpResponse::json(QJsonObject{{QStringLiteral("data"), post}});
                   }));
    }
    // The same first five members are named for every post and reaction, independent of the count
    // in the post.
    server.route("GET", path, guarded([store](const HttpRequest& request) {
                   if (store->post(request.param(QStringLiteral("id"))).isEmpty()) return notFound();
                   return listAnswer(store->members().mid(0, 5));
                 }));
  }

  // Only the exact value "admin" narrows the list; any other role, or none, gives the channels the
  // member belongs to.
  server.route("GET", QStringLiteral("/api/groups"), guarded([store](const HttpRequest& request) {
                 return listAnswer(request.queryItem(QStringLiteral("role")) == QLatin1String("admin")
                                       ? store->managedChannels()
                                       : store->myChannels());
               }));
  server.route("GET", QStringLiteral("/api/my-channels"),
               guarded([store](const HttpRequest&) { return listAnswer(store->myChannels()); }));
  server.route("GET", QStringLiteral("/api/groups/<id>"), guarded([store](const HttpRequest& request) {
                 const QJsonObject channel = store->channel(request.param(QStringLiteral("id")));
                 if (channel.isEmpty()) return notFound();
                 return HttpResponse::json(QJsonObject{{QStringLiteral("data"), channel}});
               }));
  // After the channel route, which would otherwise take "suggestions" for an id.
  server.route("GET", QStringLiteral("/api/groups/suggestions"),
               guarded([store](const HttpRequest&) { return listAnswer(store->suggestedChannels()); }));
  server.route("GET", QStringLiteral("/api/groups/<id>/posts/paginate"), guarded([store](const HttpRequest& request) {
                 const QString id = request.param(QStringLiteral("id"));
                 // Checked first so that an unknown channel answers 404, while a known one without
                 // posts gives an empty page.
                 if (store->channel(id).isEmpty()) return notFound();
                 return page(request, store->postsOfChannel(id), store->pageSize,
                             QStringLiteral("/api/groups/") + id + QStringLiteral("/posts/paginate"));
               }));

  // Pictures: the address of an image redirects to its bytes, as the real
  // storage does; the picture is drawn for the requested width.
  server.route("GET", QStringLiteral("/api/images/<id>/url"), guarded([](const HttpRequest& request) {
                 QString location = QStringLiteral("/seed/images/") + request.param(QStringLiteral("id")) +
                                    QStringLiteral(".png");
                 const QString width = request.queryItem(QStringLiteral("width"));
                 if (!width.isEmpty()) location += QStringLiteral("?width=") + width;
                 // Without redirect=1 the client gets the address as JSON and fetches the picture
                 // itself.
                 if (request.queryItem(QStringLiteral("redirect")) != QLatin1String("1")) {
                   return HttpResponse::json(QJsonObject{{QStringLiteral("url"), location}});
                 }
                 return HttpResponse::empty(302).withHeader("Location", location.toUtf8());
               }));
  server.route("GET", QStringLiteral("/seed/images/<name>"), [&server](const HttpRequest& request) {
    QString id = request.param(QStringLiteral("name"));
    id.chop(4);  // ".png"
    // A picture a member uploaded is answered as it was sent.
    if (const std::optional<QByteArray> uploaded = server.uploadedImage(id)) {
      // The type is worked out from the bytes, as the ".png" in the address says nothing about
      // what was uploaded.
      return HttpResponse::bytes(*uploaded, imageContentType(*uploaded));
    }
    bool ok = false;
    const int width = request.queryItem(QStringLiteral("width")).toInt(&ok);
    // A missing or non-numeric width falls back to 600.
    return HttpResponse::bytes(picture(id, ok ? width : 600, 1.5), "image/png");
  });
  // A file's address is the body of the answer.
  server.route("GET", QStringLiteral("/api/files/<id>"), guarded([&server](const HttpRequest& request) {
                 // Built from the current base URL on each request, so it carries the port the
                 // server is really listening on.
                 const QString address = server.baseUrl().toString() + QStringLiteral("/seed/files/") +
                                         request.param(QStringLiteral("id")) + QStringLiteral(".pdf");
                 return HttpResponse::bytes(address.toUtf8(), "text/plain");
               }));
  // The same document is answered for every name.
  server.route("GET", QStringLiteral("/seed/files/<name>"),
               [](const HttpRequest&) { return HttpResponse::bytes(pdf(), "application/pdf"); });
}

// Makes the paging above, which is local to this source file, available to other route files, so
// their lists use the same cursors and the same 422 answer.
HttpResponse cursorPage(const HttpRequest& request, const QList<QJsonObject>& items, int pageSize,
                        const QString& path) {
  return page(request, items, pageSize, path);
}

// Opens the local attachment builder to other files, so that posts made elsewhere get entries of
// the same shape.
QJsonObject attachmentJson(const QString& postId, const QString& type, const QString& id, int order) {
  return attachment(postId, type, id, order);
}

}  // namespace quorvel::devserver
