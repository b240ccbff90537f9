/*
 * Adds a set of further channels with posts and invitations to the shared feed, and answers the
 * requests by which a member joins, leaves, follows, reads and searches channels. Channel objects
 * and posts live in the feed, while the store here keeps the invitations and the unread post ids,
 * and people come from the admin store. A request passes the sign-in check and its handler tests
 * the channel's flags; changes then go through the store's methods, which keep flags, counts and
 * these side lists in step. The admin store has to be built first, since the constructor takes the
 * feed and the inviting people from it.
 */
#include "devserver/channel_routes.h"

#include "devserver/channel_admin_routes.h"
#include "devserver/dev_server.h"
#include "devserver/feed_routes.h"
#include "devserver/seed_values.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace quorvel::devserver {

namespace {

// How the member stands in a further channel.
enum class Standing { open, member, requested, invited };

// The texts may hold accented letters and are read with fromUtf8. The standing decides more than
// the status: it also sets the rights, the unseen count and whether an invitation is made.
struct ChannelSeed {
  const char* name;
  const char* description;
  const char* address;
  const char* country;
  bool isPrivate;
  Standing standing;
  int members;
};

// The index of an entry feeds its channel id, location id, pictures, post count and post times, so
// an insertion in the middle shifts these for the entries after it, while one at the end leaves
// them alone. The entries marked as requested are private ones, in line with the request route,
// which takes requests for private channels and no others.
constexpr ChannelSeed kChannels[] = {
    {"Grace Community Prayer", "Praying through the week together, one request at a time.", "Denver, Colorado, United States", "United States", false, Standing::open, 214},
    {"Growing in Faith", "New believers and their mentors walking through the basics of faith.", "Manchester, United Kingdom", "United Kingdom", false, Standing::member, 96},
    {"Green Valley Fellowship", "A rural fellowship sharing harvest, prayer and life.", "Green Valley, Arizona, United States", "United States", true, Standing::open, 38},
    {"Gratitude Journal", "Every day, one thing we are grateful to God for.", "Toronto, Canada", "Canada", false, Standing::open, 512},
    {"Great Commission Nairobi", "Sending and supporting workers across East Africa.", "Nairobi, Kenya", "Kenya", false, Standing::invited, 143},
    {"Grandparents Who Pray", "Grandparents praying for the next generations.", "Cape Town, South Africa", "South Africa", true, Standing::requested, 61},
    {"Grove Street Church", "News, sermons and prayer from Grove Street.", "Portland, Oregon, United States", "United States", false, Standing::open, 187},
    {"Gospel Reach Manila", "Outreach teams sharing stories from the streets of Manila.", "Manila, Philippines", "Philippines", false, Standing::member, 275},
    {"Graduates in Ministry", "Recent graduates serving in churches and missions.", "Seoul, South Korea", "South Korea", true, Standing::invited, 44},
    {"Grief Share Circle", "A gentle place for those who are grieving.", "Dublin, Ireland", "Ireland", true, Standing::open, 29},
    {"Guadalajara Prayer Group", "Oración y alabanza desde Guadalajara.", "Guadalajara, Mexico", "Mexico", false, Standing::open, 88},
    {"Accra Youth Group", "Youth of Accra encouraging one another.", "Accra, Ghana", "Ghana", false, Standing::open, 134},
    {"Women's Bible Study Group", "Reading the Scriptures together every Tuesday.", "Sydney, Australia", "Australia", false, Standing::member, 71},
    {"Men of Integrity Group", "Men keeping each other honest and prayerful.", "Houston, Texas, United States", "United States", true, Standing::open, 52},
    {"Sunrise Worship", "Songs and prayers to start the day.", "Auckland, New Zealand", "New Zealand", false, Standing::open, 301},
    {"Hope for Families", "Support and prayer for families in hard seasons.", "São Paulo, Brazil", "Brazil", false, Standing::open, 158},
    {"Nairobi Street Outreach", "Meals, friendship and the gospel on the streets.", "Nairobi, Kenya", "Kenya", false, Standing::open, 67},
    {"Grounded in the Word", "A verse a day, and what it means for us.", "Chicago, Illinois, United States", "United States", false, Standing::open, 420},
    {"Gracious Hearts Choir", "Rehearsals, recordings and prayer of the choir.", "Lagos, Nigeria", "Nigeria", true, Standing::requested, 34},
    {"Gran Chaco Missions", "Serving the communities of the Gran Chaco.", "Asunción, Paraguay", "Paraguay", false, Standing::open, 47},
    {"Prayer Warriors Group Sydney", "Praying for Sydney, street by street.", "Sydney, Australia", "Australia", false, Standing::open, 119},
    {"Greenhouse Students", "University students growing in faith together.", "Utrecht, Netherlands", "Netherlands", false, Standing::open, 83},
    {"Harvest Greenfield", "The church family of Greenfield.", "Greenfield, Indiana, United States", "United States", false, Standing::member, 205},
    {"Living Water Group", "Small groups meeting in homes across the city.", "Nairobi, Kenya", "Kenya", false, Standing::open, 58},
    {"Grace Notes Musicians", "Musicians writing new songs for the church.", "Nashville, Tennessee, United States", "United States", false, Standing::open, 76},
    {"Growth Track Newcomers", "Your first steps in our church family.", "Singapore", "Singapore", false, Standing::open, 99},
    {"Gray Hairs and Glory", "Seniors sharing wisdom and prayer.", "Edinburgh, United Kingdom", "United Kingdom", true, Standing::open, 41},
    {"Georgetown Prayer Group", "Prayer for Georgetown and Guyana.", "Georgetown, Guyana", "Guyana", false, Standing::invited, 37},
    {"Grassroots Compassion", "Volunteers caring for neighbours in need.", "Kampala, Uganda", "Uganda", false, Standing::open, 112},
    {"Greater Love Mentoring", "Mentors and mentees growing together.", "Atlanta, Georgia, United States", "United States", true, Standing::requested, 26},
    {"Galilee Walkers", "Prayer walks every Saturday morning.", "Haifa, Israel", "Israel", false, Standing::open, 22},
    {"Quiet Hour Devotions", "An hour of stillness and Scripture each evening.", "Oslo, Norway", "Norway", false, Standing::open, 64},
    {"Granada Mission House", "A home for missionaries passing through Spain.", "Granada, Spain", "Spain", false, Standing::open, 31},
    {"Grit and Grace Athletes", "Athletes who pray and play.", "Melbourne, Australia", "Australia", false, Standing::open, 145},
    {"Student Prayer Group Lyon", "Étudiants qui prient ensemble à Lyon.", "Lyon, France", "France", false, Standing::open, 48},
    {"Renewal Group Chennai", "Prayer and renewal for Chennai.", "Chennai, Tamil Nadu, India", "India", false, Standing::open, 90},
};

// postJson picks from these with n % 6, so the divisor has to follow the number of entries.
const char* const kTypes[] = {"post", "prayer", "praise", "obedience", "salvation", "baptism"};

// Picked with n % 10, independently of the type, so a text need not suit the type it appears
// under. They are read as Latin-1, unlike the channel texts, so an accented letter in this UTF-8
// source would come out garbled; plain ASCII is needed here.
const char* const kBodies[] = {
    "So grateful for everyone who came to the prayer walk this morning. God is moving in our streets!",
    "Please pray for the Okafor family as they grieve the loss of their father this week.",
    "Praise report: the roof of the community hall is finally repaired, just before the rains.",
    "This week I chose to serve instead of being served. It was hard and it was good.",
    "My colleague asked me why I have hope. Tonight she prayed to receive Jesus!",
    "Seven people were baptised in the lake on Sunday. Great joy in our group!",
    "What is one verse that helped you grow this month? Mine is Isaiah 40:31.",
    "We need volunteers for Saturday's food distribution. Reply here if you can help.",
    "Thank you for the meals while I recovered. I am back on my feet and so grateful.",
    "Starting a new reading plan through the Gospels on Monday. Who will join me?",
};

// Turns a seed into the channel object that clients see. Joining stays possible for whoever is not
// a member, also with a request or an invitation pending, and the other rights follow membership.
// Of the joined channels, those with an odd index are subscribed: 1 and 7 are, 12 and 22 are not.
QJsonObject channelJson(int c) {
  const ChannelSeed& seed = kChannels[c];
  const bool member = seed.standing == Standing::member;
  const QJsonValue status = member                                  ? QJsonValue(QStringLiteral("member"))
                            : seed.standing == Standing::requested ? QJsonValue(QStringLiteral("requested"))
                            : seed.standing == Standing::invited   ? QJsonValue(QStringLiteral("invited"))
                                                                    : QJsonValue();
  // Picture ids go up in steps of two, odd for the avatar and even for the cover, so they do not
  // collide: index 3 would use 207 and 208. That index has no avatar because 3 % 5 is 3, and index
  // 6 has neither picture because 6 % 7 is 6.
  return QJsonObject{
      {QStringLiteral("id"), seedId(2, 101 + c)},
      {QStringLiteral("name"), QString::fromUtf8(seed.name)},
      {QStringLiteral("description"), QString::fromUtf8(seed.description)},
      {QStringLiteral("visibility"), QStringLiteral("visible")},
      {QStringLiteral("privacy"), seed.isPrivate ? QStringLiteral("private") : QStringLiteral("public")},
      {QStringLiteral("poster_type"), QStringLiteral("all")},
      {QStringLiteral("commenter_type"), QStringLiteral("all")},
      {QStringLiteral("member_count"), seed.members},
      {QStringLiteral("unseen_post_count"), member ? 7 : 0},
      {QStringLiteral("can_edit"), false},
      {QStringLiteral("can_join"), !member},
      {QStringLiteral("can_post"), member},
      {QStringLiteral("can_comment"), member},
      {QStringLiteral("can_leave"), member},
      {QStringLiteral("can_invite"), member},
      {QStringLiteral("has_pending_request"), seed.standing == Standing::requested},
      {QStringLiteral("is_default"), false},
      {QStringLiteral("is_subscribed"), member && c % 2 == 1},
      {QStringLiteral("status"), status},
      {QStringLiteral("location"), QJsonObject{{QStringLiteral("id"), 300 + c},
                                               {QStringLiteral("address"), QString::fromUtf8(seed.address)},
                                               {QStringLiteral("country"), QString::fromUtf8(seed.country)}}},
      // Some channels have only a cover, some neither picture.
      {QStringLiteral("avatar_image"), c % 5 == 3 || c % 7 == 6 ? QJsonValue() : QJsonValue(image(seedId(3, 201 + c * 2), 1.0, c))},
      {QStringLiteral("cover_image"), c % 7 == 6 ? QJsonValue() : QJsonValue(image(seedId(3, 202 + c * 2), 2.5, c + 1))},
  };
}

// The variety comes from remainders of the indexes, so a run gives the same posts as the last one.
// The owners list must not be empty, because its size is used as a divisor.
QJsonObject postJson(const QJsonObject& channel, int c, int k, const QList<QJsonObject>& owners) {
  // Each channel has a block of a hundred ids, so k has to stay below 100; the constructor goes no
  // higher than 15. Channel 2 with k = 3 gets number 10203.
  const QString id = seedId(5, 10000 + c * 100 + k);
  // A higher k means an older post, five hours apart, and a channel's index moves its posts back
  // by ten minutes each. Channel 2 with k = 3 lies 15 hours and 20 minutes before kNewest, so
  // posts of different channels interleave.
  const QDateTime created = kNewest.addSecs(-qint64(k) * 5 * 3600 - qint64(c) * 600);
  // Neighbouring channels can arrive at the same number: channel 2 with k = 8 and channel 3 with k
  // = 1 both give 22. Such posts share type, text and counts, and also the image id, which is
  // consistent because the image is built from the same values.
  const int n = c * 7 + k;
  QJsonArray images;
  QJsonArray attachments;
  // About a third of the posts carry an image. It is listed twice, in images and as an attachment
  // that refers to the same id, so both lists have to be filled together. For n = 22 the remainder
  // is 1, and since 22 is even the ratio is 1.5.
  if (n % 3 == 1) {
    const QString imageId = seedId(7, 5000 + n);
    images.append(image(imageId, n % 2 == 0 ? 1.5 : 0.75, n));
    attachments.append(attachmentJson(id, QStringLiteral("image"), imageId, 0));
  }
  // The first seven posts, k = 0 to 6, are marked as not viewed, which agrees with the unseen
  // count of 7 that channelJson gives to joined channels. The group field holds the channel as it
  // was seeded.
  return QJsonObject{
      {QStringLiteral("id"), id},
      {QStringLiteral("type"), QLatin1String(kTypes[n % 6])},
      {QStringLiteral("body"), QLatin1String(kBodies[n % 10])},
      {QStringLiteral("created_at"), iso(created)},
      {QStringLiteral("is_editable"), false},
      {QStringLiteral("is_deletable"), false},
      {QStringLiteral("is_pinnable"), false},
      {QStringLiteral("comment_count"), (n * 5) % 9},
      {QStringLiteral("like_count"), (n * 3) % 14},
      {QStringLiteral("is_liked"), false},
      {QStringLiteral("prayer_count"), (n * 7) % 12},
      {QStringLiteral("is_prayed"), false},
      {QStringLiteral("praise_count"), (n * 2) % 10},
      {QStringLiteral("is_praised"), false},
      {QStringLiteral("is_owner"), false},
      {QStringLiteral("is_feed"), true},
      {QStringLiteral("is_viewed"), k >= 7},
      {QStringLiteral("is_first_post"), false},
      {QStringLiteral("is_second_post"), false},
      {QStringLiteral("pinned_at"), QJsonValue()},
      {QStringLiteral("owner"), owners.at(n % owners.size())},
      {QStringLiteral("group"), channel},
      {QStringLiteral("images"), images},
      {QStringLiteral("videos"), QJsonArray()},
      {QStringLiteral("files"), QJsonArray()},
      {QStringLiteral("attachments"), attachments},
  };
}

HttpResponse answer(const QString& message, int status) {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), message}}, status);
}
HttpResponse notFound() { return answer(QStringLiteral("Not found."), 404); }
HttpResponse ok() { return HttpResponse::json(QJsonObject{{QStringLiteral("data"), QJsonObject{}}}); }
HttpResponse data(const QJsonValue& value) { return HttpResponse::json(QJsonObject{{QStringLiteral("data"), value}}); }

// A missing key or a value that is not a boolean reads as false, so a right that is absent counts
// as refused.
bool flag(const QJsonObject& channel, const char* key) { return channel.value(QLatin1String(key)).toBool(); }
bool isPrivate(const QJsonObject& channel) {
  return channel.value(QStringLiteral("privacy")).toString() == QLatin1String("private");
}

}  // namespace

// The feed is taken from the member admin_ and not from the parameter, which has been moved from
// by then. This relies on admin_ being declared before feed_, as members are initialised in the
// order of their declaration.
ChannelStore::ChannelStore(std::shared_ptr<ChannelAdminStore> admin)
    : admin_(std::move(admin)), feed_(admin_->feed()) {
  const QList<QJsonObject> owners = feed_->members();
  for (int c = 0; c < int(std::size(kChannels)); ++c) {
    const QJsonObject channel = channelJson(c);
    const QString id = channel.value(QStringLiteral("id")).toString();
    const bool member = kChannels[c].standing == Standing::member;
    feed_->addChannel(channel, member, false);
    // Gives 3 to 16 posts: channel 0 gets 3, channel 1 gets 8 and channel 3 gets 4, because 15 %
    // 14 is 1. The joined channels 1, 7, 12 and 22 come to 8, 10, 7 and 15, enough for their seven
    // unseen posts.
    const int posts = 3 + (c * 5) % 14;
    for (int k = 0; k < posts; ++k) feed_->putPost(postJson(channel, c, k, owners));
    if (kChannels[c].standing == Standing::invited) {
      // The remainder keeps the index within the pool if the channels outnumber the people. The
      // invitations are stored by channel id, so a channel has at most one, while the numeric id
      // inside, counted from 1, is what the accept and reject routes receive.
      const QJsonObject from = admin_->people().at(c % admin_->people().size());
      invitations_.insert(
          id, QJsonObject{{QStringLiteral("id"), ++invitationSerial_},
                          {QStringLiteral("from_id"), from.value(QStringLiteral("id"))},
                          {QStringLiteral("to_id"), QStringLiteral("0190a0b0-0000-7000-8000-000000000001")},
                          {QStringLiteral("group_id"), id},
                          {QStringLiteral("from_name"), from.value(QStringLiteral("full_name"))},
                          {QStringLiteral("group_name"), channel.value(QStringLiteral("name"))},
                          {QStringLiteral("group_privacy"), channel.value(QStringLiteral("privacy"))},
                          {QStringLiteral("created_at"), iso(QDateTime::currentDateTimeUtc().addSecs(-3600 * (c + 2)))},
                          {QStringLiteral("from_profile_picture"), from.value(QStringLiteral("profile_picture"))}});
    }
  }
  // Unread: the newest posts of each joined channel, as many as its unseen count.
  for (const QJsonObject& channel : feed_->myChannels()) {
    // Goes over the joined channels of the whole feed, so those that were there before this
    // constructor ran get a list too. The ids are taken from the front of postsOfChannel, and a
    // channel with fewer posts than its unseen count gets just the posts it has.
    const QString id = channel.value(QStringLiteral("id")).toString();
    const int unseen = channel.value(QStringLiteral("unseen_post_count")).toInt();
    QStringList ids;
    for (const QJsonObject& post : feed_->postsOfChannel(id)) {
      if (ids.size() >= unseen) break;
      ids.append(post.value(QStringLiteral("id")).toString());
    }
    unread_.insert(id, ids);
  }
}

// Reads the channel, lets the caller change the copy and stores it back, so the feed does not see
// a half-made change. An unknown id is ignored without a sign, so the routes check for the channel
// themselves.
void ChannelStore::update(const QString& channelId, const std::function<void(QJsonObject&)>& change) {
  QJsonObject channel = feed_->channel(channelId);
  if (channel.isEmpty()) return;
  change(channel);
  feed_->putChannel(channel);
}

// Joins in the feed first, because update() then reads the channel as the feed left it and adds to
// that. Status, can_join and can_leave are not set here and stay as joinChannel leaves them. The
// invitation is dropped whichever way the member came in, so it cannot be answered afterwards.
void ChannelStore::join(const QString& channelId) {
  feed_->joinChannel(channelId);
  invitations_.remove(channelId);
  update(channelId, [](QJsonObject& c) {
    c.insert(QStringLiteral("member_count"), c.value(QStringLiteral("member_count")).toInt() + 1);
    // The right to post depends on who may post in the channel: with poster_type set to admins, a
    // new member does not get it.
    c.insert(QStringLiteral("can_post"), c.value(QStringLiteral("poster_type")).toString() == QLatin1String("all"));
    c.insert(QStringLiteral("can_comment"), true);
    c.insert(QStringLiteral("can_invite"), true);
    c.insert(QStringLiteral("has_pending_request"), false);
    c.insert(QStringLiteral("is_subscribed"), true);
    // Matches the unread list, which has no entry for a channel just joined: earlier posts do not
    // count as unread.
    c.insert(QStringLiteral("unseen_post_count"), 0);
  });
}

// The counterpart of join(): leaves in the feed first, then resets the flags on the result. The
// unread list goes as well, so a later return does not bring old entries back. The right to edit
// is withdrawn too, so someone who ran the channel cannot go on changing it from outside.
void ChannelStore::leave(const QString& channelId) {
  feed_->leaveChannel(channelId);
  unread_.remove(channelId);
  update(channelId, [](QJsonObject& c) {
    // Held at zero, so a channel whose count is already 0 does not show a negative number.
    c.insert(QStringLiteral("member_count"), std::max(0, c.value(QStringLiteral("member_count")).toInt() - 1));
    c.insert(QStringLiteral("status"), QJsonValue());
    c.insert(QStringLiteral("can_join"), true);
    c.insert(QStringLiteral("can_leave"), false);
    c.insert(QStringLiteral("can_post"), false);
    c.insert(QStringLiteral("can_comment"), false);
    c.insert(QStringLiteral("can_invite"), false);
    c.insert(QStringLiteral("can_edit"), false);
    c.insert(QStringLiteral("is_subscribed"), false);
    c.insert(QStringLiteral("unseen_post_count"), 0);
  });
}

// Flag and status change together, as clients can read either. Clearing sets the status to null
// whatever it was before, which is why rejecting an invitation can use this to remove the invited
// status. The can_join flag is left alone, so asking a second time is accepted and changes
// nothing.
void ChannelStore::setRequested(const QString& channelId, bool requested) {
  update(channelId, [requested](QJsonObject& c) {
    c.insert(QStringLiteral("has_pending_request"), requested);
    c.insert(QStringLiteral("status"), requested ? QJsonValue(QStringLiteral("requested")) : QJsonValue());
  });
}

void ChannelStore::setSubscribed(const QString& channelId, bool subscribed) {
  update(channelId, [subscribed](QJsonObject& c) { c.insert(QStringLiteral("is_subscribed"), subscribed); });
}

void installChannelRoutes(DevServer& server, std::shared_ptr<ChannelStore> store,
                          std::function<bool(const HttpRequest&)> signedIn) {
  // Tests the sign-in before the handler runs and answers 401 otherwise. The callables are copied
  // into the wrapper, which is called long after this function has returned.
  auto guarded = [signedIn](DevServer::Handler handler) {
    return [signedIn, handler](const HttpRequest& request) {
      return signedIn(request) ? handler(request) : answer(QStringLiteral("Unauthenticated."), 401);
    };
  };
  const std::shared_ptr<FeedStore> feed = store->feed();
  // Looks the channel up at the time of the request. What comes back is handled as a snapshot:
  // after a change, handlers that return the channel read it from the feed again.
  auto channelOf = [feed](const HttpRequest& request) { return feed->channel(request.param(QStringLiteral("id"))); };

  server.route("GET", QStringLiteral("/api/groups/<id>/join"), guarded([store, channelOf](const HttpRequest& request) {
                 const QJsonObject channel = channelOf(request);
                 if (channel.isEmpty()) return notFound();
                 // Members are turned away here, since can_join is false for them; without this a
                 // repeated join would raise the member count again.
                 if (!flag(channel, "can_join")) return answer(QStringLiteral("You cannot join this channel."), 403);
                 // A private channel opens directly to someone holding an invitation, and join()
                 // then uses the invitation up. Others have to go through the request route.
                 if (isPrivate(channel) && !store->invitations().contains(request.param(QStringLiteral("id")))) {
                   return answer(QStringLiteral("This channel is private: ask to join."), 403);
                 }
                 store->join(request.param(QStringLiteral("id")));
                 return ok();
               }));
  server.route("GET", QStringLiteral("/api/groups/<id>/leave"), guarded([store, channelOf](const HttpRequest& request) {
                 const QJsonObject channel = channelOf(request);
                 if (channel.isEmpty()) return notFound();
                 // The flag is tested first so that someone who is not a member cannot lower the
                 // member count.
                 if (!flag(channel, "can_leave")) return answer(QStringLiteral("You cannot leave this channel."), 403);
                 store->leave(request.param(QStringLiteral("id")));
                 return ok();
               }));
  for (const QByteArray method : {QByteArray("POST"), QByteArray("DELETE")}) {
    // One loop serves both methods: POST turns the state on, asking or subscribing, and DELETE
    // turns it off. The meaning is fixed at registration and captured by value.
    const bool ask = method == "POST";
    server.route(method, QStringLiteral("/api/groups/<id>/request"),
                 guarded([store, feed, channelOf, ask](const HttpRequest& request) {
                   const QJsonObject channel = channelOf(request);
                   if (channel.isEmpty()) return notFound();
                   const QString id = request.param(QStringLiteral("id"));
                   // Asking makes sense where direct joining is refused, so a public channel gets
                   // 403 here. Withdrawing has its own condition below, a pending request, and
                   // answers 404 without one. These are the member's own requests, kept as flags
                   // on the channel and apart from the admin store's join requests.
                   if (ask && (!isPrivate(channel) || !flag(channel, "can_join"))) {
                     return answer(QStringLiteral("You cannot ask to join this channel."), 403);
                   }
                   if (!ask && !flag(channel, "has_pending_request")) {
                     return answer(QStringLiteral("There is no request to cancel."), 404);
                   }
                   store->setRequested(id, ask);
                   return data(feed->channel(id));
                 }));
    server.route(method, QStringLiteral("/api/channels/<id>/subscribe"),
                 guarded([store, feed, channelOf, ask](const HttpRequest& request) {
                   const QJsonObject channel = channelOf(request);
                   if (channel.isEmpty()) return notFound();
                   const QString id = request.param(QStringLiteral("id"));
                   // Membership is asked of the feed and not read from a flag, because no right in
                   // the channel object stands for subscribing.
                   if (!feed->isMember(id)) return answer(QStringLiteral("You are not a member of this channel."), 403);
                   store->setSubscribed(id, ask);
                   return data(feed->channel(id));
                 }));
  }
  server.route("GET", QStringLiteral("/api/groups/<id>/invitationV1022"),
               guarded([store, channelOf](const HttpRequest& request) {
                 if (channelOf(request).isEmpty()) return notFound();
                 const auto it = store->invitations().constFind(request.param(QStringLiteral("id")));
                 // Having no invitation is not an error: the answer is an empty object with status
                 // 200 and no data field, while an unknown channel gets 404.
                 if (it == store->invitations().constEnd()) return HttpResponse::json(QJsonObject{});
                 return data(*it);
               }));
  for (const char* action : {"accept", "reject"}) {
    const bool accept = QLatin1String(action) == QLatin1String("accept");
    server.route("GET", QStringLiteral("/api/group-invitations/<id>/") + QLatin1String(action),
                 guarded([store, accept](const HttpRequest& request) {
                   const int invitationId = request.param(QStringLiteral("id")).toInt();
                   // The map is keyed by channel while the path carries the invitation's number,
                   // so the entries are searched. A path value that is not a number becomes 0,
                   // which matches nothing because the numbers start at 1.
                   for (auto it = store->invitations().begin(); it != store->invitations().end(); ++it) {
                     if (it->value(QStringLiteral("id")).toInt() != invitationId) continue;
                     // Copied out of the iterator on purpose: both branches remove the entry,
                     // after which the iterator and its key can no longer be used. For the same
                     // reason the handler returns right away and does not continue the loop.
                     const QString channelId = it.key();
                     // Accepting skips the tests of the join route, as the invitation itself is
                     // the permission, also for a private channel.
                     if (accept) {
                       store->join(channelId);
                     } else {
                       store->invitations().erase(it);
                       store->setRequested(channelId, false);
                     }
                     return ok();
                   }
                   return notFound();
                 }));
  }
  server.route("GET", QStringLiteral("/api/groups/<id>/member-list-pictures"),
               guarded([store, channelOf](const HttpRequest& request) {
                 if (channelOf(request).isEmpty()) return notFound();
                 const ChannelAdminStore::People& people = store->admin()->of(request.param(QStringLiteral("id")));
                 QJsonArray pictures;
                 // Admins come first and members fill up the rest, to at most five pictures.
                 // People without one are passed over and do not use up a place: in a channel
                 // freshly seeded with persons 0 and 1 as admins and 2 onwards as members, the
                 // pictures are those of 0, 1, 2, 3 and 5.
                 for (const QString& id : people.admins + people.members) {
                   const QJsonValue picture = store->admin()->person(id).value(QStringLiteral("profile_picture"));
                   if (picture.isObject()) pictures.append(picture);
                   if (pictures.size() >= 5) break;
                 }
                 return data(pictures);
               }));
  server.route("GET", QStringLiteral("/api/groups/<id>/posts/unread"),
               guarded([store, feed, channelOf](const HttpRequest& request) {
                 if (channelOf(request).isEmpty()) return notFound();
                 const QString id = request.param(QStringLiteral("id"));
                 // Someone who is not a member gets an empty page and not a refusal. The list is
                 // copied, and reading it here does not mark the posts as read.
                 const QStringList unread = feed->isMember(id) ? store->unread().value(id) : QStringList();
                 QList<QJsonObject> posts;
                 for (const QString& postId : unread) {
                   const QJsonObject post = feed->post(postId);
                   // An id whose post the feed no longer has is left out, so a page does not
                   // contain empty objects.
                   if (!post.isEmpty()) posts.append(post);
                 }
                 // The page size is read from the store for each request, so a change to it takes
                 // effect without installing the routes again.
                 return cursorPage(request, posts, store->unreadPageSize,
                                   QStringLiteral("/api/groups/") + id + QStringLiteral("/posts/unread"));
               }));

  // Channels whose name holds every word of the query, then posts whose text
  // does, paged. A post is found only where the member may read it: in a
  // public channel, or in one they belong to.
  server.route("GET", QStringLiteral("/api/search"), guarded([feed](const HttpRequest& request) {
                 const QString query = request.queryItem(QStringLiteral("q")).trimmed();
                 bool pageOk = false;
                 bool sizeOk = false;
                 const int page = request.queryItem(QStringLiteral("page")).toInt(&pageOk);
                 const int perPage = request.queryItem(QStringLiteral("per_page")).toInt(&sizeOk);
                 // Both numbers are required: a missing or non-numeric one fails the conversion
                 // and is refused just like 0 or a size of 101. Passing this test also means that
                 // perPage can be used as a divisor below.
                 if (!pageOk || page < 1 || !sizeOk || perPage < 1 || perPage > 100) {
                   return answer(QStringLiteral("The page and per page fields must be positive integers."), 422);
                 }
                 // Tested after trimming, so a query of blanks is refused. This matters for the
                 // matching too: with no words at all, all_of would be true for every text.
                 if (query.isEmpty()) return answer(QStringLiteral("The q field is required."), 422);
                 const QStringList words = query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
                 // A word matches anywhere in the text, in any order and regardless of case: the
                 // query "pray grace" finds "Grace Community Prayer".
                 auto matches = [&words](const QString& text) {
                   return std::all_of(words.begin(), words.end(),
                                      [&text](const QString& word) { return text.contains(word, Qt::CaseInsensitive); });
                 };
                 QJsonArray found;
                 for (const QJsonObject& channel : feed->channels()) {
                   // A hidden channel is left out of the channel results even for its members,
                   // although its posts can still be found by them below.
                   if (channel.value(QStringLiteral("visibility")).toString() == QLatin1String("visible") &&
                       matches(channel.value(QStringLiteral("name")).toString())) {
                     found.append(QJsonObject{{QStringLiteral("channel"), channel}, {QStringLiteral("post"), QJsonValue()}});
                   }
                 }
                 for (const QJsonObject& post : feed->posts()) {
                   const QString channelId =
                       post.value(QStringLiteral("group")).toObject().value(QStringLiteral("id")).toString();
                   // The channel is fetched from the feed by id, because the copy inside the post
                   // may be older than the last change of privacy or visibility. If the channel is
                   // gone the result is empty, and its posts are found only if the feed still
                   // reports membership.
                   const QJsonObject channel = feed->channel(channelId);
                   const bool readable = feed->isMember(channelId) ||
                                         (!channel.isEmpty() && !isPrivate(channel) &&
                                          channel.value(QStringLiteral("visibility")).toString() == QLatin1String("visible"));
                   if (readable && matches(post.value(QStringLiteral("body")).toString())) {
                     found.append(QJsonObject{{QStringLiteral("channel"), QJsonValue()}, {QStringLiteral("post"), post}});
                   }
                 }
                 // Channels and posts are paged as one list with the channels in front, so a page
                 // can hold the last channels and the first posts. Both kinds carry the keys
                 // channel and post, one of them null, which tells a client what it has.
                 const int total = int(found.size());
                 const int from = (page - 1) * perPage;
                 QJsonArray items;
                 for (int i = from; i < total && i < from + perPage; ++i) items.append(found.at(i));
                 // Positions are counted from 1. With 25 results, 10 per page and page 3, from is
                 // 20 and five items remain, so the answer says 21 to 25 and last page 3, as (25 +
                 // 9) / 10 gives 3. A page past the end has no items and null for both positions,
                 // and an empty result still reports one page.
                 const QJsonObject meta{
                     {QStringLiteral("current_page"), page},
                     {QStringLiteral("from"), items.isEmpty() ? QJsonValue() : QJsonValue(from + 1)},
                     {QStringLiteral("last_page"), std::max(1, (total + perPage - 1) / perPage)},
                     {QStringLiteral("per_page"), perPage},
                     {QStringLiteral("to"), items.isEmpty() ? QJsonValue() : QJsonValue(from + int(items.size()))},
                     {QStringLiteral("total"), total}};
                 return HttpResponse::json(QJsonObject{{QStringLiteral("data"), items}, {QStringLiteral("meta"), meta}});
               }));
}

}  // namespace quorvel::devserver
