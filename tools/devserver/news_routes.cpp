/*
 * Seeds a fixed set of news stories by arithmetic on a running number and serves them as JSON,
 * with filters, pages and a summary for each region. The constructor gives each seeded story a
 * linked post in the FeedStore; prayer and praise counts are read from that post whenever a story
 * is sent or a region summed up. NewsStore keeps its stories newest first, and paging, the latest
 * story and the live flag rely on that order. Stored stories may hold relative cover addresses, so
 * the routes pass each one through wireStory before it leaves.
 */
#include "devserver/news_routes.h"

#include "devserver/dev_server.h"
#include "devserver/feed_routes.h"
#include "devserver/http_request.h"
#include "devserver/http_response.h"
#include "devserver/seed_media.h"
#include "devserver/seed_values.h"

#include <QJsonArray>

#include <algorithm>

namespace quorvel::devserver {

namespace {

struct Country {
  const char* name;
  const char* iso;
};

struct Region {
  const char* name;
  // Key of the region in regionOf_ and in the region filter; a seeded story itself names only the
  // country.
  const char* slug;
  // Must not be empty: the constructor picks a country by the remainder of a division by its size.
  QList<Country> countries;
};

// Built on the first call and shared from then on, so callers may hold the reference. Order
// matters: the constructor picks by position, so adding or moving an entry changes which country
// the seeded stories get.
const QList<Region>& seedRegions() {
  static const QList<Region> regions{
      {"Africa", "africa",
       {{"Nigeria", "NG"}, {"Kenya", "KE"}, {"Ethiopia", "ET"}, {"Ghana", "GH"}, {"Uganda", "UG"},
        {"Mozambique", "MZ"}, {"Malawi", "MW"}, {"Cameroon", "CM"}, {"Zambia", "ZM"}}},
      {"Asia", "asia", {{"India", "IN"}, {"Indonesia", "ID"}, {"Philippines", "PH"}, {"Nepal", "NP"}, {"Vietnam", "VN"}}},
      {"Europe", "europe", {{"Ukraine", "UA"}, {"Romania", "RO"}, {"Spain", "ES"}, {"Poland", "PL"}}},
      {"North America", "north-america", {{"Mexico", "MX"}, {"Guatemala", "GT"}, {"Haiti", "HT"}, {"Canada", "CA"}}},
      {"South America", "south-america", {{"Brazil", "BR"}, {"Peru", "PE"}, {"Colombia", "CO"}, {"Bolivia", "BO"}}},
      {"Oceania", "oceania", {{"Papua New Guinea", "PG"}, {"Fiji", "FJ"}, {"Vanuatu", "VU"}}},
  };
  return regions;
}

struct Topic {
  // Also the key of the topic filter. The constructor compares it with "persecution" to decide
  // which stories withhold their country, so the two spellings must stay the same.
  const char* name;
  const char* title;
  const char* description;
  bool pinned;
  // Key of the figure in a story's metrics, or nullptr for a topic whose stories carry none.
  const char* metric;
  // Each has a %1 that takes the country's name. The list must not be empty, as it too is indexed
  // by remainder.
  QList<const char*> headlines;
  const char* summary;
};

// With eight entries, the constructor's step of five reaches each topic once in a run of eight
// stories. Ten entries would make such a run alternate between two topics, so check that step when
// changing the count.
const QList<Topic>& seedTopics() {
  static const QList<Topic> topics{
      {"persecution", "Persecution", "Believers who face pressure, arrest or violence for their faith.", true, nullptr,
       {"Church leaders in %1 released after weeks in detention", "Villages in %1 rebuild homes after attacks on believers",
        "House churches in %1 keep meeting despite new restrictions"},
       "Local believers ask for prayer as families recover and congregations look for safe places to gather. "
       "Partners on the ground are providing food, legal help and trauma care."},
      {"church-growth", "Church growth", "New congregations and people coming to faith.", true, "new_believers",
       {"Hundreds baptised at a river gathering in %1", "A church plant in %1 grows from five families to three hundred",
        "New congregations form along the trade routes of %1"},
       "Pastors describe whole households coming to faith after months of Bible study in homes. "
       "Training for new leaders has started so that every group has a shepherd."},
      {"disaster-relief", "Disaster relief", "Churches serving their neighbours after floods, storms and quakes.", false,
       nullptr,
       {"Flood waters recede in %1 as churches open their doors to families", "Volunteers in %1 deliver water after the storm",
        "Earthquake survivors in %1 find shelter in church halls"},
       "Congregations are cooking meals and housing families who lost everything. "
       "Relief teams expect the recovery to take months and ask for prayer for strength."},
      {"bible-translation", "Bible translation", "Scripture reaching people in their heart language.", false,
       "bibles_distributed",
       {"The first New Testament in a language of %1 is dedicated", "Audio Bibles reach remote villages of %1",
        "Translators in %1 finish the book of Luke"},
       "For the first time, readers hear the Gospel in the language of their mothers. "
       "Copies were handed out at a celebration that lasted late into the night."},
      {"healing", "Healing", "Stories of healing and care for the sick.", false, "people_healed",
       {"A mobile clinic in %1 treats a thousand patients in a week", "Prayer teams visit the hospital wards of %1",
        "Medical volunteers in %1 restore sight to elderly patients"},
       "Doctors and nurses from local churches are serving in places no clinic has reached. "
       "Many patients asked the teams to pray with them."},
      {"youth", "Youth & students", "Young people and students following Jesus.", false, "people_trained",
       {"Students in %1 start prayer groups on every campus", "A youth camp in %1 welcomes more than two thousand teens",
        "Young leaders in %1 complete a year of discipleship training"},
       "Young people are leading worship, serving their neighbourhoods and sharing their faith with friends. "
       "Mentors say the hunger to learn has never been greater."},
      {"refugees", "Refugees", "Displaced families and the churches that welcome them.", false, "gospel_hearers",
       {"Churches in %1 welcome families fleeing the fighting", "A language school for refugees opens in %1",
        "Displaced children in %1 return to class in a church hall"},
       "Families who fled with nothing are finding food, shelter and friendship. "
       "Volunteers ask for prayer for peace and for the families still on the road."},
      {"prayer", "Prayer movements", "Believers gathering to pray for their nations.", false, nullptr,
       {"A week of prayer and fasting unites churches across %1", "Night-and-day prayer begins in the capital of %1",
        "Women's prayer groups multiply across %1"},
       "Churches of every tradition are praying together for their cities and leaders. "
       "Organisers say the meetings are full every night."},
  };
  return topics;
}

// Pads to four digits, so 7 becomes story-0007. Seeded covers use the same id in their address.
QString storyId(int n) { return QStringLiteral("story-%1").arg(n, 4, 10, QLatin1Char('0')); }

// The linked post of a story: a post of the feed's form with the story's text.
QJsonObject linkedPost(const QJsonObject& base, const QString& id, const QString& body, const QDateTime& at, int n) {
  // Starting from a copy of a feed post keeps whatever other fields that post has; when the feed
  // was empty, the result has just the fields set below.
  QJsonObject post = base;
  post.insert(QStringLiteral("id"), id);
  post.insert(QStringLiteral("body"), body);
  post.insert(QStringLiteral("type"), QStringLiteral("prayer"));
  post.insert(QStringLiteral("created_at"), iso(at));
  // The counts depend on n alone, so each run seeds the same values: n = 10 gives 33 prayers, 1
  // praise and 0 likes.
  post.insert(QStringLiteral("prayer_count"), 3 + (n * 7) % 40);
  post.insert(QStringLiteral("praise_count"), 1 + (n * 5) % 25);
  post.insert(QStringLiteral("like_count"), (n * 3) % 30);
  post.insert(QStringLiteral("comment_count"), 0);
  // The copied post may already carry reactions of the member, which must not pass to the story's
  // post.
  post.insert(QStringLiteral("is_liked"), false);
  post.insert(QStringLiteral("is_prayed"), false);
  post.insert(QStringLiteral("is_praised"), false);
  post.insert(QStringLiteral("is_viewed"), false);
  // Emptied so that media of the copied post do not show up under the story.
  post.insert(QStringLiteral("images"), QJsonArray());
  post.insert(QStringLiteral("videos"), QJsonArray());
  post.insert(QStringLiteral("files"), QJsonArray());
  post.insert(QStringLiteral("attachments"), QJsonArray());
  return post;
}

// A story as the API sends it: the cover address made absolute and the
// reactions taken from its linked post.
QJsonObject wireStory(QJsonObject story, const FeedStore& feed, const QString& base) {
  // The story came in by value, so the stored one keeps its relative address and the next answer
  // can put the current base before it.
  QJsonObject cover = story.value(QStringLiteral("cover")).toObject();
  const QString url = cover.value(QStringLiteral("url")).toString();
  // A full address is left as it is. A story without a cover yields an empty url here, so no cover
  // is added to it.
  if (url.startsWith(QLatin1Char('/'))) {
    cover.insert(QStringLiteral("url"), base + url);
    story.insert(QStringLiteral("cover"), cover);
  }
  // Looked up at send time, so a changed count shows in the next answer. If the feed has no such
  // post, the story goes out with whatever reactions it was stored with.
  const QJsonObject post = feed.post(story.value(QStringLiteral("post_id")).toString());
  if (!post.isEmpty()) {
    story.insert(QStringLiteral("reactions"),
                 QJsonObject{{QStringLiteral("prayers"), post.value(QStringLiteral("prayer_count"))},
                             {QStringLiteral("praises"), post.value(QStringLiteral("praise_count"))}});
  }
  return story;
}

// The order of stories, the week and month counts and the live flag all rest on this field, so a
// story given to addStory needs it in ISO form.
QDateTime createdAt(const QJsonObject& story) {
  return QDateTime::fromString(story.value(QStringLiteral("post_created_at")).toString(), Qt::ISODate);
}

}  // namespace

// Everything about a story follows from its number n and from `newest`, the date of the first one.
// With `stories` at 0, the regions and topics are still filled, the topics with a count of 0 and a
// null latest date.
NewsStore::NewsStore(FeedStore& feed, int stories, QDateTime newest) : feed_(feed) {
  const QList<Topic>& topics = seedTopics();
  const QList<Region>& regions = seedRegions();
  for (const Region& region : regions) {
    regions_.append(QJsonObject{{QStringLiteral("name"), QLatin1String(region.name)},
                                {QStringLiteral("slug"), QLatin1String(region.slug)}});
  }
  // Taken before the loop adds posts of its own, so each linked post starts from the same one. The
  // check is needed because first() requires a list that is not empty.
  const QJsonObject base = feed.posts().isEmpty() ? QJsonObject() : feed.posts().first();
  QList<int> topicCounts(topics.size(), 0);
  QList<QDateTime> topicLatest(topics.size());
  for (int n = 0; n < stories; ++n) {
    // The region changes with each story and the country after each full round of regions. For n =
    // 13 and six regions, 13 % 6 = 1 is Asia and 13 / 6 = 2 is its third country, the Philippines.
    const Region& region = regions.at(n % regions.size());
    const Country& country = region.countries.at((n / regions.size()) % region.countries.size());
    // Five and eight share no factor, so eight stories in a row from a multiple of eight cover all
    // topics, and n / 8 shifts the start of each such run. The first run goes 0, 5, 2, 7, 4, 1, 6,
    // 3 and the next begins at 1.
    const int t = (n * 5 + n / 8) % topics.size();
    const Topic& topic = topics.at(t);
    // Two stories within the last day, then about one every fifteen hours.
    const QDateTime at = newest.addSecs(-qint64(n) * 15 * 3600 - (n % 3) * 1700);
    // Moves to the next headline after each round of topics: n = 13 has 13 / 8 = 1, the second
    // headline of its topic.
    const QString headline =
        QString::fromLatin1(topic.headlines.at((n / topics.size()) % topic.headlines.size())).arg(QLatin1String(country.name));
    QJsonArray storyTopics{QJsonObject{{QStringLiteral("name"), QLatin1String(topic.name)},
                                       {QStringLiteral("title"), QLatin1String(topic.title)}}};
    // Every fourth story gets a second topic, which differs from the first because a shift of
    // three among eight cannot come back to t. For n = 1, t is 5 (youth) and the second is 0
    // (persecution).
    if (n % 4 == 1) {
      const Topic& also = topics.at((t + 3) % topics.size());
      storyTopics.append(QJsonObject{{QStringLiteral("name"), QLatin1String(also.name)},
                                     {QStringLiteral("title"), QLatin1String(also.title)}});
    }
    // Goes by the main topic only, and by even n so that both kinds occur: stories n = 0 and n =
    // 22 have a null region, while n = 11, on the same topic, names its country.
    const bool undisclosed = topic.name == QLatin1String("persecution") && n % 2 == 0;
    const QString postId = seedId(91, n + 1);
    QJsonObject story{
        {QStringLiteral("id"), storyId(n + 1)},
        {QStringLiteral("headline"), headline},
        {QStringLiteral("summary"), QString::fromLatin1(topic.summary) + QStringLiteral("\n\n") +
                                        QStringLiteral("Please pray for the people of %1 this week.").arg(QLatin1String(country.name))},
        {QStringLiteral("region"), undisclosed ? QJsonValue(QJsonValue::Null) : QJsonValue(QLatin1String(country.name))},
        {QStringLiteral("region_iso"), undisclosed ? QJsonValue(QJsonValue::Null) : QJsonValue(QLatin1String(country.iso))},
        {QStringLiteral("region_undisclosed"), undisclosed},
        {QStringLiteral("post_created_at"), iso(at)},
        {QStringLiteral("post_id"), postId},
        {QStringLiteral("channel"), QStringLiteral("Global Prayer Network")},
        {QStringLiteral("topics"), storyTopics},
    };
    // The order of the branches decides overlaps: n = 59 meets both this test and the next, and
    // gets no cover. Clients thus meet stories without a cover (n = 5), with the placeholder (n =
    // 3) and with one of their own.
    if (n % 9 == 5) {
      // No cover at all.
    } else if (n % 7 == 3) {
      story.insert(QStringLiteral("cover"), QJsonObject{{QStringLiteral("url"), QStringLiteral("/seed/news/placeholder-wide.png")},
                                                        {QStringLiteral("object_position"), QStringLiteral("50% 50%")},
                                                        {QStringLiteral("faces_altered"), false}});
    } else {
      story.insert(QStringLiteral("cover"),
                   QJsonObject{{QStringLiteral("url"), QStringLiteral("/seed/news/covers/") + storyId(n + 1) + QStringLiteral(".png")},
                               {QStringLiteral("object_position"), n % 2 ? QStringLiteral("50% 30%") : QStringLiteral("center")},
                               {QStringLiteral("faces_altered"), undisclosed},
                               {QStringLiteral("brightness"), 0.35 + (n % 5) * 0.1}});
    }
    // One story in three goes without a figure even when its topic has one, so metrics may be
    // absent on any topic. For n = 1 the topic is youth and people_trained is 40 + 37 = 77.
    if (topic.metric && n % 3 != 2) {
      story.insert(QStringLiteral("metrics"), QJsonObject{{QLatin1String(topic.metric), 40 + (n * 37) % 900}});
    }
    stories_.append(story);
    // The slug is kept beside the story because the story's own region field holds a country, or
    // null when undisclosed.
    regionOf_.insert(storyId(n + 1), QLatin1String(region.slug));
    // The post must carry the same postId as the story, since that id is how wireStory and
    // summaries find the counts.
    feed_.putPostOutsideFeed(linkedPost(base, postId, headline, at, n));
    // The count and the latest date go to the main topic t; a second topic is not counted here.
    topicCounts[t] += 1;
    // An invalid date marks a topic that has had no story yet.
    if (!topicLatest.at(t).isValid() || at > topicLatest.at(t)) topicLatest[t] = at;
  }
  // Runs after the loop because the counts and latest dates are complete only then.
  for (qsizetype t = 0; t < topics.size(); ++t) {
    const Topic& topic = topics.at(t);
    topics_.append(QJsonObject{{QStringLiteral("name"), QLatin1String(topic.name)},
                               {QStringLiteral("title"), QLatin1String(topic.title)},
                               {QStringLiteral("description"), QLatin1String(topic.description)},
                               {QStringLiteral("pinned"), topic.pinned},
                               {QStringLiteral("story_count"), topicCounts.at(t)},
                               {QStringLiteral("latest_post_at"),
                                topicLatest.at(t).isValid() ? QJsonValue(iso(topicLatest.at(t))) : QJsonValue()}});
  }
}

// A linear search that returns the first match. An unknown id gives an empty object, which the
// story route turns into a 404.
QJsonObject NewsStore::story(const QString& id) const {
  for (const QJsonObject& story : stories_) {
    if (story.value(QStringLiteral("id")).toString() == id) return story;
  }
  return {};
}

// Both go together, since regionOf_ is keyed by the ids of the stories. Regions, topics and the
// posts already in the feed stay.
void NewsStore::clearStories() {
  stories_.clear();
  regionOf_.clear();
}

// The story is stored as given and no linked post is made, so reactions come from the feed only if
// post_id names a post there.
void NewsStore::addStory(const QString& regionSlug, const QJsonObject& story) {
  stories_.append(story);
  regionOf_.insert(story.value(QStringLiteral("id")).toString(), regionSlug);
  // Restores newest first, which summaries needs to find the latest story. The sort is stable, so
  // among equal dates the new story comes after those already stored.
  std::stable_sort(stories_.begin(), stories_.end(),
                   [](const QJsonObject& a, const QJsonObject& b) { return createdAt(a) > createdAt(b); });
}

// An empty argument leaves that filter out, and when both are given a story must pass both. The
// result keeps the stored order, newest first.
QList<QJsonObject> NewsStore::storiesOf(const QString& region, const QString& topic) const {
  QList<QJsonObject> found;
  for (const QJsonObject& story : stories_) {
    // Compares slugs, not countries, so a story with an undisclosed country still turns up under
    // its region. An unknown slug matches nothing.
    if (!region.isEmpty() && regionOf_.value(story.value(QStringLiteral("id")).toString()) != region) continue;
    if (!topic.isEmpty()) {
      const QJsonArray topics = story.value(QStringLiteral("topics")).toArray();
      // Looks at all topics of the story, so the one with n = 1 is found under both youth and
      // persecution.
      if (std::none_of(topics.begin(), topics.end(), [&topic](const QJsonValue& entry) {
            return entry.toObject().value(QStringLiteral("name")).toString() == topic;
          })) {
        continue;
      }
    }
    found.append(story);
  }
  return found;
}

// Gives one entry for each region, even one without stories. `now` is passed in, so the time
// windows can be computed for any moment.
QList<QJsonObject> NewsStore::summaries(const QDateTime& now) const {
  QList<QJsonObject> result;
  for (const QJsonObject& region : regions_) {
    const QList<QJsonObject> stories = storiesOf(region.value(QStringLiteral("slug")).toString(), QString());
    int week = 0;
    int month = 0;
    qint64 prayers = 0;
    qint64 praises = 0;
    QJsonArray countries;
    QSet<QString> seen;
    for (const QJsonObject& story : stories) {
      const QDateTime at = createdAt(story);
      // A story exactly seven days old is outside. Seeded African stories are 90 hours apart: with
      // the newest dated `now`, those aged 0 and 90 hours count for the week and the one aged 180
      // hours only for the month.
      const bool inWeek = at > now.addDays(-7);
      if (inWeek) ++week;
      if (at > now.addDays(-30)) ++month;
      // Reactions are summed over this week's stories alone. A post the feed does not have reads
      // as an empty object and adds 0.
      if (inWeek) {
        const QJsonObject post = feed_.post(story.value(QStringLiteral("post_id")).toString());
        prayers += post.value(QStringLiteral("prayer_count")).toInt();
        praises += post.value(QStringLiteral("praise_count")).toInt();
      }
      // Takes countries in the order of their newest story, each once and eight at most; Africa
      // has nine, so the limit can apply. Stories of any age count, but a withheld country is left
      // out.
      const QString country = story.value(QStringLiteral("region")).toString();
      if (!country.isEmpty() && !story.value(QStringLiteral("region_undisclosed")).toBool() && !seen.contains(country) &&
          countries.size() < 8) {
        seen.insert(country);
        countries.append(QJsonObject{{QStringLiteral("name"), country}, {QStringLiteral("iso"), story.value(QStringLiteral("region_iso"))}});
      }
    }
    // The region is live when its first story is less than 24 hours old. The emptiness check comes
    // first because first() must not be called on an empty list.
    QJsonObject summary{{QStringLiteral("name"), region.value(QStringLiteral("name"))},
                        {QStringLiteral("slug"), region.value(QStringLiteral("slug"))},
                        {QStringLiteral("live"), !stories.isEmpty() && createdAt(stories.first()).secsTo(now) < 24 * 3600},
                        {QStringLiteral("stories_this_week"), week},
                        {QStringLiteral("stories_this_month"), month},
                        {QStringLiteral("prayers_recent"), prayers},
                        {QStringLiteral("praises_recent"), praises},
                        {QStringLiteral("active_countries"), countries}};
    // The key is absent for a region without stories, and the summary route tests for it before
    // using wireStory.
    if (!stories.isEmpty()) summary.insert(QStringLiteral("latest"), stories.first());
    result.append(summary);
  }
  return result;
}

// Tokens form a set, so a viewer who asks again is counted once: the first token gives 24, the
// same one again 24, a second one 25.
qint64 NewsStore::viewersWith(const QString& token) {
  viewers_.insert(token);
  // Members of other installations looking at live news as well.
  return 23 + viewers_.size();
}

// Each handler that uses the store holds its shared pointer, which keeps it alive as long as the
// handler. The server is captured by reference and its address read at each request, not at
// installation.
void installNewsRoutes(DevServer& server, std::shared_ptr<NewsStore> store) {
  auto listOf = [](const QList<QJsonObject>& items) {
    QJsonArray list;
    for (const QJsonObject& item : items) list.append(item);
    return list;
  };
  server.route("GET", QStringLiteral("/api/v1/topics"), [store, listOf](const HttpRequest&) {
    return HttpResponse::json(QJsonObject{{QStringLiteral("data"), listOf(store->topics())}});
  });
  server.route("GET", QStringLiteral("/api/v1/regions"), [store, listOf](const HttpRequest&) {
    return HttpResponse::json(QJsonObject{{QStringLiteral("data"), listOf(store->regions())}});
  });
  server.route("GET", QStringLiteral("/api/v1/regions/summary"), [store, &server](const HttpRequest&) {
    const QString base = server.baseUrl().toString();
    QJsonArray regions;
    for (QJsonObject summary : store->summaries(QDateTime::currentDateTimeUtc())) {
      // The store gives the latest story in its raw form, so it is replaced here by the form the
      // story routes send.
      if (summary.contains(QStringLiteral("latest"))) {
        summary.insert(QStringLiteral("latest"),
                       wireStory(summary.value(QStringLiteral("latest")).toObject(), store->feed(), base));
      }
      regions.append(summary);
    }
    return HttpResponse::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("regions"), regions}}}});
  });
  // Shared by both lists, so they page alike. The caller passes the full filtered list, because
  // total and last_page are computed from its size.
  auto storiesPage = [store, &server](const HttpRequest& request, const QList<QJsonObject>& stories) {
    bool ok = false;
    int page = request.queryItem(QStringLiteral("page")).toInt(&ok);
    // A missing, unreadable or non-positive page counts as the first.
    if (!ok || page < 1) page = 1;
    // Read at each request, so a change on the store takes effect at once. It must be above zero,
    // as the next line divides by it.
    const int perPage = store->perPage;
    // Rounds up and gives at least 1, also for an empty list: 45 stories at 20 a page make 3
    // pages.
    const int lastPage = std::max<int>(1, int((stories.size() + perPage - 1) / perPage));
    const QString base = server.baseUrl().toString();
    QJsonArray data;
    // A page past the end gives an empty data list, not an error. The cast keeps the offset from
    // overflowing an int when a huge page is asked for.
    for (const QJsonObject& story : stories.mid(qsizetype(page - 1) * perPage, perPage)) {
      data.append(wireStory(story, store->feed(), base));
    }
    return HttpResponse::json(QJsonObject{
        {QStringLiteral("data"), data},
        {QStringLiteral("meta"), QJsonObject{{QStringLiteral("current_page"), page},
                                             {QStringLiteral("last_page"), lastPage},
                                             {QStringLiteral("per_page"), perPage},
                                             {QStringLiteral("total"), int(stories.size())}}}});
  };
  server.route("GET", QStringLiteral("/api/v1/stories"), [store, storiesPage](const HttpRequest& request) {
    return storiesPage(request, store->storiesOf(request.queryItem(QStringLiteral("region")),
                                                 request.queryItem(QStringLiteral("topic"))));
  });
  // The prayer queue: every story, newest first, paged as the stories are.
  server.route("GET", QStringLiteral("/api/v1/prayer-requests"), [store, storiesPage](const HttpRequest& request) {
    return storiesPage(request, store->stories());
  });
  server.route("GET", QStringLiteral("/api/v1/stories/<id>"), [store, &server](const HttpRequest& request) {
    const QJsonObject story = store->story(request.param(QStringLiteral("id")));
    // A stored story has fields, so an empty object can only mean that the id was not found.
    if (story.isEmpty()) {
      return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Story not found.")}}, 404);
    }
    return HttpResponse::json(
        QJsonObject{{QStringLiteral("data"), wireStory(story, store->feed(), server.baseUrl().toString())}});
  });
  server.route("GET", QStringLiteral("/api/viewers"), [store](const HttpRequest& request) {
    const QString token = QString::fromUtf8(request.header("X-Viewer-Token"));
    // Without this check, all requests that lack the header would count together as one viewer
    // with an empty token.
    if (token.isEmpty()) {
      return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("A viewer token is required.")}}, 400);
    }
    return HttpResponse::json(QJsonObject{{QStringLiteral("count"), store->viewersWith(token)}});
  });
  // Cover pictures, drawn for the story; the placeholder cover is grey.
  server.route("GET", QStringLiteral("/seed/news/covers/<name>"), [](const HttpRequest& request) {
    // The store is not consulted, so a name that belongs to no story gets a picture too.
    QString id = request.param(QStringLiteral("name"));
    id.chop(4);  // ".png"
    bool ok = false;
    const int width = request.queryItem(QStringLiteral("width")).toInt(&ok);
    // A missing or unreadable width falls back to 800.
    return HttpResponse::bytes(picture(QStringLiteral("news-") + id, ok ? width : 800, 1.6), "image/png");
  });
  // Ignores the name and any width, so each address it answers gives the same picture,
  // placeholder-wide.png of the seeded covers among them.
  server.route("GET", QStringLiteral("/seed/news/<name>"), [](const HttpRequest&) {
    return HttpResponse::bytes(picture(QStringLiteral("placeholder"), 800, 1.6), "image/png");
  });
}

}  // namespace quorvel::devserver
