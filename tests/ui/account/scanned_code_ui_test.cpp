// The handling of a scanned invitation QR code (handleScannedCode) in the
// whole application against the local backend, with the 1 s pauses on a fake
// clock: the scan page's own state and busy flag, given the texts its camera
// would have read.

#include "account_app.h"

#include "core/async/fake_clock.h"
#include "core/async/unawaited.h"
#include "features/account/account_page_state.h"
#include "features/account/scan_busy_flag.h"
#include "features/account/scanned_invitation.h"
#include "features/invites/scan_qr_state.h"
#include "env/navigation/app_routes.h"

using namespace quorvel;
using namespace quorvel::testing;
using namespace std::chrono_literals;

namespace {

class ScannedCode : public AccountApp {
 protected:
  // Landing, then the scan route on top, with its state and busy flag.
  void openScanPage() {
    ASSERT_TRUE(waitForPage("LandingRoute"));
    core::unawaited(router().push(ScanQRRoute()), QStringLiteral("Test: "));
    ASSERT_TRUE(QTest::qWaitFor([&] { return router().currentRouteName() == "ScanQRRoute"; }, 5000));
    QQuickItem* shown = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (shown = findShown(window()->contentItem(), "page:ScanQRRoute")) != nullptr; }, 5000));
    auto* state = qobject_cast<ScanQRState*>(shown->property("pageState").value<QObject*>());
    ASSERT_NE(state, nullptr);
    // Both belong to the page and go with it.
    scanState = state;
    scanBusy = state->scanBusy();
    ASSERT_TRUE(scanState->mounted());
  }
  // What the scan page does with a detection's text; `handled` turns true
  // when the handling has run to its end.
  void scan(const QString& text) {
    pendingBefore = clock.pendingTimers();
    scanBusy->setBusy(true);
    handled = false;
    core::unawaited(handleAndNote(text), QStringLiteral("Test: "));
  }
  QCoro::Task<void> handleAndNote(QString text) {
    co_await handleScannedCode(scanState, text, scanBusy);
    handled = true;
  }
  // Waits until the invitation check has answered and the 1 s pause began:
  // the check's own request deadlines are gone and one new timer waits.
  bool waitForPause() {
    return QTest::qWaitFor(
        [&] {
          return server.requestLog().count("GET", QStringLiteral("/api/invitations")) > 0 &&
                 clock.pendingTimers() == pendingBefore + 1;
        },
        10000);
  }
  QString link(const QString& query) const {
    return QString::fromLatin1(kWebsite) + QStringLiteral("/qr-download?") + query;
  }
  void installFakeClock() { clockOverride = std::make_unique<core::ScopedClockOverride>(clock); }
  void TearDown() override {
    AccountApp::TearDown();
    clockOverride.reset();
  }

  core::FakeClock clock;
  std::unique_ptr<core::ScopedClockOverride> clockOverride;
  int pendingBefore = 0;
  bool handled = false;
  QPointer<AccountPageState> scanState;
  QPointer<ScanBusyFlag> scanBusy;
};

TEST_F(ScannedCode, AValidInvitationReplacesTheScanPageByTheSignUpPhonePageAfterOneSecond) {
  start();
  openScanPage();
  installFakeClock();

  scan(link(QStringLiteral("x=1&code=%1&y=2").arg(QString::fromLatin1(devserver::kValidInvitationCode))));
  ASSERT_TRUE(waitForPause());
  EXPECT_EQ(server.requestLog().matching("GET", "/api/invitations").last().queryItem("code"),
            QString::fromLatin1(devserver::kValidInvitationCode))
      << "only the text between code= and the next & is checked";
  EXPECT_TRUE(scanBusy->busy());
  EXPECT_EQ(routeNames(), "ScanQRRoute");

  clock.advance(999ms);
  settle();
  EXPECT_EQ(router().currentRouteName(), "ScanQRRoute") << "not before 1 s";
  clock.advance(1ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return router().currentRouteName() == "Register2PhoneRoute"; }, 5000));
  ASSERT_NE(router().top()->activeChild(), nullptr) << "the sign-up pages stand in their own stack";
  EXPECT_EQ(router().top()->activeChild()->argsText(),
            QStringLiteral("Register2PhoneRouteArgs{inviteCode: %1, channelCode: null, key: null}")
                .arg(QString::fromLatin1(devserver::kValidInvitationCode)))
      << router().describe().join("|").toStdString();
  EXPECT_TRUE(!scanBusy || !scanBusy->busy());
  EXPECT_TRUE(toast().isEmpty());

  // Back does not return to the scanner.
  ASSERT_TRUE(waitForPage("Register2PhoneRoute"));
  click(child(page(QStringLiteral("Register2PhoneRoute")), QStringLiteral("backButton")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return router().currentRouteName() == "LandingRoute"; }, 5000))
      << routeNames().toStdString();
  EXPECT_EQ(router().stack().size(), 1);
  // The scan page and its flag went with their route.
  ASSERT_TRUE(QTest::qWaitFor([&] { return scanState.isNull() && scanBusy.isNull(); }, 5000));
}

TEST_F(ScannedCode, AnInvalidInvitationGoesBackToTheLandingPageWithAToast) {
  start();
  openScanPage();
  installFakeClock();

  scan(link(QStringLiteral("code=NOPE")));
  ASSERT_TRUE(waitForPause());
  EXPECT_EQ(server.requestLog().matching("GET", "/api/invitations").last().queryItem("code"), "NOPE");
  EXPECT_TRUE(toast().isEmpty()) << "nothing before the pause has passed";
  clock.advance(1s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return routeNames() == "LandingRoute" && router().stack().size() == 1; }, 5000))
      << routeNames().toStdString();
  EXPECT_TRUE(!scanBusy || !scanBusy->busy());
  // The toast is the window's: it stays over the landing page.
  EXPECT_EQ(toast(), tr("11_5_scan_qr_code_invite_invalidInvitaton_snackBar"));
  EXPECT_NE(toast(), "11_5_scan_qr_code_invite_invalidInvitaton_snackBar") << "translated";
  ASSERT_TRUE(waitForPage("LandingRoute"));
  EXPECT_EQ(shownSnackBarText(), tr("11_5_scan_qr_code_invite_invalidInvitaton_snackBar"));
}

TEST_F(ScannedCode, ACheckThatFailsCountsAsAnInvalidInvitation) {
  start();
  openScanPage();
  installFakeClock();
  server.script("GET", "/api/invitations", devserver::ScriptedAnswer::drop(), 2);

  scan(link(QStringLiteral("code=%1").arg(QString::fromLatin1(devserver::kValidInvitationCode))));
  ASSERT_TRUE(waitForPause());
  clock.advance(1s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return routeNames() == "LandingRoute" && router().stack().size() == 1; }, 5000));
  EXPECT_EQ(toast(), tr("11_5_scan_qr_code_invite_invalidInvitaton_snackBar"));
}

TEST_F(ScannedCode, ATextWithoutAnInvitationCodeShowsAToastAtOnceAndResumesScanningAfterOneSecond) {
  start();
  openScanPage();
  installFakeClock();

  for (const QString& text : {link(QStringLiteral("x=1")),                               // no code=
                              QStringLiteral("https://elsewhere.example/qr-download?code=AB12"),  // another host
                              QStringLiteral("http://quorvel.example/qr-download?code=AB12"),     // another scheme
                              QStringLiteral("just some text")}) {
    SCOPED_TRACE(text.toStdString());
    scan(text);
    EXPECT_EQ(toast(), tr("11_5_scan_qr_code_invite_QRCodeInvalid_snackBar")) << "at once";
    EXPECT_TRUE(scanBusy->busy());
    clock.advance(999ms);
    EXPECT_TRUE(scanBusy->busy());
    clock.advance(1ms);
    EXPECT_FALSE(scanBusy->busy()) << "scanning resumes";
    EXPECT_EQ(router().currentRouteName(), "ScanQRRoute") << "the scan page stays";
    snackBars()->hideCurrent();
  }
  EXPECT_EQ(server.requestLog().count("GET", "/api/invitations"), 0) << "nothing is checked without a code";
}

TEST_F(ScannedCode, APauseEndingAfterTheScanPageHasGoneTouchesNothingOfIt) {
  start();
  openScanPage();
  installFakeClock();

  // No code: the page is closed before the second has passed.
  scan(QStringLiteral("nothing"));
  snackBars()->hideCurrent();
  ASSERT_TRUE(router().pop());
  ASSERT_TRUE(QTest::qWaitFor([&] { return scanState.isNull() && scanBusy.isNull(); }, 5000));
  clock.advance(1s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return handled; }, 5000));
  EXPECT_EQ(routeNames(), "LandingRoute");

  // A valid code whose scan page was closed meanwhile: the page the person
  // went back to is not replaced.
  openScanPage();
  scan(link(QStringLiteral("code=%1").arg(QString::fromLatin1(devserver::kValidInvitationCode))));
  ASSERT_TRUE(waitForPause());
  ASSERT_TRUE(router().pop());
  ASSERT_TRUE(QTest::qWaitFor([&] { return scanState.isNull() && scanBusy.isNull(); }, 5000));
  clock.advance(1s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return handled; }, 5000));
  EXPECT_EQ(routeNames(), "LandingRoute");
  EXPECT_EQ(router().stack().size(), 1);

  // An invalid one still goes back to the landing page, without a toast.
  openScanPage();
  scan(link(QStringLiteral("code=NOPE")));
  ASSERT_TRUE(waitForPause());
  ASSERT_TRUE(router().pop());
  ASSERT_TRUE(QTest::qWaitFor([&] { return scanState.isNull(); }, 5000));
  clock.advance(1s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return router().stack().size() == 1; }, 5000));
  EXPECT_EQ(routeNames(), "LandingRoute");
  EXPECT_TRUE(toast().isEmpty()) << "the scan page was no longer shown";
}

}  // namespace
