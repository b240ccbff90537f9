#include "kit/external_links.h"
#include "kit/link_detector.h"
#include "kit/link_launch_error.h"

#include <gtest/gtest.h>

using quorvel::ExternalLinks;
using quorvel::LinkDetector;
using quorvel::TextRun;
using RunKind = quorvel::TextRun::Kind;

namespace {

TEST(LinkDetector, SplitsTextIntoPlainRunsAndLinks) {
  struct Case {
    QString text;
    QList<TextRun> runs;
  };
  const Case cases[] = {
      {"Read www.example.com.",
       {{RunKind::plain, "Read ", ""}, {RunKind::webLink, "www.example.com", "http://www.example.com"}, {RunKind::plain, ".", ""}}},
      {"See https://a.org/x?y=1, then",
       {{RunKind::plain, "See ", ""}, {RunKind::webLink, "a.org/x?y=1", "https://a.org/x?y=1"}, {RunKind::plain, ", then", ""}}},
      {"HTTP://A.ORG!", {{RunKind::webLink, "A.ORG", "HTTP://A.ORG"}, {RunKind::plain, "!", ""}}},
      {"WWW.Shout.com", {{RunKind::webLink, "WWW.Shout.com", "http://WWW.Shout.com"}}},
      {"mail bob@example.com or mailto:ann@example.org.",
       {{RunKind::plain, "mail ", ""},
        {RunKind::emailLink, "bob@example.com", "mailto:bob@example.com"},
        {RunKind::plain, " or ", ""},
        {RunKind::emailLink, "ann@example.org", "mailto:ann@example.org"},
        {RunKind::plain, ".", ""}}},
      // Only one final punctuation mark is cut off.
      {"go to www.a.com?!", {{RunKind::plain, "go to ", ""}, {RunKind::webLink, "www.a.com?", "http://www.a.com?"}, {RunKind::plain, "!", ""}}},
      {"no links here", {{RunKind::plain, "no links here", ""}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(LinkDetector::split(c.text), c.runs);
  }
}

class FakeLauncher : public quorvel::UrlLauncher {
 public:
  bool canOpen = true;
  bool opens = true;
  QList<QUrl> asked;
  QList<QUrl> launched;
  bool canLaunch(const QUrl& url) override {
    asked << url;
    return canOpen;
  }
  bool launch(const QUrl& url) override {
    launched << url;
    return opens;
  }
};

TEST(ExternalLinks, OnlyHttpsHttpAndMailtoAreSafe) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/a", true},   {"HTTP://example.com", true},  {"mailto:bob@example.com", true},
      {"file:///etc/passwd", false},     {"javascript:alert(1)", false}, {"data:text/html,hi", false},
      {"ftp://example.com", false},      {"smb://host/share", false},   {"example.com", false},
      {"custom-app://do?x=1", false},    {"https://", false},            {"mailto:", false},
      // User info makes an address read as another site than the one it opens.
      {"https://www.quorvel.app@evil.example/login", false},
      {"https://user:password@host/", false},
      {"http://@host/", false},
      {"https://host/path@x", true},
      // Only the usual fields of a message.
      {"mailto:a@b.c?attach=/home/user/.ssh/id_rsa", false},
      {"mailto:a@b.c?subject=Hi&ATTACHMENT=x", false},
      {"mailto:a@b.c?to=d@e.f&cc=g@h.i&bcc=j@k.l&subject=Hi&body=Hello", true},
  };
  for (const auto& [address, safe] : cases) {
    SCOPED_TRACE(address);
    EXPECT_EQ(ExternalLinks::isSafeExternalUrl(QUrl(address)), safe);
  }
}

TEST(ExternalLinks, UnsafeAddressesFailAsUnopenableAndLaunchNothing) {
  FakeLauncher launcher;
  ExternalLinks links(launcher, [] { return QString("Something went wrong."); });
  try {
    links.launchExternalUrlOrThrow("file:///etc/passwd");
    FAIL() << "expected a failure";
  } catch (const quorvel::LinkLaunchError& error) {
    EXPECT_EQ(error.text(), "Something went wrong. file:///etc/passwd");
  }
  EXPECT_THROW(links.openLinkExternally({RunKind::webLink, "x", "javascript:alert(1)"}), quorvel::LinkLaunchError);
  EXPECT_TRUE(launcher.asked.isEmpty());
  EXPECT_TRUE(launcher.launched.isEmpty());
}

TEST(ExternalLinks, OpenLinkAsksFirstAndFailsWhenNothingCanOpenIt) {
  FakeLauncher launcher;
  ExternalLinks links(launcher, [] { return QString("Oops."); });
  links.openLinkExternally({RunKind::webLink, "www.a.com", "http://www.a.com"});
  EXPECT_EQ(launcher.launched, QList<QUrl>{QUrl("http://www.a.com")});

  launcher.canOpen = false;
  try {
    links.openLinkExternally({RunKind::emailLink, "bob@a.com", "mailto:bob@a.com"});
    FAIL() << "expected a failure";
  } catch (const quorvel::LinkLaunchError& error) {
    EXPECT_EQ(error.text(), "Oops. mailto:bob@a.com");
  }
  EXPECT_EQ(launcher.launched.size(), 1);
}

TEST(ExternalLinks, LaunchUrlDoesNotAskFirstAndFailsWhenTheLauncherDidNotOpen) {
  FakeLauncher launcher;
  launcher.canOpen = false;
  ExternalLinks links(launcher, [] { return QString("Oops."); });
  links.launchExternalUrlOrThrow("https://example.com/terms/");
  EXPECT_TRUE(launcher.asked.isEmpty());
  EXPECT_EQ(launcher.launched.size(), 1);

  launcher.opens = false;
  try {
    links.launchExternalUrlOrThrow("https://example.com/faq");
    FAIL() << "expected a failure";
  } catch (const quorvel::LinkLaunchError& error) {
    EXPECT_EQ(error.text(), "Oops. https://example.com/faq");
  }
}

}  // namespace
