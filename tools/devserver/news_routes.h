#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

namespace quorvel::devserver {

class DevServer;
class FeedStore;

// The seeded news of the supporter API: topics, the six regions, stories
// from every region and topic (most with cover pictures, some with
// placeholder covers, a few with none) going back six weeks from `newest`,
// each linked to a post of the feed store that carries its reactions, and
// the viewers of live news. Tests reach the store to change it.
class NewsStore {
 public:
  // `stories` stories, the newest at `newest`, their posts put into `feed`.
  NewsStore(FeedStore& feed, int stories = 64, QDateTime newest = QDateTime::currentDateTimeUtc());

  const QList<QJsonObject>& topics() const { return topics_; }
  const QList<QJsonObject>& regions() const { return regions_; }
  // Newest first.
  const QList<QJsonObject>& stories() const { return stories_; }
  QJsonObject story(const QString& id) const;
  // The region slug a story is filed under.
  QString regionOf(const QString& storyId) const { return regionOf_.value(storyId); }
  // Replaces the stories; adds one under a region slug (kept newest first).
  void clearStories();
  void addStory(const QString& regionSlug, const QJsonObject& story);
  void setRegions(QList<QJsonObject> regions) { regions_ = std::move(regions); }

  // The stories of a region (its slug) and a topic (its name); empty means any.
  QList<QJsonObject> storiesOf(const QString& region, const QString& topic) const;
  // The server's summary of every region at the moment `now`.
  QList<QJsonObject> summaries(const QDateTime& now) const;

  // Counts a viewer token; the number of viewers of live news right now.
  qint64 viewersWith(const QString& token);
  const QSet<QString>& viewerTokens() const { return viewers_; }

  const FeedStore& feed() const { return feed_; }

  int perPage = 10;

 private:
  FeedStore& feed_;
  QList<QJsonObject> topics_;
  QList<QJsonObject> regions_;
  QList<QJsonObject> stories_;
  QHash<QString, QString> regionOf_;
  QSet<QString> viewers_;
};

// GET /api/v1/topics, /api/v1/regions, /api/v1/regions/summary,
// /api/v1/stories (paged by "page", filtered by "topic" and "region"),
// /api/v1/stories/{id}, /api/v1/prayer-requests (paged like the stories),
// /api/viewers (with X-Viewer-Token) and the cover
// pictures. The supporter API takes no token.
void installNewsRoutes(DevServer& server, std::shared_ptr<NewsStore> store);

}  // namespace quorvel::devserver
