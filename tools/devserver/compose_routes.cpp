/*
 * Serves the composing side of a local development backend: choosing a channel, uploading media,
 * and creating or editing posts. Uploads land in the shared ComposeStore under fresh ids. A post
 * request then names those ids, and postFrom turns the request into a complete post object that
 * goes into the shared FeedStore. Media therefore come before the post that uses them, and a video
 * passes through upload address, byte upload, status polls and registration. The handlers hold
 * both stores through shared pointers, so a change made to a store elsewhere shows in the next
 * answer.
 */
#include "devserver/compose_routes.h"
#include "devserver/multipart_form.h"

#include "devserver/dev_server.h"
#include "devserver/feed_routes.h"

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QUuid>

namespace quorvel::devserver {

namespace {

// The answer of the guarded routes to a request that signedIn turns down; the route's own handler
// doesn't run then.
HttpResponse unauthorised() {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Unauthenticated.")}}, 401);
}

HttpResponse notFound() {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Not found.")}}, 404);
}

// Status 422 marks a request that was understood but whose content is refused; `message` carries
// the reason to the client.
HttpResponse invalid(const QString& message) {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), message}}, 422);
}

// Wraps the items in a `data` array, keeping their order. An empty list gives an empty array, not
// a missing key.
HttpResponse listAnswer(const QList<QJsonObject>& items) {
  QJsonArray data;
  for (const QJsonObject& item : items) data.append(item);
  return HttpResponse::json(QJsonObject{{QStringLiteral("data"), data}});
}

// Ids that sort as text in time order, as the real server's do.
QString newId() {
  // The counter tells apart ids made in the same millisecond and keeps them in order. Both parts
  // are zero-padded to a fixed width because text order matches number order only at equal length.
  // For example, 1700000000000 ms is 018bcfe56800 in hex, so the first id made then is
  // 018bcfe5-6800-7000-8000-000000000001.
  static qint64 counter = 0;
  const QString ms = QStringLiteral("%1").arg(QDateTime::currentMSecsSinceEpoch(), 12, 16, QLatin1Char('0'));
  return ms.left(8) + QLatin1Char('-') + ms.mid(8, 4) + QStringLiteral("-7000-8000-") +
         QStringLiteral("%1").arg(++counter, 12, 10, QLatin1Char('0'));
}


// Converts to UTC first, so the text ends in Z and doesn't depend on the machine's time zone.
// Qt::ISODate drops the milliseconds, so two times within one second give the same text.
QString iso(const QDateTime& time) { return time.toUTC().toString(Qt::ISODate); }

// Describes a picture from its id and its width divided by height. The blur hash is one fixed text
// for each picture, not worked out from the pixels, and both timestamps share a single clock
// reading.
QJsonObject imageJson(const QString& id, double ratio) {
  const QString now = iso(QDateTime::currentDateTimeUtc());
  return QJsonObject{{QStringLiteral("id"), id},
                     {QStringLiteral("file_id"), id + QStringLiteral("-file")},
                     {QStringLiteral("blur_hash"), QStringLiteral("LEHV6nWB2yk8pyo0adR*.7kCMdnj")},
                     {QStringLiteral("ratio"), ratio},
                     {QStringLiteral("created_at"), now},
                     {QStringLiteral("updated_at"), now}};
}

// The member who publishes through the local backend.
QJsonObject selfMember() {
  return QJsonObject{{QStringLiteral("id"), QStringLiteral("0190a0b0-0000-7000-8000-000000000001")},
                     {QStringLiteral("full_name"), QStringLiteral("Ada Lovelace")}};
}

// A member as a post's owner: as GET /api/auth/user describes them, with the
// fields a post's owner carries.
QJsonObject ownerOf(const QJsonObject& member) {
  // Builds a new object instead of copying the member, so account fields that aren't named here
  // don't end up in posts.
  QJsonObject owner{{QStringLiteral("id"), member.value(QStringLiteral("id"))},
                    {QStringLiteral("full_name"), member.value(QStringLiteral("full_name"))}};
  // Optional fields are copied only when the member has them; an absent one stays absent instead
  // of turning into null.
  for (const char* key : {"first_name", "last_name", "profile_picture", "profile_picture_id"}) {
    if (member.contains(QLatin1String(key))) owner.insert(QLatin1String(key), member.value(QLatin1String(key)));
  }
  // Covers members that carry only the separate names. The trim removes the space left over when
  // one of them is missing: "Ada" with no last name gives "Ada ", then "Ada".
  if (owner.value(QStringLiteral("full_name")).toString().isEmpty()) {
    owner.insert(QStringLiteral("full_name"), (member.value(QStringLiteral("first_name")).toString() + QLatin1Char(' ') +
                                               member.value(QStringLiteral("last_name")).toString()).trimmed());
  }
  return owner;
}

// A post as the server answers it, from the request's attachment references.
std::optional<QJsonObject> postFrom(const QString& id, const QJsonObject& request, const QJsonObject& channel,
                                    const ComposeStore& store, const QJsonObject& previous, QString* error,
                                    const QJsonObject& author = {}) {
  // An empty `previous` means a new post and a filled one means an edit; the steps below branch on
  // that. `error` is written only when nullopt is returned, so callers read it only then. The type
  // must match one of these texts exactly, including case.
  static const QStringList kTypes = {QStringLiteral("post"), QStringLiteral("prayer"), QStringLiteral("praise"),
                                     QStringLiteral("obedience"), QStringLiteral("salvation"),
                                     QStringLiteral("baptism")};
  const QString type = request.value(QStringLiteral("type")).toString();
  if (!kTypes.contains(type)) {
    *error = QStringLiteral("The selected type is invalid.");
    return std::nullopt;
  }
  // Trimming serves only the emptiness test. A body of spaces is refused, while " Hello " is
  // stored with its spaces.
  const QString body = request.value(QStringLiteral("body")).toString();
  if (body.trimmed().isEmpty()) {
    *error = QStringLiteral("The body field is required.");
    return std::nullopt;
  }
  // Each medium goes into the list of its kind, and `attachments` gets one entry per reference
  // across the kinds. These lists are built anew from the request, so an edit that leaves out a
  // medium drops it from the post.
  QJsonArray images;
  QJsonArray videos;
  QJsonArray files;
  QJsonArray attachments;
  // An edited post keeps its media as they were; a new medium must have
  // been uploaded first.
  const auto kept = [&previous](const char* list, const QString& attachmentId) -> std::optional<QJsonObject> {
    // Looks only in the list of the medium's own kind, so a picture's id sent with the type
    // "video" isn't found among the kept videos.
    for (const QJsonValue& item : previous.value(QLatin1String(list)).toArray()) {
      if (item.toObject().value(QStringLiteral("id")).toString() == attachmentId) return item.toObject();
    }
    return std::nullopt;
  };
  // A request without `attachments` yields an empty array here, so the loop is skipped and the
  // post has no media.
  for (const QJsonValue& value : request.value(QStringLiteral("attachments")).toArray()) {
    const QJsonObject reference = value.toObject();
    const QString kind = reference.value(QStringLiteral("type")).toString();
    const QString attachmentId = reference.value(QStringLiteral("id")).toString();
    const char* list = kind == QLatin1String("image")   ? "images"
                       : kind == QLatin1String("video") ? "videos"
                                                        : "files";
    // On an edit, the post's present media are looked for before the upload store. A medium
    // already in the post is accepted even if the store doesn't know it, and it keeps its ratio
    // and timestamps because its old object is reused.
    if (!previous.isEmpty()) {
      if (const std::optional<QJsonObject> before = kept(list, attachmentId)) {
        if (kind == QLatin1String("image")) images.append(*before);
        if (kind == QLatin1String("video")) videos.append(*before);
        if (kind == QLatin1String("file")) files.append(*before);
        attachments.append(QJsonObject{{QStringLiteral("id"), attachmentId + QStringLiteral("-a")},
                                       {QStringLiteral("attachment_type"), kind},
                                       {QStringLiteral("attachment_id"), attachmentId},
                                       {QStringLiteral("order"), reference.value(QStringLiteral("order")).toInt()},
                                       {QStringLiteral("post_id"), id}});
        continue;
      }
      const bool uploaded = kind == QLatin1String("image")   ? store.images.contains(attachmentId)
                            : kind == QLatin1String("video") ? store.videos.contains(attachmentId)
                                                             : store.files.contains(attachmentId);
      if (!uploaded) {
        *error = QStringLiteral("The attachment ") + attachmentId + QStringLiteral(" is invalid.");
        return std::nullopt;
      }
    }
    if (kind == QLatin1String("image")) {
      QImage picture;
      // The ratio comes from the stored bytes. The conditions must stay in this order, since the
      // height is known only after loadFromData has decoded the picture. An 800 by 600 picture
      // gives about 1.333; an id without decodable bytes falls back to 1.5.
      const QByteArray bytes = store.images.value(attachmentId);
      const double ratio = !bytes.isEmpty() && picture.loadFromData(bytes) && picture.height() > 0
                               ? double(picture.width()) / picture.height()
                               : 1.5;
      images.append(imageJson(attachmentId, ratio));
    } else if (kind == QLatin1String("file")) {
      // The object saved at upload is reused, so name, size and mime type match the upload's
      // answer. An id the store doesn't hold gives an object with just the id.
      files.append(store.files.value(attachmentId, QJsonObject{{QStringLiteral("id"), attachmentId}}));
    } else if (kind == QLatin1String("video")) {
      // Uploaded video bytes aren't decoded, so hash and ratio are fixed values for each newly
      // attached video.
      const QString now = iso(QDateTime::currentDateTimeUtc());
      videos.append(QJsonObject{{QStringLiteral("id"), attachmentId},
                                {QStringLiteral("blur_hash"), QStringLiteral("LKO2?U%2Tw=w]~RBVZRi};RPxuwH")},
                                {QStringLiteral("ratio"), 1.7778},
                                {QStringLiteral("created_at"), now},
                                {QStringLiteral("updated_at"), now}});
    } else {
      *error = QStringLiteral("The attachment type is invalid.");
      return std::nullopt;
    }
    // The entry's own id is derived from the medium's id, so it stays the same when the post is
    // edited. `order` is passed on as sent, or 0 when missing; the entries themselves keep the
    // sequence of the request.
    attachments.append(QJsonObject{{QStringLiteral("id"), attachmentId + QStringLiteral("-a")},
                                   {QStringLiteral("attachment_type"), kind},
                                   {QStringLiteral("attachment_id"), attachmentId},
                                   {QStringLiteral("order"), reference.value(QStringLiteral("order")).toInt()},
                                   {QStringLiteral("post_id"), id}});
  }
  // Starting from the old post lets an edit keep the fields that aren't set below. The `contains`
  // checks that follow give defaults to a new post without resetting counts, reactions, creation
  // time, pin or owner of an edited one.
  QJsonObject post = previous;
  const auto set = [&post](const char* key, const QJsonValue& value) { post.insert(QLatin1String(key), value); };
  set("id", id);
  set("type", type);
  set("body", body);
  if (!post.contains(QStringLiteral("created_at"))) set("created_at", iso(QDateTime::currentDateTimeUtc()));
  for (const char* zero : {"comment_count", "like_count", "prayer_count", "praise_count"}) {
    if (!post.contains(QLatin1String(zero))) set(zero, 0);
  }
  for (const char* no : {"is_liked", "is_prayed", "is_praised", "is_first_post", "is_second_post", "is_viewed"}) {
    if (!post.contains(QLatin1String(no))) set(no, false);
  }
  set("is_editable", true);
  set("is_deletable", true);
  set("is_pinnable", channel.value(QStringLiteral("can_edit")).toBool());
  set("is_owner", true);
  set("is_feed", true);
  // An explicit null, so a new post has the key with no pin time instead of lacking the key.
  if (!post.contains(QStringLiteral("pinned_at"))) set("pinned_at", QJsonValue());
  // The member who posts is its owner (the publishing member of the local
  // backend for a request without one of its accounts).
  if (!post.contains(QStringLiteral("owner"))) set("owner", author.isEmpty() ? selfMember() : ownerOf(author));
  // Only an edit stamps this time; `previous` still holds the state before the request, so it
  // tells the two cases apart.
  if (!previous.isEmpty()) set("updated_at", iso(QDateTime::currentDateTimeUtc()));
  set("group", channel);
  set("images", images);
  set("videos", videos);
  set("files", files);
  set("attachments", attachments);
  // Options absent from an edit request leave the post's earlier options in place; to change them
  // the client must send the key.
  if (request.contains(QStringLiteral("options"))) set("options", request.value(QStringLiteral("options")));
  return post;
}

// Narrows the member's channels to those that allow posting, in the order the feed store gives
// them. A channel without `can_post` counts as not allowed, because a missing value reads as
// false.
QList<QJsonObject> postingChannels(const FeedStore& feed) {
  QList<QJsonObject> found;
  for (const QJsonObject& channel : feed.myChannels()) {
    if (channel.value(QStringLiteral("can_post")).toBool()) found.append(channel);
  }
  return found;
}

}  // namespace

void installComposeRoutes(DevServer& server, std::shared_ptr<FeedStore> feed, std::shared_ptr<ComposeStore> store,
                          std::function<bool(const HttpRequest&)> signedIn) {
  // Wraps a handler so that the sign-in check runs on each request, not once at installation. Both
  // callables are captured by value because the returned handler outlives this function. Routes
  // registered without this wrapper answer without a sign-in.
  auto guarded = [signedIn](DevServer::Handler handler) {
    return [signedIn, handler](const HttpRequest& request) {
      return signedIn(request) ? handler(request) : unauthorised();
    };
  };

  // True needs both the store's `canPost` switch and at least one channel open to posting, so a
  // test can turn posting off without touching the channels.
  server.route("GET", QStringLiteral("/api/posts/create"), guarded([feed, store](const HttpRequest&) {
                 return HttpResponse::json(
                     QJsonObject{{QStringLiteral("result"), store->canPost && !postingChannels(*feed).isEmpty()}});
               }));
  // Takes the first three posting channels; mid gives what there is when there are fewer.
  server.route("GET", QStringLiteral("/api/communities/recent"),
               guarded([feed](const HttpRequest&) { return listAnswer(postingChannels(*feed).mid(0, 3)); }));
  // Unlike the recent and search lists, this one also holds channels where the member may not
  // post.
  server.route("GET", QStringLiteral("/api/communities/joined"),
               guarded([feed](const HttpRequest&) { return listAnswer(feed->myChannels()); }));
  server.route("GET", QStringLiteral("/api/communities/search"), guarded([feed](const HttpRequest& request) {
                 const QString query = request.queryItem(QStringLiteral("q")).trimmed();
                 QList<QJsonObject> found;
                 for (const QJsonObject& channel : postingChannels(*feed)) {
                   // An empty or blank query matches each name, since every string contains the
                   // empty one, so the search then lists all posting channels.
                   if (channel.value(QStringLiteral("name")).toString().contains(query, Qt::CaseInsensitive)) {
                     found.append(channel);
                   }
                 }
                 return listAnswer(found);
               }));

  // Pictures and files, one multipart request each.
  server.route("POST", QStringLiteral("/api/images"), guarded([store](const HttpRequest& request) {
                 const std::optional<FilePart> file = multipartFile(request, "file");
                 QImage picture;
                 // Decoding here both refuses data that isn't a picture and supplies the size for
                 // the ratio in the answer.
                 if (!file || !picture.loadFromData(file->data)) return invalid(QStringLiteral("The file must be an image."));
                 const QString id = newId();
                 // The bytes are kept exactly as received. postFrom decodes them again for the
                 // ratio, and the download route below hands them out.
                 store->images.insert(id, file->data);
                 return HttpResponse::json(
                     QJsonObject{{QStringLiteral("data"), imageJson(id, double(picture.width()) / picture.height())}}, 201);
               }));
  server.route("POST", QStringLiteral("/api/files"), guarded([store](const HttpRequest& request) {
                 const std::optional<FilePart> file = multipartFile(request, "file");
                 if (!file) return invalid(QStringLiteral("The file field is required."));
                 const QString id = newId();
                 // Only the description of a file is stored, not its content. The size is that of
                 // the received data, and a part without a content type is described as a PDF.
                 const QJsonObject json{{QStringLiteral("id"), id},
                                        {QStringLiteral("name"), file->fileName},
                                        {QStringLiteral("size"), file->data.size()},
                                        {QStringLiteral("mime_type"), file->contentType.isEmpty()
                                                                          ? QStringLiteral("application/pdf")
                                                                          : QString::fromLatin1(file->contentType)}};
                 // postFrom copies this same object into the post's `files`, so a field added here
                 // shows up in posts too.
                 store->files.insert(id, json);
                 return HttpResponse::json(QJsonObject{{QStringLiteral("data"), json}}, 201);
               }));
  // An uploaded picture's address leads to its own bytes; the seeded ones
  // are drawn as before.
  server.route("GET", QStringLiteral("/api/images/<id>/url"), guarded([store](const HttpRequest& request) {
                 const QString id = request.param(QStringLiteral("id"));
                 QString location = store->images.contains(id)
                                        ? QStringLiteral("/uploads/images/") + id
                                        : QStringLiteral("/seed/images/") + id + QStringLiteral(".png");
                 // The width is passed along in the address. The handler for uploaded pictures
                 // doesn't read it and answers with the full picture.
                 const QString width = request.queryItem(QStringLiteral("width"));
                 if (!width.isEmpty()) location += QStringLiteral("?width=") + width;
                 // With redirect=1 the client is sent straight to the picture by a 302; otherwise
                 // it gets the address as JSON and fetches the picture itself.
                 if (request.queryItem(QStringLiteral("redirect")) != QLatin1String("1")) {
                   return HttpResponse::json(QJsonObject{{QStringLiteral("url"), location}});
                 }
                 return HttpResponse::empty(302).withHeader("Location", location.toUtf8());
               }));
  server.route("GET", QStringLiteral("/uploads/images/<id>"), [store](const HttpRequest& request) {
    const auto found = store->images.constFind(request.param(QStringLiteral("id")));
    if (found == store->images.constEnd()) return notFound();
    // The store keeps no content type for pictures, so the answer uses the generic one and the
    // client has to tell the format from the bytes.
    return HttpResponse::bytes(*found, "application/octet-stream");
  });

  // Videos: an upload address, the tus 1.0 upload, the processing status and
  // the registration.
  server.route("POST", QStringLiteral("/api/video-upload-url"), guarded([&server, store](const HttpRequest& request) {
                 // The client announces the full size up front, and the later steps measure the
                 // upload against it. A text such as "100" is refused because the value must be a
                 // JSON number. Zero is accepted, and such a video is complete from the start.
                 const QJsonValue bytes = request.jsonObject().value(QStringLiteral("bytes"));
                 if (!bytes.isDouble() || bytes.toDouble() < 0) return invalid(QStringLiteral("The bytes field is invalid."));
                 // Id128 gives 32 hex digits without braces or dashes, which fit into the upload
                 // path as they are.
                 const QString uid = QUuid::createUuid().toString(QUuid::Id128);
                 store->videos.insert(uid, ComposeStore::Video{.length = qint64(bytes.toDouble())});
                 // The base address is read on each request, not at installation. The handler
                 // holds the server by reference, so the server must outlive its routes.
                 return HttpResponse::json(QJsonObject{
                     {QStringLiteral("upload_url"), server.baseUrl().toString() + QStringLiteral("/tus/") + uid},
                     {QStringLiteral("uid"), uid}});
               }));
  // Tells a client where to resume: Upload-Offset is the number of bytes held so far, which is the
  // offset the next PATCH must carry. no-store keeps caches from answering with an outdated
  // offset.
  server.route("HEAD", QStringLiteral("/tus/<uid>"), [store](const HttpRequest& request) {
    const auto found = store->videos.constFind(request.param(QStringLiteral("uid")));
    if (found == store->videos.constEnd()) return HttpResponse::empty(404).withHeader("Tus-Resumable", "1.0.0");
    return HttpResponse::empty(200)
        .withHeader("Tus-Resumable", "1.0.0")
        .withHeader("Upload-Offset", QByteArray::number(found->bytes.size()))
        .withHeader("Upload-Length", QByteArray::number(found->length))
        .withHeader("Cache-Control", "no-store");
  });
  // Appends one chunk to the upload. The checks run before anything is stored, so a refused chunk
  // leaves the offset unchanged and the client can ask for it with HEAD and go on.
  server.route("PATCH", QStringLiteral("/tus/<uid>"), [store](const HttpRequest& request) {
    const auto found = store->videos.find(request.param(QStringLiteral("uid")));
    if (found == store->videos.end()) return HttpResponse::empty(404).withHeader("Tus-Resumable", "1.0.0");
    if (request.header("Content-Type") != "application/offset+octet-stream") {
      return HttpResponse::empty(415).withHeader("Tus-Resumable", "1.0.0");
    }
    bool ok = false;
    const qint64 offset = request.header("Upload-Offset").toLongLong(&ok);
    // Chunks must follow each other without gap or overlap. A missing or unreadable offset ends
    // here as well, because `ok` is then false.
    if (!ok || offset != found->bytes.size()) return HttpResponse::empty(409).withHeader("Tus-Resumable", "1.0.0");
    // With a length of 10 and 4 bytes held, a chunk of 6 at offset 4 fills the upload, while one
    // of 7 would reach 11 and gets 413.
    if (offset + request.body.size() > found->length) return HttpResponse::empty(413).withHeader("Tus-Resumable", "1.0.0");
    found->bytes.append(request.body);
    return HttpResponse::empty(204)
        .withHeader("Tus-Resumable", "1.0.0")
        .withHeader("Upload-Offset", QByteArray::number(found->bytes.size()));
  });
  // Imitates processing that takes time by counting status requests instead of using a clock,
  // which keeps the outcome repeatable.
  server.route("GET", QStringLiteral("/api/videos/<uid>/status"), guarded([store](const HttpRequest& request) {
                 const auto found = store->videos.find(request.param(QStringLiteral("uid")));
                 if (found == store->videos.end()) return notFound();
                 const bool complete = found->bytes.size() == found->length;
                 ++found->statusPolls;
                 // A set error wins over the upload's state, and it applies to each video because
                 // it belongs to the store.
                 if (store->videoError) {
                   return HttpResponse::json(QJsonObject{{QStringLiteral("ready"), false},
                                                         {QStringLiteral("state"), QStringLiteral("error")},
                                                         {QStringLiteral("error"), *store->videoError}});
                 }
                 // The count was raised above, so it includes this request. With processingPolls
                 // at 2 and a complete upload, the first two polls say inprogress and the third
                 // says ready. Polls made before the upload was complete count too.
                 const bool ready = complete && found->statusPolls > store->processingPolls;
                 return HttpResponse::json(QJsonObject{
                     {QStringLiteral("ready"), ready},
                     {QStringLiteral("failed"), false},
                     {QStringLiteral("state"), ready ? QStringLiteral("ready") : QStringLiteral("inprogress")}});
               }));
  server.route("POST", QStringLiteral("/api/videos"), guarded([store](const HttpRequest& request) {
                 const QString uid = request.jsonObject().value(QStringLiteral("uid")).toString();
                 const auto found = store->videos.find(uid);
                 if (found == store->videos.end()) return invalid(QStringLiteral("The uid is invalid."));
                 found->registered = true;
                 // The answered id is the upload's uid itself, so a post names the video by it and
                 // postFrom can look it up in the store's videos.
                 return HttpResponse::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("id"), uid}}}}, 201);
               }));

  // Posts: created in a channel, or updated.
  server.route("POST", QStringLiteral("/api/groups/<id>/postsV1043"), guarded([&server, feed, store](const HttpRequest& request) {
                 // An unknown channel gives 404 before the permission is looked at, since an empty
                 // object would otherwise read as one that forbids posting.
                 const QJsonObject channel = feed->channel(request.param(QStringLiteral("id")));
                 if (channel.isEmpty()) return notFound();
                 if (!channel.value(QStringLiteral("can_post")).toBool()) {
                   return HttpResponse::json(
                       QJsonObject{{QStringLiteral("message"), QStringLiteral("You may not post in this channel.")}}, 403);
                 }
                 // The same key from another member is another post.
                 const QJsonObject author = server.memberOf(request).isEmpty() ? QJsonObject() : server.completeProfile(server.memberOf(request));
                 // Without a signed-in account the id is empty, so requests of that kind share one
                 // set of keys.
                 const QString member = author.value(QStringLiteral("id")).toString();
                 const QPair<QString, QString> key{member, QString::fromUtf8(request.header("Idempotency-Key"))};
                 // A repeated key makes no second post and doesn't raise `created`. It answers 201
                 // like the first time, but with the post as the feed holds it now, including
                 // later edits. A request without the header isn't checked and makes a new post
                 // each time.
                 if (!key.second.isEmpty() && store->createdByKey.contains(key)) {
                   return HttpResponse::json(QJsonObject{{QStringLiteral("data"), feed->post(store->createdByKey.value(key))}}, 201);
                 }
                 QString error;
                 const QString id = newId();
                 // The empty `{}` for the previous post selects the creation branch in postFrom.
                 const std::optional<QJsonObject> post = postFrom(id, request.jsonObject(), channel, *store, {}, &error, author);
                 if (!post) return invalid(error);
                 feed->putPost(*post);
                 // The key is remembered only once the post exists, so a request refused with 422
                 // can be corrected and sent again under the same key.
                 if (!key.second.isEmpty()) store->createdByKey.insert(key, id);
                 ++store->created;
                 return HttpResponse::json(QJsonObject{{QStringLiteral("data"), *post}}, 201);
               }));
  server.route("PUT", QStringLiteral("/api/postsV1046/<id>"), guarded([feed, store](const HttpRequest& request) {
                 const QString id = request.param(QStringLiteral("id"));
                 const QJsonObject previous = feed->post(id);
                 // This check must come before postFrom, which would take an empty previous post
                 // for a new one.
                 if (previous.isEmpty()) return notFound();
                 if (!previous.value(QStringLiteral("is_editable")).toBool()) {
                   return HttpResponse::json(
                       QJsonObject{{QStringLiteral("message"), QStringLiteral("You may not edit this post.")}}, 403);
                 }
                 const QJsonObject body = request.jsonObject();
                 // The channel comes from the request, not from the stored post. postFrom writes
                 // it into `group`, so an edit naming another channel moves the post there.
                 const QJsonObject channel = feed->channel(body.value(QStringLiteral("group_id")).toString());
                 if (channel.isEmpty()) return invalid(QStringLiteral("The group id is invalid."));
                 QString error;
                 // No author is passed, because the owner is carried over from the previous post;
                 // an edit doesn't change who wrote it.
                 const std::optional<QJsonObject> post = postFrom(id, body, channel, *store, previous, &error);
                 if (!post) return invalid(error);
                 feed->putPost(*post);
                 return HttpResponse::json(QJsonObject{{QStringLiteral("data"), *post}});
               }));
}

}  // namespace quorvel::devserver
