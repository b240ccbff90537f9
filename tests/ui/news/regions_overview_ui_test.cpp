// The regions of the Discover page over the local backend's summaries: the
// world map and a card per region; a card opens the Global tab on its region.

#include "ui/dashboard/shell_fixture.h"

#include "env/app_state_providers.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// Opens the Discover page in a signed-in session and follows one region card into the Global tab.
// The click on the Africa card has to do three things: change the route, set the feed's region
// provider and record an analytics event whose meta names the card as its source. SetUp fixes the
// locale to en-US before a page is shown.
class RegionsOverviewUiTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    quorvel::localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    quorvel::localization().setLocale(QStringLiteral("en-US"));
    signIn();
  }
};

TEST_F(RegionsOverviewUiTest, DiscoverShowsTheMapAndRegionCardsThatOpenTheGlobalFeed) {
  showRouter(QSize(800, 1400));
  push(QStringLiteral("LandingRoute"));
  push(QStringLiteral("DashboardRoute"));
  wait(router->push(core::RouteValue{.name = QStringLiteral("ChannelsRoute")}));
  settle();
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("regionsOverview"))); }));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("worldMap"))); }));
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("region_summary_card_africa")) != nullptr; }));
  auto* card = find(QStringLiteral("region_summary_card_africa"));
  click(card);
  ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QStringLiteral("GlobalRoute"); }));
  EXPECT_EQ(container->read(feedRegionProvider), std::optional<QString>(QStringLiteral("africa")));
  // A region card narrows the feed by region alone, so the topic has to stay unset.
  EXPECT_EQ(container->read(feedTopicProvider), std::nullopt);
  ASSERT_TRUE(waitForEvent(QStringLiteral("REGIONS_REGION_OPENED")));
  EXPECT_EQ(analyticsEvent(QStringLiteral("REGIONS_REGION_OPENED")).value("meta").toObject().value("source"), "card");
}

}  // namespace
