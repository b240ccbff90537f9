/*
 * Answers the requests for running a channel from seeded data held in memory, and keeps the
 * changes so that later requests see them. The store holds a fixed pool of people, a lazily seeded
 * entry per channel and the pending join requests, while the channel objects live in the shared
 * feed store. A request passes the sign-in check, its handler looks up what it needs, refuses what
 * does not fit, and then changes the feed, the store or both. The feed must hold its channels
 * before the store is built, because the constructor derives join requests and long-lived codes
 * from them.
 */
#include "devserver/channel_admin_routes.h"
#include "devserver/seed_media.h"
#include "devserver/multipart_form.h"

#include "devserver/account_routes.h"
#include "devserver/dev_server.h"
#include "devserver/feed_routes.h"

#include <QDateTime>
#include <QJsonArray>

namespace quorvel::devserver {

namespace {

// A fixed moment, so picture timestamps come out the same on each run. Join requests and code
// expiries use the current time instead, since a fixed one would sooner or later leave the codes
// expired.
const QDateTime kNow = QDateTime(QDate(2025, 6, 2), QTime(18, 30), Qt::UTC);

// The texts are UTF-8 literals, so the constructor reads them with fromUtf8; a Latin-1 reading
// would garble the accented names.
struct PersonSeed {
  const char* first;
  const char* last;
  const char* country;
};

// Position matters: the index gives a person's id, picture and invitor. Entries 0 to 19 can be
// seeded into channels by of(), while those from 20 on, eight here, ask to join in the
// constructor, so a seeded requester is not yet a seeded member. Adding people at the end brings
// more join requests but leaves the existing ids alone.
constexpr PersonSeed kPeople[] = {
    {"Amara", "Nwosu", "Nigeria"},         {"Joseph", "Mensah", "Ghana"},
    {"Ruth", "Alvarez", "Peru"},           {"Tomás", "Herrera", "Peru"},
    {"Anan", "Srisuk", "Thailand"},        {"Kanya", "Wongsa", "Thailand"},
    {"Felix", "Braun", "Germany"},         {"Miriam", "Schulz", "Germany"},
    {"Esther", "Okonkwo", "Nigeria"},      {"David", "Kim", "United States"},
    {"Naomi", "Carter", "United States"},  {"Ravi", "Chatterjee", "India"},
    {"Ananya", "Das", "India"},            {"Lucas", "Ferreira", "Brazil"},
    {"Beatriz", "Souza", "Brazil"},        {"Peter", "Walsh", "Ireland"},
    {"Chloé", "Martin", "France"},         {"Emre", "Yılmaz", "Turkey"},
    {"Zeynep", "Kaya", "Turkey"},          {"Samuel", "Boateng", "Ghana"},
    {"Lydia", "Morgan", "United Kingdom"}, {"Isaac", "Thompson", "United Kingdom"},
    {"Priscilla", "Adebayo", "Nigeria"},   {"Mateo", "Quispe", "Peru"},
    {"Hannah", "Becker", "Germany"},       {"Arjun", "Sen", "India"},
    {"Grace", "Liu", "Singapore"},         {"Jonah", "Ruiz", "Mexico"},
};

// picture() picks one of these with n % 3, so the divisor there has to follow the length of this
// array.
const char* const kBlurHashes[] = {"LEHV6nWB2yk8pyo0adR*.7kCMdnj", "LKO2?U%2Tw=w]~RBVZRi};RPxuwH",
                                   "L6PZfSi_.AyE_3t7t7R**0o#DgR4"};

QString iso(const QDateTime& time) { return time.toUTC().toString(Qt::ISODate); }

// Counts from 1 and pads to twelve digits: n = 0 ends in 000000000001 and n = 27 in 000000000028.
// of() builds ids with this function rather than reading them from the pool, so both have to keep
// the same numbering.
QString personId(int n) { return QStringLiteral("0190000b-0000-7000-8000-%1").arg(n + 1, 12, 10, QLatin1Char('0')); }

// The number picks the blur hash and sets the age: n = 4 gives hash 1 and a time four days before
// kNow. It must not be negative, as a negative remainder would index before the array. The ratio
// of 1.0 is a default that the upload route overwrites.
QJsonObject picture(const QString& id, int n) {
  const QString at = iso(kNow.addDays(-n));
  return QJsonObject{{QStringLiteral("id"), id},
                     {QStringLiteral("file_id"), id + QStringLiteral("-file")},
                     {QStringLiteral("blur_hash"), QLatin1String(kBlurHashes[n % 3])},
                     {QStringLiteral("ratio"), 1.0},
                     {QStringLiteral("created_at"), at},
                     {QStringLiteral("updated_at"), at}};
}

// Error bodies carry a bare message, whereas ok() and data() wrap their content in a data field.
HttpResponse answer(const QString& message, int status) {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), message}}, status);
}
HttpResponse notFound() { return answer(QStringLiteral("Not found."), 404); }
HttpResponse ok() { return HttpResponse::json(QJsonObject{{QStringLiteral("data"), QJsonObject{}}}); }
HttpResponse data(const QJsonValue& value) { return HttpResponse::json(QJsonObject{{QStringLiteral("data"), value}}); }

// The comparison is exact and case-sensitive. A missing field, a null or a number is not a string
// and fails here, so invalidChannelBody can treat absent and wrong values alike.
bool oneOf(const QJsonValue& value, std::initializer_list<const char*> allowed) {
  if (!value.isString()) return false;
  for (const char* a : allowed) {
    if (value.toString() == QLatin1String(a)) return true;
  }
  return false;
}

// Derives eight characters from the channel id and a serial, so the same pair gives the same code
// again during a run. The arithmetic relies on unsigned numbers wrapping around; signed overflow
// would be undefined.
QString codeFor(const QString& channelId, int serial) {
  // Thirty-two symbols, without the easily confused I, O, 0 and 1. The remainder of 32 below
  // covers exactly these indexes and stops short of the terminating zero.
  static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  uint seed = qHash(channelId) + uint(serial) * 2654435761u;
  QString code;
  for (int i = 0; i < 8; ++i) {
    code += QLatin1Char(kAlphabet[seed % 32]);
    seed = seed * 1103515245u + 12345u;
  }
  return code;
}

// Splits the code in half for display: ABCDEFGH becomes C-ABCD-EFGH. The code field stays plain,
// and that is the form the redeem route compares with.
QJsonObject codeJson(const QString& code, const QDateTime& expires) {
  return QJsonObject{{QStringLiteral("code"), code},
                     {QStringLiteral("expires_at"), iso(expires)},
                     {QStringLiteral("created_by_user_id"), QStringLiteral("0190a0b0-0000-7000-8000-000000000001")},
                     {QStringLiteral("formatted_code"),
                      QStringLiteral("C-") + code.left(4) + QLatin1Char('-') + code.mid(4)}};
}

}  // namespace

// Builds the pool before the requests, whose loop runs up to its size. Each third person from 0
// has an invitor, and persons 4, 9, 14 and so on have no picture, so clients meet both the filled
// and the null form of these fields.
ChannelAdminStore::ChannelAdminStore(std::shared_ptr<FeedStore> feed) : feed_(std::move(feed)) {
  for (int n = 0; n < int(std::size(kPeople)); ++n) {
    const PersonSeed& p = kPeople[n];
    const QString first = QString::fromUtf8(p.first);
    const QString last = QString::fromUtf8(p.last);
    people_.append(QJsonObject{{QStringLiteral("id"), personId(n)},
                               {QStringLiteral("full_name"), first + QLatin1Char(' ') + last},
                               {QStringLiteral("first_name"), first},
                               {QStringLiteral("last_name"), last},
                               {QStringLiteral("country"), QString::fromUtf8(p.country)},
                               {QStringLiteral("invitor_name"), n % 3 == 0 ? QJsonValue(QStringLiteral("Grace Hopper"))
                                                                           : QJsonValue()},
                               {QStringLiteral("profile_picture"),
                                n % 5 == 4 ? QJsonValue() : QJsonValue(picture(personId(n) + QStringLiteral("-p"), n))}});
  }
  // Pending requests to the channels the member runs, interleaved, newest first.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // With no managed channel the loop is skipped, which also keeps the remainder by managed.size()
  // from dividing by zero. Otherwise the channels take turns: with three of them, persons 20, 21,
  // 22 and 23 ask at channels 0, 1, 2 and 0. Their requests are 2, 9, 16 and 23 hours old, so
  // appending keeps the list newest first.
  const QList<QJsonObject> managed = feed_->managedChannels();
  int request = 0;
  for (int n = 20; n < int(people_.size()) && !managed.isEmpty(); ++n, ++request) {
    const QString channelId = managed.at(request % managed.size()).value(QStringLiteral("id")).toString();
    joinRequests_.append(QJsonObject{{QStringLiteral("group_id"), channelId},
                                     {QStringLiteral("user_id"), personId(n)},
                                     {QStringLiteral("created_at"), iso(now.addSecs(-3600 * (request * 7 + 2)))},
                                     {QStringLiteral("user_joined_at"), iso(now.addDays(-40 * (request + 1)))}});
  }
  // Codes that join the channels the member does not belong to yet.
  for (const QJsonObject& channel : feed_->suggestedChannels()) {
    const QString id = channel.value(QStringLiteral("id")).toString();
    // of() has just seeded the entry with a seven-day code; this keeps its characters and moves
    // the expiry to a year from now. Channels that a ChannelStore adds to the feed on top of this
    // store come later and keep the seven days.
    of(id).code = codeJson(of(id).code.value(QStringLiteral("code")).toString(), QDateTime::currentDateTimeUtc().addDays(365));
  }
}

// Searches the pool from the start. An unknown id gives an empty object, which the invite route
// tests for with isEmpty().
QJsonObject ChannelAdminStore::person(const QString& id) const {
  for (const QJsonObject& p : people_) {
    if (p.value(QStringLiteral("id")).toString() == id) return p;
  }
  return {};
}

// Returns a reference into the hash, where inserting another channel may move the entries, so a
// caller must not hold it across a call for a different channel. Whether the channel exists is not
// checked here: handlers with a channel id in their path ask the feed first, as an unknown id
// would otherwise gain an entry.
ChannelAdminStore::People& ChannelAdminStore::of(const QString& channelId) {
  auto it = channels_.find(channelId);
  if (it != channels_.end()) return *it;
  People people;
  // The start is 0 to 6, taken from the id's hash, so it does not depend on the order in which
  // channels are first used. With start = 0 the admins are persons 0 and 1 and the members 2 to
  // 17. With start = 3 the sole admin is 3, person 4 is left out, and the members are 5 to 19, cut
  // off by the limit of 20.
  const int start = int(qHash(channelId) % 7);
  people.admins.append(personId(start));
  if (start % 2 == 0) people.admins.append(personId(start + 1));
  for (int n = start + 2; n < start + 18 && n < 20; ++n) people.members.append(personId(n));
  people.code = codeJson(codeFor(channelId, 0), QDateTime::currentDateTimeUtc().addDays(7));
  return *channels_.insert(channelId, people);
}

// One serial runs through the different kinds, so a number is not reused between them: nextId(2)
// followed by nextId(3) on a new store ends in 1 and then 2. The 9000 group keeps these ids apart
// from those of personId(), which carry 8000.
QString ChannelAdminStore::nextId(int kind) {
  return QStringLiteral("0190%1-0000-7000-9000-%2").arg(kind, 4, 10, QLatin1Char('0')).arg(++serial_, 12, 10, QLatin1Char('0'));
}

namespace {

// The can_remove flag is the same for a whole list, because it reflects the right to edit the
// channel and not anything about the person.
QJsonObject memberJson(const QJsonObject& person, bool canRemove) {
  return QJsonObject{{QStringLiteral("id"), person.value(QStringLiteral("id"))},
                     {QStringLiteral("full_name"), person.value(QStringLiteral("full_name"))},
                     {QStringLiteral("country"), person.value(QStringLiteral("country"))},
                     {QStringLiteral("can_remove"), canRemove},
                     {QStringLiteral("profile_picture"), person.value(QStringLiteral("profile_picture"))}};
}

// Works on a copy, so the pool entry keeps the invitor_name that is dropped here.
QJsonObject suggestionJson(const QJsonObject& person, bool member, bool sent) {
  QJsonObject s = person;
  s.remove(QStringLiteral("invitor_name"));
  s.insert(QStringLiteral("is_member"), member);
  s.insert(QStringLiteral("is_sent"), sent);
  return s;
}

// An empty query is contained in every name, so a list asked for with an empty q comes back whole.
bool matches(const QJsonObject& person, const QString& query) {
  return person.value(QStringLiteral("full_name")).toString().contains(query, Qt::CaseInsensitive);
}

// Expects a body that invalidChannelBody has passed, since its values are copied over unchecked.
// The creator counts as the one member and can edit, post and invite at once. The location and
// both pictures start as null and are filled through the update and upload routes.
QJsonObject newChannel(const QString& id, const QJsonObject& body) {
  return QJsonObject{
      {QStringLiteral("id"), id},
      {QStringLiteral("name"), body.value(QStringLiteral("name"))},
      {QStringLiteral("description"), body.value(QStringLiteral("description"))},
      {QStringLiteral("visibility"), body.value(QStringLiteral("visibility"))},
      {QStringLiteral("privacy"), body.value(QStringLiteral("privacy"))},
      {QStringLiteral("poster_type"), body.value(QStringLiteral("poster_type"))},
      {QStringLiteral("commenter_type"), body.value(QStringLiteral("commenter_type"))},
      {QStringLiteral("member_count"), 1},
      {QStringLiteral("unseen_post_count"), 0},
      {QStringLiteral("can_edit"), true},
      {QStringLiteral("can_join"), false},
      {QStringLiteral("can_post"), true},
      {QStringLiteral("can_comment"), true},
      {QStringLiteral("can_leave"), true},
      {QStringLiteral("can_invite"), true},
      {QStringLiteral("has_pending_request"), false},
      {QStringLiteral("is_default"), false},
      {QStringLiteral("is_subscribed"), true},
      {QStringLiteral("status"), QStringLiteral("member")},
      {QStringLiteral("location"), QJsonValue()},
      {QStringLiteral("avatar_image"), QJsonValue()},
      {QStringLiteral("cover_image"), QJsonValue()},
  };
}

// What a channel request body lacks or carries wrongly; empty when it is whole.
QString invalidChannelBody(const QJsonObject& body, bool update) {
  // The checks run in order and the first failure becomes the answer, so a body with several wrong
  // fields reports them one request at a time.
  if (!body.value(QStringLiteral("name")).isString() || body.value(QStringLiteral("name")).toString().isEmpty()) {
    return QStringLiteral("The name field is required.");
  }
  // An empty description passes, while a missing or null one does not.
  if (!body.value(QStringLiteral("description")).isString()) return QStringLiteral("The description field is required.");
  // The size is counted in UTF-16 units: 300 plain letters pass and 301 do not, and an emoji
  // outside the basic plane counts as two.
  if (body.value(QStringLiteral("description")).toString().size() > 300) {
    return QStringLiteral("The description may not be greater than 300 characters.");
  }
  if (!oneOf(body.value(QStringLiteral("visibility")), {"visible", "hidden"})) {
    return QStringLiteral("The selected visibility is invalid.");
  }
  if (!oneOf(body.value(QStringLiteral("privacy")), {"public", "private"})) {
    return QStringLiteral("The selected privacy is invalid.");
  }
  if (!oneOf(body.value(QStringLiteral("poster_type")), {"all", "admins"})) {
    return QStringLiteral("The selected poster type is invalid.");
  }
  if (!oneOf(body.value(QStringLiteral("commenter_type")), {"all", "admins"})) {
    return QStringLiteral("The selected commenter type is invalid.");
  }
  // An update has to carry location_id even when there is no location: null clears it, and a
  // missing key is refused so that it cannot be mistaken for a clearing. Creation ignores the
  // field.
  if (update) {
    if (!body.contains(QStringLiteral("location_id"))) return QStringLiteral("The location id field must be present.");
    const QJsonValue location = body.value(QStringLiteral("location_id"));
    if (!location.isNull() && !location.isDouble()) return QStringLiteral("The location id must be an integer.");
  }
  return {};
}

}  // namespace

// The handlers hold shared pointers, which keep the stores alive for as long as the routes exist.
// The upload handlers hold the server by reference, so it must still be there when they run.
void installChannelAdminRoutes(DevServer& server, std::shared_ptr<ChannelAdminStore> store,
                               std::function<bool(const HttpRequest&)> signedIn) {
  // Puts the sign-in test in front of a handler, so an unsigned request gets 401 without the
  // handler running. Both callables are captured by value, because the wrapper outlives this
  // function.
  auto guarded = [signedIn](DevServer::Handler handler) {
    return [signedIn, handler](const HttpRequest& request) {
      return signedIn(request) ? handler(request) : answer(QStringLiteral("Unauthenticated."), 401);
    };
  };
  // Reads the channel at request time, so a handler sees earlier edits. Handlers answer 404 when
  // the result is empty.
  auto channelOf = [store](const HttpRequest& request) {
    return store->feed()->channel(request.param(QStringLiteral("id")));
  };
  const std::shared_ptr<FeedStore> feed = store->feed();

  // Creating, editing and deleting a channel.
  server.route("POST", QStringLiteral("/api/groups"), guarded([store, feed](const HttpRequest& request) {
                 const QJsonObject body = request.jsonObject();
                 const QString invalid = invalidChannelBody(body, false);
                 if (!invalid.isEmpty()) return answer(invalid, 422);
                 // The id is drawn after validation, so a refused body uses up no serial.
                 const QJsonObject channel = newChannel(store->nextId(2), body);
                 feed->addOwnChannel(channel);
                 // A new id is seeded with pool people like any other channel. Clearing both lists
                 // takes them out again and keeps the code that was made in the same step.
                 ChannelAdminStore::People& people = store->of(channel.value(QStringLiteral("id")).toString());
                 people.admins.clear();
                 people.members.clear();
                 return HttpResponse::json(QJsonObject{{QStringLiteral("data"), channel}}, 201);
               }));
  server.route("POST", QStringLiteral("/api/groups/<id>"), guarded([feed, channelOf](const HttpRequest& request) {
                 // The edits go to a copy that is stored at the very end, so each refusal on the
                 // way, even the late one for an unknown place, leaves the channel as it was.
                 QJsonObject channel = channelOf(request);
                 if (channel.isEmpty()) return notFound();
                 if (!channel.value(QStringLiteral("can_edit")).toBool()) return answer(QStringLiteral("Forbidden."), 403);
                 const QJsonObject body = request.jsonObject();
                 const QString invalid = invalidChannelBody(body, true);
                 if (!invalid.isEmpty()) return answer(invalid, 422);
                 for (const char* key : {"name", "description", "visibility", "privacy", "poster_type", "commenter_type"}) {
                   channel.insert(QLatin1String(key), body.value(QLatin1String(key)));
                 }
                 const QJsonValue locationId = body.value(QStringLiteral("location_id"));
                 if (locationId.isNull()) {
                   channel.insert(QStringLiteral("location"), QJsonValue());
                 } else {
                   const int id = locationId.toInt();
                   const QJsonObject current = channel.value(QStringLiteral("location")).toObject();
                   // An unchanged id keeps the present location without asking seededPlace, so a
                   // place that function does not know survives an edit. The isEmpty test matters
                   // for id 0: without a location the current id also reads as 0, and the lookup
                   // would be skipped.
                   if (current.value(QStringLiteral("id")).toInt() != id || current.isEmpty()) {
                     const QJsonObject place = seededPlace(id);
                     if (place.isEmpty()) return answer(QStringLiteral("The selected location id is invalid."), 422);
                     channel.insert(QStringLiteral("location"), place);
                   }
                 }
                 feed->putChannel(channel);
                 return data(channel);
               }));
  server.route("DELETE", QStringLiteral("/api/groups/<id>"), guarded([feed, store, channelOf](const HttpRequest& request) {
                 const QJsonObject channel = channelOf(request);
                 if (channel.isEmpty()) return notFound();
                 if (!channel.value(QStringLiteral("can_edit")).toBool()) return answer(QStringLiteral("Forbidden."), 403);
                 const QString id = request.param(QStringLiteral("id"));
                 feed->removeChannel(id);
                 // The requests have to go with the channel, or they would still be counted and
                 // listed with a group that no longer exists.
                 store->joinRequests().removeIf(
                     [&id](const QJsonObject& r) { return r.value(QStringLiteral("group_id")).toString() == id; });
                 return HttpResponse::empty(204);
               }));
  // The pointer refers to a string literal, which lives as long as the program, so the handlers
  // may capture it. It forms both the path, as in cover-images, and the channel field, as in
  // cover_image.
  for (const char* kind : {"cover", "avatar"}) {
    const QString path = QStringLiteral("/api/groups/<id>/") + QLatin1String(kind) + QStringLiteral("-images");
    server.route("POST", path, guarded([&server, store, feed, channelOf, kind](const HttpRequest& request) {
                   QJsonObject channel = channelOf(request);
                   if (channel.isEmpty()) return notFound();
                   if (!request.header("Content-Type").startsWith("multipart/form-data") ||
                       !request.body.contains("name=\"file\"; filename=")) {
                     return answer(QStringLiteral("The file field is required."), 422);
                   }
                   // The picture is kept and served back as it was sent.
                   const std::optional<FilePart> file = multipartFile(request, "file");
                   double ratio = 1;
                   // The test of file comes first, because an empty optional has no data to look
                   // at. isPicture takes the ratio by address, so this call has to come before the
                   // ratio is put into the image.
                   if (!file || !isPicture(file->data, &ratio)) return answer(QStringLiteral("The file must be an image."), 422);
                   QJsonObject image = picture(store->nextId(3), 1);
                   image.insert(QStringLiteral("ratio"), ratio);
                   // The bytes are kept under the image's id and not its file_id, so they have to
                   // be looked up by that id.
                   server.keepUploadedImage(image.value(QStringLiteral("id")).toString(), file->data);
                   channel.insert(QLatin1String(kind) + QStringLiteral("_image"), image);
                   feed->putChannel(channel);
                   return HttpResponse::json(QJsonObject{{QStringLiteral("data"), image}}, 201);
                 }));
  }

  // The channel code.
  server.route("GET", QStringLiteral("/api/groups/<id>/channel-code"), guarded([store, channelOf](const HttpRequest& request) {
                 if (channelOf(request).isEmpty()) return notFound();
                 return data(store->of(request.param(QStringLiteral("id"))).code);
               }));
  server.route("POST", QStringLiteral("/api/groups/<id>/channel-code"), guarded([store, channelOf](const HttpRequest& request) {
                 if (channelOf(request).isEmpty()) return notFound();
                 ChannelAdminStore::People& people = store->of(request.param(QStringLiteral("id")));
                 // The fresh id is used for nothing but its hash, which gives codeFor a serial
                 // that moves on with each renewal. The result replaces the stored code, the one
                 // that redeeming compares with.
                 people.code = codeJson(codeFor(request.param(QStringLiteral("id")), int(qHash(store->nextId(9)))),
                                        QDateTime::currentDateTimeUtc().addDays(7));
                 return data(people.code);
               }));
  server.route("POST", QStringLiteral("/api/channel-codes/redeem"), guarded([store, feed](const HttpRequest& request) {
                 const QString code = request.jsonObject().value(QStringLiteral("code")).toString();
                 // Codes are kept per channel with no index by code, so the channels are searched
                 // in turn. of() seeds entries on the way, which lets a code be redeemed before
                 // anyone has asked to see it.
                 for (const QJsonObject& channel : feed->channels()) {
                   const QString id = channel.value(QStringLiteral("id")).toString();
                   if (store->of(id).code.value(QStringLiteral("code")).toString() != code) continue;
                   // Tested before joining, so a member who redeems changes nothing. The
                   // error_code lets a client recognise this case without reading the message.
                   if (channel.value(QStringLiteral("status")).toString() == QLatin1String("member")) {
                     return HttpResponse::json(
                         QJsonObject{{QStringLiteral("message"), QStringLiteral("You are already a member of this channel.")},
                                     {QStringLiteral("error_code"), QStringLiteral("already_member")}},
                         409);
                   }
                   // The loop ends here, so it does not go on over channels that the join may have
                   // changed. The channel is read again to answer with its state after the join.
                   feed->joinChannel(id);
                   return data(feed->channel(id));
                 }
                 return answer(QStringLiteral("This channel code is not valid."), 404);
               }));

  // Inviting people.
  server.route("GET", QStringLiteral("/api/groups/<id>/suggestions"), guarded([store, channelOf](const HttpRequest& request) {
                 if (channelOf(request).isEmpty()) return notFound();
                 const ChannelAdminStore::People& people = store->of(request.param(QStringLiteral("id")));
                 QJsonArray list;
                 int shown = 0;
                 for (const QJsonObject& p : store->people()) {
                   const QString id = p.value(QStringLiteral("id")).toString();
                   const bool member = people.members.contains(id) || people.admins.contains(id);
                   // Someone who already belongs is listed when the count so far is a multiple of
                   // five, and passed over otherwise. In a channel freshly seeded with start = 0,
                   // person 0 takes the first place, 1 to 17 are passed over and 18 to 27 follow,
                   // which makes eleven.
                   if (member && shown % 5 != 0) continue;
                   list.append(suggestionJson(p, member, people.invited.contains(id)));
                   if (++shown >= 12) break;
                 }
                 return data(list);
               }));
  server.route("GET", QStringLiteral("/api/groups/<id>/search"), guarded([store, channelOf](const HttpRequest& request) {
                 if (channelOf(request).isEmpty()) return notFound();
                 const QString query = request.queryItem(QStringLiteral("q"));
                 const ChannelAdminStore::People& people = store->of(request.param(QStringLiteral("id")));
                 QJsonArray list;
                 for (const QJsonObject& p : store->people()) {
                   // Unlike the suggestions, this goes through the whole pool without a limit and
                   // lists members too, marked by is_member.
                   if (!matches(p, query)) continue;
                   const QString id = p.value(QStringLiteral("id")).toString();
                   list.append(suggestionJson(p, people.members.contains(id) || people.admins.contains(id),
                                              people.invited.contains(id)));
                 }
                 return data(list);
               }));
  server.route("POST", QStringLiteral("/api/groups/<id>/invite"), guarded([store, channelOf](const HttpRequest& request) {
                 if (channelOf(request).isEmpty()) return notFound();
                 const QString userId = request.jsonObject().value(QStringLiteral("user_id")).toString();
                 if (store->person(userId).isEmpty()) return answer(QStringLiteral("The selected user id is invalid."), 422);
                 // A set, so inviting someone twice leaves one entry. It drives is_sent in
                 // suggestions and search and does not make the person a member.
                 store->of(request.param(QStringLiteral("id"))).invited.insert(userId);
                 return ok();
               }));

  // Members and admins.
  for (const char* list : {"admins", "members"}) {
    const bool admins = QLatin1String(list) == QLatin1String("admins");
    server.route("GET", QStringLiteral("/api/groups/<id>/") + QLatin1String(list),
                 guarded([store, channelOf, admins](const HttpRequest& request) {
                   const QJsonObject channel = channelOf(request);
                   if (channel.isEmpty()) return notFound();
                   const bool canEdit = channel.value(QStringLiteral("can_edit")).toBool();
                   const ChannelAdminStore::People& people = store->of(request.param(QStringLiteral("id")));
                   const QString query = request.queryItem(QStringLiteral("q"));
                   QJsonArray found;
                   // The stored order is the order of the answer, so a new admin comes last, and
                   // an accepted requester or a former admin comes first among the members.
                   for (const QString& id : admins ? people.admins : people.members) {
                     const QJsonObject p = store->person(id);
                     if (matches(p, query)) found.append(memberJson(p, canEdit));
                   }
                   return data(found);
                 }));
  }
  // These are GET routes that change state, so a repeated request is not neutral: a second
  // make-admin for the same person finds no such member and gets 404.
  for (const char* action : {"make-admin", "remove-admin", "remove-member"}) {
    server.route("GET", QStringLiteral("/api/groups/<id>/members/<user>/") + QLatin1String(action),
                 guarded([store, channelOf, action](const HttpRequest& request) {
                   const QJsonObject channel = channelOf(request);
                   if (channel.isEmpty()) return notFound();
                   if (!channel.value(QStringLiteral("can_edit")).toBool()) return answer(QStringLiteral("Forbidden."), 403);
                   ChannelAdminStore::People& people = store->of(request.param(QStringLiteral("id")));
                   const QString user = request.param(QStringLiteral("user"));
                   const QLatin1String what(action);
                   if (what == QLatin1String("make-admin")) {
                     // Removing first makes this a move: a person who is not in the member list
                     // gets 404 and is not added to the admins.
                     if (!people.members.removeOne(user)) return notFound();
                     people.admins.append(user);
                   } else if (what == QLatin1String("remove-admin")) {
                     // The size is tested before the search, so with one admin left even an
                     // unknown user gets 422 and not 404.
                     if (people.admins.size() < 2) return answer(QStringLiteral("A channel keeps one admin."), 422);
                     if (!people.admins.removeOne(user)) return notFound();
                     people.members.prepend(user);
                   } else if (!people.members.removeOne(user)) {
                     // Removal also reaches admins once the user is not found among the members.
                     // The last admin stays, though the answer is then 404 and not the 422 of
                     // remove-admin. The size has to be tested first, because removeOne already
                     // changes the list.
                     if (people.admins.size() < 2 || !people.admins.removeOne(user)) return notFound();
                   }
                   return ok();
                 }));
  }

  // Join requests.
  auto requestJson = [store, feed](const QJsonObject& request) {
    // Stored requests hold ids, and the group and user are looked up for each answer, so an edited
    // channel appears as it is now.
    QJsonObject out = request;
    out.insert(QStringLiteral("group"), feed->channel(request.value(QStringLiteral("group_id")).toString()));
    out.insert(QStringLiteral("user"), store->person(request.value(QStringLiteral("user_id")).toString()));
    return out;
  };
  server.route("GET", QStringLiteral("/api/join-requests"), guarded([store, requestJson](const HttpRequest& request) {
                 const QString query = request.queryItem(QStringLiteral("q"));
                 QJsonArray list;
                 for (const QJsonObject& r : store->joinRequests()) {
                   if (matches(store->person(r.value(QStringLiteral("user_id")).toString()), query)) {
                     list.append(requestJson(r));
                   }
                 }
                 return data(list);
               }));
  server.route("GET", QStringLiteral("/api/join-requests/count"), guarded([store](const HttpRequest&) {
                 // Counts the whole list, whatever the query, and puts the number at the top level
                 // without the data wrapper.
                 return HttpResponse::json(QJsonObject{{QStringLiteral("count"), int(store->joinRequests().size())}});
               }));
  for (const char* action : {"accept", "decline"}) {
    const bool accept = QLatin1String(action) == QLatin1String("accept");
    server.route("POST", QStringLiteral("/api/join-requests/") + QLatin1String(action),
                 guarded([store, accept](const HttpRequest& request) {
                   const QJsonObject body = request.jsonObject();
                   const QString channelId = body.value(QStringLiteral("group_id")).toString();
                   const QString userId = body.value(QStringLiteral("user_id")).toString();
                   // Removing and checking are one step: the number removed tells whether such a
                   // request was pending, so answering the same one again gives 404.
                   const qsizetype removed = store->joinRequests().removeIf([&](const QJsonObject& r) {
                     return r.value(QStringLiteral("group_id")).toString() == channelId &&
                            r.value(QStringLiteral("user_id")).toString() == userId;
                   });
                   if (removed == 0) return notFound();
                   // The channel may be touched here for the first time; of() then seeds its
                   // members before the accepted person is put in front of them.
                   if (accept) store->of(channelId).members.prepend(userId);
                   return ok();
                 }));
  }
}

}  // namespace quorvel::devserver
