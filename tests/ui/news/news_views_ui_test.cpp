// The news area's shared views in a real window: the world map and its taps,
// the live regions' rings, the flags of a region's active countries, and the
// cover of a prayer card with its retries on the application's clock.

#include "ui/dashboard/shell_fixture.h"

#include "features/news/news_views.h"
#include "features/news/world_map.h"
#include "devserver/http_response.h"

#include <QQuickView>
#include <QTest>

using namespace quorvel;
using namespace quorvel::testing;
using namespace std::chrono_literals;

namespace {

class NewsViewsUiTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  }
  void TearDown() override {
    item.reset();
    view.reset();
    ShellFixture::TearDown();
  }

  // Shows one view of the module, given as QML, in a window of its size.
  void show(const QByteArray& qml, QSize size) {
    item.reset();
    QQmlComponent component(view->engine());
    component.setData("import QtQuick\nimport Quorvel\n" + qml, QUrl(QStringLiteral("qrc:/news_views_test.qml")));
    item.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(item, nullptr) << component.errorString().toStdString();
    item->setParentItem(view->contentItem());
    view->resize(size);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  }
  QQuickItem* child(const QString& name) const { return qobject_cast<QQuickItem*>(findIn(item.get(), name)); }
  QList<QQuickItem*> children(const QString& name) const {
    QList<QQuickItem*> out;
    collect(item.get(), name, out);
    return out;
  }
  static void collect(QQuickItem* at, const QString& name, QList<QQuickItem*>& out) {
    if (!at) return;
    if (at->objectName() == name) out << at;
    for (QQuickItem* c : at->childItems()) collect(c, name, out);
  }
  // A press and release at a point of the window, in fractions of a pixel.
  void tapAt(QPointF point) {
    QMouseEvent press(QEvent::MouseButtonPress, point, view->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, view->mapToGlobal(point), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &release);
    QCoreApplication::processEvents();
  }

  std::unique_ptr<QQuickView> view;
  std::unique_ptr<QQuickItem> item;
};

TEST(WorldMapGeometry, EveryRowHas96CellsOfSeaOrARegion) {
  for (const char* row : worldDotGrid()) {
    const QByteArray text(row);
    EXPECT_EQ(text.size(), kWorldGridColumns);
    for (char c : text) EXPECT_TRUE(c == '.' || (c >= '0' && c <= '5')) << row;
  }
  // Every region has land, and each region's centre lies on or beside its own dots.
  for (int region = 0; region < 6; ++region) {
    const QPointF centre = regionCentreOnMap(region, QSizeF(kWorldGridColumns, kWorldGridRows));
    bool near = false;
    for (int dr = -2; dr <= 2; ++dr)
      for (int dc = -2; dc <= 2; ++dc) {
        const int r = int(centre.y()) + dr, c = int(centre.x()) + dc;
        if (r >= 0 && r < kWorldGridRows && c >= 0 && c < kWorldGridColumns)
          near = near || worldDotGrid()[r][c] == char('0' + region);
      }
    EXPECT_TRUE(near) << worldRegionSlugs().at(region).toStdString();
  }
}

TEST(WorldMapGeometry, CentresTargetsAndRingsOnA960By480Map) {
  const QSizeF size(960, 480);
  const QPointF europe = regionCentreOnMap(2, size);
  EXPECT_NEAR(europe.x(), 517.33, 0.01);
  EXPECT_NEAR(europe.y(), 93.13, 0.01);
  const QRectF target = regionTargetRect(2, size);
  EXPECT_NEAR(target.left(), 493.33, 0.01);
  EXPECT_NEAR(target.top(), 69.13, 0.01);
  // Targets stay inside the map: Oceania's sits against nothing, a tiny map clamps to 0.
  EXPECT_EQ(regionTargetRect(0, QSizeF(30, 15)).topLeft(), QPointF(0, 0));
  const auto rings = RegionPulsePainter::rings({QStringLiteral("europe"), QStringLiteral("asia")}, 0.35, size);
  ASSERT_EQ(rings.size(), 2);
  EXPECT_NEAR(rings[0].dotRadius, 8.64, 1e-9);
  // The second live region runs 0.19 of a cycle later; still rings at 0.35 and 0.54 before easing.
  EXPECT_NEAR(regionPulsePhase(0, 0.35), easeOutCubic(0.35), 1e-12);
  EXPECT_NEAR(regionPulsePhase(1, 0.35), easeOutCubic(0.54), 1e-12);
  EXPECT_NEAR(regionPulsePhase(2, 0.35), easeOutCubic(0.73), 1e-12);
  EXPECT_NEAR(rings[1].ringRadius, (5 * easeOutCubic(0.54) + 1.5) * 8.64, 1e-9);
  EXPECT_NEAR(rings[1].ringOpacity, (1 - easeOutCubic(0.54)) * 0.7, 1e-9);
  EXPECT_NEAR(easeOutCubic(0.5), 0.6846, 0.0005);
}

TEST_F(NewsViewsUiTest, ATapExactly48PixelsFromARegionsCentreOpensNothing) {
  // On a 1206 x 603 map North America's centre lies on whole pixels: (268, 144).
  show("WorldMap { width: 1206; height: 603\n"
       "  property var opened: []\n"
       "  onRegionTapped: (slug) => opened = opened.concat([slug]) }",
       QSize(1206, 603));
  ASSERT_EQ(regionCentreOnMap(3, QSizeF(1206, 603)), QPointF(268, 144));
  tapAt(QPointF(268 + 48, 144));
  tapAt(QPointF(268, 144 - 48));
  EXPECT_TRUE(item->property("opened").toStringList().isEmpty());
  tapAt(QPointF(268 + 47.9, 144));
  EXPECT_EQ(item->property("opened").toStringList(), QStringList{QStringLiteral("north-america")});
  // Far from every centre (mid-Pacific): nothing; without any summary every region still opens.
  tapAt(QPointF(20, 580));
  const QPointF oceania = regionCentreOnMap(5, QSizeF(1206, 603));
  tapAt(oceania + QPointF(10, 10));
  EXPECT_EQ(item->property("opened").toStringList(),
            (QStringList{QStringLiteral("north-america"), QStringLiteral("oceania")}));
  // With no live region there is no pulse layer.
  EXPECT_FALSE(child(QStringLiteral("worldMapPulse"))->isVisible());
  // The accessibility target of Europe on this map.
  QQuickItem* europe = child(QStringLiteral("worldMapTarget:europe"));
  ASSERT_NE(europe, nullptr);
  const QRectF expected = regionTargetRect(2, QSizeF(1206, 603));
  EXPECT_NEAR(europe->x(), expected.x(), 1e-6);
  EXPECT_NEAR(europe->y(), expected.y(), 1e-6);
}

TEST_F(NewsViewsUiTest, LiveRegionsPulseAndActiveOnesAreHighlighted) {
  show("WorldMap { width: 960; height: 480\n"
       "  colors: KitColors { primary: \"#ff0000\"; textOnSurfaceVariant: \"#000000\" }\n"
       "  summaries: ({ europe: { live: true, periodCount: 0 }, africa: { live: false, periodCount: 3 },\n"
       "                asia: { live: false, periodCount: 0 } }) }",
       QSize(960, 480));
  auto* dots = child(QStringLiteral("worldMapDots"));
  EXPECT_EQ(dots->property("activeRegions").toStringList(),
            (QStringList{QStringLiteral("africa"), QStringLiteral("europe")}));
  auto* pulse = child(QStringLiteral("worldMapPulse"));
  EXPECT_TRUE(pulse->isVisible());
  EXPECT_EQ(pulse->property("liveRegions").toStringList(), QStringList{QStringLiteral("europe")});
  // The ring moves from frame to frame.
  const double first = pulse->property("t").toDouble();
  EXPECT_TRUE(QTest::qWaitFor([&] { return pulse->property("t").toDouble() != first; }, 5000));
  // A highlighted (active) dot is in the highlight colour, a dot of an inactive region in the dot colour.
  const QImage shot = view->grabWindow();
  auto dotPixel = [&](int r, int c) {
    return shot.pixelColor(int((c + 0.5) * 10), int((r + 0.5) * 10));
  };
  int africaRow = -1, africaCol = -1, asiaRow = -1, asiaCol = -1;
  for (int r = 0; r < kWorldGridRows; ++r)
    for (int c = 0; c < kWorldGridColumns; ++c) {
      if (worldDotGrid()[r][c] == '0' && africaRow < 0) { africaRow = r; africaCol = c; }
      if (worldDotGrid()[r][c] == '1' && r > 20 && asiaRow < 0) { asiaRow = r; asiaCol = c; }
    }
  EXPECT_LT(dotPixel(africaRow, africaCol).green(), 100) << "highlighted in red";
  EXPECT_GT(dotPixel(asiaRow, asiaCol).green(), 150) << "a grey dot";
  EXPECT_LT(dotPixel(asiaRow, asiaCol).green(), 230) << "a grey dot";

  // Reduced animations: the rings stand still at 0.35.
  QQmlEngine* engine = view->engine();
  auto* views = engine->singletonInstance<NewsViews*>(qmlTypeId("Quorvel", 1, 0, "NewsViews"));
  ASSERT_NE(views, nullptr);
  views->setReducedAnimations(true);
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(pulse->property("t").toDouble(), 0.35);
  views->setReducedAnimations(false);
}

TEST_F(NewsViewsUiTest, NineActiveCountriesShowSixFlagsAndPlusThree) {
  show("ActiveCountriesStack { countries: [\n"
       "  {name: 'Kenya', iso: 'KE'}, {name: 'Nigeria', iso: 'NG'}, {name: 'Ghana', iso: 'GH'},\n"
       "  {name: 'Uganda', iso: 'UG'}, {name: 'Ethiopia', iso: 'ET'}, {name: 'Egypt', iso: 'EG'},\n"
       "  {name: 'Chad', iso: 'TD'}, {name: 'Mali', iso: 'ML'}, {name: 'Niger', iso: 'NE'}] }",
       QSize(300, 40));
  EXPECT_EQ(children(QStringLiteral("activeCountryFlag")).size(), 6);
  EXPECT_EQ(child(QStringLiteral("activeCountriesFlags"))->width(), 5 * 20 + 28);
  auto* more = child(QStringLiteral("activeCountriesMore"));
  EXPECT_TRUE(more->isVisible());
  EXPECT_EQ(more->property("text").toString(), QStringLiteral("+3"));
  // The first country is drawn on top, each flag 20 to the right of the one before.
  const auto flags = children(QStringLiteral("activeCountryFlag"));
  EXPECT_GT(flags[0]->z(), flags[1]->z());
  EXPECT_EQ(flags[1]->x(), 20);

  show("ActiveCountriesStack { countries: [ {name: 'Kenya', iso: 'KE'}, {name: 'Chad', iso: 'TD'} ] }", QSize(300, 40));
  EXPECT_EQ(children(QStringLiteral("activeCountryFlag")).size(), 2);
  EXPECT_FALSE(child(QStringLiteral("activeCountriesMore"))->isVisible());
}

TEST_F(NewsViewsUiTest, AFailingCoverIsTriedAgainAfter2And4And8SecondsThenGivenUp) {
  server.route("GET", QStringLiteral("/covers/<name>"), [](const devserver::HttpRequest&) {
    return devserver::HttpResponse::bytes("broken", "text/plain", 500);
  });
  const QString url = server.baseUrl().toString() + QStringLiteral("/covers/church.jpg");
  show("PrayerCover { width: 200; height: 300; storyId: 's1'; coverUrl: '" + url.toUtf8() + "' }", QSize(200, 300));
  auto fetches = [&] { return server.requestLog().matching("GET", QStringLiteral("/covers/church.jpg")).size(); };
  QObject* state = item->property("state").value<QObject*>();
  ASSERT_NE(state, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return state->property("retryCount").toInt() == 1; }, 10000));
  EXPECT_EQ(fetches(), 1);
  int expected = 1;
  for (int wait : {2, 4, 8}) {
    clock.advance(std::chrono::milliseconds(wait * 1000 - 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(state->property("nonce").toInt(), expected - 1) << "too early before the wait of " << wait << " s";
    clock.advance(1ms);
    ++expected;
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetches() == expected; }, 10000)) << wait;
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->property("retryCount").toInt() == std::min(expected, 3)
                                          && (expected < 4 || findIn(item.get(), "prayer_cover_s1_3")
                                              && findIn(item.get(), "prayer_cover_s1_3")->property("status").toInt() == 3); },
                                10000));
  }
  // Three retries were made; the fourth failure is the last: no retry waits
  // on the clock, so none can come however long the card stays.
  EXPECT_EQ(clock.pendingTimers(), 0);
  EXPECT_FALSE(clock.nextTimerDueIn().has_value());
  EXPECT_EQ(fetches(), 4);
  EXPECT_FALSE(item->property("loaded").toBool());
}

TEST_F(NewsViewsUiTest, OnlyWebAddressesThatAreNoPlaceholderAreLoaded) {
  struct Case {
    const char* url;
    bool real;
  } cases[] = {
      {"https://cdn.example/covers/123.jpg", true},
      {"http://cdn.example/a/b/c.png?x=1", true},
      {"https://cdn.example/Placeholder.PNG?w=200", false},
      {"https://cdn.example/placeholder-wide.jpg#top", false},
      {"https://cdn.example/.placeholder", false},
      {"file:///etc/passwd", false},
      {"qrc:/qt/qml/Quorvel/AppLogo.qml", false},
      {"ftp://cdn.example/123.jpg", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const Case& c : cases) {
    show(QByteArray("PrayerCover { width: 20; height: 20; storyId: 's'; coverUrl: '") + c.url + "' }", QSize(20, 20));
    QObject* state = item->property("state").value<QObject*>();
    EXPECT_EQ(state->property("real").toBool(), c.real) << c.url;
    EXPECT_EQ(state->property("source").toUrl().isEmpty(), !c.real) << c.url;
  }
}

}  // namespace
