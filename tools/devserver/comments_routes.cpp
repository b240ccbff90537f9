/*
 * Seeds an in-memory set of comments for the feed's posts and serves it over HTTP, with likes and
 * a lookup of people to mention. The constructor gathers the people first, then settles the
 * member, then writes the comments, because the comments draw on both. Each route passes through
 * one wrapper that resolves the signed-in member and answers 401 without one. Handlers work on
 * copies of JSON records, so a change lasts only once it is put back into the comment store or the
 * feed. Adding or removing a comment also changes the post's comment_count in the feed, which
 * keeps the two stores in step.
 */
#include "devserver/comments_routes.h"

#include "devserver/dev_server.h"
#include "devserver/feed_routes.h"

#include <QJsonArray>

#include <algorithm>

namespace quorvel::devserver {

namespace {

// Converts to UTC and writes whole seconds, so the resulting strings share one format and sort as
// text in time order. commentsOf relies on this.
QString iso(const QDateTime& time) { return time.toUTC().toString(Qt::ISODate); }

// Builds a repeatable id in the shape of a UUID: kind is padded to four decimal digits and n to
// twelve, so seedId(9, 1) gives 01900009-0000-7000-8000-000000000001. People use kind 9, their
// pictures 10 and comments 11, so equal serial numbers do not clash between them.
QString seedId(int kind, int n) {
  return QStringLiteral("0190%1-0000-7000-8000-%2").arg(kind, 4, 10, QLatin1Char('0')).arg(n, 12, 10, QLatin1Char('0'));
}

// The date moves n days on from 1 May 2025, so n = 3 gives 4 May at 09:00 UTC. Being fixed, it is
// the same at every start.
QJsonObject picture(const QString& id, int n) {
  const QString at = iso(QDateTime(QDate(2025, 5, 1), QTime(9, 0), Qt::UTC).addDays(n));
  return QJsonObject{{QStringLiteral("id"), id},
                     {QStringLiteral("file_id"), id + QStringLiteral("-file")},
                     {QStringLiteral("blur_hash"), QStringLiteral("LEHV6nWB2yk8pyo0adR*.7kCMdnj")},
                     {QStringLiteral("ratio"), 1.0},
                     {QStringLiteral("created_at"), at},
                     {QStringLiteral("updated_at"), at}};
}

// The strings hold UTF-8 and several names are not Latin, so they have to be read with
// QString::fromUtf8.
struct Person {
  const char* name;
  const char* country;
};

// People beyond the feed's members, with names in the scripts of the
// application's languages.
constexpr Person kPeople[] = {
    {"Zoë Müller", "Germany"},          {"José Ángel Pérez", "Peru"},       {"สมชาย ใจดี", "Thailand"},
    {"प्रिया शर्मा", "India"},             {"অমিত দাস", "India"},              {"Élodie Martin", "France"},
    {"Ayşe Yılmaz", "Türkiye"},         {"João Silva", "Brazil"},           {"Ngozi Eze", "Nigeria"},
    {"Tom O'Brien", "United Kingdom"},  {"Grace Adeyemi-Cole", "Nigeria"},  {"Mei Lin", "Singapore"},
};

// The constructor picks from this list with a literal modulus of 8, so the two must change
// together; a shorter list would be read past its end.
const char* const kCountries[] = {"Nigeria", "Nigeria", "Thailand", "Germany", "Peru", "India", "Philippines", "United States"};

// Seeding cycles through these by the list's own size, so entries can be added freely, though that
// shifts which text each comment gets. They are read as Latin-1, so they need to stay plain ASCII.
const char* const kTexts[] = {
    "Amen! Praying with you this week.",
    "This is such an encouragement, thank you for sharing.",
    "We saw the same thing in our group last month. God is faithful!",
    "Count me in for Saturday, I can bring two more people.",
    "Beautiful. Reading this with my family tonight.",
    "Praise God! Please keep us posted.",
    "I needed this today. Thank you.",
    "Could you share the study guide with our small group too?",
    "So glad to hear this news!",
};

// The shape of a plain refusal: one message field, with the reason also carried by the HTTP
// status.
HttpResponse message(const QString& text, int status) {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), text}}, status);
}

// Copies only the fields a comment shows of its author, as they are at that moment; later changes
// to the member do not reach comments already stored. A field the member lacks is left out, since
// inserting an undefined JSON value adds no key.
QJsonObject owner(const QJsonObject& member) {
  return QJsonObject{{QStringLiteral("id"), member.value(QStringLiteral("id"))},
                     {QStringLiteral("full_name"), member.value(QStringLiteral("full_name"))},
                     {QStringLiteral("profile_picture"), member.value(QStringLiteral("profile_picture"))}};
}

// Like owner(), but with the country. A person without a picture keeps the profile_picture key
// with a null value.
QJsonObject mentionJson(const QJsonObject& person) {
  return QJsonObject{{QStringLiteral("id"), person.value(QStringLiteral("id"))},
                     {QStringLiteral("full_name"), person.value(QStringLiteral("full_name"))},
                     {QStringLiteral("country"), person.value(QStringLiteral("country"))},
                     {QStringLiteral("profile_picture"), person.value(QStringLiteral("profile_picture"))}};
}

// The test for an empty id matters: a missing id reads as an empty string, so without it a comment
// lacking an owner would match a member lacking an id.
bool sameOwner(const QJsonObject& comment, const QJsonObject& member) {
  const QString id = member.value(QStringLiteral("id")).toString();
  return !id.isEmpty() && comment.value(QStringLiteral("owner")).toObject().value(QStringLiteral("id")).toString() == id;
}

// The comment as its reader sees it: their own comments are editable.
QJsonObject forReader(QJsonObject comment, const QJsonObject& member) {
  // Works on the by-value parameter, so the stored record keeps its own flag. The answer depends
  // on who is asking, which is why it is worked out for each read.
  comment.insert(QStringLiteral("is_editable"), sameOwner(comment, member));
  return comment;
}

}  // namespace

// An empty member is allowed and stands for the first person in the list.
CommentStore::CommentStore(const FeedStore& feed, QJsonObject member) {
  const QList<QJsonObject> members = feed.members();
  for (int m = 0; m < members.size(); ++m) {
    QJsonObject person = members.at(m);
    // Feed members get a country here because mentionJson reads one. The ninth member (m = 8)
    // starts again at the first entry.
    person.insert(QStringLiteral("country"), QLatin1String(kCountries[m % 8]));
    people_.append(person);
  }
  // Every third person (p = 2, 5, 8, 11) has a null picture, so clients also meet people without
  // one.
  for (int p = 0; p < int(std::size(kPeople)); ++p) {
    people_.append(QJsonObject{{QStringLiteral("id"), seedId(9, p + 1)},
                               {QStringLiteral("full_name"), QString::fromUtf8(kPeople[p].name)},
                               {QStringLiteral("country"), QString::fromUtf8(kPeople[p].country)},
                               {QStringLiteral("profile_picture"),
                                p % 3 == 2 ? QJsonValue() : QJsonValue(picture(seedId(10, p + 1), p))}});
  }
  // The built-in people make sure the list is not empty here, even when the feed has no members.
  // When it has some, the first of them is taken.
  if (member.isEmpty()) member = people_.first();
  member_ = member;
  seedComments(feed.posts());
}

// Writes as many comments for each post as its comment_count already states, so the feed needs no
// update. All choices come from the post index i and comment index c, so the same feed and member
// give the same comments.
void CommentStore::seedComments(const QList<QJsonObject>& posts) {
  const QJsonObject& member = member_;
  for (int i = 0; i < posts.size(); ++i) {
    const QJsonObject& post = posts.at(i);
    const QString postId = post.value(QStringLiteral("id")).toString();
    const int count = post.value(QStringLiteral("comment_count")).toInt();
    const QDateTime created = QDateTime::fromString(post.value(QStringLiteral("created_at")).toString(), Qt::ISODate);
    for (int c = 0; c < count; ++c) {
      // One comment in five belongs to the member: on the first post (i = 0) those at c = 3 and 8,
      // on the second at c = 2 and 7.
      const bool own = (i + c) % 5 == 3;
      // The factor 3 starts each post at a different person: post 0 begins with person 0 and post
      // 1 with person 3, wrapping at the end of the list.
      const QJsonObject& author = own ? member : people_.at((i * 3 + c) % people_.size());
      QString body = QLatin1String(kTexts[(i + c) % std::size(kTexts)]);
      QJsonArray mentions;
      // Comments at c = 1, 4, 7 and so on mention someone. The body carries the person's id after
      // an @ sign, and the mentions array supplies the name to go with it. For i = 0 and c = 1 the
      // person is number 6, modulo the list size.
      if (c % 3 == 1) {
        const QJsonObject& mentioned = people_.at((i + c * 5 + 1) % people_.size());
        body = QLatin1Char('@') + mentioned.value(QStringLiteral("id")).toString() + QLatin1Char(' ') + body;
        mentions.append(mentionJson(mentioned));
      }
      // Comments follow their post at steps of 11 minutes: the first comes 11 minutes after it,
      // the third 33.
      const QDateTime at = created.addSecs(qint64(c + 1) * 11 * 60);
      // A liked comment gets one extra like for the member's own, so its count is at least 1. For
      // i = 0 and c = 4 that is 12 % 7 + 1 = 6.
      comments_.append(QJsonObject{{QStringLiteral("id"), nextId()},
                                   {QStringLiteral("body"), body},
                                   {QStringLiteral("post_id"), postId},
                                   {QStringLiteral("created_at"), iso(at)},
                                   {QStringLiteral("updated_at"), iso(at)},
                                   {QStringLiteral("is_updated"), false},
                                   {QStringLiteral("is_editable"), own},
                                   {QStringLiteral("is_deleted"), false},
                                   {QStringLiteral("is_liked"), c % 4 == 0},
                                   {QStringLiteral("like_count"), (c * 3 + i) % 7 + (c % 4 == 0 ? 1 : 0)},
                                   {QStringLiteral("owner"), owner(author)},
                                   {QStringLiteral("mentions"), mentions}});
    }
  }
}

// Seeding and the POST route share this counter, which is raised before use, so a new comment
// cannot take the id of a seeded one.
QString CommentStore::nextId() { return seedId(11, ++next_); }

// Returns copies, oldest first; an unknown post gives an empty list.
QList<QJsonObject> CommentStore::commentsOf(const QString& postId) const {
  QList<QJsonObject> list;
  for (const QJsonObject& comment : comments_) {
    if (comment.value(QStringLiteral("post_id")).toString() == postId) list.append(comment);
  }
  // Times have whole seconds only, so several comments may tie. The stable sort then keeps them in
  // the order they were stored.
  std::stable_sort(list.begin(), list.end(), [](const QJsonObject& a, const QJsonObject& b) {
    return a.value(QStringLiteral("created_at")).toString() < b.value(QStringLiteral("created_at")).toString();
  });
  return list;
}

// Returns a copy, or an empty object when the id is unknown; the routes turn that into a 404.
QJsonObject CommentStore::comment(const QString& id) const {
  for (const QJsonObject& comment : comments_) {
    if (comment.value(QStringLiteral("id")).toString() == id) return comment;
  }
  return {};
}

// Replaces the comment with the same id in its place, or appends it when there is none. An edit
// therefore keeps its position among comments of the same second.
void CommentStore::putComment(const QJsonObject& comment) {
  const QString id = comment.value(QStringLiteral("id")).toString();
  for (QJsonObject& existing : comments_) {
    if (existing.value(QStringLiteral("id")).toString() == id) {
      existing = comment;
      return;
    }
  }
  comments_.append(comment);
}

void CommentStore::removeComment(const QString& id) {
  comments_.removeIf([&id](const QJsonObject& c) { return c.value(QStringLiteral("id")).toString() == id; });
}

// Matches any part of the full name, ignoring case. An empty query is contained in every name and
// so returns everyone, which mentionsOf uses.
QList<QJsonObject> CommentStore::mentionable(const QString& query) const {
  QList<QJsonObject> found;
  for (const QJsonObject& person : people_) {
    if (person.value(QStringLiteral("full_name")).toString().contains(query, Qt::CaseInsensitive)) {
      found.append(mentionJson(person));
    }
  }
  return found;
}

void installCommentRoutes(DevServer& server, std::shared_ptr<FeedStore> feed, std::shared_ptr<CommentStore> store,
                          std::function<QJsonObject(const HttpRequest&)> memberOf) {
  // Wraps a handler so that it runs only with a member. The member is resolved on every request,
  // and the lambdas capture by value because they run after this function has returned.
  auto guarded = [memberOf](std::function<HttpResponse(const HttpRequest&, const QJsonObject&)> handler) {
    return [memberOf, handler](const HttpRequest& request) {
      const QJsonObject member = memberOf(request);
      if (member.isEmpty()) return message(QStringLiteral("Unauthenticated."), 401);
      return handler(request, member);
    };
  };
  // Turns the ids a client sends into full mention records, in the order sent. Unknown ids are
  // dropped, and an id sent twice gives two records. The body text is not searched for mentions.
  auto mentionsOf = [store](const QJsonArray& ids) {
    QJsonArray mentions;
    const QList<QJsonObject> people = store->mentionable(QString());
    for (const QJsonValue& id : ids) {
      for (const QJsonObject& person : people) {
        if (person.value(QStringLiteral("id")) == id) mentions.append(person);
      }
    }
    return mentions;
  };
  auto answer = [](const QJsonObject& comment) { return HttpResponse::json(QJsonObject{{QStringLiteral("data"), comment}}); };

  server.route("GET", QStringLiteral("/api/posts/<id>/comments"),
               guarded([feed, store](const HttpRequest& request, const QJsonObject& member) {
                 const QString postId = request.param(QStringLiteral("id"));
                 if (feed->post(postId).isEmpty()) return message(QStringLiteral("Not found."), 404);
                 QJsonArray data;
                 for (const QJsonObject& comment : store->commentsOf(postId)) data.append(forReader(comment, member));
                 return HttpResponse::json(QJsonObject{{QStringLiteral("data"), data}});
               }));
  server.route("POST", QStringLiteral("/api/posts/<id>/comments"),
               guarded([feed, store, mentionsOf, answer](const HttpRequest& request, const QJsonObject& member) {
                 const QString postId = request.param(QStringLiteral("id"));
                 QJsonObject post = feed->post(postId);
                 if (post.isEmpty()) return message(QStringLiteral("Not found."), 404);
                 // A post without a group, or a group without the flag, reads as false and so
                 // refuses comments.
                 if (!post.value(QStringLiteral("group")).toObject().value(QStringLiteral("can_comment")).toBool()) {
                   return message(QStringLiteral("This action is unauthorized."), 403);
                 }
                 const QJsonObject body = request.jsonObject();
                 const QString text = body.value(QStringLiteral("body")).toString();
                 // Trimming serves only this test; the text is stored with its spaces as sent.
                 if (text.trimmed().isEmpty()) {
                   return HttpResponse::json(
                       QJsonObject{{QStringLiteral("message"), QStringLiteral("The body field is required.")},
                                   {QStringLiteral("errors"),
                                    QJsonObject{{QStringLiteral("body"),
                                                 QJsonArray{QStringLiteral("The body field is required.")}}}}},
                       422);
                 }
                 const QString now = iso(QDateTime::currentDateTimeUtc());
                 const QJsonObject comment{{QStringLiteral("id"), store->nextId()},
                                           {QStringLiteral("body"), text},
                                           {QStringLiteral("post_id"), postId},
                                           {QStringLiteral("created_at"), now},
                                           {QStringLiteral("updated_at"), now},
                                           {QStringLiteral("is_updated"), false},
                                           {QStringLiteral("is_editable"), true},
                                           {QStringLiteral("is_deleted"), false},
                                           {QStringLiteral("is_liked"), false},
                                           {QStringLiteral("like_count"), 0},
                                           {QStringLiteral("owner"), owner(member)},
                                           {QStringLiteral("mentions"),
                                            mentionsOf(body.value(QStringLiteral("mentions")).toArray())}};
                 store->putComment(comment);
                 // The post read at the start is a copy, so the raised count takes effect through
                 // putPost.
                 post.insert(QStringLiteral("comment_count"), post.value(QStringLiteral("comment_count")).toInt() + 1);
                 feed->putPost(post);
                 return HttpResponse::json(QJsonObject{{QStringLiteral("data"), comment}}, 201);
               }));
  server.route("PUT", QStringLiteral("/api/comments/<id>"),
               guarded([store, mentionsOf, answer](const HttpRequest& request, const QJsonObject& member) {
                 QJsonObject comment = store->comment(request.param(QStringLiteral("id")));
                 if (comment.isEmpty()) return message(QStringLiteral("Not found."), 404);
                 // Existence is checked before ownership, so an unknown id answers 404 and another
                 // person's comment 403.
                 if (!sameOwner(comment, member)) return message(QStringLiteral("This action is unauthorized."), 403);
                 const QJsonObject body = request.jsonObject();
                 const QString text = body.value(QStringLiteral("body")).toString();
                 if (text.trimmed().isEmpty()) return message(QStringLiteral("The body field is required."), 422);
                 comment.insert(QStringLiteral("body"), text);
                 // Mentions are replaced as a whole: an edit that sends none clears the earlier
                 // ones.
                 comment.insert(QStringLiteral("mentions"), mentionsOf(body.value(QStringLiteral("mentions")).toArray()));
                 comment.insert(QStringLiteral("is_updated"), true);
                 comment.insert(QStringLiteral("updated_at"), iso(QDateTime::currentDateTimeUtc()));
                 store->putComment(comment);
                 return answer(forReader(comment, member));
               }));
  server.route("DELETE", QStringLiteral("/api/comments/<id>"),
               guarded([feed, store](const HttpRequest& request, const QJsonObject& member) {
                 const QJsonObject comment = store->comment(request.param(QStringLiteral("id")));
                 if (comment.isEmpty()) return message(QStringLiteral("Not found."), 404);
                 if (!sameOwner(comment, member)) return message(QStringLiteral("This action is unauthorized."), 403);
                 // The record is removed outright, not flagged through is_deleted. The local copy
                 // still holds post_id, which is needed below to find the post.
                 store->removeComment(comment.value(QStringLiteral("id")).toString());
                 // The post counts one comment fewer.
                 QJsonObject post = feed->post(comment.value(QStringLiteral("post_id")).toString());
                 // The comment is deleted even if its post has gone from the feed; only the count
                 // is skipped then. The count stops at zero.
                 if (!post.isEmpty()) {
                   post.insert(QStringLiteral("comment_count"),
                               std::max(0, post.value(QStringLiteral("comment_count")).toInt() - 1));
                   feed->putPost(post);
                 }
                 return HttpResponse::empty(204);
               }));
  for (const char* name : {"POST", "DELETE"}) {
    // One handler serves both methods, so each registration captures its own method to tell a like
    // from an unlike.
    const QByteArray method(name);
    server.route(method, QStringLiteral("/api/comments/<id>/likes"),
                 guarded([store, method, answer](const HttpRequest& request, const QJsonObject& member) {
                   QJsonObject comment = store->comment(request.param(QStringLiteral("id")));
                   if (comment.isEmpty()) return message(QStringLiteral("Not found."), 404);
                   const bool add = method == "POST";
                   // Only a real change of state moves the count, so repeating a request is
                   // harmless: a second like on a comment with 6 likes leaves 6 and still answers
                   // with the comment.
                   if (comment.value(QStringLiteral("is_liked")).toBool() != add) {
                     comment.insert(QStringLiteral("is_liked"), add);
                     comment.insert(QStringLiteral("like_count"),
                                    std::max(0, comment.value(QStringLiteral("like_count")).toInt() + (add ? 1 : -1)));
                     store->putComment(comment);
                   }
                   // The field is taken from this copy only; the stored comment keeps its post_id,
                   // by which commentsOf finds it.
                   QJsonObject shown = forReader(comment, member);
                   // The answer to an unlike does not name the post.
                   if (!add) shown.remove(QStringLiteral("post_id"));
                   return answer(shown);
                 }));
  }
  // The member is not used, but the wrapper still requires one. The results keep the order of the
  // people list: feed members first, then the built-in people.
  server.route("GET", QStringLiteral("/api/mentions"), guarded([store](const HttpRequest& request, const QJsonObject&) {
                 QJsonArray data;
                 for (const QJsonObject& person : store->mentionable(request.queryItem(QStringLiteral("q")))) {
                   data.append(person);
                 }
                 return HttpResponse::json(QJsonObject{{QStringLiteral("data"), data}});
               }));
}

}  // namespace quorvel::devserver
