// The older messenger's thread page over the local backend: where its
// controls lead, the composer with its uploads and sends, the bubbles with
// their status marks and menu, and live messages from the backend's hub.

#include "messenger_fixture.h"

#include "data/database/drift_database_provider.h"
#include "data/database/messenger_dao.h"
#include "data/services/messenger_hub.h"
#include "data/services/messenger_providers.h"
#include "env/app_state_providers.h"
#include "env/event_provider.h"
#include "env/navigation/app_routes.h"
#include "data/models/reportable_type.h"
#include "env/navigation/args/report_route_args.h"
#include "env/navigation/args/thread_route_args.h"
#include "features/messenger/messenger_composer_state.h"
#include "features/messenger/messenger_message_list_state.h"
#include "kit/dialog_state.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;

// Adds what the thread tests share: opening a thread the way the app would after its inbox,
// reaching the composer and the list by object name, and making files to attach.
class ThreadUiTest : public MessengerFixture {
 protected:
  // Opens the thread page and waits for its messages.
  void openThread(const QString& threadId, bool backButton = false, bool support = false) {
    // The threads are stored by their download, as the inbox starts it.
    container->invalidate(messengerThreadsSyncProvider);
    // Must finish before the page is pushed: without the thread's row in the local store the page
    // shows no message list.
    wait(container->future(messengerThreadsSyncProvider));
    wait(router->push(ThreadRoute({.threadId = threadId, .isBackButton = backButton, .isChatWithSupport = support})));
    settle();
    ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("page:ThreadRoute"))); }));
  }
  // This and list() search anew at each call, so they follow the page now on screen. Either can be
  // null; list() is when the thread isn't stored locally.
  MessengerComposerState* composer() { return find<MessengerComposerState>(QStringLiteral("composerState")); }
  MessengerMessageListState* list() { return find<MessengerMessageListState>(QStringLiteral("messageListState")); }
  // Gives no rows while there is no list, so it can be polled before the page is ready.
  QList<QVariantMap> rows() { return list() ? list()->model()->rows() : QList<QVariantMap>(); }
  // Returns the first row with exactly this text, or an empty map. Callers test isEmpty() or read
  // a value from it, which is then invalid and equals no status.
  QVariantMap rowWithText(const QString& text) {
    for (const QVariantMap& row : rows()) {
      if (row.value(QStringLiteral("text")).toString() == text) return row;
    }
    return {};
  }
  // Waits until the list shows every message the server holds for the thread.
  bool waitForServerMessages(const QString& threadId) {
    // The count alone isn't enough: a thread without messages would match a list that hasn't
    // loaded yet, 0 against 0.
    return waitUntil([&] { return list() && list()->loaded() && rows().size() == serverMessageCount(threadId); });
  }
  // The ending decides the content. Pictures ignore size and are real 64 by 48 images, because
  // they get drawn; other files only need the right length.
  QString writeFile(const QString& name, qint64 size) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    if (name.endsWith(QLatin1String(".png"))) {
      QImage image(64, 48, QImage::Format_RGB32);
      image.fill(Qt::darkCyan);
      image.save(&file, "PNG");
    } else if (name.endsWith(QLatin1String(".pdf"))) {
      file.write("%PDF-1.4\n");
      // The header takes 9 bytes and counts towards size: for 1048576 bytes, 1048567 are added.
      // Below 9 the file keeps just its header.
      file.write(QByteArray(size > 9 ? size - 9 : 0, 'x'));
    } else {
      file.resize(size);  // sparse: only its size matters
    }
    // The file is closed on leaving this function, which writes out what is still buffered, so
    // callers get the path of a complete file.
    return file.fileName();
  }
  QTemporaryDir dir;
};

// Runs both ways out, the control and Escape, in both modes; the mode alone decides where they
// lead.
TEST_F(ThreadUiTest, CloseAndEscapeReturnToTheDashboardUnlessOpenedWithTheBackButton) {
  QString other;
  const QString threadId = firstThread(&other)->id;
  struct Case {
    const char* name;
    bool backButton;
    bool escape;
    const char* expectedTop;
  };
  const Case cases[] = {
      {"close icon", false, false, "DashboardRoute"},
      {"Escape", false, true, "DashboardRoute"},
      {"back button", true, false, "MessagingInboxRoute"},
      {"Escape with a back button", true, true, "MessagingInboxRoute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the stack, since the case before left its own pages on it.
    wait(router->replaceAll({DashboardRoute()}));
    settle();
    // Other pages lie between the dashboard and the thread.
    push(QStringLiteral("InboxRoute"));
    push(QStringLiteral("MessagingInboxRoute"));
    openThread(threadId, c.backButton);
    QObject* page = stateOf(QStringLiteral("ThreadRoute"));
    ASSERT_NE(page, nullptr);
    // The header is filled from the stored thread, so waiting for the other member's name makes
    // sure the page has its data before it is left.
    ASSERT_TRUE(waitUntil([&] { return page->property("header").toString() == messenger->user(other).value("full_name").toString(); }));
    if (c.escape) {
      key(Qt::Key_Escape);
    } else {
      QQuickItem* control = find(QString::fromLatin1(c.backButton ? "threadBack" : "threadClose"));
      ASSERT_TRUE(shown(control));
      click(control);
    }
    // The stack is dashboard, inbox, messenger inbox, thread. Closing skips the two in between and
    // lands on the dashboard, while going back takes off only the thread.
    EXPECT_TRUE(waitUntil([&] { return router->top()->name() == QLatin1String(c.expectedTop); }));
  }
}

// Moves the test's clock to either side of the delay: nothing at 299 ms, focus at 300.
TEST_F(ThreadUiTest, TheSupportChatFocusesTheComposer300MillisecondsAfterItOpens) {
  openThread(messenger->supportThreadOf(kMessengerMemberId), true, true);
  QQuickItem* field = find(QStringLiteral("composerField"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(composer()->placeholder(), QStringLiteral("How can we help?"));
  advance(299ms);
  EXPECT_FALSE(field->hasActiveFocus());
  advance(1ms);
  EXPECT_TRUE(field->hasActiveFocus());

  // An ordinary thread never takes the focus by itself.
  router->pop();
  settle();
  openThread(firstThread()->id);
  // Well past the 300 ms of the support chat, so a focus that came late would still be noticed.
  advance(1000ms);
  EXPECT_FALSE(find(QStringLiteral("composerField"))->hasActiveFocus());
}

// Tests the limit on the static function first, then sends three chosen files through the
// composer: one refused, two uploaded and sent.
TEST_F(ThreadUiTest, OversizeFilesAreRefusedWithTheSizeDialogAndEachUploadShowsItsOwnProgress) {
  ASSERT_TRUE(dir.isValid());
  // The limit itself is allowed; one byte more is not.
  const QString exact = writeFile(QStringLiteral("exact.heic"), MessengerComposerState::kMaxAttachmentBytes);
  const QString over = writeFile(QStringLiteral("over.heic"), MessengerComposerState::kMaxAttachmentBytes + 1);
  bool refused = false;
  // Files that fit are returned and the others only reported through the flag, so one file too
  // large doesn't hold back the rest.
  EXPECT_EQ(MessengerComposerState::filesWithinLimit({exact, over}, &refused), QStringList{exact});
  EXPECT_TRUE(refused);
  // refused is still true from the call above, so this also shows that the function clears the
  // flag and doesn't merely set it.
  MessengerComposerState::filesWithinLimit({exact}, &refused);
  EXPECT_FALSE(refused);

  const QString threadId = firstThread()->id;
  openThread(threadId);
  ASSERT_TRUE(waitForServerMessages(threadId));
  MessengerComposerState* cs = composer();
  ASSERT_NE(cs, nullptr);
  // This one is over the limit. The size given for the picture has no effect, and the PDF's exact
  // 1024 * 1024 bytes make its label "PDF 1.0 MB" further down.
  const QString big = writeFile(QStringLiteral("holiday.heic"), 60 * 1024 * 1024);
  const QString picture = writeFile(QStringLiteral("sunrise.png"), 0);
  const QString pdf = writeFile(QStringLiteral("minutes.pdf"), 1024 * 1024);

  QHash<QString, QList<double>> seen;
  // Connected before the files are chosen, so the first progress value isn't missed. Each signal
  // records all files and not just the one that moved, so values repeat.
  QObject::connect(cs, &MessengerComposerState::filesChanged, cs, [&] {
    for (const QVariant& file : cs->files()) {
      const QVariantMap map = file.toMap();
      seen[map.value("name").toString()].append(map.value("progress").toDouble());
    }
  });
  click(find(QStringLiteral("composerAttach")));
  EXPECT_TRUE(waitForEvent(QStringLiteral("BROWSE_FILES")));
  // The backdrop is up while the file picker is open and must be gone once files have been chosen.
  EXPECT_TRUE(container->read(backdropVisibilityProvider));
  // Stands for the picker's answer, which a test can't click through. The files arrive together,
  // and the order of the two accepted ones is kept.
  cs->filesChosen({QUrl::fromLocalFile(big), QUrl::fromLocalFile(picture), QUrl::fromLocalFile(pdf)});
  EXPECT_EQ(cs->dialogKind(), QStringLiteral("fileSize"));
  EXPECT_EQ(cs->dialog().value("title").toString(), QStringLiteral("File too large"));
  QStringList names;
  for (const QVariant& file : cs->files()) names << file.toMap().value("name").toString();
  EXPECT_EQ(names, (QStringList{QStringLiteral("sunrise.png"), QStringLiteral("minutes.pdf")}));
  EXPECT_FALSE(container->read(backdropVisibilityProvider));
  cs->openDialog()->pressPrimary();
  EXPECT_EQ(cs->dialogKind(), QString());

  ASSERT_TRUE(waitUntil([&] { return messenger->uploads.size() == 2; }));
  ASSERT_TRUE(waitUntil([&] { return cs->canSend(); }));
  // The server having both uploads doesn't mean the tiles know it yet, so each tile's own flag is
  // awaited as well.
  ASSERT_TRUE(waitUntil([&] {
    for (const QVariant& file : cs->files()) {
      if (!file.toMap().value("uploaded").toBool()) return false;
    }
    return true;
  }));
  // Each file reported its own way up to 1, the second only after the first.
  for (const char* name : {"sunrise.png", "minutes.pdf"}) {
    SCOPED_TRACE(name);
    const QList<double> values = seen.value(QString::fromLatin1(name));
    ASSERT_FALSE(values.isEmpty());
    EXPECT_DOUBLE_EQ(values.last(), 1.0);
    // Equal neighbours pass is_sorted, which the repeated values need; a progress that fell back
    // would fail it.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  }
  QVariantMap pdfTile = cs->files().last().toMap();
  EXPECT_TRUE(pdfTile.value("isPdf").toBool());
  EXPECT_EQ(pdfTile.value("sizeLabel").toString(), QStringLiteral("PDF 1.0 MB"));

  // No text, two uploads: the message goes with both files.
  const int before = serverMessageCount(threadId);
  click(find(QStringLiteral("composerSend")));
  ASSERT_TRUE(waitUntil([&] { return serverMessageCount(threadId) == before + 1; }));
  // A copy, so it stays as it is if the thread gains messages later. Its attachments are in the
  // order chosen: the picture at 0, the PDF at 1.
  const QJsonObject sent = messenger->thread(threadId)->messages.last();
  EXPECT_EQ(sent.value("attachments").toArray().size(), 2);
  EXPECT_TRUE(waitForEvent(QStringLiteral("MESSENGER_SEND_IMAGE")));
  // The composer is emptied only after the send has gone through, so both conditions are awaited
  // together.
  ASSERT_TRUE(waitUntil([&] { return cs->files().isEmpty() && !cs->sending(); }));
  // The bubble shows the picture and the file card.
  ASSERT_TRUE(waitForServerMessages(threadId));
  const QString id = QString::number(sent.value("id").toInteger());
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("messengerBubble:") + id)); }));
  QQuickItem* bubble = find(QStringLiteral("messengerBubble:") + id);
  const QString pictureId = sent.value("attachments").toArray().at(0).toObject().value("id").toString();
  EXPECT_NE(findIn(bubble, QStringLiteral("messengerImageAttachment:") + pictureId), nullptr);
  EXPECT_NE(findIn(bubble, QStringLiteral("messengerFileCard:") +
                              sent.value("attachments").toArray().at(1).toObject().value("id").toString()),
            nullptr);
  // The picture's address is asked once and the uploaded picture is drawn.
  ASSERT_TRUE(waitUntil([&] {
    auto* image = qobject_cast<QQuickItem*>(findIn(bubble, QStringLiteral("messengerImagePicture")));
    return image && image->property("status").toInt() == 1;  // Image.Ready
  }));
  // The bubble is drawn and updated several times, yet the address may be requested only once.
  EXPECT_EQ(server.requestLog().count("GET", QStringLiteral("/Image/") + pictureId), 1);
}

// Follows one text through a failed and a repeated send, and checks the composer, the server and
// the local store after each.
TEST_F(ThreadUiTest, AFailedSendKeepsTheTextAndItsRetrySendsOnceUnderANewerTemporaryId) {
  const QString threadId = firstThread()->id;
  openThread(threadId);
  ASSERT_TRUE(waitForServerMessages(threadId));
  MessengerComposerState* cs = composer();
  const int before = serverMessageCount(threadId);
  // Only the first send meets this answer; the retry below reaches the real route and is stored.
  server.script("POST", QStringLiteral("/Messages/SendMessage/") + threadId, devserver::ScriptedAnswer::status(500));

  cs->setText(QStringLiteral("See you at eight"));
  click(find(QStringLiteral("composerSend")));
  // Checked right after the click without waiting: the sending state is set at once, which keeps a
  // second press from sending the text twice.
  EXPECT_TRUE(cs->sending());
  EXPECT_FALSE(cs->canSend());
  ASSERT_TRUE(waitUntil([&] { return cs->dialogKind() == QLatin1String("sendError"); }));
  ASSERT_TRUE(waitUntil([&] { return !cs->sending(); }));
  EXPECT_EQ(cs->text(), QStringLiteral("See you at eight"));
  // The state and the field each hold the text, so both are checked; either could be emptied
  // without the other.
  EXPECT_EQ(find(QStringLiteral("composerField"))->property("text").toString(), QStringLiteral("See you at eight"));
  EXPECT_EQ(serverMessageCount(threadId), before);
  const qint64 firstTemp = cs->temporaryId();
  auto dao = container->read(messengerDaoProvider);
  // The message was kept in the local store under its temporary id while it was being sent, and
  // the failure has to take that row out again.
  EXPECT_TRUE(waitUntil([&] { return !wait(dao->findMessengerMessage(firstTemp)).has_value(); }));

  cs->openDialog()->pressConfirm();
  // The retry takes a larger id than the failed try, so the two rows can't be confused.
  EXPECT_GT(cs->temporaryId(), firstTemp);
  EXPECT_TRUE(waitForEvent(QStringLiteral("MESSENGER_RETRY")));
  ASSERT_TRUE(waitUntil([&] { return !cs->sending() && cs->text().isEmpty(); }));
  // Two requests, the failed one and the retry, but a single new message on the server.
  EXPECT_EQ(server.requestLog().count("POST", QStringLiteral("/Messages/SendMessage/") + threadId), 2);
  ASSERT_EQ(serverMessageCount(threadId), before + 1);
  EXPECT_EQ(messenger->thread(threadId)->messages.last().value("textContent").toString(),
            QStringLiteral("See you at eight"));
  // The server's copy replaced the temporary row: one bubble for it.
  ASSERT_TRUE(waitUntil([&] { return !rowWithText(QStringLiteral("See you at eight")).isEmpty(); }));
  int copies = 0;
  for (const QVariantMap& row : rows()) copies += row.value("text").toString() == QLatin1String("See you at eight");
  EXPECT_EQ(copies, 1);
  // The retry's temporary row must be gone too; left behind, it would show as a second bubble
  // beside the server's copy.
  EXPECT_FALSE(wait(dao->findMessengerMessage(cs->temporaryId())).has_value());
}

// Skips openThread on purpose, as that would download the threads first.
TEST_F(ThreadUiTest, AThreadNotStoredLocallyShowsNoListAndItsComposerStillSends) {
  const QString threadId = firstThread()->id;
  // No download first: the store has no row for the thread.
  wait(router->push(ThreadRoute({.threadId = threadId})));
  settle();
  QObject* page = stateOf(QStringLiteral("ThreadRoute"));
  ASSERT_NE(page, nullptr);
  // Has to come before the checks below: while loading, an absent thread and an empty header would
  // prove nothing.
  ASSERT_TRUE(waitUntil([&] { return !page->property("loading").toBool(); }));
  EXPECT_FALSE(page->property("threadExists").toBool());
  EXPECT_EQ(page->property("header").toString(), QString());
  EXPECT_EQ(list(), nullptr);
  const int before = serverMessageCount(threadId);
  // The composer works from the thread id alone, so it doesn't depend on the missing row.
  composer()->setText(QStringLiteral("Hello from a fresh start"));
  click(find(QStringLiteral("composerSend")));
  ASSERT_TRUE(waitUntil([&] { return serverMessageCount(threadId) == before + 1; }));
  EXPECT_TRUE(waitUntil([&] { return !composer()->sending() && composer()->text().isEmpty(); }));
}

// Gives four messages chosen read and received marks, then compares the status shown for each and
// the menu offered.
TEST_F(ThreadUiTest, StatusMarksFollowTheReadAndReceivedCountsAndReportIsOfferedOnOthersMessagesOnly) {
  QString other;
  devserver::MessengerStore::Thread* seeded = firstThread(&other);
  // Asking by members must find the seeded thread and not start a second one, or the messages
  // below would go where the page isn't looking.
  auto* thread = messenger->threadOfMembers(kMessengerMemberId, {kMessengerMemberId, other});
  ASSERT_EQ(thread, seeded);
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  auto add = [&](const QString& sender, const QString& text, const QStringList& read, const QStringList& received) {
    // The thread grows by one with each call, so each added message gets a later time than the one
    // before and their order is fixed.
    QJsonObject message = messenger->addMessage(*thread, sender, text, {}, now + thread->messages.size());
    // addMessage returns a copy; the marks have to be written through the pointer to the stored
    // message to have an effect.
    QJsonObject* stored = messenger->message(*thread, message.value("id").toInteger());
    QJsonObject statuses = stored->value("statuses").toObject();
    QJsonObject r, v;
    for (const QString& id : read) r.insert(id, now);
    for (const QString& id : received) v.insert(id, now);
    // Replaces the whole set of readers, so just the ids passed in remain. The changed object is
    // put back at the end because QJsonObject is a value.
    statuses.insert("read", r);
    statuses.insert("received", v);
    stored->insert("statuses", statuses);
  };
  // The member reads every message on opening the thread; the other's marks decide.
  add(kMessengerMemberId, QStringLiteral("read by both"), {other}, {kMessengerMemberId});
  add(kMessengerMemberId, QStringLiteral("received by both"), {}, {kMessengerMemberId, other});
  add(kMessengerMemberId, QStringLiteral("only sent"), {}, {kMessengerMemberId});
  add(other, QStringLiteral("from the other"), {}, {});

  openThread(thread->id);
  ASSERT_TRUE(waitForServerMessages(thread->id));
  struct Case {
    const char* text;
    const char* status;
  };
  // A status needs the marks of both members. The first message has the other's read mark and gets
  // the member's on opening, so it is read. The second is read by one but received by two, so it
  // is received. The third has only the member's marks and stays sent.
  for (const Case& c : {Case{"read by both", "read"}, Case{"received by both", "received"}, Case{"only sent", "sent"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(waitUntil([&] { return rowWithText(QString::fromLatin1(c.text)).value("status") == QLatin1String(c.status); }));
  }
  EXPECT_EQ(MessengerMessageListState::statusOf(MessageModel{.id = 1, .isTemp = true}, 2), QStringLiteral("pending"));
  // The double check of a message read by all is drawn in the tertiary colour.
  const QString readId = rowWithText(QStringLiteral("read by both")).value("id").toString();
  const QString sentId = rowWithText(QStringLiteral("only sent")).value("id").toString();
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("messengerBubble:") + readId) != nullptr; }));
  // The status mark has the same object name in each bubble, so the bubble is found first, by
  // message id.
  auto statusIcon = [&](const QString& id) {
    return qobject_cast<QQuickItem*>(findIn(find(QStringLiteral("messengerBubble:") + id), QStringLiteral("messengerStatus")));
  };
  EXPECT_EQ(statusIcon(readId)->property("text").toString(), QStringLiteral("\u2713\u2713"));
  EXPECT_EQ(statusIcon(readId)->property("color").value<QColor>(), QColor("#006A60"));
  EXPECT_EQ(statusIcon(sentId)->property("text").toString(), QStringLiteral("\u2713"));
  EXPECT_NE(statusIcon(sentId)->property("color").value<QColor>(), QColor("#006A60"));

  // The menu: own message without Report; the other's with it, leading to the report flow.
  auto openMenu = [&](const QString& text) {
    // The menu opens by row number, so rows are counted up to the one with the text. The text must
    // be in the list; otherwise the index lands one past the end.
    int index = 0;
    for (const QVariantMap& row : rows()) {
      if (row.value("text").toString() == text) break;
      ++index;
    }
    // openMenu is a function of the QML item, reached by name, and its untyped parameter has to be
    // passed as a QVariant.
    QMetaObject::invokeMethod(find(QStringLiteral("messengerMessageList")), "openMenu", Q_ARG(QVariant, index));
    settle();
  };
  openMenu(QStringLiteral("only sent"));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("messengerMenu:copy"))); }));
  EXPECT_FALSE(shown(find(QStringLiteral("messengerMenu:report"))));
  // The first menu has to be closed before the next one opens, or its entries could be mistaken
  // for those of the second.
  scope->sheets()->dismissTop();
  settle();
  openMenu(QStringLiteral("from the other"));
  ASSERT_TRUE(waitUntil([&] { return shown(find(QStringLiteral("messengerMenu:report"))); }));
  click(find(QStringLiteral("messengerMenu:report")));
  ASSERT_TRUE(waitUntil([&] { return router->top()->name() == QStringLiteral("ReportRoute"); }));
  const auto* args = router->top()->value().args.as<ReportRouteArgs>();
  ASSERT_NE(args, nullptr);
  EXPECT_EQ(args->id(), rowWithText(QStringLiteral("from the other")).value("id").toString());
  EXPECT_EQ(args->reportableType().get(), ReportableType::message);
}

// Counts the list's scroll signals through five causes: a foreign event, two of this thread, the
// member's own send and the answer to it.
TEST_F(ThreadUiTest, ANewMessageScrollsOnlyItsOwnThreadAndAnotherMembersLiveMessageArrivesFromTheHub) {
  // Makes the other member's automatic answer come 20 ms after a message, soon enough to be waited
  // for.
  messenger->replyAfterMs = 20;
  // Keeps the hub connection in use for the whole test; the answer further down arrives over it.
  auto hubAlive = container->listen(hubConnectionProvider, [](const auto*, const auto&) {});
  const QString threadId = firstThread()->id;
  openThread(threadId);
  ASSERT_TRUE(waitForServerMessages(threadId));
  // Attached only after the messages are in, so scrolling during the first load isn't counted.
  QSignalSpy scrolls(list(), &MessengerMessageListState::scrollToNewest);
  container->notifier(eventProvider).emitAppEvent(EventType::newMessage, QList<QJsonValue>{QJsonValue("another-thread")});
  settle();
  EXPECT_EQ(scrolls.size(), 0);
  container->notifier(eventProvider).emitAppEvent(EventType::newMessage, QList<QJsonValue>{QJsonValue(threadId)});
  settle();
  EXPECT_EQ(scrolls.size(), 1);
  // A second new message of the same thread right after: a second scroll.
  container->notifier(eventProvider).emitAppEvent(EventType::newMessage, QList<QJsonValue>{QJsonValue(threadId)});
  settle();
  // The second event equals the first in type and content, and still mustn't be taken for one
  // already handled.
  EXPECT_EQ(scrolls.size(), 2);

  // The member writes (the list scrolls to it); the other member's answer
  // comes over the hub and scrolls it again.
  ASSERT_TRUE(waitUntil([&] { return hub->connectionCount() > 0; }));
  // Settled: every page of the thread is in.
  ASSERT_TRUE(waitUntil([&] { return !list()->fetching(); }));
  // Taken only once no fetch is running; a page still on its way would raise the count later and
  // look like a fetch made for the new message.
  const qsizetype fetches = server.requestLog().count("GET", QStringLiteral("/Messages/AllMessages/") + threadId);
  composer()->setText(QStringLiteral("Are you coming tonight?"));
  click(find(QStringLiteral("composerSend")));
  // Two scrolls came from the events and this is the third. It is there right after the click,
  // without waiting for the server; the answer brings the fourth.
  EXPECT_EQ(scrolls.size(), 3);
  ASSERT_TRUE(waitUntil([&] { return !rowWithText(QStringLiteral("Thanks! Talk soon 🙂")).isEmpty(); }));
  EXPECT_TRUE(waitUntil([&] { return scrolls.size() == 4; })) << scrolls.size();
  EXPECT_FALSE(rowWithText(QStringLiteral("Are you coming tonight?")).isEmpty());
  // Nothing was fetched for it: it came from the hub into the store.
  EXPECT_EQ(server.requestLog().count("GET", QStringLiteral("/Messages/AllMessages/") + threadId), fetches);
  // Ends the subscription while the page and the container are still there.
  hubAlive.close();
}

}  // namespace
}  // namespace quorvel::testing
