/*
 * Serves seeded video posts with their pictures and clips from the local server. The store's
 * constructor derives each post from its index alone, plus the feed's members and channels. On
 * each request the list routes merge those posts with what the feed store holds now, and three of
 * the four filter the result before paging it. A video has no record of its own media: seeding,
 * thumbnails and clip delivery agree because they all hash the same video id. The /api routes pass
 * the sign-in check first, while the /seed routes answer directly.
 */
#include "devserver/video_routes.h"

#include "devserver/dev_server.h"
#include "devserver/feed_routes.h"
#include "devserver/gif_writer.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QSet>

namespace quorvel::devserver {

namespace {

// A fixed time rather than the current one, so the seeded posts carry the same times on every run.
const QDateTime kNewest = QDateTime(QDate(2025, 6, 2), QTime(17, 45), Qt::UTC);

// Zero padding keeps the ids at one length, so they sort as text in number order: seedId(9, 26)
// gives 01900009-0000-7000-8000-000000000026. The kind keeps post ids (9) and video ids (10) apart
// even when their numbers are equal.
QString seedId(int kind, int n) {
  return QStringLiteral("0190%1-0000-7000-8000-%2").arg(kind, 4, 10, QLatin1Char('0')).arg(n, 12, 10, QLatin1Char('0'));
}

// The constructor indexes these three tables with the literal moduli 4, 6 and 8, so a changed
// table length needs its modulus changed too. Types and bodies advance together for the first six
// posts and then drift apart, as 6 and 8 differ.
const char* const kBlurHashes[] = {"LEHV6nWB2yk8pyo0adR*.7kCMdnj", "LKO2?U%2Tw=w]~RBVZRi};RPxuwH",
                                   "L6PZfSi_.AyE_3t7t7R**0o#DgR4", "LGF5?xYk^6#M@-5c,1J5@[or[Q6."};
const char* const kTypes[] = {"praise", "post", "prayer", "baptism", "salvation", "obedience"};
const char* const kBodies[] = {
    "Our choir sang at the hospital chapel this afternoon. The nurses joined in on the last song!",
    "Sunrise over the lake before the morning prayer walk. Be still and know.",
    "Please pray for my grandfather's surgery on Thursday.",
    "Baptism Sunday at the river: seven new brothers and sisters.",
    "My friend Tomas shared how he came to faith after years of searching.",
    "Day 12 of serving at the shelter. Small acts, every day.",
    "Youth night worship: the whole room was singing.",
    "Building the new classroom roof, one sheet at a time.",
};
// The clips: 0 is portrait, 1 landscape, 2 portrait.
constexpr double kClipRatios[] = {240.0 / 426.0, 16.0 / 9.0, 9.0 / 16.0};

// The one link between a video id and its clip, and so its ratio. The remainder is taken before
// the cast, which keeps the result within 0 to 2, the range of kClipRatios. A new clip needs a
// ratio, a file and a new modulus.
int clipOf(const QString& videoId) { return int(qHash(videoId) % 3); }

// Converted to UTC first, so the text ends in Z and has whole seconds.
QString iso(const QDateTime& time) { return time.toUTC().toString(Qt::ISODate); }

HttpResponse unauthorised() {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Unauthenticated.")}}, 401);
}

HttpResponse notFound() {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Not found.")}}, 404);
}

// The posts from `start_from` on (all of them when it is not among them).
QList<QJsonObject> startingFrom(const QList<QJsonObject>& posts, const QString& id) {
  // The matching post itself stays in the result: for A, B, C and the id of B, this gives B, C.
  for (int i = 0; i < posts.size(); ++i) {
    if (posts.at(i).value(QStringLiteral("id")).toString() == id) return posts.mid(i);
  }
  return posts;
}

// A video's picture: its colours, a light disc, and (for a frame of the
// animated preview, `step` of `steps`) a light band sweeping down and a bar
// filling along the bottom.
QImage thumbnailFrame(const QString& videoId, int width, int height, int step = -1, int steps = 1) {
  // Unsigned, so the remainders below are valid hues and never negative. A hash of 1000 gives hue
  // 280 at the top and 1000 / 7 = 142, so hue 142, at the bottom.
  const uint seed = qHash(videoId);
  // The sizes come from the request, so they are bounded before any memory is taken for the image.
  // Each side is clamped by itself, so the shape can change: 3000 by 3000 becomes 1200 by 2000.
  const int w = std::clamp(width, 16, 1200);
  const int h = std::clamp(height, 16, 2000);
  // A new QImage has undefined pixels; the gradient below covers the whole area before anything
  // else is drawn.
  QImage img(w, h, QImage::Format_RGB32);
  QPainter painter(&img);
  QLinearGradient gradient(0, 0, 0, h);
  gradient.setColorAt(0, QColor::fromHsv(int(seed % 360), 140, 200));
  gradient.setColorAt(1, QColor::fromHsv(int((seed / 7) % 360), 180, 90));
  painter.fillRect(img.rect(), gradient);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  if (step >= 0) {
    // For a height of 480 and six steps the band is 80 high and starts at 160 in step 2.
    // Multiplying before dividing keeps the integer rounding small. The bar uses step + 1, so it
    // is never empty in the first frame and spans the full width in the last.
    const int band = std::max(4, h / steps);
    painter.fillRect(QRect(0, step * h / steps, w, band), QColor(255, 255, 255, 70));
    painter.fillRect(QRect(0, h - std::max(3, h / 40), (step + 1) * w / steps, std::max(3, h / 40)), Qt::white);
  }
  // A frame of the video, as the service's previews are: no play sign (the
  // client draws its own over previews).
  painter.setBrush(QColor(255, 255, 255, step >= 0 ? 200 : 150));
  // The clamp above makes the shorter side at least 16, so the radius is at least 2.
  const int r = std::min(w, h) / 8;
  painter.drawEllipse(QPointF(w * 0.3, h * 0.35), r, r);
  // Ended by hand because the return value is made before the locals are destroyed, and the image
  // should not be handed over with a painter still active on it.
  painter.end();
  return img;
}

QByteArray stillThumbnail(const QString& videoId, int width, int height) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // QImage::save needs a device that is open for writing; what it writes ends up in bytes.
  buffer.open(QIODevice::WriteOnly);
  thumbnailFrame(videoId, width, height).save(&buffer, "PNG");
  return bytes;
}

// The animated preview: a real GIF of six frames, 150 ms each, at most 480
// pixels on its longer side.
QByteArray animatedThumbnail(const QString& videoId, int width, int height) {
  constexpr int kSteps = 6;
  // The cap at 1.0 means a preview is only ever shrunk: 720 by 1280 gives a scale of 0.375 and
  // frames of 270 by 480. Both sides share the scale, so the shape is kept up to rounding.
  const double scale = std::min(1.0, 480.0 / std::max(width, height));
  QList<QImage> frames;
  for (int step = 0; step < kSteps; ++step) {
    frames.append(thumbnailFrame(videoId, int(width * scale), int(height * scale), step, kSteps));
  }
  return encodeAnimatedGif(frames, std::chrono::milliseconds(150));
}

QByteArray clip(int n) {
  QFile file(QStringLiteral(QUORVEL_DEVSERVER_CLIPS "/clip%1.mp4").arg(n));
  // A file that cannot be opened gives an empty array, which the clip route turns into a 404.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

VideoStore::VideoStore(const FeedStore& feed, int count) {
  // Read once, here. The posts embed these objects by value, so a later change to a member or
  // channel does not alter the posts in this store.
  const QList<QJsonObject> members = feed.members();
  const QList<QJsonObject> channels = feed.myChannels();
  for (int n = 0; n < count; ++n) {
    // Counts down as n goes up, so the newest post has the highest id and id order agrees with
    // time order. With 26 posts, n = 0 gets number 26 and n = 25 gets number 1.
    const QString id = seedId(9, count - n);
    // Posts lie 53 minutes apart: n = 1 falls at 16:52 and n = 2 at 15:59.
    const QDateTime created = kNewest.addSecs(-qint64(n) * 53 * 60);
    QJsonArray videos;
    QJsonArray attachments;
    const int clips = n % 5 == 2 ? 2 : 1;  // some posts carry two clips
    for (int k = 0; k < clips; ++k) {
      // Every post reserves two numbers, used or not, so video ids never collide: post 0 takes 1,
      // post 1 takes 3, and post 2, with two clips, takes 5 and 6.
      const QString videoId = seedId(10, n * 2 + k + 1);
      videos.append(QJsonObject{{QStringLiteral("id"), videoId},
                                {QStringLiteral("blur_hash"), QLatin1String(kBlurHashes[(n + k) % 4])},
                                {QStringLiteral("ratio"), kClipRatios[clipOf(videoId)]},
                                {QStringLiteral("created_at"), iso(created)},
                                {QStringLiteral("updated_at"), iso(created)}});
      attachments.append(attachmentJson(id, QStringLiteral("video"), videoId, k));
    }
    // Without channels the group is an empty object, whereas an owner without members is null.
    const QJsonObject channel = channels.isEmpty() ? QJsonObject() : channels.at(n % channels.size());
    // The varied remainders also produce zeros, as in post 0, whose counts are all 0. A like count
    // of 0 falls on multiples of 23, and the first of those that is also marked as liked is n =
    // 69, well past the default 26 posts.
    posts.append(QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("type"), QLatin1String(kTypes[n % 6])},
        {QStringLiteral("body"), QLatin1String(kBodies[n % 8])},
        {QStringLiteral("created_at"), iso(created)},
        {QStringLiteral("comment_count"), (n * 5) % 9},
        {QStringLiteral("like_count"), (n * 7) % 23},
        {QStringLiteral("is_liked"), n % 4 == 1},
        {QStringLiteral("prayer_count"), (n * 3) % 13},
        {QStringLiteral("praise_count"), (n * 11) % 17},
        {QStringLiteral("is_feed"), true},
        {QStringLiteral("owner"), members.isEmpty() ? QJsonValue() : QJsonValue(members.at(n % members.size()))},
        {QStringLiteral("group"), channel},
        {QStringLiteral("images"), QJsonArray()},
        {QStringLiteral("videos"), videos},
        {QStringLiteral("files"), QJsonArray()},
        {QStringLiteral("attachments"), attachments},
    });
  }
}

// The store must not be null and signedIn must be callable; only feed may be null. The handlers
// hold shared pointers, so later changes to the store's posts, page size or deleted ids show up in
// the next request.
void installVideoRoutes(DevServer& server, std::shared_ptr<VideoStore> store,
                        std::function<bool(const HttpRequest&)> signedIn, std::shared_ptr<FeedStore> feed) {
  // Copies the check into each wrapped handler, since they run after this function has returned. A
  // refused request gets the 401 before the handler sees it.
  auto guarded = [signedIn](DevServer::Handler handler) {
    return [signedIn, handler](const HttpRequest& request) {
      return signedIn(request) ? handler(request) : unauthorised();
    };
  };
  if (feed) {
    // Happens once. A post added to store->posts later is not handed to the feed here, and the
    // lists leave it out unless the feed gets it some other way.
    for (const QJsonObject& post : store->posts) {
      if (!store->listedAfterDeletion.contains(post.value(QStringLiteral("id")).toString())) {
        feed->putPostOutsideFeed(post);
      }
    }
  }
  // The video posts as they are now: the feed store's versions (reacted to,
  // deleted) when it holds them, and those listed after their deletion.
  // A video post published since (through the post routes) leads the lists,
  // as the service lists its newest video posts first.
  QSet<QString> known;
  // Taken after the loop above, so every post the feed lists at this moment counts as old, and
  // only ids that appear later are treated as newly published.
  if (feed) {
    for (const QJsonObject& post : feed->posts()) known.insert(post.value(QStringLiteral("id")).toString());
  }
  auto current = [store, feed, known] {
    if (!feed) return store->posts;
    QList<QJsonObject> found;
    for (const QJsonObject& post : feed->posts()) {
      if (!known.contains(post.value(QStringLiteral("id")).toString()) &&
          !post.value(QStringLiteral("videos")).toArray().isEmpty()) {
        found.append(post);
      }
    }
    for (const QJsonObject& post : store->posts) {
      const QString id = post.value(QStringLiteral("id")).toString();
      const QJsonObject now = feed->post(id);
      // An empty object means the feed no longer has the post. It is then dropped, or, if marked
      // as listed after deletion, shown in its seeded form without later reactions.
      if (!now.isEmpty()) {
        found.append(now);
      } else if (store->listedAfterDeletion.contains(id)) {
        found.append(post);
      }
    }
    return found;
  };
  // An empty type keeps every post. Filtering comes before start_from, so a start post of another
  // type is not found and the whole filtered list is returned.
  auto ofType = [current](const QString& type) {
    QList<QJsonObject> found;
    for (const QJsonObject& post : current()) {
      if (type.isEmpty() || post.value(QStringLiteral("type")).toString() == type) found.append(post);
    }
    return found;
  };
  // A post with an empty group yields an empty id here, so it matches no real channel.
  auto ofChannel = [current](const QString& channelId) {
    QList<QJsonObject> found;
    for (const QJsonObject& post : current()) {
      if (post.value(QStringLiteral("group")).toObject().value(QStringLiteral("id")).toString() == channelId) {
        found.append(post);
      }
    }
    return found;
  };
  auto ofProfile = [current](const QString& profileId) {
    QList<QJsonObject> found;
    for (const QJsonObject& post : current()) {
      if (post.value(QStringLiteral("owner")).toObject().value(QStringLiteral("id")).toString() == profileId) {
        found.append(post);
      }
    }
    return found;
  };

  server.route("GET", QStringLiteral("/api/reels"),
               guarded([store, current](const HttpRequest& request) {
                 return cursorPage(request, current(), store->pageSize, QStringLiteral("/api/reels"));
               }));
  server.route("GET", QStringLiteral("/api/posts/videos"), guarded([store, ofType](const HttpRequest& request) {
                 const QList<QJsonObject> posts = startingFrom(ofType(request.queryItem(QStringLiteral("type"))),
                                                               request.queryItem(QStringLiteral("start_from")));
                 return cursorPage(request, posts, store->pageSize, request.path);
               }));
  // The page is given request.path, which carries the actual id, rather than the route pattern.
  server.route("GET", QStringLiteral("/api/groups/<id>/posts/videos"),
               guarded([store, ofChannel](const HttpRequest& request) {
                 const QList<QJsonObject> posts = startingFrom(ofChannel(request.param(QStringLiteral("id"))),
                                                               request.queryItem(QStringLiteral("start_from")));
                 return cursorPage(request, posts, store->pageSize, request.path);
               }));
  server.route("GET", QStringLiteral("/api/profiles/<id>/posts/videos"),
               guarded([store, ofProfile](const HttpRequest& request) {
                 const QList<QJsonObject> posts = startingFrom(ofProfile(request.param(QStringLiteral("id"))),
                                                               request.queryItem(QStringLiteral("start_from")));
                 return cursorPage(request, posts, store->pageSize, request.path);
               }));

  // Signed addresses point at the clips, as the storage's would.
  server.route("GET", QStringLiteral("/api/videos/<id>/url"), guarded([&server](const HttpRequest& request) {
                 const QString id = request.param(QStringLiteral("id"));
                 return HttpResponse::json(QJsonObject{
                     {QStringLiteral("signedUrl"), server.baseUrl().toString() + QStringLiteral("/seed/videos/") + id +
                                                       QStringLiteral(".mp4?signature=") +
                                                       QString::number(qHash(id), 16)}});
               }));
  server.route("GET", QStringLiteral("/api/videos/<id>/download-url"), guarded([&server](const HttpRequest& request) {
                 const QString id = request.param(QStringLiteral("id"));
                 return HttpResponse::json(QJsonObject{
                     {QStringLiteral("downloadUrl"), server.baseUrl().toString() + QStringLiteral("/seed/videos/") +
                                                         id + QStringLiteral(".mp4?download=1")}});
               }));
  // The address is a path without a host, unlike those of the two routes above, so a client must
  // resolve it against the server. Only the exact value 1 for redirect gives the 302; otherwise
  // the same address comes back as JSON.
  server.route("GET", QStringLiteral("/api/videos/<id>/thumbnail-url"), guarded([](const HttpRequest& request) {
                 const bool animated = request.queryItem(QStringLiteral("type")) == QLatin1String("gif");
                 const QString location = QStringLiteral("/seed/thumbnails/") + request.param(QStringLiteral("id")) +
                                          (animated ? QStringLiteral(".gif") : QStringLiteral(".png")) +
                                          QStringLiteral("?type=") + request.queryItem(QStringLiteral("type")) +
                                          QStringLiteral("&width=") + request.queryItem(QStringLiteral("width")) +
                                          QStringLiteral("&height=") + request.queryItem(QStringLiteral("height"));
                 if (request.queryItem(QStringLiteral("redirect")) != QLatin1String("1")) {
                   return HttpResponse::json(QJsonObject{{QStringLiteral("url"), location}});
                 }
                 return HttpResponse::empty(302).withHeader("Location", location.toUtf8());
               }));
  server.route("GET", QStringLiteral("/seed/thumbnails/<name>"), [](const HttpRequest& request) {
    QString id = request.param(QStringLiteral("name"));
    const bool animated = id.endsWith(QLatin1String(".gif"));
    // Both .gif and .png have four characters. The ending must be tested before it is cut, and the
    // bare id is needed for the hash to match the one used in seeding.
    id.chop(4);
    bool ok = false;
    const int width = request.queryItem(QStringLiteral("width")).toInt(&ok);
    // Settled before the next toInt overwrites ok.
    const int w = ok ? width : 240;
    const int height = request.queryItem(QStringLiteral("height")).toInt(&ok);
    // The ratio is width over height, so a missing height follows from the width: 240 for clip 2
    // gives 240 / 0.5625, cut to 426. A width or height of 0 parses as valid and is raised to 16
    // when drawn.
    const int h = ok ? height : int(w / kClipRatios[clipOf(id)]);
    if (animated) return HttpResponse::bytes(animatedThumbnail(id, w, h), "image/gif");
    return HttpResponse::bytes(stillThumbnail(id, w, h), "image/png");
  });
  server.route("GET", QStringLiteral("/seed/videos/<name>"), [](const HttpRequest& request) {
    QString id = request.param(QStringLiteral("name"));
    id.chop(4);  // ".mp4"
    // Only the name decides which file is sent, so the stream and download addresses of a video
    // deliver the same bytes.
    const QByteArray bytes = clip(clipOf(id));
    if (bytes.isEmpty()) return notFound();
    return HttpResponse::bytes(bytes, "video/mp4");
  });
}

}  // namespace quorvel::devserver
