// The Global tab as a member sees it: the welcome dialog that comes back
// until got-it is pressed, and the cards of the cached stories under the
// topic and region filters.

#include "ui/dashboard/shell_fixture.h"

#include "data/database/drift_database_provider.h"
#include "data/database/news_dao.h"
#include "data/database/news_row_conversions.h"
#include "data/database/support_dao.h"
#include "env/app_state_providers.h"
#include "features/news/global_page_state.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

class GlobalPageUiTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The pages' own texts come from the application's localisation layer.
    quorvel::localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    quorvel::localization().setLocale(QStringLiteral("en-US"));
    signIn();
  }

  void seed(const QString& feedKey, const QStringList& ids) {
    auto dao = container->read(newsDaoProvider);
    QList<NewsStoriesTableCompanion> rows;
    for (const QString& id : ids)
      rows << toNewsStoriesCompanion(NewsStoryModel{.id = id, .headline = QStringLiteral("Story ") + id,
                                                    .summary = QStringLiteral("What happened."),
                                                    .region = QStringLiteral("Kenya"),
                                                    .topics = QList<NewsTopicRefModel>{{.name = QStringLiteral("church"), .title = QStringLiteral("Church")}}});
    wait(dao->upsertNewsStories(rows));
    wait(dao->writeNewsFeedPageAt(feedKey, ids, 0));
  }
  void acknowledge() {
    wait(container->read(supportDaoProvider)
             ->upsertConfig(ConfigTableCompanion{.key = QStringLiteral("newsWelcomeAcknowledged"), .value = QString()}));
  }
  void openGlobal() {
    showRouter(QSize(800, 800));
    push(QStringLiteral("LandingRoute"));
    push(QStringLiteral("DashboardRoute"));
    toTab(QStringLiteral("GlobalRoute"));
    ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("page:GlobalRoute"))); }));
  }
  void toTab(const QString& route) {
    wait(router->push(core::RouteValue{.name = route}));
    settle();
  }
  GlobalPageState* global() const {
    QQuickItem* page = find(QStringLiteral("page:GlobalRoute"));
    return page ? page->findChild<GlobalPageState*>() : nullptr;
  }
  QString dialogKind() const { return global() ? global()->dialogKind() : QString(); }
  QStringList cardKeys() const {
    QStringList keys;
    for (const QVariant& card : global()->cards()) keys << card.toMap().value(QStringLiteral("key")).toString();
    return keys;
  }
};

TEST_F(GlobalPageUiTest, TheWelcomeComesBackUntilGotItIsPressed) {
  openGlobal();
  ASSERT_TRUE(waitUntil([&] { return dialogKind() == QStringLiteral("newsWelcome"); }));
  EXPECT_EQ(global()->dialog().value(QStringLiteral("title")).toString(), QStringLiteral("Global stories"));
  ASSERT_TRUE(waitForEvent(QStringLiteral("GLOBAL_VIEWED")));
  // Not now: it closes, and comes back on the next visit of the tab.
  global()->openDialog()->pressSecondary();
  settle();
  EXPECT_TRUE(dialogKind().isEmpty());
  toTab(QStringLiteral("ChannelsRoute"));
  toTab(QStringLiteral("GlobalRoute"));
  ASSERT_TRUE(waitUntil([&] { return dialogKind() == QStringLiteral("newsWelcome"); }));
  EXPECT_FALSE(wait(container->read(supportDaoProvider)->getConfig(QStringLiteral("newsWelcomeAcknowledged"))).has_value());
  // Got it: stored, and never shown again.
  global()->openDialog()->pressPrimary();
  ASSERT_TRUE(waitUntil([&] {
    return wait(container->read(supportDaoProvider)->getConfig(QStringLiteral("newsWelcomeAcknowledged"))).has_value();
  }));
  EXPECT_EQ(wait(container->read(supportDaoProvider)->getConfig(QStringLiteral("newsWelcomeAcknowledged")))->value,
            QStringLiteral("true"));
  toTab(QStringLiteral("ChannelsRoute"));
  toTab(QStringLiteral("GlobalRoute"));
  settle();
  // A read of the same store after the page's own check of the flag: the
  // database's worker answers in order, so the page has its answer by now.
  wait(container->read(supportDaoProvider)->getConfig(QStringLiteral("newsWelcomeAcknowledged")));
  settle();
  EXPECT_TRUE(dialogKind().isEmpty());
  EXPECT_EQ(analyticsEvents().count(QStringLiteral("GLOBAL_VIEWED")), 1) << "once per page instance";
}

TEST_F(GlobalPageUiTest, WithATopicChosenEveryCardIsAListCard) {
  acknowledge();
  seed(QStringLiteral("all"), {QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3")});
  seed(QStringLiteral("topic:church"), {QStringLiteral("s1"), QStringLiteral("s2")});
  seed(QStringLiteral("topic:church|region:africa"), {});
  openGlobal();
  ASSERT_TRUE(waitUntil([&] { return global()->cards().size() == 3; }));
  EXPECT_EQ(cardKeys(), (QStringList{QStringLiteral("story_hero_s1"), QStringLiteral("story_all_s2"),
                                     QStringLiteral("story_all_s3")}));
  EXPECT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("story_hero_s1"))); }));
  EXPECT_EQ(global()->cards().at(0).toMap().value(QStringLiteral("card")), QStringLiteral("lead"));
  EXPECT_TRUE(shown(find(QStringLiteral("topic_filter_all"))));

  global()->chooseTopic(QStringLiteral("church"));
  ASSERT_TRUE(waitUntil([&] { return global()->cards().size() == 2; }));
  EXPECT_EQ(global()->feedIdentity(), QStringLiteral("story_feed_church_all"));
  EXPECT_EQ(cardKeys(), (QStringList{QStringLiteral("story_topic:church_s1"), QStringLiteral("story_topic:church_s2")}));
  for (const QVariant& card : global()->cards()) {
    EXPECT_EQ(card.toMap().value(QStringLiteral("card")), QStringLiteral("list"));
    EXPECT_FALSE(card.toMap().value(QStringLiteral("showTopics")).toBool());
  }
  EXPECT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("story_topic:church_s1"))); }));
  EXPECT_EQ(find(QStringLiteral("story_hero_s1")), nullptr);
  EXPECT_TRUE(shown(find(QStringLiteral("topic_filter_selected"))));
  ASSERT_TRUE(waitForEvent(QStringLiteral("STORIES_TOPIC_FILTER")));
  EXPECT_EQ(analyticsEvent(QStringLiteral("STORIES_TOPIC_FILTER")).value("meta").toObject().value("topic"), "church");

  // A region as well, with nothing cached: the topic-in-region empty state,
  // whose button keeps the region and drops the topic.
  global()->chooseRegion(QStringLiteral("africa"));
  ASSERT_TRUE(waitUntil([&] { return global()->cards().isEmpty() && shown(find(QStringLiteral("globalEmptyClearTopic"))); }));
  click(find(QStringLiteral("globalEmptyClearTopic")));
  EXPECT_EQ(container->read(feedTopicProvider), std::nullopt);
  EXPECT_EQ(container->read(feedRegionProvider), std::optional<QString>(QStringLiteral("africa")));
}

}  // namespace
