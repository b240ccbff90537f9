// The older messenger's other pages over the local backend: choosing people
// for a new thread, a message's information, the gallery with its download,
// and a thread's settings.

#include "messenger_fixture.h"

#include "data/services/messenger_providers.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/message_gallery_route_args.h"
#include "env/navigation/args/message_info_route_args.h"
#include "env/navigation/args/message_settings_route_args.h"
#include "env/navigation/args/profile_view_route_args.h"
#include "env/navigation/args/thread_route_args.h"
#include "features/messenger/message_gallery_page_state.h"
#include "features/messenger/message_info_page_state.h"
#include "features/messenger/messenger_texts.h"
#include "features/messenger/new_message_page_state.h"
#include "kit/dialog_state.h"
#include "devserver/http_response.h"
#include "devserver/messaging_routes.h"
#include "kit/snack_bar_controller.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;

// Points the messenger's downloads folder at a temporary directory that goes away with the test,
// so the gallery test can count the files in it and the machine's own Downloads folder stays
// untouched.
class MessengerPagesUiTest : public MessengerFixture {
 protected:
  std::vector<core::Override> extraOverrides() override {
    return {messengerDownloadsFolderProvider.overrideWith(
        [this](const core::Ref&) -> std::function<std::optional<QString>()> {
          return [this]() -> std::optional<QString> { return downloads.path(); };
        })};
  }
  // Reads the server's log afresh at each call, so it can be polled inside waitUntil and its size
  // is the number of searches that reached the server so far.
  QList<devserver::HttpRequest> searches() const {
    return server.requestLog().matching("GET", QStringLiteral("/api/new-thread/search"));
  }
  QTemporaryDir downloads;
};

// Drives the page on the test's own clock: the delay is checked to the millisecond, then one
// person is chosen, the thread opened, and the way back taken down to the inbox.
TEST_F(MessengerPagesUiTest, TheSearchRunsOnce500MillisecondsAfterTypingStopsAndNextOpensTheChosenPeoplesThread) {
  wait(router->push(NewMessageRoute()));
  settle();
  auto* ps = qobject_cast<NewMessagePageState*>(stateOf(QStringLiteral("NewMessageRoute")));
  ASSERT_NE(ps, nullptr);
  // The empty term is asked when the page opens.
  ASSERT_TRUE(waitUntil([&] { return searches().size() == 1 && ps->resultsState() == QLatin1String("data"); }));
  EXPECT_EQ(ps->helpText(), QStringLiteral("Search for the people you want to message."));
  EXPECT_FALSE(ps->canGoNext());

  QQuickItem* field = find(QStringLiteral("newMessageSearch"));
  // Each pause of 200 ms is shorter than the 500 ms delay, so each letter starts the wait again.
  // After "han" the loop has already let 200 ms pass; 299 more make 499, with no new search, and
  // the last 1 ms makes 500.
  for (const char* typed : {"h", "ha", "han"}) {
    field->setProperty("text", QString::fromLatin1(typed));
    advance(200ms);
  }
  advance(299ms);
  EXPECT_EQ(searches().size(), 1);
  // The field already reads "han", but the term in use stays the empty one until the delay is
  // over.
  EXPECT_EQ(ps->searchTerm(), QString());
  advance(1ms);
  ASSERT_TRUE(waitUntil([&] { return ps->resultsState() == QLatin1String("data") && !ps->results().isEmpty(); }));
  ASSERT_EQ(searches().size(), 2);
  EXPECT_EQ(searches().last().queryItem(QStringLiteral("q")), QStringLiteral("han"));
  // A further second would bring out any search left over from "h" or "ha"; the count must stay at
  // two, the one on opening and the one for "han".
  advance(1000ms);
  EXPECT_EQ(searches().size(), 2);
  EXPECT_TRUE(shown(find(QStringLiteral("newMessageResults"))));

  const QVariantMap first = ps->results().first().toMap();
  const QString chosenId = first.value("id").toString();
  EXPECT_TRUE(first.value("fullName").toString().contains(QStringLiteral("Hannah")));
  click(find(QStringLiteral("recipientTile:") + chosenId));
  // Choosing someone also empties the query, and the help text gives way to the chosen person's
  // chip.
  EXPECT_EQ(ps->chosen().size(), 1);
  EXPECT_EQ(ps->query(), QString());
  EXPECT_TRUE(shown(find(QStringLiteral("recipientChip:") + chosenId)));
  EXPECT_FALSE(shown(find(QStringLiteral("newMessageHelp"))));
  // The emptied query is a change like any other and gets its own 500 ms before the results are
  // looked at again.
  advance(500ms);
  ASSERT_TRUE(waitUntil([&] { return ps->resultsState() == QLatin1String("data"); }));
  // The chosen person is never among the results.
  for (const QVariant& row : ps->results()) EXPECT_NE(row.toMap().value("id").toString(), chosenId);
  EXPECT_FALSE(shown(find(QStringLiteral("newMessageResults"))));

  ASSERT_TRUE(ps->canGoNext());
  click(find(QStringLiteral("newMessageNext")));
  ASSERT_TRUE(waitUntil([&] { return router->top()->name() == QStringLiteral("ThreadRoute"); }));
  const auto* args = router->top()->value().args.as<ThreadRouteArgs>();
  ASSERT_NE(args, nullptr);
  // Looks the id from the route up in the server's store: the page must have been opened on a
  // thread that really exists there, with both people in it.
  auto* thread = messenger->thread(args->threadId());
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(thread->members.contains(chosenId));
  EXPECT_TRUE(thread->members.contains(kMessengerMemberId));
  // The new-message page stays below; its close control and Escape pop it.
  router->pop();
  settle();
  EXPECT_EQ(router->top()->name(), QStringLiteral("NewMessageRoute"));
  // ps was taken before the thread page was pushed and is still valid, since its page stayed on
  // the stack. With nobody chosen and nothing typed the help text comes back.
  ps->removeChosen(chosenId);
  settle();
  EXPECT_TRUE(shown(find(QStringLiteral("newMessageHelp"))));
  key(Qt::Key_Escape);
  EXPECT_EQ(router->top()->name(), QStringLiteral("MessagingInboxRoute"));
}

// With the newer conversations served too, the one people search answers
// both: a person only they knew is found, and the messenger starts a thread
// with them under their name.
TEST_F(MessengerPagesUiTest, ThePeopleSearchServedWithTheNewerConversationsStillGivesTheMessengerItsPeople) {
  auto messaging = std::make_shared<devserver::MessagingStore>();
  // The routes have no notion of accounts themselves; this function tells them whose request it
  // is, using the server's own sign-in.
  devserver::installMessagingRoutes(server, messaging, [this](const devserver::HttpRequest& r) { return server.accountId(r); });
  // Comes after both stores are set up because it is handed both, and replaces nothing in the
  // fixture: the messenger's own routes stay installed.
  devserver::installPeopleSearchRoute(server, messaging, messenger);
  wait(router->push(NewMessageRoute()));
  settle();
  auto* ps = qobject_cast<NewMessagePageState*>(stateOf(QStringLiteral("NewMessageRoute")));
  ASSERT_NE(ps, nullptr);
  struct Case {
    const char* typed;
    const char* found;
  };
  // One of the messenger's own people, and one of the newer conversations'.
  for (const Case& c : {Case{"hannah", "Hannah Cole"}, Case{"lovelace", "Ada Lovelace"}}) {
    SCOPED_TRACE(c.typed);
    // Set on the page state and not through the field; the 500 ms still have to pass before the
    // results are read.
    ps->setQuery(QString::fromLatin1(c.typed));
    advance(500ms);
    ASSERT_TRUE(waitUntil([&] { return ps->resultsState() == QLatin1String("data") && ps->results().size() == 1; }));
    EXPECT_EQ(ps->results().first().toMap().value("fullName").toString(), QString::fromLatin1(c.found));
  }
  // The results left after the loop are those of its last case, so the first row is Ada;
  // reordering the cases would change who is chosen.
  const QString ada = ps->results().first().toMap().value("id").toString();
  ps->choose(ada);
  ps->next();
  ASSERT_TRUE(waitUntil([&] { return router->top()->name() == QStringLiteral("ThreadRoute"); }));
  ASSERT_TRUE(waitUntil([&] {
    // Looked up again at each poll, because the route can be on top before its page exists and
    // stateOf gives null until then.
    QObject* thread = stateOf(QStringLiteral("ThreadRoute"));
    return thread && thread->property("header").toString() == QLatin1String("Ada Lovelace");
  }));
}

// The message is built here and handed to the page in the route's arguments, so message 7 needs no
// counterpart on the server.
TEST_F(MessengerPagesUiTest, TheInfoPageListsSentDeliveredAndReadWithoutTheSenderAndOpensProfiles) {
  const MessageUserModel ada{.id = QStringLiteral("ada"), .firstName = QStringLiteral("Ada"),
                             .lastName = QStringLiteral("Lovelace"), .fullName = QStringLiteral("Ada Lovelace")};
  const MessageUserModel me{.id = kMessengerMemberId, .firstName = QStringLiteral("Grace"),
                            .lastName = QStringLiteral("Hopper"), .fullName = QStringLiteral("Grace Hopper")};
  const QDateTime at = QDateTime(QDate(2026, 3, 4), QTime(9, 5));
  auto status = [&](const MessageUserModel& user, const char* kind) {
    return MessageStatusModel{.messageId = 7, .userId = user.id(), .statusType = QString::fromLatin1(kind), .date = at, .user = user};
  };
  // Ada wrote the message and also appears among its readers, which is what puts the leaving out
  // of the sender to the test.
  const MessageModel message{.id = 7, .date = at, .senderId = ada.id(), .textContent = QStringLiteral("hi"),
                             .messageThreadId = QStringLiteral("t"),
                             .read = QList<MessageStatusModel>{status(ada, "read"), status(me, "read")},
                             .received = QList<MessageStatusModel>{},
                             .sent = QList<MessageStatusModel>{status(ada, "sent")},
                             .sender = ada};
  wait(router->push(MessageInfoRoute({.message = core::BoxedValue<MessageModel>(message)})));
  settle();
  auto* ps = qobject_cast<MessageInfoPageState*>(stateOf(QStringLiteral("MessageInfoRoute")));
  ASSERT_NE(ps, nullptr);
  auto ids = [](const QVariantList& rows) {
    QStringList out;
    for (const QVariant& row : rows) out << row.toMap().value("userId").toString();
    return out;
  };
  // The sender is dropped from the readers but kept in the sent list: read holds Ada and the
  // member and gives only the member, while sent holds Ada alone and still gives her.
  EXPECT_EQ(ids(ps->sentBy()), QStringList{QStringLiteral("ada")});
  EXPECT_EQ(ids(ps->readBy()), QStringList{kMessengerMemberId});
  EXPECT_TRUE(ps->deliveredTo().isEmpty());
  EXPECT_EQ(ps->sentBy().first().toMap().value("time").toString(), formatMessageDateTime(at));
  // An empty list keeps its card and shows a placeholder in it. Both cards use the same object
  // name for the placeholder, so it is looked for inside each card.
  QQuickItem* delivered = find(QStringLiteral("messageInfoCard:deliveredTo"));
  EXPECT_TRUE(shown(qobject_cast<QQuickItem*>(findIn(delivered, QStringLiteral("messageInfoNotRead")))));
  EXPECT_FALSE(shown(qobject_cast<QQuickItem*>(findIn(find(QStringLiteral("messageInfoCard:readBy")),
                                                        QStringLiteral("messageInfoNotRead")))));
  // A status without a user stays when there is a sender to leave out, and
  // goes when there is none.
  const MessageStatusModel anonymous{.messageId = 7, .statusType = QStringLiteral("read"), .date = at};
  // The two results are those of comparing optional ids: no id differs from "ada", so the row
  // stays, but no id equals no id, so it goes.
  EXPECT_EQ(MessageInfoPageState::leavingOut({anonymous}, QStringLiteral("ada")).size(), 1);
  EXPECT_TRUE(MessageInfoPageState::leavingOut({anonymous}, std::nullopt).isEmpty());

  click(find(QStringLiteral("messageInfoPerson:ada")));
  ASSERT_TRUE(waitUntil([&] { return router->top()->name() == QStringLiteral("ProfileViewRoute"); }));
  EXPECT_EQ(router->top()->value().args.as<ProfileViewRouteArgs>()->userId(), QStringLiteral("ada"));
  router->pop();
  settle();
  // The member's own row leads to ProfileRoute, the page for oneself, and not to ProfileViewRoute
  // with their id.
  click(qobject_cast<QQuickItem*>(findIn(find(QStringLiteral("messageInfoCard:readBy")),
                                         QStringLiteral("messageInfoPerson:") + kMessengerMemberId)));
  EXPECT_TRUE(waitUntil([&] { return router->top()->name() == QStringLiteral("ProfileRoute"); }));
}

// Downloads the same picture twice, then lets the address request fail, and last calls the
// download function directly with an id that contains a path.
TEST_F(MessengerPagesUiTest, AGalleryDownloadGoesIntoDownloadsUnderASafeNameAndNeverOverwrites) {
  ASSERT_TRUE(downloads.isValid());
  QList<MessageAttachmentModel> attachments;
  QByteArray png;
  {
    // The buffer writes into png and lives only in this block, so it is closed before the bytes
    // are copied into the uploads.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    picture.save(&buffer, "PNG");
  }
  // Ids and file names differ on purpose, pic-3 against p3.png: the saved file is expected under
  // the id, so a mix-up of the two would show.
  for (int i = 1; i <= 3; ++i) {
    messenger->uploads.insert(QStringLiteral("pic-%1").arg(i), {QStringLiteral("p%1.png").arg(i), "image/png", png});
    attachments.append(MessageAttachmentModel{.id = QStringLiteral("pic-%1").arg(i), .messageId = 7,
                                              .fileName = QStringLiteral("p%1.png").arg(i),
                                              .mimeType = QStringLiteral("image/png")});
  }
  wait(router->push(MessageGalleryRoute({.attachments = core::BoxedValue<QList<MessageAttachmentModel>>(attachments),
                                         .initialIndex = 2,
                                         .title = QStringLiteral("Ada Lovelace")})));
  settle();
  auto* ps = qobject_cast<MessageGalleryPageState*>(stateOf(QStringLiteral("MessageGalleryRoute")));
  ASSERT_NE(ps, nullptr);
  // The index counts from 0 and the counter from 1, so index 2 of three pictures reads "3 of 3".
  EXPECT_EQ(ps->currentIndex(), 2);
  EXPECT_EQ(find(QStringLiteral("messageGalleryCounter"))->property("text").toString(), QStringLiteral("3 of 3"));
  EXPECT_EQ(find(QStringLiteral("messageGalleryTitle"))->property("text").toString(), QStringLiteral("Ada Lovelace"));

  // The second round finds pic-3.png already there and must take the next free name, leaving the
  // first file in place.
  for (const char* expected : {"pic-3.png", "pic-3 (1).png"}) {
    SCOPED_TRACE(expected);
    click(find(QStringLiteral("messageGalleryMenuButton")));
    ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("messageGalleryMenu:download"))); }));
    click(find(QStringLiteral("messageGalleryMenu:download")));
    ASSERT_EQ(ps->dialogKind(), QStringLiteral("download"));
    ps->openDialog()->pressConfirm();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(downloads.filePath(QString::fromLatin1(expected))); }));
    // The file can exist a moment before the page has finished, so the flag is awaited too before
    // the message is read and the next round begins.
    ASSERT_TRUE(waitUntil([&] { return !ps->downloading(); }));
    EXPECT_EQ(ps->snackBars()->message(), QStringLiteral("Image saved to Downloads"));
  }
  EXPECT_EQ(QDir(downloads.path()).entryList(QDir::Files).size(), 2);
  // Existing isn't enough: QImage stays null unless the file can be decoded, so this shows a
  // readable picture was saved.
  EXPECT_FALSE(QImage(downloads.filePath(QStringLiteral("pic-3.png"))).isNull());

  // A failed address is the retry snack bar; no file is written.
  server.script("GET", QStringLiteral("/Image/pic-3"), devserver::ScriptedAnswer::status(500));
  click(find(QStringLiteral("messageGalleryMenuButton")));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("messageGalleryMenu:download"))); }));
  click(find(QStringLiteral("messageGalleryMenu:download")));
  ps->openDialog()->pressConfirm();
  ASSERT_TRUE(waitUntil([&] { return !ps->downloading(); }));
  // The earlier snack bar gives way on the clock.
  for (int i = 0; i < 20 && ps->snackBars()->message() != QLatin1String("Something went wrong. Please try again."); ++i) {
    // The message is checked before each step, so the loop ends as soon as the error is up and
    // gives up after 20 steps of one second.
    advance(1000ms);
  }
  EXPECT_EQ(ps->snackBars()->message(), QStringLiteral("Something went wrong. Please try again."));
  EXPECT_TRUE(ps->snackBars()->showsAction());
  // Still the two files from before, so the failed download left not even an empty one behind.
  EXPECT_EQ(QDir(downloads.path()).entryList(QDir::Files).size(), 2);

  // A server's id never leaves the folder.
  server.script("GET", QStringLiteral("/Image/<id>"),
                devserver::ScriptedAnswer::response(devserver::HttpResponse::bytes(
                    (server.baseUrl().toString() + QStringLiteral("/messenger/uploads/pic-1")).toUtf8(), "text/plain")));
  auto remote = container->read(messengerRemoteRepositoryProvider);
  // Of "../../escape" only the last part is used, which gives escape.png directly in the downloads
  // folder. The scripted answer hands out the address of pic-1, so there is a real picture to
  // fetch for this made-up id.
  EXPECT_EQ(wait(downloadMessengerImage(remote, downloads.path(), QStringLiteral("../../escape"))),
            std::optional<QString>(downloads.filePath(QStringLiteral("escape.png"))));
  key(Qt::Key_Escape);
  EXPECT_EQ(router->top()->name(), QStringLiteral("MessagingInboxRoute"));
}

// Checks that the selected countdown follows what the server answers and not what was pressed, and
// that each participant's row leads to the right profile page.
TEST_F(MessengerPagesUiTest, SettingsListTheParticipantsAndTheCountdownMovesToTheServersAnswer) {
  QString other;
  auto* thread = firstThread(&other);
  // Written straight into the server's record, before the download below, so that the local copy
  // already carries 86400 when the page opens.
  thread->countdown = 86400;
  // The thread is stored locally by the download of all threads.
  wait(container->future(messengerThreadsSyncProvider));
  wait(router->push(MessageSettingsRoute({.threadId = thread->id})));
  settle();
  QObject* ps = stateOf(QStringLiteral("MessageSettingsRoute"));
  ASSERT_NE(ps, nullptr);
  // The page fills in after it is shown, so both the countdown and the participants are awaited
  // before anything is compared.
  ASSERT_TRUE(waitUntil([&] { return ps->property("selected").toInt() == 86400; }));
  ASSERT_TRUE(waitUntil([&] { return ps->property("participants").toList().size() == 2; }));
  const QVariantList participants = ps->property("participants").toList();
  EXPECT_EQ(participants.first().toMap().value("id").toString(), kMessengerMemberId);
  EXPECT_EQ(participants.last().toMap().value("id").toString(), other);

  click(find(QStringLiteral("countdown:604800")));
  ASSERT_TRUE(waitUntil([&] { return ps->property("selected").toInt() == 604800; }));
  EXPECT_EQ(server.requestLog().count("PUT", QStringLiteral("/Messages/SetCountdown/") + thread->id + "/604800"), 1);
  // thread still points at the store's own record, so this reads what the server holds after the
  // request.
  EXPECT_EQ(thread->countdown, 604800);
  // The server keeps another value than the one chosen: that one is selected.
  server.script("PUT", QStringLiteral("/Messages/SetCountdown/") + thread->id + "/0",
                devserver::ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("countdown"), 2592000}}));
  click(find(QStringLiteral("countdown:0")));
  ASSERT_TRUE(waitUntil([&] { return ps->property("selected").toInt() == 2592000; }));
  // Option 0 was pressed, but the answer said 2592000, so the check mark has to be there and the
  // pressed option has to lose it.
  EXPECT_TRUE(find(QStringLiteral("countdown:2592000"))->property("checked").toBool());
  EXPECT_FALSE(find(QStringLiteral("countdown:0"))->property("checked").toBool());

  click(find(QStringLiteral("participant:") + other));
  ASSERT_TRUE(waitUntil([&] { return router->top()->name() == QStringLiteral("ProfileViewRoute"); }));
  router->pop();
  settle();
  click(find(QStringLiteral("participant:") + kMessengerMemberId));
  ASSERT_TRUE(waitUntil([&] { return router->top()->name() == QStringLiteral("ProfileRoute"); }));
  EXPECT_TRUE(waitForEvent(QStringLiteral("PROFILE_VIEW_OWN")));
}

}  // namespace
}  // namespace quorvel::testing
