/*
 * Answers requests to pin, unpin and delete posts and to page through a post's viewers, working on
 * the feed store it shares with its handlers. A handler runs only after the signed-in check, then
 * looks the post up and answers 404 if the store gives back an empty object. Viewers are not
 * stored: viewersOf() works them out again for each request from the post's place and the member
 * list, so pages fit together while those stay the same.
 */
#include "devserver/post_routes.h"

#include "devserver/dev_server.h"
#include "devserver/feed_routes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace quorvel::devserver {

namespace {

HttpResponse notFound() {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Not found.")}}, 404);
}

// The viewers of a post: 31 for the newest post, else a few by its place.
QList<QJsonObject> viewersOf(const FeedStore& store, const QString& postId) {
  // An id that is not found leaves place at 0 and would get the 31 viewers of the first post, so
  // the caller checks that the post exists. Place 1 gives 7 viewers, place 2 gives 14 % 12 = 2,
  // and place 12 gives none.
  const QList<QJsonObject>& posts = store.posts();
  int place = 0;
  for (int i = 0; i < posts.size(); ++i) {
    if (posts.at(i).value(QStringLiteral("id")).toString() == postId) place = i;
  }
  const int count = place == 0 ? 31 : (place * 7) % 12;
  const QList<QJsonObject> members = store.members();
  QList<QJsonObject> viewers;
  for (int v = 0; v < count && !members.isEmpty(); ++v) {
    QJsonObject viewer = members.at(v % members.size());
    // Once the members run out they are used again, with v added to the id to keep viewers
    // distinct: with 8 members, viewer 8 is the first member with "-8" after its id.
    if (v >= members.size()) {
      viewer.insert(QStringLiteral("id"), viewer.value(QStringLiteral("id")).toString() + QStringLiteral("-") +
                                              QString::number(v));
    }
    viewer.insert(QStringLiteral("location"), QJsonObject{{QStringLiteral("id"), v + 1},
                                                          {QStringLiteral("address"), QStringLiteral("1 Main Street")},
                                                          {QStringLiteral("country"), QStringLiteral("Kenya")}});
    viewers.append(viewer);
  }
  return viewers;
}

}  // namespace

void installPostRoutes(DevServer& server, std::shared_ptr<FeedStore> store,
                       std::function<bool(const HttpRequest&)> signedIn) {
  auto guarded = [signedIn](DevServer::Handler handler) {
    return [signedIn, handler](const HttpRequest& request) {
      if (!signedIn(request)) {
        return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Unauthenticated.")}}, 401);
      }
      return handler(request);
    };
  };
  // Both methods share one handler, which captures method by value because the loop variable is
  // gone when a request comes.
  for (const QByteArray method : {QByteArray("POST"), QByteArray("DELETE")}) {
    server.route(method, QStringLiteral("/api/posts/<id>/pin"), guarded([store, method](const HttpRequest& request) {
                   QJsonObject post = store->post(request.param(QStringLiteral("id")));
                   if (post.isEmpty()) return notFound();
                   if (!post.value(QStringLiteral("is_pinnable")).toBool()) {
                     return HttpResponse::json(
                         QJsonObject{{QStringLiteral("message"), QStringLiteral("This action is unauthorized.")}}, 403);
                   }
                   // Unpinning keeps the key and sets it to null. The post here is a local copy,
                   // so the change reaches the store only through putPost().
                   post.insert(QStringLiteral("pinned_at"),
                               method == "POST"
                                   ? QJsonValue(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                                   : QJsonValue());
                   store->putPost(post);
                   return HttpResponse::json(QJsonObject{{QStringLiteral("data"), post}});
                 }));
  }
  server.route("DELETE", QStringLiteral("/api/posts/<id>"), guarded([store](const HttpRequest& request) {
                 const QString id = request.param(QStringLiteral("id"));
                 if (store->post(id).isEmpty()) return notFound();
                 store->removePost(id);
                 return HttpResponse::empty(204);
               }));
  server.route("GET", QStringLiteral("/api/posts/<id>/views"), guarded([store](const HttpRequest& request) {
                 const QString id = request.param(QStringLiteral("id"));
                 if (store->post(id).isEmpty()) return notFound();
                 const QList<QJsonObject> viewers = viewersOf(*store, id);
                 bool ok = false;
                 int page = request.queryItem(QStringLiteral("page")).toInt(&ok);
                 // A page that is missing, not a number or below 1 falls back to the first, so
                 // from cannot be negative; per_page falls back to 15 in the same way.
                 if (!ok || page < 1) page = 1;
                 int perPage = request.queryItem(QStringLiteral("per_page")).toInt(&ok);
                 if (!ok || perPage < 1) perPage = 15;
                 const int from = (page - 1) * perPage;
                 QJsonArray data;
                 for (int i = from; i < viewers.size() && i < from + perPage; ++i) data.append(viewers.at(i));
                 const int total = int(viewers.size());
                 // Rounds up, and gives 1 even with no viewers. With 31 viewers and 15 per page,
                 // last_page is 45 / 15 = 3, and page 3 starts at index 30 with one viewer, so
                 // from and to are both 31. A page past the end has empty data and null for both.
                 const int lastPage = std::max(1, (total + perPage - 1) / perPage);
                 return HttpResponse::json(QJsonObject{
                     {QStringLiteral("data"), data},
                     {QStringLiteral("meta"),
                      QJsonObject{{QStringLiteral("current_page"), page},
                                  {QStringLiteral("from"), data.isEmpty() ? QJsonValue() : QJsonValue(from + 1)},
                                  {QStringLiteral("last_page"), lastPage},
                                  {QStringLiteral("per_page"), perPage},
                                  {QStringLiteral("to"), data.isEmpty() ? QJsonValue() : QJsonValue(from + int(data.size()))},
                                  {QStringLiteral("total"), total}}}});
               }));
}

}  // namespace quorvel::devserver
