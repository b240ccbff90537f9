// The news the backend serves when it runs for the client: every topic and
// region, several pages, covers that are pictures, placeholder covers, and
// posts behind the stories.

#include "devserver/dev_server.h"
#include "devserver/shell_routes.h"
#include "integration/devserver/http_probe.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using quorvel::devserver::DevServer;
using quorvel::devserver::test::HttpProbe;
using quorvel::devserver::test::ProbeResult;

// Walks the story list to its last page, tallying topics, countries and kinds of cover on the way,
// and judges the totals after the loop. The topic and region lists are read first because the
// later checks compare against them.
TEST(NewsBackend, ServesPagesOfStoriesOfEveryTopicAndRegionWithCovers) {
  DevServer server;
  quorvel::devserver::installRunRoutes(server);
  ASSERT_TRUE(server.start());
  HttpProbe probe(server.baseUrl());

  QSet<QString> topics;
  for (const QJsonValue& topic : probe.get("/api/v1/topics").json().value("data").toArray()) {
    topics.insert(topic.toObject().value("name").toString());
  }
  EXPECT_GE(topics.size(), 6);
  const QJsonArray regions = probe.get("/api/v1/regions").json().value("data").toArray();
  ASSERT_EQ(regions.size(), 6);

  QSet<QString> storyTopics;
  QSet<QString> countries;
  int pictures = 0;
  int placeholders = 0;
  int bare = 0;
  QString coverUrl;
  int page = 1;
  int lastPage = 1;
  // The number of pages is known only from an answer, so page 1 is fetched before the test of the
  // loop. An answer without last_page reads as 0 and ends the walk, which the check for at least 5
  // pages then reports.
  do {
    const ProbeResult answer = probe.get(QStringLiteral("/api/v1/stories?page=%1").arg(page));
    ASSERT_EQ(answer.status, 200);
    lastPage = answer.json().value("meta").toObject().value("last_page").toInt();
    for (const QJsonValue& entry : answer.json().value("data").toArray()) {
      const QJsonObject story = entry.toObject();
      EXPECT_FALSE(story.value("headline").toString().isEmpty());
      EXPECT_FALSE(story.value("post_id").toString().isEmpty());
      EXPECT_TRUE(story.value("reactions").isObject());
      for (const QJsonValue& topic : story.value("topics").toArray()) {
        storyTopics.insert(topic.toObject().value("name").toString());
      }
      if (!story.value("region").isNull()) countries.insert(story.value("region").toString());
      // A null or absent cover reads as an empty object, so its URL is empty and the story counts
      // as bare.
      const QString url = story.value("cover").toObject().value("url").toString();
      if (url.isEmpty()) {
        ++bare;
      } else if (url.contains("placeholder")) {
        ++placeholders;
      } else {
        ++pictures;
        coverUrl = url;
      }
    }
  } while (++page <= lastPage);
  EXPECT_GE(lastPage, 5);
  // Equal sets check both ways: a topic without stories fails, and so does a story whose topic is
  // not in the list.
  EXPECT_EQ(storyTopics, topics) << "every topic has stories";
  EXPECT_GE(countries.size(), 12);
  EXPECT_GT(pictures, placeholders);
  // With pictures outnumbering at least one placeholder, coverUrl is sure to hold a picture's
  // address for the request further down.
  EXPECT_GT(placeholders, 0);
  EXPECT_GT(bare, 0);

  for (const QJsonValue& region : regions) {
    const QString slug = region.toObject().value("slug").toString();
    const ProbeResult answer = probe.get("/api/v1/stories?region=" + slug);
    EXPECT_FALSE(answer.json().value("data").toArray().isEmpty()) << slug.toStdString();
  }
  // Only the path goes to the probe, which was given the server's base address itself.
  const QUrl cover(coverUrl);
  const ProbeResult picture = probe.get(cover.path());
  ASSERT_EQ(picture.status, 200);
  // Bytes that do not decode give a null image, so a 200 with some other body still fails.
  EXPECT_FALSE(QImage::fromData(picture.body).isNull());

  const QJsonArray summaries =
      probe.get("/api/v1/regions/summary").json().value("data").toObject().value("regions").toArray();
  ASSERT_EQ(summaries.size(), 6);
  EXPECT_TRUE(summaries.first().toObject().value("live").toBool()) << "the newest story is under a day old";
  const ProbeResult prayers = probe.get("/api/v1/prayer-requests?page=2");
  EXPECT_EQ(prayers.json().value("meta").toObject().value("current_page").toInt(), 2);
  EXPECT_FALSE(prayers.json().value("data").toArray().isEmpty());
  EXPECT_EQ(probe.get("/api/viewers").status, 400) << "a count needs a viewer token";
  EXPECT_GT(probe.send("GET", "/api/viewers", {}, {{"X-Viewer-Token", "abc"}}).json().value("count").toInt(), 0);
}

}  // namespace
