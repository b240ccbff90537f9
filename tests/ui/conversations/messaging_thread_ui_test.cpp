// A conversation of the messaging API over the local backend, as a member
// uses it: opened from its route, its bubbles with days and groups, sending
// text, pictures and files with their upload badges, replying, editing,
// deleting, the failed-send sheet, the composer's keys and the way back.

#include "../dashboard/shell_fixture.h"

#include "core/log/log.h"
#include "data/api/user_notifier.h"
#include "data/database/messaging_database_provider.h"
#include "data/services/auth_service.h"
#include "data/services/messaging_service.h"
#include "data/services/messaging_view_state.h"
#include "devserver/messaging_routes.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/messaging_thread_route_args.h"
#include "features/conversations/messaging_attachment_image_source.h"
#include "features/conversations/messaging_composer_state.h"
#include "features/conversations/messaging_thread_view_state.h"
#include "kit/dialog_state.h"

#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;

class MessagingThreadUiTest : public ShellFixture {
 protected:
  QString extraEnv() const override { return QStringLiteral("MESSAGING_BASE_URL=") + server.baseUrl().toString() + "\n"; }

  void SetUp() override {
    // The mirror's file of each test in a folder of its own.
    ASSERT_TRUE(home.isValid());
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
      qputenv(variable, home.filePath(QString::fromLatin1(variable)).toLocal8Bit());
    }
    // The local backend stamps what it stores with the wall time: the
    // client's clock starts there too, so that a message composed here
    // sorts after the ones the server already holds.
    clock.setNow(QDateTime::currentDateTimeUtc());
    ShellFixture::SetUp();
    quorvel::localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    quorvel::localization().setLocale(QStringLiteral("en-US"));
    ASSERT_TRUE(files.isValid());
    store = std::make_shared<devserver::MessagingStore>();
    devserver::installMessagingRoutes(server, store, [this](const devserver::HttpRequest& r) {
      return server.accountId(r).isEmpty() ? QString() : store->member;
    });
    userAlive = container->listen(userProvider, [](const auto*, const auto&) {});
    wait(container->read(authServiceProvider)
             ->signIn(QStringLiteral("+1"), QStringLiteral("5550100"), QStringLiteral("123456")));
    container->notifier(userProvider)
        .setUser(UserModel{.id = store->member, .firstName = QStringLiteral("Grace"),
                           .lastName = QStringLiteral("Hopper"), .fullName = QStringLiteral("Grace Hopper")});
    messagingAlive = container->listen(messagingDriftDatabaseProvider, [](const auto*, const auto&) {});
    wait(container->future(messagingDriftDatabaseProvider));
    serviceAlive = container->listen(messagingServiceProvider, [](const auto*, const auto&) {});
    container->read(messagingServiceProvider)->signedInUserId = store->member;
    showRouter(QSize(600, 900), true);
  }
  void TearDown() override {
    if (auto service = container->read(messagingServiceProvider)) {
      QTest::qWaitFor([&] { return !service->isDraining(); }, 5000);
    }
    serviceAlive.close();
    messagingAlive.close();
    ShellFixture::TearDown();
  }

  // Opens a seeded thread by its route and waits until every message the
  // server holds for it is a row.
  MessagingThreadViewState* open(int index) {
    threadId = store->threads.at(index).id;
    // The conversation opens from the inbox, which Back returns to.
    if (!router->top() || router->top()->name() != QLatin1String("MessagingInboxRoute")) {
      wait(router->push(core::RouteValue{.name = QStringLiteral("MessagingInboxRoute")}));
    }
    wait(router->push(MessagingThreadRoute({.threadId = threadId})));
    settle();
    MessagingThreadViewState* vs = view();
    EXPECT_NE(vs, nullptr);
    if (!vs) return nullptr;
    const int count = int(store->threads.at(index).messages.size());
    EXPECT_TRUE(waitFor([&] { return vs->model()->count() >= std::min(count, store->messagesPerPage); }))
        << "shown " << vs->threadShown() << " loaded " << vs->messagesLoaded() << " rows " << vs->model()->count();
    return vs;
  }
  // Waits with the clock running (the watched lists of the mirror are
  // debounced by 50 ms on it), keeping it with the wall clock: the requests
  // to the local backend and the database run in real time. A clock that
  // raced ahead of them would fire their time-outs (8 s for a request, 20 s
  // for a stalled upload) while they are still under way; one that lagged
  // would date a message composed here before those the backend stamped.
  // It catches up once more at the end, since what the condition saw may
  // have been stamped after the last step. It keeps a millisecond ahead of
  // the wall time: the backend stamps to the millisecond, and a message
  // composed in the same millisecond as the one the backend stamped last
  // would sort before it by id.
  template <class F>
  bool waitFor(F&& condition) {
    const bool met = waitUntil([&] {
      followWall();
      return condition();
    });
    followWall();
    return met;
  }
  void followWall() {
    const qint64 behind = clock.now().msecsTo(QDateTime::currentDateTimeUtc()) + 1;
    if (behind > 0) advance(std::chrono::milliseconds(behind));
  }
  MessagingThreadViewState* view() { return find<MessagingThreadViewState>(QStringLiteral("messagingThreadViewState")); }
  MessagingComposerState* composer() { return find<MessagingComposerState>(QStringLiteral("messagingComposerState")); }
  QList<QVariantMap> rows() { return view() ? view()->model()->rows() : QList<QVariantMap>(); }
  QVariantMap rowWithText(const QString& text) {
    for (const QVariantMap& row : rows()) {
      if (row.value(QStringLiteral("text")).toString() == text) return row;
    }
    return {};
  }
  devserver::MessagingStore::Thread& thread() { return *store->thread(threadId); }
  QJsonObject newestOnServer() { return store->messages.value(thread().messages.last()); }
  bool drained() {
    return waitFor([&] { return !container->read(messagingServiceProvider)->isDraining(); });
  }

  QString picture(const QString& name) {
    const QString path = files.filePath(name);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path, "PNG");
    return path;
  }
  QString pdf(const QString& name, qint64 size) {
    QFile file(files.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    file.write(QByteArray(size > 9 ? size - 9 : 0, 'x'));
    return file.fileName();
  }
  void keys(const QString& text) {
    for (const QChar c : text) QTest::keyClick(window(), c.toLatin1());
    settle();
  }
  void type(QQuickItem* field, const QString& text) {
    field->forceActiveFocus();
    keys(text);
  }

  QTemporaryDir home;
  QTemporaryDir files;
  std::shared_ptr<devserver::MessagingStore> store;
  core::ProviderSubscription messagingAlive;
  core::ProviderSubscription serviceAlive;
  QString threadId;
};

TEST_F(MessagingThreadUiTest, OpeningShowsTheBubblesByDayAndGroupAndMarksReadUpToTheNewest) {
  MessagingThreadViewState* vs = open(0);
  ASSERT_NE(vs, nullptr);
  EXPECT_EQ(vs->title(), QStringLiteral("Ada Lovelace"));
  ASSERT_TRUE(waitFor([&] { return int(rows().size()) == int(thread().messages.size()); }));
  const QList<QVariantMap> r = rows();
  // The oldest row opens its day; Ada's two last messages are one group.
  EXPECT_NE(r.last().value("dateLabel").toString(), QString());
  EXPECT_EQ(r[0].value("startsGroup").toBool(), true);
  EXPECT_EQ(r[0].value("senderName").toString(), QStringLiteral("Ada Lovelace"));
  // The bubble of a picture and of a PDF are media bubbles.
  int media = 0;
  for (const QVariantMap& row : r) media += row.value("media").toBool() ? 1 : 0;
  EXPECT_EQ(media, 3);
  EXPECT_TRUE(waitFor([&] { return shown(find(QStringLiteral("messaging_row_") + r[0].value("id").toString())); }));
  // Read up to the newest message on the server.
  EXPECT_TRUE(waitFor([&] { return thread().readUpTo.value(store->member) == thread().messages.last(); }));
  // The conversation is the one on screen until its page goes.
  EXPECT_EQ(container->read(messagingOpenThreadProvider), std::optional(threadId));
  key(Qt::Key_Escape);
  EXPECT_TRUE(waitFor([&] { return router->top()->name() != QLatin1String("MessagingThreadRoute"); }));
  settle();
  EXPECT_EQ(container->read(messagingOpenThreadProvider), std::nullopt);
}

TEST_F(MessagingThreadUiTest, TextPicturesAndPdfsAreSentWithTheirUploadBadgeAndPdfsOpenOnceUploaded) {
  MessagingThreadViewState* vs = open(2);
  ASSERT_NE(vs, nullptr);
  MessagingComposerState* cs = composer();
  ASSERT_NE(cs, nullptr);
  const int before = int(thread().messages.size());

  // Text.
  QQuickItem* field = find(QStringLiteral("messaging_composer_field"));
  ASSERT_NE(field, nullptr);
  type(field, QStringLiteral("  Shall we meet?  "));
  EXPECT_TRUE(cs->canSend());
  click(find(QStringLiteral("messaging_composer_send")));
  EXPECT_EQ(cs->text(), QString());
  ASSERT_TRUE(waitFor([&] { return int(thread().messages.size()) == before + 1; }));
  EXPECT_EQ(newestOnServer().value("text_content").toString(), QStringLiteral("Shall we meet?"));

  // A picture and a PDF, staged and sent together; the backend takes its
  // time over each upload.
  server.script("POST", QStringLiteral("/api/v1/attachments"),
                devserver::ScriptedAnswer::passThrough().after(std::chrono::milliseconds(2000)), 2);
  cs->stagePaths({picture(QStringLiteral("sunrise.png")), pdf(QStringLiteral("minutes.pdf"), 4096)});
  ASSERT_EQ(cs->stagedFiles().size(), 2);
  EXPECT_TRUE(shown(find(QStringLiteral("messaging_staged_") + cs->stagedFiles().first().localId())));
  EXPECT_EQ(cs->countLabel(), QStringLiteral("2 of 10 files"));
  // The rows shown so far: the conversation's own pictures are among them.
  QSet<QString> shownBefore;
  for (const QVariantMap& earlier : rows()) shownBefore.insert(earlier.value("id").toString());
  cs->send();
  // The pending bubble comes first (the mirror's list is debounced), its
  // tiles under the upload badge, and nothing more is sent while its
  // uploads run.
  ASSERT_TRUE(waitFor([&] {
    return !rows().isEmpty() && !shownBefore.contains(rows().first().value("id").toString()) &&
           rows().first().value("media").toBool();
  }));
  QVariantMap row = rows().first();
  const QVariantList tiles = row.value("attachments").toMap().value("images").toMap().value("tiles").toList();
  ASSERT_EQ(tiles.size(), 1);
  const QVariantList filesOfRow = row.value("attachments").toMap().value("files").toList();
  ASSERT_EQ(filesOfRow.size(), 1);
  const QString pdfId = filesOfRow.first().toMap().value("id").toString();
  EXPECT_NE(filesOfRow.first().toMap().value("uploadState").toString(), QStringLiteral("uploaded"));
  EXPECT_TRUE(waitFor(
      [&] { return find(QStringLiteral("messaging_upload_pending")) || find(QStringLiteral("messaging_upload_uploading")); }));
  // A PDF not uploaded yet does not open.
  vs->links()->setLauncher(&launcher);
  vs->openFile(row.value("id").toString(), pdfId);
  type(field, QStringLiteral("next"));
  EXPECT_FALSE(cs->canSend());
  ASSERT_TRUE(waitFor([&] { return int(thread().messages.size()) == before + 2; }));
  EXPECT_EQ(newestOnServer().value("attachments").toArray().size(), 2);
  ASSERT_TRUE(waitFor([&] { return cs->canSend(); }));
  EXPECT_TRUE(launcher.launched.isEmpty());
  // Uploaded, the badge is gone and the PDF opens its signed address.
  ASSERT_TRUE(waitFor([&] {
    const QVariantMap first = rows().first();
    const QVariantList f = first.value("attachments").toMap().value("files").toList();
    return !f.isEmpty() && f.first().toMap().value("uploaded").toBool();
  }));
  row = rows().first();
  const QString serverPdf = row.value("attachments").toMap().value("files").toList().first().toMap().value("id").toString();
  vs->openFile(row.value("id").toString(), serverPdf);
  EXPECT_TRUE(waitFor([&] { return launcher.launched.size() == 1; }));
  EXPECT_TRUE(launcher.launched.first().contains(QStringLiteral("/files/messaging/") + serverPdf));
  vs->links()->setLauncher(nullptr);
}

TEST_F(MessagingThreadUiTest, PickedFilesAreCheckedCountedAndExplained) {
  MessagingThreadViewState* vs = open(2);
  ASSERT_NE(vs, nullptr);
  MessagingComposerState* cs = composer();
  ASSERT_NE(cs, nullptr);
  auto names = [&] {
    QStringList out;
    for (const MessagingStagedFile& f : cs->stagedFiles()) out << f.name();
    return out;
  };
  // A 60 MB PDF beside a small picture: the picture stays, the dialog names the size.
  QFile big(files.filePath(QStringLiteral("huge.pdf")));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  big.write("%PDF-1.4\n");
  big.resize(60LL * 1024 * 1024);
  big.close();
  cs->stagePaths({big.fileName(), picture(QStringLiteral("a.png"))});
  EXPECT_EQ(names(), QStringList{QStringLiteral("a.png")});
  ASSERT_NE(cs->openDialog(), nullptr);
  EXPECT_EQ(cs->dialog().value("title").toString(), QStringLiteral("File too large"));
  cs->openDialog()->pressPrimary();
  // Files of no accepted type: a GIF, and words without any known
  // signature or extension. (Words named .jpg would stage as a JPEG: the
  // name decides when the first bytes say nothing, and the tile then shows
  // its placeholder.)
  QFile gif(files.filePath(QStringLiteral("moving.gif")));
  ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
  gif.write("GIF89a\x01\x00\x01\x00");
  gif.close();
  QFile words(files.filePath(QStringLiteral("notes.txt")));
  ASSERT_TRUE(words.open(QIODevice::WriteOnly));
  words.write("just some words, not a picture");
  words.close();
  cs->stagePaths({gif.fileName(), words.fileName()});
  EXPECT_EQ(names(), QStringList{QStringLiteral("a.png")});
  ASSERT_NE(cs->openDialog(), nullptr);
  EXPECT_EQ(cs->dialog().value("title").toString(), QStringLiteral("File type not supported"));
  cs->openDialog()->pressPrimary();
  // Up to eight, then five more: two are kept and the limit is said.
  QStringList seven;
  for (int i = 0; i < 7; ++i) seven << picture(QStringLiteral("p%1.png").arg(i));
  cs->stagePaths(seven);
  ASSERT_EQ(cs->stagedFiles().size(), 8);
  QStringList five;
  for (int i = 0; i < 5; ++i) five << picture(QStringLiteral("q%1.png").arg(i));
  cs->stagePaths(five);
  EXPECT_EQ(cs->stagedFiles().size(), 10);
  EXPECT_EQ(names().mid(8), (QStringList{QStringLiteral("q0.png"), QStringLiteral("q1.png")}));
  EXPECT_EQ(cs->openDialog(), nullptr);
  EXPECT_EQ(cs->snackBars()->property("message").toString(), QStringLiteral("You can attach up to 10 files."));
  // Ten staged: the attach button stays enabled and only says the limit.
  QSignalSpy picks(cs, &MessagingComposerState::pickRequested);
  EXPECT_TRUE(find(QStringLiteral("messaging_composer_attach"))->isEnabled());
  cs->attach();
  EXPECT_EQ(picks.count(), 0);
  // Removing one keeps the others in their order, and the draft follows.
  const QString removed = cs->stagedFiles().at(1).localId();
  cs->removeStaged(removed);
  EXPECT_EQ(names().first(), QStringLiteral("a.png"));
  EXPECT_EQ(names().at(1), QStringLiteral("p1.png"));
  const auto draft = container->notifier(messagingComposerDraftsProvider).draftOf(threadId);
  ASSERT_TRUE(draft.has_value());
  EXPECT_EQ(draft->files().size(), 9);
  // Leaving and coming back brings the staged files back.
  router->pop();
  settle();
  open(2);
  ASSERT_NE(composer(), nullptr);
  EXPECT_EQ(composer()->stagedFiles().size(), 9);
}

TEST_F(MessagingThreadUiTest, EnterSendsShiftAndAltEnterBreakTheLineAndAComposingInputMethodKeepsEnter) {
  MessagingThreadViewState* vs = open(2);
  ASSERT_NE(vs, nullptr);
  MessagingComposerState* cs = composer();
  QQuickItem* field = find(QStringLiteral("messaging_composer_field"));
  ASSERT_NE(field, nullptr);
  const int before = int(thread().messages.size());
  // Enter with nothing to send does nothing at all.
  field->forceActiveFocus();
  QTest::keyClick(window(), Qt::Key_Return);
  settle();
  EXPECT_EQ(cs->text(), QString());
  type(field, QStringLiteral("one"));
  QTest::keyClick(window(), Qt::Key_Return, Qt::ShiftModifier);
  keys(QStringLiteral("two"));
  QTest::keyClick(window(), Qt::Key_Enter, Qt::AltModifier);
  keys(QStringLiteral("three"));
  settle();
  EXPECT_EQ(cs->text(), QStringLiteral("one\ntwo\nthree"));
  // A composition under way takes the Enter itself.
  QInputMethodEvent composing(QStringLiteral("ka"), {});
  QCoreApplication::sendEvent(field, &composing);
  QTest::keyClick(window(), Qt::Key_Return);
  settle();
  EXPECT_EQ(int(thread().messages.size()), before);
  QInputMethodEvent commit;
  commit.setCommitString(QString());
  QCoreApplication::sendEvent(field, &commit);
  // Enter sends; Ctrl+Enter too.
  QTest::keyClick(window(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return int(thread().messages.size()) == before + 1; }));
  EXPECT_EQ(newestOnServer().value("text_content").toString(), QStringLiteral("one\ntwo\nthree"));
  type(field, QStringLiteral("again"));
  QTest::keyClick(window(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(waitFor([&] { return int(thread().messages.size()) == before + 2; }));
}

// A long conversation in the mirror (the server holding none of its
// messages) shows its newest page first and the older cached messages once
// the member scrolls towards them; a stored reply to a message older than
// that page still comes back in the composer.
TEST_F(MessagingThreadUiTest, ALongCachedConversationShowsItsNewestPageFirstAndTheRestOnScrollingUp) {
  devserver::MessagingStore::Thread& served = store->threads.first();
  served.messages.clear();
  auto service = container->read(messagingServiceProvider);
  wait(service->applyThreadEnvelopeResponse(wait(service->remote().getThread(served.id))));
  constexpr int kCached = 130;
  const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-2);
  QList<MessagingMessageModel> cached;
  for (int i = 1; i <= kCached; ++i) {
    cached.append(MessagingMessageModel{
        .id = QStringLiteral("0190a000-0000-7000-8000-%1").arg(i, 12, 10, QLatin1Char('0')),
        .threadId = served.id,
        .senderId = served.members.last(),
        .textContent = QStringLiteral("Cached %1").arg(i),
        .createdAt = start.addSecs(i * 60),
        .updatedAt = start.addSecs(i * 60),
        .receipts = QList<MessagingReceiptModel>{},
        .attachments = QList<MessagingAttachmentModel>{}});
  }
  wait(service->local().dao().upsertMessages(cached, QDateTime::currentDateTimeUtc()));
  const QString oldReply = cached.at(2).id();
  container->notifier(messagingComposerDraftsProvider)
      .setDraft(served.id, MessagingDraft{.text = QStringLiteral("about that"), .replyToId = oldReply});

  MessagingThreadViewState* vs = open(0);
  ASSERT_NE(vs, nullptr);
  ASSERT_TRUE(waitFor([&] { return vs->messagesLoaded() && !rows().isEmpty(); }));
  EXPECT_EQ(rows().first().value("id").toString(), cached.last().id());
  // The reply restored from the draft needs the whole conversation: it comes
  // with all cached messages, without a scroll.
  ASSERT_TRUE(waitFor([&] { return vs->replyTarget().value("id").toString() == oldReply; }));
  EXPECT_TRUE(waitFor([&] { return rows().size() == kCached; })) << rows().size();

  // Without a reply to restore, only the newest page is read at first.
  key(Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return router->top()->name() != QLatin1String("MessagingThreadRoute"); }));
  container->notifier(messagingComposerDraftsProvider).setDraft(served.id, MessagingDraft{});
  vs = open(0);
  ASSERT_NE(vs, nullptr);
  ASSERT_TRUE(waitFor([&] { return vs->messagesLoaded() && !rows().isEmpty(); }));
  const QList<QVariantMap> first = rows();
  ASSERT_LT(first.size(), kCached);
  EXPECT_EQ(first.first().value("id").toString(), cached.last().id());
  EXPECT_EQ(first.last().value("id").toString(), cached.at(kCached - first.size()).id());
  // Scrolled to the oldest end of the page: the older cached messages follow.
  QQuickItem* list = find(QStringLiteral("messagingMessages"));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(waitFor([&] {
    list->setProperty("contentY", list->property("originY"));
    return int(rows().size()) == kCached;
  }));
  EXPECT_EQ(rows().last().value("id").toString(), cached.first().id());
  EXPECT_EQ(rows().first().value("id").toString(), cached.last().id());

  // A jump to a replied message older than the page brings the rest of the
  // cached messages, then that message into view, highlighted.
  key(Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return router->top()->name() != QLatin1String("MessagingThreadRoute"); }));
  vs = open(0);
  ASSERT_NE(vs, nullptr);
  ASSERT_TRUE(waitFor([&] { return vs->messagesLoaded() && !rows().isEmpty(); }));
  ASSERT_LT(int(rows().size()), kCached);
  QQuickItem* view = find(QStringLiteral("messagingMessages"));
  while (view && !view->property("pendingJump").isValid()) view = view->parentItem();
  ASSERT_NE(view, nullptr);
  QMetaObject::invokeMethod(view, "jumpTo", Q_ARG(QVariant, oldReply));
  ASSERT_TRUE(waitFor([&] { return vs->highlightedId() == oldReply; }));
  EXPECT_EQ(int(rows().size()), kCached);
  QQuickItem* messages = find(QStringLiteral("messagingMessages"));
  ASSERT_TRUE(waitFor([&] { return shown(find(QStringLiteral("messaging_row_") + oldReply)); }))
      << "index " << vs->indexOf(oldReply) << " contentY " << messages->property("contentY").toDouble() << " originY "
      << messages->property("originY").toDouble() << " contentHeight " << messages->property("contentHeight").toDouble()
      << " count " << messages->property("count").toInt();
}

TEST_F(MessagingThreadUiTest, MenusReplyEditAndDeleteAndBackFirstDropsAReply) {
  MessagingThreadViewState* vs = open(0);
  ASSERT_NE(vs, nullptr);
  ASSERT_TRUE(waitFor([&] { return int(rows().size()) == int(thread().messages.size()); }));
  const QVariantMap adas = rowWithText(QStringLiteral("Grace, I finished the notes on the engine."));
  const QVariantMap mine = rowWithText(QStringLiteral("Wonderful! Send them over?"));
  auto keys = [&](const QString& id) {
    QStringList out;
    for (const QVariant& e : vs->menuEntries(id)) out << e.toMap().value("key").toString();
    return out;
  };
  EXPECT_EQ(keys(adas.value("id").toString()), (QStringList{"reply", "copy"}));
  EXPECT_EQ(keys(mine.value("id").toString()), (QStringList{"reply", "copy", "info", "edit", "delete"}));

  // Reply from the menu: the composer shows the quote; Back with an empty
  // field only drops it.
  vs->startReply(adas.value("id").toString());
  settle();
  QQuickItem* quote = find(QStringLiteral("messaging_composer_reply"));
  ASSERT_TRUE(shown(quote));
  key(Qt::Key_Escape);
  EXPECT_FALSE(shown(find(QStringLiteral("messaging_composer_reply"))));
  EXPECT_EQ(router->top()->name(), QStringLiteral("MessagingThreadRoute"));

  // A reply sent carries its target.
  vs->startReply(adas.value("id").toString());
  settle();
  QQuickItem* field = find(QStringLiteral("messaging_composer_field"));
  type(field, QStringLiteral("Yes, the engine!"));
  QTest::keyClick(window(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return newestOnServer().value("text_content").toString() == QLatin1String("Yes, the engine!"); }));
  EXPECT_EQ(newestOnServer().value("reply_to_id").toString(), adas.value("id").toString());
  ASSERT_TRUE(waitFor([&] { return rowWithText(QStringLiteral("Yes, the engine!")).value("hasReply").toBool(); }));
  EXPECT_EQ(rowWithText(QStringLiteral("Yes, the engine!")).value("replyLabel").toString(), QStringLiteral("Ada Lovelace"));

  // Edit: spaces around the same text change nothing; a new text is sent.
  const QString mineId = mine.value("id").toString();
  vs->saveEdit(mineId, QStringLiteral("  Wonderful! Send them over?  "));
  vs->saveEdit(mineId, QStringLiteral("Wonderful! Please send them."));
  ASSERT_TRUE(waitFor([&] {
    return store->messages.value(mineId).value("text_content").toString() == QLatin1String("Wonderful! Please send them.");
  }));
  EXPECT_TRUE(waitFor([&] { return rowWithText(QStringLiteral("Wonderful! Please send them.")).value("edited").toBool(); }));

  // Delete, confirmed in its dialog.
  vs->confirmDelete(mineId);
  ASSERT_NE(vs->openDialog(), nullptr);
  vs->openDialog()->pressConfirm();
  ASSERT_TRUE(waitFor([&] { return !store->messages.value(mineId).value("deleted_at").isNull(); }));
  EXPECT_TRUE(waitFor([&] {
    for (const QVariantMap& row : rows()) {
      if (row.value("id") == mineId) return row.value("deleted").toBool() && !row.value("hasMenu").toBool();
    }
    return false;
  }));

  // With text in the field, Back leaves at once.
  vs->startReply(adas.value("id").toString());
  type(field, QStringLiteral("draft"));
  key(Qt::Key_Escape);
  EXPECT_TRUE(waitFor([&] { return router->top()->name() != QLatin1String("MessagingThreadRoute"); }));
}

TEST_F(MessagingThreadUiTest, AFailedUploadShowsTheFailedLabelAndItsSheetNamesTheTooLargeText) {
  store->uploadBodyLimit = 2000;
  MessagingThreadViewState* vs = open(2);
  ASSERT_NE(vs, nullptr);
  MessagingComposerState* cs = composer();
  cs->stagePaths({pdf(QStringLiteral("big.pdf"), 8000)});
  cs->send();
  ASSERT_TRUE(waitFor([&] { return !rows().isEmpty() && rows().first().value("failed").toBool(); }));
  const QString id = rows().first().value("id").toString();
  QQuickItem* label = nullptr;
  ASSERT_TRUE(waitFor([&] { return shown(label = find(QStringLiteral("messaging_failed_label_") + id)); }));
  EXPECT_EQ(label->property("text").toString(), QStringLiteral("Not sent"));
  EXPECT_FALSE(vs->hasMenu(id));
  EXPECT_EQ(vs->failedSubtitle(id), QStringLiteral("Files can be up to 50 MB."));
  // A tap opens the sheet with the reason, retry and discard.
  click(find(QStringLiteral("messaging_bubble_media")));
  ASSERT_TRUE(waitFor([&] { return shown(find(QStringLiteral("messaging_failed_sheet"))); }));
  EXPECT_EQ(find(QStringLiteral("messaging_failed_subtitle"))->property("text").toString(),
            QStringLiteral("Files can be up to 50 MB."));
  EXPECT_TRUE(shown(find(QStringLiteral("messaging_message_retry"))));
  // Discarding removes it.
  click(find(QStringLiteral("messaging_message_discard")));
  ASSERT_NE(vs->openDialog(), nullptr);
  vs->openDialog()->pressConfirm();
  EXPECT_TRUE(waitFor([&] { return rows().isEmpty() || rows().first().value("id").toString() != id; }));
}

TEST_F(MessagingThreadUiTest, AtEightHundredFortyPixelsThePageMovesIntoTheInbox) {
  wait(router->push(core::RouteValue{.name = QStringLiteral("MessagingInboxRoute")}));
  MessagingThreadViewState* vs = open(0);
  ASSERT_NE(vs, nullptr);
  resize(QSize(839, 900));
  EXPECT_EQ(router->top()->name(), QStringLiteral("MessagingThreadRoute"));
  resize(QSize(840, 900));
  ASSERT_TRUE(waitFor([&] { return router->top()->name() == QLatin1String("MessagingInboxRoute"); }));
  const auto selection = container->read(messagingSelectedThreadProvider);
  ASSERT_TRUE(selection.has_value());
  EXPECT_EQ(selection->threadId(), threadId);
  EXPECT_TRUE(selection->focusComposer());
}

TEST_F(MessagingThreadUiTest, MessageTextsNeverReachTheLog) {
  QStringList lines;
  const core::LogSink previous = core::setLogSink([&](const QString& line) { lines << line; });
  store->uploadBodyLimit = 2000;
  MessagingThreadViewState* vs = open(2);
  ASSERT_NE(vs, nullptr);
  MessagingComposerState* cs = composer();
  const QString secret = QStringLiteral("my bank code is 4711");
  cs->setText(secret);
  cs->stagePaths({pdf(QStringLiteral("big.pdf"), 8000)});
  cs->send();
  ASSERT_TRUE(waitFor([&] { return !rows().isEmpty() && rows().first().value("failed").toBool(); }));
  const QString id = rows().first().value("id").toString();
  vs->retry(id);
  ASSERT_TRUE(drained());
  cs->setText(secret + QStringLiteral(" again"));
  cs->send();
  ASSERT_TRUE(waitFor([&] { return rowWithText(secret + QStringLiteral(" again")).value("receipt") != QVariant("pending"); }));
  const QString sent = rowWithText(secret + QStringLiteral(" again")).value("id").toString();
  vs->saveEdit(sent, secret + QStringLiteral(" edited"));
  ASSERT_TRUE(drained());
  core::setLogSink(previous);
  for (const QString& line : lines) EXPECT_FALSE(line.contains(QStringLiteral("4711"))) << line.toStdString();
}

TEST_F(MessagingThreadUiTest, AFailedPictureRetriesAfter3_8_20And45SecondsThenOnlyOnATap) {
  MessagingThreadViewState* vs = open(2);
  ASSERT_NE(vs, nullptr);
  MessagingAttachmentImageSource source;
  source.setPageState(vs);
  source.setAttachmentId(QStringLiteral("no-such-attachment"));
  source.setUploaded(true);
  ASSERT_TRUE(waitUntil([&] { return source.mode() == QLatin1String("retry"); }));
  for (const auto [attempt, pause] : {std::pair{1, 3000}, {2, 8000}, {3, 20000}, {4, 45000}}) {
    SCOPED_TRACE(attempt);
    advance(std::chrono::milliseconds(pause - 1));
    EXPECT_EQ(source.attempt(), attempt - 1);
    advance(1ms);
    EXPECT_EQ(source.attempt(), attempt);
    ASSERT_TRUE(waitUntil([&] { return source.mode() == QLatin1String("retry"); }));
  }
  advance(600s);
  EXPECT_EQ(source.attempt(), 4);
  source.retry();
  EXPECT_EQ(source.attempt(), 5);
  // A picture once in the cache shows without its address.
  core::ImageDiskCache::defaultCache().put(MessagingAttachmentImageSource::cacheKey(QStringLiteral("cached"), false),
                                           QByteArrayLiteral("png"));
  MessagingAttachmentImageSource cached;
  cached.setPageState(vs);
  cached.setAttachmentId(QStringLiteral("cached"));
  cached.setUploaded(true);
  EXPECT_EQ(cached.mode(), QStringLiteral("network"));
  EXPECT_TRUE(cached.source().isLocalFile());
  // A local file wins while it reads; a pending one without a file is a placeholder.
  MessagingAttachmentImageSource local;
  local.setLocalPath(picture(QStringLiteral("local.png")));
  EXPECT_EQ(local.mode(), QStringLiteral("local"));
  local.setLocalPath(QString());
  EXPECT_EQ(local.mode(), QStringLiteral("placeholder"));
}

}  // namespace
}  // namespace quorvel::testing
