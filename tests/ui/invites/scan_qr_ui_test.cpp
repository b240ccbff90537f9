// The QR scan page with a camera of the test's own: frames of rendered QR
// codes go in, the invitation check and the navigation come out, with the
// pauses on the fake clock.

#include "ui/dashboard/shell_fixture.h"

#include "devserver/account_routes.h"
#include "env/camera.h"
#include "env/navigation/app_routes.h"
#include "features/invites/qr_code.h"

#include <QPainter>

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;

// A back camera whose frames the test hands in.
class InjectedCamera final : public Camera {
 public:
  // The page that asks owns the feed; the camera keeps only a watching pointer to the newest one.
  // A second opening would move `current` to the new feed, so `show` reaches just the latest.
  std::unique_ptr<CameraFeed> openBackCamera() override {
    ++opened;
    auto feed = std::make_unique<CameraFeed>();
    current = feed.get();
    return feed;
  }
  // Frames shown before the camera is opened or after its feed is gone are dropped, so a test may
  // go on sending them while the page closes.
  void show(const QImage& frame) {
    if (current) Q_EMIT current->frameArrived(frame);
  }
  int opened = 0;
  // Becomes null by itself when the page destroys the feed, which is how a test sees that the
  // camera was released.
  QPointer<CameraFeed> current;
};

// A camera frame: the code on a white card in a grey room, as a camera sees it.
QImage frameOf(const QString& text) {
  QImage frame(480, 360, QImage::Format_RGB32);
  frame.fill(QColor(90, 96, 100));
  QPainter painter(&frame);
  // The card starts ten pixels left of and above the code drawn at (120, 60), so the code has a
  // white edge against the grey. With an empty text the card stays blank.
  painter.fillRect(QRect(110, 50, 260, 260), Qt::white);
  if (!text.isEmpty()) painter.drawImage(120, 60, qrCodeImage(text));
  return frame;
}

class ScanQrUiTest : public ShellFixture {
 protected:
  std::vector<core::Override> extraOverrides() override {
    // The lambda holds its own shared pointer, so the page gets the very camera the test drives
    // and the override does not depend on the fixture's lifetime.
    auto c = camera;
    return {cameraProvider.overrideWith([c](const core::Ref&) -> std::shared_ptr<Camera> { return c; })};
  }
  void SetUp() override {
    ShellFixture::SetUp();
    quorvel::localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    quorvel::localization().setLocale(QStringLiteral("en-US"));
    showRouter(QSize(600, 800), true);
    // The landing page lies under the scan page, so that a refused invitation has a page to fall
    // back to.
    push(QStringLiteral("LandingRoute"));
    push(QStringLiteral("ScanQRRoute"));
    // A fatal failure here keeps the test body from running, so the tests can count on the scan
    // page being shown.
    ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("page:ScanQRRoute"))); }));
  }
  QString topName() const { return router->top() ? router->top()->name() : QString(); }
  QString link(const QString& code) const { return QStringLiteral("https://www.quorvel.app/qr-download?code=") + code; }
  // Counts the requests that reached the test server, so it shows whether a code was really sent
  // for checking, not just that the page looked busy.
  int checks() const { return int(server.requestLog().count("GET", QStringLiteral("/api/invitations"))); }
  QString toast() { return scope->snackBars()->message(); }

  std::shared_ptr<InjectedCamera> camera = std::make_shared<InjectedCamera>();
};

TEST_F(ScanQrUiTest, AScannedInvitationLeadsToTheSignUpPhonePageOneSecondAfterTheCheck) {
  EXPECT_EQ(camera->opened, 1);
  EXPECT_TRUE(shown(find(QStringLiteral("qrViewfinder"))));
  // The window is 600 wide, so the viewfinder has to be 420.
  EXPECT_EQ(find(QStringLiteral("qrViewfinder"))->width(), 0.7 * 600);
  EXPECT_FALSE(shown(find(QStringLiteral("noCamera"))));

  // A frame without a code is no detection.
  camera->show(frameOf(QString()));
  settle();
  EXPECT_FALSE(shown(find(QStringLiteral("scanBusyView"))));

  camera->show(frameOf(link(QString::fromLatin1(devserver::kValidInvitationCode))));
  settle();
  EXPECT_TRUE(shown(find(QStringLiteral("scanBusyView"))));
  EXPECT_FALSE(shown(find(QStringLiteral("appBar"))));
  // The request has to be in the log before the clock is moved, so that the 500 ms below are
  // counted from a check already under way.
  ASSERT_TRUE(waitUntil([&] { return checks() == 1; }));
  // Further frames while busy are not read.
  camera->show(frameOf(link(QStringLiteral("OTHER"))));
  // Half of the one-second pause: the page must still be there, and the second code must not have
  // raised the count to 2.
  advance(500ms);
  EXPECT_EQ(checks(), 1);
  EXPECT_EQ(router->currentRouteName(), QStringLiteral("ScanQRRoute"));
  // Each poll moves the fake clock by 100 ms; without that the pause would not run out, however
  // long the test waited.
  ASSERT_TRUE(waitUntil([&] {
    advance(100ms);
    return router->currentRouteName() == QStringLiteral("Register2PhoneRoute");
  }));
  EXPECT_EQ(server.requestLog().matching("GET", "/api/invitations").first().queryItem("code"),
            QString::fromLatin1(devserver::kValidInvitationCode));
  // The sign-up page is a child of the top route, so the invitation code is looked for in the
  // child's arguments.
  EXPECT_TRUE(router->top()->activeChild()->argsText().contains(
      QStringLiteral("inviteCode: ") + QString::fromLatin1(devserver::kValidInvitationCode)));
  ASSERT_TRUE(waitUntil([&] { return camera->current.isNull(); })) << "the camera is released with the page";
}

TEST_F(ScanQrUiTest, AnInvitationTheServerRefusesGoesBackToTheLandingPage) {
  camera->show(frameOf(link(QStringLiteral("NOPE"))));
  settle();
  ASSERT_TRUE(waitUntil([&] { return checks() == 1; }));
  // A stack of one shows that the scan page was taken off, not that a second landing page was put
  // on top of it.
  ASSERT_TRUE(waitUntil([&] {
    advance(100ms);
    return topName() == QStringLiteral("LandingRoute") && router->stack().size() == 1;
  }));
  EXPECT_EQ(toast(), QStringLiteral("This invitation is not valid. Please ask for a new one."));
}

TEST_F(ScanQrUiTest, ACodeThatIsNoInvitationShowsTheToastAtMostOncePerSecond) {
  // Path and parameter are those of a real invitation link and only the host differs, so the host
  // alone has to rule the code out.
  const QImage other = frameOf(QStringLiteral("https://elsewhere.example/qr-download?code=AB12"));
  QStringList toasts;
  SnackBarController* snacks = scope->snackBars();
  QObject::connect(snacks, &SnackBarController::currentChanged, snacks, [&] {
    // A change that leaves no message showing, such as the hiding below, is not counted as a
    // toast.
    if (snacks->showing()) toasts << snacks->message();
  });
  // Three seconds of a camera showing the same foreign code, ten frames a second.
  for (int i = 0; i < 30; ++i) {
    camera->show(other);
    settle();
    // Takes the message away at once, so that the next one is a new change and not hidden behind
    // one still showing.
    if (snacks->showing()) snacks->hideCurrent();
    advance(100ms);
  }
  // The 30 frames are sent at 0, 100, up to 2900 ms. With one toast a second, those at 0, 1000 and
  // 2000 ms show it, which makes three.
  EXPECT_EQ(toasts, QStringList(3, QStringLiteral("This QR code is not an invitation. Please scan an invitation QR code.")));
  EXPECT_EQ(checks(), 0) << "nothing is checked without an invitation code";
  EXPECT_EQ(topName(), QStringLiteral("ScanQRRoute"));
}

}  // namespace
}  // namespace quorvel::testing
