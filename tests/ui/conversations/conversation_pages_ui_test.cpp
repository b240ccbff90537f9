// The new conversation page, the thread settings and the gallery over the
// local backend.

#include "ui/conversations/conversations_fixture.h"

#include "devserver/scripted_answer.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/messaging_thread_route_args.h"
#include "features/conversations/messaging_gallery_page_state.h"
#include "features/conversations/messaging_new_conversation_page_state.h"
#include "features/conversations/messaging_thread_settings_page_state.h"

#include <QJsonArray>

using namespace quorvel;
using namespace quorvel::testing;
using namespace std::chrono_literals;

namespace {

// Opens the new conversation page, the thread settings and the gallery, calls their page states or
// clicks their items, and checks what reached the server. A conversation has three places here:
// the server's store, the local copy and the rows shown in the inbox. openSettings() therefore
// loads a thread into the local copy before it pushes the page, and later checks wait for a change
// to arrive from one place in the next. The window's width matters too, because a wide window
// shows a conversation beside the inbox and not on a page of its own.
class ConversationPagesUiTest : public ConversationsFixture {
 protected:
  MessagingNewConversationPageState* newConversation() {
    // The cast gives null when the state on that route is of another type, so callers can wait on
    // the result.
    return qobject_cast<MessagingNewConversationPageState*>(stateOf(QStringLiteral("MessagingNewConversationRoute")));
  }
  MessagingThreadSettingsPageState* settings() {
    return qobject_cast<MessagingThreadSettingsPageState*>(stateOf(QStringLiteral("MessagingThreadSettingsRoute")));
  }
  // The settings of a seeded conversation, stored locally first.
  void openSettings(int index) {
    showRouter(QSize(600, 800), true);
    // Fetches the thread and applies the answer to the local copy, as the settings become
    // available from there.
    wait(service()->applyThreadEnvelopeResponse(wait(service()->remote().getThread(threadId(index)))));
    // The inbox goes below the settings, so that leaving or hiding the thread has a page to return
    // to.
    wait(router->push(MessagingInboxRoute()));
    wait(router->push(MessagingThreadSettingsRoute({.threadId = threadId(index)})));
    settle();
    ASSERT_TRUE(waitUntil([&] { return settings() && settings()->available(); }));
  }
  // The bodies of the changes sent for one thread, in the order the server received them.
  QList<QJsonObject> patches(const QString& id) {
    QList<QJsonObject> bodies;
    for (const auto& r : server.requestLog().matching("PATCH", QStringLiteral("/api/v1/threads/") + id)) {
      bodies.append(r.jsonObject());
    }
    return bodies;
  }
  qsizetype searches() { return server.requestLog().count("GET", QStringLiteral("/api/new-thread/search")); }
};

TEST_F(ConversationPagesUiTest, TheSearchRuns350msAfterTheLastKeyWithoutItsBlanks) {
  showRouter(QSize(600, 800), true);
  push(QStringLiteral("MessagingNewConversationRoute"));
  auto* ps = newConversation();
  ASSERT_NE(ps, nullptr);
  ASSERT_TRUE(waitUntil([&] { return ps->resultsState() == QLatin1String("data"); })) << "the suggestions";
  // The texts come 100 ms apart, so each one restarts the wait of 350 ms before it can end. After
  // the last, 100 + 249 = 349 ms pass without a request, and 1 ms more sends a single one.
  for (const char* typed : {"a", "ad", "ada", "ada "}) {
    ps->setSearchText(QString::fromLatin1(typed));
    advance(100ms);
  }
  advance(249ms);
  EXPECT_EQ(searches(), 0) << "349 ms after the last key";
  advance(1ms);
  ASSERT_TRUE(waitUntil([&] { return searches() == 1; }));
  // The page keeps the text as typed, with its last blank; the blank is removed for the request
  // only.
  EXPECT_EQ(ps->query(), QStringLiteral("ada "));
  EXPECT_EQ(server.requestLog().matching("GET", QStringLiteral("/api/new-thread/search")).last().queryItem("q"),
            QStringLiteral("ada"));
  ASSERT_TRUE(waitUntil([&] { return ps->resultsState() == QLatin1String("data") && ps->results().size() == 1; }));
  EXPECT_EQ(ps->results().first().toMap().value("fullName").toString(), QStringLiteral("Ada Lovelace"));

  // Only blanks: the suggestions again, no search.
  ps->setSearchText(QStringLiteral("   "));
  // 400 ms is past the wait of 350 ms, so a search for blanks would have been sent by now.
  advance(400ms);
  // The search had one result, so more than one row shows that the suggestions are back.
  ASSERT_TRUE(waitUntil([&] { return ps->resultsState() == QLatin1String("data") && ps->results().size() > 1; }));
  EXPECT_EQ(searches(), 1);
}

TEST_F(ConversationPagesUiTest, A502GivesTheUnavailableTextAndThePageStays) {
  showRouter(QSize(600, 800), true);
  push(QStringLiteral("MessagingNewConversationRoute"));
  auto* ps = newConversation();
  ASSERT_TRUE(waitUntil([&] { return ps->resultsState() == QLatin1String("data"); }));
  const QString alan = QStringLiteral("0190a0b0-0000-7000-8000-000000000003");
  struct Case {
    int status;
    const char* key;
  };
  // A 502 has a text of its own; a 500 gets the general one.
  for (const Case& c : {Case{502, "21_0_messaging_newConversation_unavailable_message"},
                        Case{500, "21_0_messaging_newConversation_error_message"}}) {
    SCOPED_TRACE(c.status);
    // Scripted anew in each round, for the one request that the tap makes.
    server.script("POST", QStringLiteral("/api/v1/threads"), devserver::ScriptedAnswer::status(c.status));
    ps->tapUser(alan);
    ASSERT_TRUE(waitUntil([&] { return !ps->requestRunning(); }));
    EXPECT_EQ(ps->snackBars()->message(), quorvel::localization().tr(QString::fromLatin1(c.key)));
    EXPECT_EQ(topName(), QStringLiteral("MessagingNewConversationRoute"));
    // Removes the message before the next round, so that its check does not read the text of this
    // one.
    ps->snackBars()->hideCurrent();
    settle();
  }
  // If tr gave back the key itself, the comparison in the loop would pass without any translation.
  // This shows that the key has a text.
  EXPECT_NE(quorvel::localization().tr(QStringLiteral("21_0_messaging_newConversation_unavailable_message")),
            QStringLiteral("21_0_messaging_newConversation_unavailable_message"));
}

TEST_F(ConversationPagesUiTest, AGroupIsCreatedNamedAndOpensBesideTheListOnAWideWindow) {
  showRouter(QSize(1000, 800), true);
  push(QStringLiteral("MessagingInboxRoute"));
  push(QStringLiteral("MessagingNewConversationRoute"));
  auto* ps = newConversation();
  ASSERT_TRUE(waitUntil([&] { return ps->resultsState() == QLatin1String("data"); }));
  // In group mode a tap ticks a person, where before it asked for a conversation at once.
  ps->enterGroupMode();
  EXPECT_FALSE(ps->canSubmit()) << "no one ticked";
  const QString alan = QStringLiteral("0190a0b0-0000-7000-8000-000000000003");
  const QString linus = QStringLiteral("0190a0c0-0000-7000-8000-000000000005");
  ps->tapUser(alan);
  // Linus is ticked, unticked and ticked again, so he ends up selected once, after Alan. The
  // request lists the members in that order.
  ps->tapUser(linus);
  ps->tapUser(linus);
  EXPECT_EQ(ps->selectedUsers().size(), 1) << "ticking twice unticks";
  ps->tapUser(linus);
  // The blanks around the name are trimmed before it is sent.
  ps->setGroupName(QStringLiteral("  Logic  "));
  ASSERT_TRUE(ps->canSubmit());
  ps->submit();
  // At a width of 1000 the inbox stays on top and the new thread becomes its selection, ready for
  // typing, with no thread page pushed.
  ASSERT_TRUE(waitUntil([&] { return topName() == QStringLiteral("MessagingInboxRoute"); }));
  const QJsonObject body = server.requestLog().matching("POST", QStringLiteral("/api/v1/threads")).last().jsonObject();
  EXPECT_EQ(body.value("type").toString(), QStringLiteral("group"));
  EXPECT_EQ(body.value("name").toString(), QStringLiteral("Logic"));
  EXPECT_EQ(body.value("member_ids").toArray(), (QJsonArray{alan, linus}));
  ASSERT_TRUE(selection().has_value());
  EXPECT_EQ(selection()->threadId(), store->threads.last().id);
  EXPECT_TRUE(selection()->focusComposer());
}

TEST_F(ConversationPagesUiTest, ADirectThreadHasNoRenameAddOrLeave) {
  openSettings(0);
  auto* ps = settings();
  EXPECT_FALSE(ps->group());
  EXPECT_FALSE(shown(find(QStringLiteral("messagingSettingsGroupCard"))));
  EXPECT_FALSE(shown(find(QStringLiteral("messagingSettingsLeave"))));
  EXPECT_TRUE(shown(find(QStringLiteral("messagingSettingsHide"))));
  EXPECT_TRUE(shown(find(QStringLiteral("messagingSettingsCountdown"))));
  ASSERT_EQ(ps->participants().size(), 2);
  // The member comes first. The title is the translated "you" label with the name put in place of
  // its braces.
  EXPECT_EQ(ps->participants().at(0).toMap().value("title").toString(),
            quorvel::localization().tr(QStringLiteral("21_0_messaging_settings_you_label")).replace("{}", "Grace Hopper"));
  EXPECT_EQ(ps->participants().at(1).toMap().value("title").toString(), QStringLiteral("Ada Lovelace"));
  // Calls that only a group has do nothing.
  ps->leave();
  // A direct thread opens no dialog for leaving, even when the action is called past the hidden
  // row.
  EXPECT_EQ(ps->dialogKind(), QString());
}

TEST_F(ConversationPagesUiTest, TheDisappearingChoicesSendTheirSecondsAndAStored3600SelectsNothing) {
  openSettings(1);
  auto* ps = settings();
  EXPECT_TRUE(ps->group());
  // Index 0 is the off choice, which also stands for a thread without a stored value.
  EXPECT_EQ(ps->selectedChoice(), 0) << "none stored counts as off";
  // One, 7, 30 and 90 days in seconds, then 0 for off. Off is selected at the start, so if it came
  // first its wait would pass before anything was sent.
  const QList<qint64> seconds{86400, 604800, 2592000, 7776000, 0};
  for (qint64 s : seconds) {
    click(find(QStringLiteral("messagingCountdownChoice:") + QString::number(s)));
    // Waiting for each choice to arrive keeps the requests in the order of the list, which is
    // compared as a whole below.
    ASSERT_TRUE(waitUntil([&] { return ps->selectedChoice() == messagingCountdownChoices().indexOf(s); })) << s;
  }
  QList<qint64> sent;
  for (const QJsonObject& body : patches(threadId(1))) sent.append(body.value("countdown").toInteger());
  EXPECT_EQ(sent, seconds);

  // Changed in the server's store and then fetched, like a value set from elsewhere. No choice has
  // 3600 seconds, so the index is -1, which differs from the 0 for no value at all.
  store->threads[1].countdown = 3600;
  wait(service()->refreshThreadEnvelope(threadId(1), store->member));
  ASSERT_TRUE(waitUntil([&] { return ps->selectedChoice() == -1; }));
  EXPECT_EQ(messagingCountdownChoiceIndex(3600), -1);
  EXPECT_EQ(messagingCountdownChoiceIndex(std::nullopt), 0);
}

TEST_F(ConversationPagesUiTest, ABlankRenameSendsNullAndLeavingReturnsToTheInbox) {
  openSettings(1);
  auto* ps = settings();
  click(find(QStringLiteral("messagingSettingsRename")));
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("messagingRenameField")) != nullptr; }));
  find(QStringLiteral("messagingRenameField"))->setProperty("text", QStringLiteral("   "));
  click(find(QStringLiteral("messagingRenameSave")));
  ASSERT_TRUE(waitUntil([&] { return !patches(threadId(1)).isEmpty(); }));
  const QJsonObject body = patches(threadId(1)).last();
  // The key has to be there with a null as its value, which clears the name; a body without the
  // key would say nothing about it.
  ASSERT_TRUE(body.contains("name"));
  EXPECT_TRUE(body.value("name").isNull());

  ps->saveName(QStringLiteral(" Apollo "));
  ASSERT_TRUE(waitUntil([&] { return ps->name() == QStringLiteral("Apollo"); }));

  ps->leave();
  // The first call only opens the question; the member leaves the thread after the confirmation.
  ASSERT_EQ(ps->dialogKind(), QStringLiteral("leave"));
  ps->openDialog()->pressConfirm();
  ASSERT_TRUE(waitUntil([&] { return topName() == QStringLiteral("MessagingInboxRoute"); }));
  EXPECT_FALSE(store->threads.at(1).members.contains(store->member));
}

// Left from its settings page over the conversation: the conversation's
// page goes too, and the inbox is on top, not the page of a left thread.
TEST_F(ConversationPagesUiTest, LeavingFromTheSettingsOverTheConversationReturnsToTheInbox) {
  showRouter(QSize(600, 800), true);
  wait(service()->applyThreadEnvelopeResponse(wait(service()->remote().getThread(threadId(1)))));
  wait(router->push(MessagingInboxRoute()));
  // The stack is now inbox, conversation, settings, with the last two showing the same thread.
  wait(router->push(MessagingThreadRoute({.threadId = threadId(1)})));
  wait(router->push(MessagingThreadSettingsRoute({.threadId = threadId(1)})));
  settle();
  ASSERT_TRUE(waitUntil([&] { return settings() && settings()->available(); }));
  settings()->leave();
  settings()->openDialog()->pressConfirm();
  ASSERT_TRUE(waitUntil([&] { return topName() == QStringLiteral("MessagingInboxRoute"); }));
  // Looks through the whole stack and not just its top, since a page of the left thread below the
  // inbox would be reached by going back.
  for (const core::RouteNode* node : router->stack()) {
    EXPECT_NE(node->name(), QStringLiteral("MessagingThreadRoute"));
    EXPECT_NE(node->name(), QStringLiteral("MessagingThreadSettingsRoute"));
  }
  EXPECT_FALSE(store->threads.at(1).members.contains(store->member));
}

TEST_F(ConversationPagesUiTest, TheGalleryClosesWithEscapeNotWithAMouseDragAndTheWheelZooms) {
  showRouter(QSize(800, 700), true);
  // The page that Escape returns to at the end.
  wait(router->push(MessagingInboxRoute()));
  // The two pictures of the group's listing message.
  QList<MessagingAttachmentModel> pictures;
  for (const auto& a : std::as_const(store->attachments)) {
    const QString name = a.json.value("file_name").toString();
    // The two pictures are told by the start of their file names, so the ids need not be known
    // here.
    if (name.startsWith("listing-")) {
      pictures.append(MessagingAttachmentModel{.id = a.json.value("id").toString(), .fileName = name,
                                               .mimeType = QStringLiteral("image/png"), .hasThumbnail = true});
    }
  }
  ASSERT_EQ(pictures.size(), 2);
  wait(router->push(MessagingGalleryRoute(
      {.attachments = core::BoxedValue<QList<MessagingAttachmentModel>>(pictures), .initialIndex = 1,
       .title = QStringLiteral("Margaret Hamilton")})));
  settle();
  auto* ps = qobject_cast<MessagingGalleryPageState*>(stateOf(QStringLiteral("MessagingGalleryRoute")));
  ASSERT_NE(ps, nullptr);
  // The pager repeats the two pictures 200 times, which makes 400 pages, and starts in the middle:
  // 200 + 1 = 201. The remainder of 201 by 2 is 1, the second picture, so there is room to page in
  // both directions.
  EXPECT_EQ(ps->initialPage(), 201);
  EXPECT_EQ(ps->pageCount(), 400);
  EXPECT_EQ(ps->currentIndex(), 1);
  EXPECT_EQ(ps->counter(), QStringLiteral("2 of 2"));
  QQuickItem* page = find(QStringLiteral("page:MessagingGalleryRoute"));
  // The picture of the shown page arrives through its signed address.
  ASSERT_TRUE(waitUntil([&] { return !ps->sourceOf(ps->initialPage()).isEmpty(); }));

  // A mouse drag downwards does not close it.
  QQuickItem* pager = find(QStringLiteral("messagingGalleryPager"));
  // Starts 60 pixels below the pager's top edge, which leaves room for the long way down.
  const QPoint from = pager->mapToScene(QPointF(pager->width() / 2, 60)).toPoint();
  QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, from);
  // Ten moves of 40 pixels make a drag of 400, sent 20 ms apart so that it looks like a drag and
  // not a jump.
  for (int y = 1; y <= 10; ++y) QTest::mouseMove(window(), from + QPoint(0, 40 * y), 20);
  QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, from + QPoint(0, 400));
  settle();
  EXPECT_EQ(topName(), QStringLiteral("MessagingGalleryRoute"));

  // The wheel zooms in, and back out to the fit.
  EXPECT_DOUBLE_EQ(page->property("zoom").toDouble(), 1.0);
  wheel(pager, 1);
  EXPECT_GT(page->property("zoom").toDouble(), 1.0);
  // Three steps back after one step in: the zoom stops at 1.0 and does not go below the fit.
  wheel(pager, -3);
  EXPECT_DOUBLE_EQ(page->property("zoom").toDouble(), 1.0);

  // The right arrow steps to the first picture of the endless pager. The
  // arrows step from where the pager stands, so it first comes to rest on
  // its page after the drag and the zoom.
  ASSERT_TRUE(waitUntil([&] {
    // The place of the pager in pages: at a width of 800, a contentX of 160800 is page 201. The
    // lower bound of 1.0 keeps an unset width from dividing by zero.
    const double at = pager->property("contentX").toDouble() / std::max(1.0, pager->width());
    return !pager->property("moving").toBool() && std::abs(at - pager->property("currentIndex").toInt()) < 0.01;
  }));
  // From page 201 to 202, whose remainder by 2 is 0: past the last picture comes the first.
  key(Qt::Key_Right);
  ASSERT_TRUE(waitUntil([&] { return ps->currentIndex() == 0; }));
  EXPECT_EQ(ps->counter(), QStringLiteral("1 of 2"));

  key(Qt::Key_Escape);
  EXPECT_EQ(topName(), QStringLiteral("MessagingInboxRoute"));
}

// The settings' Hide row: refused by the backend, the toast shows, the page
// stays and the conversation is back in the inbox; accepted, the inbox is on
// top again and no longer lists it.
TEST_F(ConversationPagesUiTest, HidingFromTheSettingsReturnsToTheInboxWithoutTheThreadOrToastsAndRestoresIt) {
  openInbox(QSize(600, 800));
  const QString id = threadId(2);
  wait(router->push(MessagingThreadSettingsRoute({.threadId = id})));
  settle();
  ASSERT_TRUE(waitUntil([&] { return settings() && settings()->available(); }));
  auto* ps = settings();
  // Reads the ids from the inbox's rows at each call, so it follows what the list shows and not
  // what is stored.
  auto listed = [&] {
    QStringList ids;
    for (const QVariant& r : inbox()->property("rows").toList()) ids << r.toMap().value("id").toString();
    return ids;
  };
  const QString hidePath = QStringLiteral("/api/v1/threads/") + id + QStringLiteral("/hide");

  // The refusal answers one request; the second tap below reaches the real route.
  server.script("POST", hidePath, devserver::ScriptedAnswer::status(403));
  click(find(QStringLiteral("messagingSettingsHide")));
  ASSERT_TRUE(waitForMirror([&] { return !ps->snackBars()->message().isEmpty(); }));
  EXPECT_EQ(ps->snackBars()->message(),
            quorvel::localization().tr(QStringLiteral("21_0_messaging_newConversation_error_message")));
  EXPECT_EQ(topName(), QStringLiteral("MessagingThreadSettingsRoute"));
  // A refused request is not sent again on its own.
  EXPECT_EQ(server.requestLog().count("POST", hidePath), 1);
  // Checked in each place in turn: the server never hid the thread, the local row has no hiding
  // time, and the inbox lists it again.
  EXPECT_FALSE(store->threads.at(2).hiddenFor.contains(store->member));
  const auto stored = wait(service()->local().dao().findThreadRow(id));
  ASSERT_TRUE(stored.has_value());
  EXPECT_FALSE(stored->hiddenAt.has_value()) << "the local hide is rolled back";
  ASSERT_TRUE(waitForMirror([&] { return listed().contains(id); }));
  EXPECT_EQ(listed().size(), 3);
  // The toast is put away before the second try.
  ps->snackBars()->hideCurrent();
  settle();

  click(find(QStringLiteral("messagingSettingsHide")));
  ASSERT_TRUE(waitUntil([&] { return topName() == QStringLiteral("MessagingInboxRoute"); }));
  // The settings are taken off the stack and no second inbox is pushed.
  EXPECT_EQ(router->stack().size(), 1);
  EXPECT_TRUE(store->threads.at(2).hiddenFor.contains(store->member));
  // The list follows the local copy with a delay, so the row's absence is waited for; two of the
  // three conversations remain.
  ASSERT_TRUE(waitForMirror([&] { return !listed().contains(id); }));
  EXPECT_EQ(listed().size(), 2);
}

}  // namespace
