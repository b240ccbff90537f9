/*
 * Checks the full-page notices for maintenance, a required update, an unknown page and an
 * unavailable account. The layout and text rules are called directly on StatusLayout with plain
 * values, while the pages are drawn by the router and judged mostly by the names on its stack.
 * Outages and a newer required build are brought about from the server side: an answer is scripted
 * first, then a request goes through the API client and the app has to react by itself. Time is
 * moved by hand with advance(), which lets the maintenance poll be checked to the millisecond.
 */
#include "ui/dashboard/shell_fixture.h"

#include "core/http/request_error.h"
#include "data/api/api_client.h"
#include "devserver/scripted_answer.h"
#include "env/app_state_providers.h"
#include "shell/status/status_layout.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

class StatusPagesUiTest : public ShellFixture {
 protected:
  // Names run from the bottom of the stack to the top, so last() is the page being shown.
  QStringList stackNames() const {
    QStringList names;
    for (core::RouteNode* node : router->stack()) names << node->name();
    return names;
  }

  // A core API request, waited for; its failure is expected and dropped.
  void coreRequest(const QString& path) {
    // Goes through the app's own client, because the reaction to a 503 or to a version header is
    // what the tests are after. Only RequestError is dropped; another exception would still fail
    // the test.
    auto client = container->read(apiClientProvider);
    try {
      wait(client->get(path));
    } catch (const core::RequestError&) {
    }
    settle();
  }
};

TEST_F(StatusPagesUiTest, TheSpacingUnitIsSixtyAboveSixHundredWideElseAFifth) {
  struct Case {
    double width;
    double unit;
    int topWeight;
  };
  // Exactly 600 still counts as narrow: 600 / 5 = 120, and 400 / 5 = 80. From 601 on the unit
  // stays at 60, even at 1600, and the top weight falls from 2 to 1.
  for (const Case& c : {Case{600, 120, 2}, Case{601, 60, 1}, Case{400, 80, 2}, Case{1600, 60, 1}}) {
    SCOPED_TRACE(c.width);
    EXPECT_DOUBLE_EQ(StatusLayout::spacingUnit(c.width), c.unit);
    EXPECT_EQ(StatusLayout::topWeight(c.width), c.topWeight);
  }
  // The page lays itself out with it.
  showRouter(QSize(600, 900));
  push(QStringLiteral("NotFoundRoute"));
  auto* unit = find(QStringLiteral("statusUnit"));
  ASSERT_NE(unit, nullptr);
  EXPECT_DOUBLE_EQ(unit->height(), 120);
  resize(QSize(601, 900));
  // One more pixel of width crosses the limit, and the page already open has to follow without
  // being reopened.
  EXPECT_DOUBLE_EQ(unit->height(), 60);
}

TEST_F(StatusPagesUiTest, EachPageShowsTheLogoAndItsPictureAtTheirSizes) {
  struct Case {
    const char* route;
    const char* picture;
    QSizeF size;
  };
  showRouter(QSize(800, 900));
  for (const Case& c : {Case{"MaintenanceRoute", "maintenancePage.png", {168, 157}},
                        Case{"UpdateRoute", "refresh.png", {68, 100}}, Case{"NotFoundRoute", "sadCat.png", {331, 110}},
                        Case{"AccountUnavailableRoute", "sadCat.png", {331, 110}}}) {
    SCOPED_TRACE(c.route);
    // The status pages use the same object names for logo and picture, so the page under test
    // replaces the whole stack to be the one that find() meets.
    wait(router->replaceAll({core::RouteValue{.name = QString::fromLatin1(c.route)}}));
    settle();
    for (const char* name : {"statusLogo", "statusPicture"}) {
      SCOPED_TRACE(name);
      QQuickItem* image = find(QString::fromLatin1(name));
      ASSERT_NE(image, nullptr);
      // In a QML Image, status 1 is ready, 2 is loading and 3 is an error. The wait therefore also
      // ends when loading fails, and the next check reports the source.
      ASSERT_TRUE(waitUntil([&] { return image->property("status").toInt() != 2; }));  // not loading
      EXPECT_EQ(image->property("status").toInt(), 1) << "loaded: " << image->property("source").toString().toStdString();
      EXPECT_TRUE(shown(image));
    }
    QQuickItem* picture = find(QStringLiteral("statusPicture"));
    EXPECT_TRUE(picture->property("source").toString().endsWith(QLatin1String(c.picture)));
    EXPECT_EQ(QSizeF(picture->width(), picture->height()), c.size);
    QQuickItem* logo = find(QStringLiteral("statusLogo"));
    EXPECT_EQ(QSizeF(logo->width(), logo->height()), QSizeF(112, 36));
  }
}

TEST_F(StatusPagesUiTest, TwoServiceOutagesOpenOneMaintenancePageThatPollsUntilTheServiceAnswers) {
  showRouter(QSize(800, 700));
  push(QStringLiteral("LandingRoute"));
  push(QStringLiteral("DashboardRoute"));
  // The 503 is given twice, once for each request below; the second must not put another
  // maintenance page on the stack.
  server.script("GET", QStringLiteral("/api/posts"), devserver::ScriptedAnswer::status(503), 2);
  coreRequest(QStringLiteral("/api/posts"));
  coreRequest(QStringLiteral("/api/posts"));
  ASSERT_TRUE(waitUntil([&] { return stackNames().count(QStringLiteral("MaintenanceRoute")) == 1; }));
  EXPECT_EQ(stackNames(), (QStringList{"LandingRoute", "DashboardRoute", "MaintenanceRoute"}));
  EXPECT_TRUE(shown(find(QStringLiteral("maintenancePage"))));
  EXPECT_TRUE(container->read(maintenanceProvider));
  EXPECT_EQ(find(QStringLiteral("statusTitle"))->property("text").toString(), QStringLiteral("Down for maintenance"));

  // Nothing is asked before the first 5 seconds; the service still in
  // maintenance keeps the page.
  server.script("GET", QStringLiteral("/api/version"), devserver::ScriptedAnswer::status(503), 1);
  // 4999 ms and then 1 ms more: the two steps pin the first question to 5 seconds exactly.
  advance(std::chrono::milliseconds(4999));
  EXPECT_EQ(server.requestLog().count("GET", QStringLiteral("/api/version")), 0);
  advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(waitUntil([&] { return server.requestLog().count("GET", QStringLiteral("/api/version")) == 1; }));
  settle();
  EXPECT_EQ(stackNames().count(QStringLiteral("MaintenanceRoute")), 1);

  // The back action does nothing on the maintenance page.
  key(Qt::Key_Escape);
  key(Qt::Key_Back);
  EXPECT_EQ(stackNames().last(), QStringLiteral("MaintenanceRoute"));

  // The first answer ends maintenance: the pages below come back as they were.
  advance(std::chrono::seconds(5));
  ASSERT_TRUE(waitUntil([&] { return !stackNames().contains(QStringLiteral("MaintenanceRoute")); }));
  EXPECT_EQ(stackNames(), (QStringList{"LandingRoute", "DashboardRoute"}));
  EXPECT_FALSE(container->read(maintenanceProvider));
  // The poll has stopped with its page.
  advance(std::chrono::seconds(20));
  // Two questions in total, at 5 and at 10 seconds. Had the poll gone on, the 20 seconds just
  // passed would have added more.
  EXPECT_EQ(server.requestLog().count("GET", QStringLiteral("/api/version")), 2);
}

TEST_F(StatusPagesUiTest, ANewerRequiredBuildReplacesTheStackWithTheUpdatePage) {
  showRouter(QSize(800, 700));
  push(QStringLiteral("LandingRoute"));
  push(QStringLiteral("DashboardRoute"));
  // The answer itself is a success with an empty list; the version header alone must bring up the
  // update page.
  server.script("GET", QStringLiteral("/api/posts"),
                devserver::ScriptedAnswer::response(
                    devserver::HttpResponse::json(QJsonObject{{"data", QJsonArray{}}}).withHeader("x-api-version", "1200")));
  coreRequest(QStringLiteral("/api/posts"));
  // The pages below are gone too, so there is nothing to go back to, unlike maintenance, which
  // keeps them.
  ASSERT_TRUE(waitUntil([&] { return stackNames() == QStringList{"UpdateRoute"}; }));
  EXPECT_TRUE(shown(find(QStringLiteral("updatePage"))));
  EXPECT_TRUE(waitForEvent(QStringLiteral("FORCE_UPDATE_PAGE_DISPLAYED")));
  EXPECT_EQ(analyticsEvent(QStringLiteral("FORCE_UPDATE_PAGE_DISPLAYED")).value("description").toString(),
            QStringLiteral("viewed force update page"));

  click(find(QStringLiteral("updateButton")));
  EXPECT_EQ(launcher.launched, QStringList{"https://site.example/download/windows"});
  EXPECT_TRUE(waitForEvent(QStringLiteral("FORCE_UPDATE_BUTTON_PRESSED")));
  EXPECT_EQ(stackNames(), QStringList{"UpdateRoute"}) << "the page stays";

  // A platform that cannot open the page opens nothing and says nothing.
  launcher.canOpen = false;
  click(find(QStringLiteral("updateButton")));
  // Still the one address from the first click.
  EXPECT_EQ(launcher.launched.size(), 1);
}

TEST_F(StatusPagesUiTest, NotFoundClosesBackToTheDashboardByButtonOrEscape) {
  showRouter(QSize(800, 700));
  push(QStringLiteral("LandingRoute"));
  push(QStringLiteral("DashboardRoute"));
  push(QStringLiteral("ProfileRoute"));
  push(QStringLiteral("NotFoundRoute"));
  EXPECT_EQ(find(QStringLiteral("statusTitle"))->property("text").toString(), QStringLiteral("Not found"));
  click(find(QStringLiteral("notFoundClose")));
  // Closing drops ProfileRoute as well: it goes down to the dashboard, not just one page back.
  EXPECT_EQ(stackNames(), (QStringList{"LandingRoute", "DashboardRoute"}));

  push(QStringLiteral("ProfileRoute"));
  push(QStringLiteral("NotFoundRoute"));
  key(Qt::Key_Escape);
  EXPECT_EQ(stackNames(), (QStringList{"LandingRoute", "DashboardRoute"}));
}

TEST_F(StatusPagesUiTest, NotFoundWithoutADashboardGoesOneStepAndNeverEmptiesTheStack) {
  showRouter(QSize(800, 700));
  push(QStringLiteral("NotFoundRoute"));
  click(find(QStringLiteral("notFoundClose")));
  // With a single page on the stack the close button has no effect, since removing it would leave
  // nothing to show.
  EXPECT_EQ(stackNames(), QStringList{"NotFoundRoute"});

  push(QStringLiteral("ProfileRoute"));
  push(QStringLiteral("NotFoundRoute"));
  click(find(QStringLiteral("notFoundClose")));
  // No dashboard to return to, so just the top page goes: three pages become two.
  EXPECT_EQ(stackNames(), (QStringList{"NotFoundRoute", "ProfileRoute"}));
}

TEST_F(StatusPagesUiTest, OnlyTheFirstLinkOfADescriptionIsALink) {
  struct Case {
    QString text;
    bool found;
    QString before, label, after;
  };
  // A text starting with a link has an empty part before it, and a second link stays as raw text
  // in the part after. Without a closing bracket there is no link, and the whole text is returned
  // as "before".
  for (const Case& c : {Case{"No link here.", false, "No link here.", "", ""},
                        Case{"Please [write to us](mailto:x) today.", true, "Please ", "write to us", " today."},
                        Case{"[one](a) and [two](b)", true, "", "one", " and [two](b)"},
                        Case{"Broken [link](no end", false, "Broken [link](no end", "", ""}}) {
    SCOPED_TRACE(c.text.toStdString());
    const QVariantMap parts = StatusLayout::linkParts(c.text);
    EXPECT_EQ(parts.value("found").toBool(), c.found);
    EXPECT_EQ(parts.value("before").toString(), c.before);
    EXPECT_EQ(parts.value("label").toString(), c.label);
    EXPECT_EQ(parts.value("after").toString(), c.after);
  }
}

TEST_F(StatusPagesUiTest, AccountUnavailableLinkWritesToSupportAndBackLeaves) {
  showRouter(QSize(800, 700));
  push(QStringLiteral("LandingRoute"));
  push(QStringLiteral("AccountUnavailableRoute"));
  auto* description = find(QStringLiteral("accountDescription"));
  ASSERT_NE(description, nullptr);
  // The link carries the word "support" as its target instead of a mail address; the page turns it
  // into the mail address when it is activated.
  EXPECT_TRUE(description->property("text").toString().contains("<a href=\"support\">contact support</a>"));
  EXPECT_FALSE(description->property("text").toString().contains("mailto:support"));
  // Sends the signal that a click on the link would cause, so the test need not find the link's
  // place within the text.
  QMetaObject::invokeMethod(description, "linkActivated", Q_ARG(QString, QStringLiteral("support")));
  settle();
  EXPECT_EQ(launcher.launched, QStringList{"mailto:help@site.example"});

  click(find(QStringLiteral("accountUnavailableBack")));
  EXPECT_EQ(stackNames(), QStringList{"LandingRoute"});
}

TEST_F(StatusPagesUiTest, TheAccountPageKeepsItsTopSpaceWithinTheRoom) {
  struct Case {
    double height;
    int weight;
    double space;
  };
  // At a height of 810, weight 2 gives more space than weight 1, 175 against 100. At 100 and 110
  // there is no room to spare, and the result stops at 0 instead of going negative.
  for (const Case& c : {Case{810, 1, 100}, Case{810, 2, 175}, Case{100, 1, 0}, Case{110, 2, 0}}) {
    EXPECT_DOUBLE_EQ(StatusLayout::accountTopSpace(c.height, c.weight), c.space) << c.height << " " << c.weight;
  }
}

}  // namespace
