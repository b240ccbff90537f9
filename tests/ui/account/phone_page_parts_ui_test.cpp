// What the two phone pages share: the select-country sheet with its search,
// and the terms text whose links open the web site's terms and privacy pages
// through the page's link opener.

#include "account_app.h"

#include "core/async/unawaited.h"
#include "features/account/register2_phone_state.h"
#include "features/account/sign_in_phone_state.h"
#include "kit/url_launcher.h"
#include "env/navigation/app_routes.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// Records the addresses handed to the platform instead of opening them.
class RecordingLauncher final : public UrlLauncher {
 public:
  // Says yes to every address, so an address missing from the record was held back before launch()
  // and was not turned down here. The test with the javascript address rests on this.
  bool canLaunch(const QUrl&) override { return true; }
  // Addresses are kept in the order they came, repeats included, because the tests compare the
  // whole list in order.
  bool launch(const QUrl& url) override {
    launched.append(url);
    return true;
  }
  QList<QUrl> launched;
};

// Fixture for both phone pages. The sheet's items are looked up anew on each call, so a closed
// sheet shows as null and not as a stale pointer. Members of this class are destroyed before its
// AccountApp part, so a test takes the launcher back from a page's link opener before it ends.
class PhonePageParts : public AccountApp {
 protected:
  QQuickItem* item(const char* route, const char* name) {
    return child(page(QString::fromLatin1(route)), QString::fromLatin1(name));
  }
  // The sign-in phone page, from the landing page.
  SignIn1PhoneState* openSignInPhonePage() {
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. A page that fails
    // to open is noted here and the helper runs on, so callers check the returned state for null.
    EXPECT_TRUE(waitForPage("LandingRoute"));
    click(item("LandingRoute", "returningUserButton"));
    EXPECT_TRUE(waitForPage("SignIn1PhoneRoute"));
    return state<SignIn1PhoneState>("SignIn1PhoneRoute");
  }
  // The sign-up phone page, opened as the channel-code page opens it.
  Register2PhoneState* openSignUpPhonePage() {
    EXPECT_TRUE(waitForPage("LandingRoute"));
    // The push is started and left to run; waitForPage() below does the waiting. The code goes in
    // as a route argument, without a visit to the channel-code page.
    core::unawaited(router().push(Register2PhoneRoute(Register2PhoneRouteArgs{.channelCode = QStringLiteral("ABCD2345")})),
                    QStringLiteral("Test: "));
    EXPECT_TRUE(waitForPage("Register2PhoneRoute"));
    return state<Register2PhoneState>("Register2PhoneRoute");
  }
  // Looks from the window's root and not inside a page, and gives null while no search field is
  // shown. The tests wait for that null to know that the sheet has closed.
  QQuickItem* searchField() const { return findShown(window()->contentItem(), QStringLiteral("countrySearchField")); }
  QQuickItem* countryList() const { return findShown(window()->contentItem(), QStringLiteral("countryList")); }
  // Whether the open sheet shows its search field and list whole, inside the
  // window, as opened (no resize needed to lay it out).
  bool sheetShownWhole() const {
    QQuickItem* field = searchField();
    QQuickItem* list = countryList();
    if (!field || !list) return false;
    // Both rectangles are taken to scene coordinates so that they can be held against the window's
    // edges. In a window 800 high, a list from 300 to 780 passes and one ending at 820 fails. The
    // minimum height turns down a list that lies inside the window but is squeezed flat.
    const QRectF fieldRect = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
    const QRectF listRect = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    return list->height() > 100 && fieldRect.top() >= 0 && listRect.bottom() <= window()->height();
  }
  // A missing list gives -1, so it cannot be taken for a search that found 0 rows.
  int shownRows() const { return countryList() ? countryList()->property("count").toInt() : -1; }
  // The rows of the filtered list, as ISO code and dialling code ("DE+49").
  QStringList rowNames() const {
    QStringList names;
    // Needs an open sheet, as the list is used without a null check. The names come from the model
    // and not from drawn rows, so rows scrolled out of sight count too.
    const QVariantList rows = countryList()->property("model").toList();
    for (const QVariant& row : rows) {
      const QVariantMap map = row.toMap();
      names << map.value("isoCode").toString() + map.value("dialCode").toString();
    }
    return names;
  }
  void search(const QString& text) {
    retype(searchField(), text);
    // Callers read the rows right after this returns, so the list must have followed the new text
    // by then.
    settle();
  }

  // Clicks the link of the terms text that leads to this target: the text is
  // probed for the place where that link is drawn.
  bool clickLink(QQuickItem* terms, const QString& target) {
    if (!terms) return false;
    // The probe walks a grid of points 4 pixels apart, starting at 2: a text 20 high is tried at y
    // = 2, 6, 10, 14 and 18. The first hit is clicked and ends the search, so a link broken over
    // two lines is still clicked once.
    for (qreal y = 2; y < terms->height(); y += 4) {
      for (qreal x = 2; x < terms->width(); x += 4) {
        QString link;
        QMetaObject::invokeMethod(terms, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, x), Q_ARG(qreal, y));
        // The link may come back percent-encoded, so it is decoded before the comparison. Between
        // links linkAt gives an empty text, which matches no target used here.
        if (QUrl::fromPercentEncoding(link.toUtf8()) != target) continue;
        const QPoint at = terms->mapToScene(QPointF(x, y)).toPoint();
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, at);
        settle();
        return true;
      }
    }
    return false;
  }
  // Rewrites the configuration's web site address before the start.
  void setWebsite(const QString& address) {
    // Call it before start(), as the test below does. A failed ASSERT returns from this helper
    // alone and does not stop the test that called it.
    QFile env(assets.filePath(QStringLiteral(".env")));
    ASSERT_TRUE(env.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(env.readAll());
    env.close();
    // Replaces the entry only where it holds kWebsite exactly; otherwise the text is written back
    // as it was.
    text.replace(QStringLiteral("WEBSITE_URL=%1").arg(QString::fromLatin1(kWebsite)),
                 QStringLiteral("WEBSITE_URL=%1").arg(address));
    // Truncate matters when the new address is shorter than the old one: without it the end of the
    // old text would stay in the file.
    ASSERT_TRUE(env.open(QIODevice::WriteOnly | QIODevice::Truncate));
    env.write(text.toUtf8());
  }

  RecordingLauncher launcher;
};

TEST_F(PhonePageParts, TheCountrySheetSearchesNamesAndDiallingCodesAndSetsThePagesCountry) {
  start();
  SignIn1PhoneState* phone = openSignInPhonePage();
  ASSERT_NE(phone, nullptr);
  // Fixes the starting point, so the +49 read later can only come from the chosen row.
  ASSERT_EQ(phone->dialCode(), "+1");

  click(item("SignIn1PhoneRoute", "countryBoxTap"));
  ASSERT_NE(waitForItem("countrySearchField"), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return sheetShownWhole(); }, 2000)) << "the sheet opens at its full height";
  EXPECT_TRUE(QTest::qWaitFor([&] { return searchField()->hasActiveFocus(); }, 2000)) << "the search takes the focus";
  EXPECT_EQ(shownRows(), 224) << "the whole table before any search";

  struct Case {
    const char* query;
    QStringList rows;
  };
  const Case cases[] = {
      {"germany", {"DE+49"}},
      {"GERMANY", {"DE+49"}},
      {"+44", {"GB+44"}},
      {"+1-8", {"DO+1-809", "DO+1-829", "DO+1-849", "KN+1-869", "TT+1-868", "JM+1-876"}},
      {"Deutschland", {}},  // a translated name is not searched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    search(QString::fromLatin1(c.query));
    // Both lists are sorted before they are compared, so a case says which rows are found and
    // leaves their order open.
    QStringList expected = c.rows;
    QStringList shown = rowNames();
    expected.sort();
    shown.sort();
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(shownRows(), c.rows.size()) << "the list shows what the search found";
  }
  search(QStringLiteral("country"));
  EXPECT_EQ(shownRows(), 224) << "the key's shared prefix matches every row";
  search(QString());
  EXPECT_EQ(shownRows(), 224);

  // Picking a row sets the page's country and closes the sheet.
  search(QStringLiteral("+49"));
  ASSERT_EQ(rowNames(), QStringList{"DE+49"});
  QQuickItem* germany = waitForItem("countryRow:DE+49");
  ASSERT_NE(germany, nullptr);
  click(germany);
  EXPECT_EQ(phone->dialCode(), "+49");
  // The two code points are the regional indicator letters D and E, which together are drawn as
  // the German flag.
  EXPECT_EQ(phone->flag(), QString::fromUtf8("\U0001F1E9\U0001F1EA"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return searchField() == nullptr; }, 2000)) << "the sheet closed";
  EXPECT_EQ(item("SignIn1PhoneRoute", "dialCodeText")->property("text").toString(), "+49");

  // Opened again on the same page, the sheet keeps its search and its list.
  click(item("SignIn1PhoneRoute", "countryBoxTap"));
  ASSERT_NE(waitForItem("countrySearchField"), nullptr);
  EXPECT_EQ(searchField()->property("text").toString(), "+49");
  EXPECT_EQ(rowNames(), QStringList{"DE+49"});
  key(Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return searchField() == nullptr; }, 2000)) << "Escape closes the sheet";
  EXPECT_EQ(phone->dialCode(), "+49") << "closing without a choice changes nothing";
}

TEST_F(PhonePageParts, TheSignUpPhonePageTakesTheCountryChosenInTheSheet) {
  start();
  Register2PhoneState* phone = openSignUpPhonePage();
  ASSERT_NE(phone, nullptr);
  click(item("Register2PhoneRoute", "countryBoxTap"));
  ASSERT_NE(waitForItem("countrySearchField"), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return sheetShownWhole(); }, 2000)) << "the sheet opens at its full height";
  // The underscore shows that the search runs over the name keys and not over the displayed names.
  search(QStringLiteral("united_kingdom"));
  ASSERT_EQ(rowNames(), QStringList{"GB+44"});
  click(waitForItem("countryRow:GB+44"));
  EXPECT_EQ(phone->dialCode(), "+44");
  EXPECT_TRUE(QTest::qWaitFor([&] { return searchField() == nullptr; }, 2000));
}

// The second page is clicked in the opposite order, privacy before terms, so a page that opened
// its addresses in a fixed order would fail.
TEST_F(PhonePageParts, TermsAndPrivacyLinksOpenTheWebSitesPagesOnBothPhonePages) {
  start();
  const QString site = QString::fromLatin1(kWebsite);

  SignIn1PhoneState* signIn = openSignInPhonePage();
  ASSERT_NE(signIn, nullptr);
  signIn->links()->setLauncher(&launcher);
  QQuickItem* terms = item("SignIn1PhoneRoute", "termsText");
  ASSERT_TRUE(clickLink(terms, QStringLiteral("TermsLink")));
  ASSERT_TRUE(clickLink(terms, QStringLiteral("PrivacyLink")));
  EXPECT_EQ(launcher.launched, (QList<QUrl>{QUrl(site + "/terms/"), QUrl(site + "/privacy/")}));
  // Called directly with a third target, past the text and its links; the count stays at the 2
  // addresses opened before.
  signIn->openLegal(QStringLiteral("HelpLink"));
  EXPECT_EQ(launcher.launched.size(), 2) << "any other target opens nothing";
  signIn->links()->setLauncher(nullptr);

  launcher.launched.clear();
  // openSignUpPhonePage() starts by waiting for the landing page, so the sign-in page has to be
  // left first.
  click(item("SignIn1PhoneRoute", "backButton"));
  Register2PhoneState* signUp = openSignUpPhonePage();
  ASSERT_NE(signUp, nullptr);
  signUp->links()->setLauncher(&launcher);
  terms = item("Register2PhoneRoute", "termsText");
  ASSERT_TRUE(clickLink(terms, QStringLiteral("PrivacyLink")));
  ASSERT_TRUE(clickLink(terms, QStringLiteral("TermsLink")));
  EXPECT_EQ(launcher.launched, (QList<QUrl>{QUrl(site + "/privacy/"), QUrl(site + "/terms/")}));
  signUp->links()->setLauncher(nullptr);
}

TEST_F(PhonePageParts, AWebSiteAddressOfAnotherSchemeOpensNothing) {
  setWebsite(QStringLiteral("javascript:alert(1)//"));
  start();
  SignIn1PhoneState* signIn = openSignInPhonePage();
  ASSERT_NE(signIn, nullptr);
  signIn->links()->setLauncher(&launcher);
  // The click itself is asserted, so the empty record below means that the link was followed and
  // its address refused, not that no link was found.
  ASSERT_TRUE(clickLink(item("SignIn1PhoneRoute", "termsText"), QStringLiteral("TermsLink")));
  EXPECT_TRUE(launcher.launched.isEmpty()) << "only https, http and mailto addresses are opened";
  signIn->links()->setLauncher(nullptr);
}

}  // namespace
