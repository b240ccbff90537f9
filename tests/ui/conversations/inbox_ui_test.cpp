// The conversations' inbox over the local backend: the seeded conversations
// with pictures and previews, one or two panes by the window's width, the
// selection moving to a page of its own when the window narrows, the error
// view and the refresh when the network comes back.

#include "ui/conversations/conversations_fixture.h"

#include "devserver/scripted_answer.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/messaging_thread_route_args.h"
#include "kit/theme/app_theme.h"
#include "support/drawn_button.h"

using namespace quorvel;
using namespace quorvel::testing;
using namespace std::chrono_literals;

namespace {

class MessagingInboxUiTest : public ConversationsFixture {
 protected:
  QVariantMap row(const QString& id) {
    for (const QVariant& r : inbox()->property("rows").toList()) {
      if (r.toMap().value("id").toString() == id) return r.toMap();
    }
    return {};
  }
  bool wide() { return inbox()->property("wide").toBool(); }
  // The listed conversations' ids, in list order (newest activity first).
  QStringList listed() {
    QStringList ids;
    for (const QVariant& r : inbox()->property("rows").toList()) ids << r.toMap().value("id").toString();
    return ids;
  }
  qsizetype inboxPageRequests() { return server.requestLog().count("GET", QStringLiteral("/api/v1/threads")); }
};

TEST_F(MessagingInboxUiTest, TheSeededConversationsAreListedWithPicturesAndPreviews) {
  openInbox();
  const QVariantMap ada = row(threadId(0));
  EXPECT_EQ(ada.value("title").toString(), QStringLiteral("Ada Lovelace"));
  EXPECT_FALSE(ada.value("group").toBool());
  EXPECT_FALSE(ada.value("pictureId").toString().isEmpty()) << "a direct conversation shows the other's picture";
  EXPECT_EQ(ada.value("preview").toString(), QStringLiteral("Tell me what you think\nof the loop in section G."));
  EXPECT_GE(ada.value("unread").toInt(), 1);
  const QVariantMap group = row(threadId(1));
  EXPECT_EQ(group.value("title").toString(), QStringLiteral("Apollo guidance"));
  EXPECT_TRUE(group.value("group").toBool());
  const QVariantMap alan = row(threadId(2));
  EXPECT_EQ(alan.value("preview").toString(), QStringLiteral("You: Mine at least compile."));
  EXPECT_EQ(alan.value("unread").toInt(), 0);
  // Drawn: a row per conversation, the title on it.
  auto* title = find(QStringLiteral("messagingInboxRow:") + threadId(0))->findChild<QQuickItem*>("messagingInboxRowTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->property("text").toString(), QStringLiteral("Ada Lovelace"));
}

TEST_F(MessagingInboxUiTest, TwoPanesFrom840AndTheSelectionShowsBesideTheList) {
  openInbox(QSize(840, 700));
  EXPECT_TRUE(wide());
  EXPECT_EQ(find(QStringLiteral("messaging_inbox_list_pane"))->width(), 360);
  EXPECT_TRUE(shown(find(QStringLiteral("messaging_inbox_detail_pane"))));
  EXPECT_TRUE(shown(find(QStringLiteral("messagingInboxSelectThread"))));

  click(find(QStringLiteral("messagingInboxRow:") + threadId(1)));
  ASSERT_TRUE(selection().has_value());
  EXPECT_EQ(selection()->threadId(), threadId(1));
  EXPECT_TRUE(selection()->focusComposer());
  EXPECT_EQ(topName(), QStringLiteral("MessagingInboxRoute")) << "a wide window opens no page";
  EXPECT_TRUE(row(threadId(1)).value("selected").toBool());
  EXPECT_NE(find(QStringLiteral("messagingInboxThread:") + threadId(1)), nullptr);
  EXPECT_FALSE(shown(find(QStringLiteral("messagingInboxSelectThread"))));

  // A tapped conversation's composer takes the focus.
  auto focusIn = [&](const QString& name) {
    for (QQuickItem* item = window()->activeFocusItem(); item; item = item->parentItem()) {
      if (item->objectName() == name) return true;
    }
    return false;
  };
  EXPECT_TRUE(focusIn(QStringLiteral("messaging_composer_field")));

  // Escape clears the selection and gives the list the focus, whose keys
  // move the selection without the composer.
  key(Qt::Key_Escape);
  EXPECT_FALSE(selection().has_value());
  EXPECT_TRUE(shown(find(QStringLiteral("messagingInboxSelectThread"))));
  EXPECT_TRUE(focusIn(QStringLiteral("messaging_inbox_list_pane")));
  const QStringList order = listed();
  ASSERT_EQ(order.size(), 3);
  key(Qt::Key_Down);
  ASSERT_TRUE(selection().has_value()) << "nothing selected: the first row";
  EXPECT_EQ(selection()->threadId(), order.at(0));
  EXPECT_FALSE(selection()->focusComposer());
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  EXPECT_EQ(selection()->threadId(), order.at(2));
  EXPECT_FALSE(selection()->focusComposer());
  key(Qt::Key_Down);
  EXPECT_EQ(selection()->threadId(), order.at(2)) << "the last row stays";
  key(Qt::Key_Up);
  EXPECT_EQ(selection()->threadId(), order.at(1));
  EXPECT_TRUE(focusIn(QStringLiteral("messaging_inbox_list_pane")));
  key(Qt::Key_Return);
  EXPECT_TRUE(selection()->focusComposer());
  EXPECT_EQ(selection()->threadId(), order.at(1));
  EXPECT_TRUE(waitUntil([&] { return focusIn(QStringLiteral("messaging_composer_field")); }));
  key(Qt::Key_Escape);
  EXPECT_FALSE(selection().has_value());
  EXPECT_EQ(topName(), QStringLiteral("MessagingInboxRoute"));
}

TEST_F(MessagingInboxUiTest, OnePaneBelow840OpensTheConversationAsAPage) {
  openInbox(QSize(839, 700));
  EXPECT_FALSE(wide());
  EXPECT_FALSE(shown(find(QStringLiteral("messaging_inbox_detail_pane"))));
  EXPECT_EQ(find(QStringLiteral("messaging_inbox_list_pane"))->width(), 839);
  click(find(QStringLiteral("messagingInboxRow:") + threadId(0)));
  ASSERT_TRUE(waitUntil([&] { return topName() == QStringLiteral("MessagingThreadRoute"); }));
  EXPECT_EQ(router->top()->value().args.as<MessagingThreadRouteArgs>()->threadId(), threadId(0));
  EXPECT_FALSE(selection().has_value());
}

TEST_F(MessagingInboxUiTest, ShrinkingPushesTheSelectedThreadOnlyWhenTheInboxIsOnTop) {
  openInbox(QSize(1000, 700));
  click(find(QStringLiteral("messagingInboxRow:") + threadId(0)));
  ASSERT_TRUE(selection().has_value());
  resize(QSize(800, 700));
  ASSERT_TRUE(waitUntil([&] { return topName() == QStringLiteral("MessagingThreadRoute"); }));
  EXPECT_EQ(router->top()->value().args.as<MessagingThreadRouteArgs>()->threadId(), threadId(0));
  router->pop();
  settle();

  // With the settings on top, narrowing pushes nothing.
  resize(QSize(1000, 700));
  container->notifier(messagingSelectedThreadProvider).selectThread(threadId(1));
  wait(router->push(MessagingThreadSettingsRoute({.threadId = threadId(1)})));
  settle();
  resize(QSize(800, 700));
  advance(100ms);
  EXPECT_EQ(topName(), QStringLiteral("MessagingThreadSettingsRoute"));
  EXPECT_EQ(router->stack().size(), 2);
}

TEST_F(MessagingInboxUiTest, TheErrorViewShowsOnlyWithAFailedFirstPageAndNoThreads) {
  server.script("GET", QStringLiteral("/api/v1/threads"), devserver::ScriptedAnswer::status(500), 1000);
  server.script("GET", QStringLiteral("/api/v1/sync"), devserver::ScriptedAnswer::status(500), 1000);
  showRouter(QSize(600, 700), true);
  push(QStringLiteral("MessagingInboxRoute"));
  ASSERT_TRUE(waitUntil([&] { return inbox()->property("showError").toBool(); }));
  EXPECT_TRUE(shown(find(QStringLiteral("messagingInboxError"))));
  EXPECT_FALSE(shown(find(QStringLiteral("messagingInboxList"))));

  // The network comes back: the first page is asked for again, and lists.
  server.clearScripts();
  const qsizetype before = inboxPageRequests();
  connectivity->set(core::ConnectivityResult::none);
  settle();
  connectivity->set(core::ConnectivityResult::wifi);
  ASSERT_TRUE(waitUntil([&] { return inboxPageRequests() > before; }));
  ASSERT_TRUE(waitForMirror([&] { return inbox()->property("rows").toList().size() == 3; }));
  EXPECT_FALSE(inbox()->property("showError").toBool());
  EXPECT_FALSE(shown(find(QStringLiteral("messagingInboxError"))));

  // With conversations listed, a failed first page stays silent.
  server.script("GET", QStringLiteral("/api/v1/threads"), devserver::ScriptedAnswer::status(500), 1000);
  QMetaObject::invokeMethod(inbox(), "refresh");
  ASSERT_TRUE(waitUntil([&] { return !inbox()->property("refreshing").toBool(); }));
  EXPECT_FALSE(inbox()->property("showError").toBool());
  EXPECT_TRUE(shown(find(QStringLiteral("messagingInboxList"))));
}

// Hidden right after it was selected: the conversation beside the list has
// just asked for its envelope, whose answer may come after the hide and
// still shows it as not hidden; the row stays gone and the selection goes.
TEST_F(MessagingInboxUiTest, HidingTheSelectedThreadClearsTheSelection) {
  openInbox(QSize(1000, 700));
  click(find(QStringLiteral("messagingInboxRow:") + threadId(2)));
  ASSERT_TRUE(selection().has_value());
  QMetaObject::invokeMethod(inbox(), "hideThread", Q_ARG(QString, threadId(2)));
  ASSERT_TRUE(waitForMirror([&] { return !selection().has_value(); }));
  EXPECT_TRUE(row(threadId(2)).isEmpty());
  EXPECT_TRUE(shown(find(QStringLiteral("messagingInboxSelectThread"))));
  // The mirror hides it first; the server hears of it with the request that
  // follows, which on a busy machine may still be on its way. The answers
  // stored meanwhile leave the row out.
  EXPECT_TRUE(waitForMirror([&] { return store->threads.at(2).hiddenFor.contains(store->member); }));
  EXPECT_TRUE(row(threadId(2)).isEmpty());
}

// The new conversation button is the application's floating action button
// in either theme: rounded, in the theme's primary colour, its label grown
// out of its icon; a press opens the new conversation page.
TEST_F(MessagingInboxUiTest, TheNewConversationButtonIsTheApplicationsActionButtonInBothThemes) {
  showRouter(QSize(900, 800), true);
  // A page under the inbox, which it goes back to.
  push(QStringLiteral("LandingRoute"));
  const QString below = topName();
  for (const AppThemeMode mode : {AppThemeMode::light, AppThemeMode::dark}) {
    SCOPED_TRACE(mode == AppThemeMode::dark ? "dark" : "light");
    resultOf(container->notifier(appThemeModeProvider).setThemeMode(mode));
    auto theme = std::make_unique<AppTheme>(*container, true);
    ASSERT_EQ(theme->dark(), mode == AppThemeMode::dark);
    find(QStringLiteral("routerView"))->setProperty("theme", QVariant::fromValue(theme.get()));
    push(QStringLiteral("MessagingInboxRoute"));
    QQuickItem* button = nullptr;
    QQuickItem* label = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      button = find(QStringLiteral("messaging_inbox_page_fab"));
      label = button ? qobject_cast<QQuickItem*>(findIn(button, QStringLiteral("expandingActionButtonLabel"))) : nullptr;
      QQuickItem* box = button ? qobject_cast<QQuickItem*>(findIn(button, QStringLiteral("expandingActionButtonLabelBox"))) : nullptr;
      return shown(button) && label && box && button->opacity() == 1 && label->implicitWidth() > 0 &&
             box->width() >= label->implicitWidth();
    })) << (button ? "opacity " + std::to_string(button->opacity()) + ", shown " + std::to_string(shown(button)) +
                         (label ? ", label " + std::to_string(label->implicitWidth()) : ", no label")
                   : std::string("no button"));
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("New conversation"));
    const DrawnButton seen = drawnButton(grabWindow(), button, theme->onPrimary());
    EXPECT_LE(colourDistance(seen.fill, theme->primary().rgb()), 8)
        << std::hex << seen.fill << " for " << theme->primary().rgb();
    EXPECT_GT(colourDistance(seen.corner, seen.fill), 40) << "a square corner";
    EXPECT_LE(seen.labelDistance, 24) << "no label in the colour for text on the primary colour";

    click(button);
    ASSERT_TRUE(waitUntil([&] { return topName() == QStringLiteral("MessagingNewConversationRoute"); }));
    router->pop();
    settle();
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return topName() == below && find(QStringLiteral("messaging_inbox_page_fab")) == nullptr; }))
        << topName().toStdString();
    find(QStringLiteral("routerView"))->setProperty("theme", QVariant());
    settle();
  }
}

}  // namespace
