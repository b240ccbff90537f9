/*
 * Drives a real messaging service against the local backend and checks how its outbox carries the
 * member's operations out. An operation is first stored in the local database with its outbox
 * record, then a drain sends the records in order, and each answer decides whether a record is
 * removed, put back or parked as failed. The tests script the backend's next answer for a route,
 * start an operation, let the drain finish, then compare the local rows with the backend's store.
 * Where time-outs matter, a fake clock is stepped by hand while real sockets carry the requests.
 * Hiding a thread, staging files and saving attachments to a folder are checked as well.
 */
#include "messaging_service_fixture.h"

#include "data/api/messaging_client.h"
#include "data/services/messaging_attachment_store.h"
#include "features/video/attachment_downloads.h"

namespace quorvel::testing {
namespace messaging_outbox_test {

using devserver::ScriptedAnswer;
class MessagingOutbox : public MessagingServiceFixture {
 protected:
  // The member's own messages of a seeded thread, oldest first.
  QStringList memberMessages(int thread) {
    QStringList mine;
    // The thread's own list gives the order, so first() of the result is the oldest message and
    // last() the newest. A thread in which the member wrote nothing gives an empty list, which
    // callers check before they take an end of it.
    for (const QString& id : store->threads.at(thread).messages) {
      if (store->messages.value(id).value("sender_id").toString() == store->member) mine.append(id);
    }
    return mine;
  }
};

// Turns a thrown error into its text so that a test can compare the exact message. A run that
// throws nothing gives an empty string, so a comparison with a real message also fails when the
// expected error never came. Anything thrown that is not a std::exception passes through.
QString failureOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return {};
}

TEST_F(MessagingOutbox, ASendIsCheckedThenQueuedAfterItsUploadsAndReturnsAtOnce) {
  const QString thread = loadThread(0);
  auto svc = service();
  // A flag and not a count: 1 means that the loaded thread row has a latest message, 0 that it has
  // none.
  const int before = int(wait(dao().findThreadRow(thread))->latestMessageId.has_value());
  // Text made only of spaces and line breaks counts as no text, and with no attachments either
  // there is nothing to send.
  EXPECT_EQ(failureOf([&] { wait(svc->sendMessagingMessage({}, std::nullopt, store->member, QStringLiteral("  \n "), thread)); }),
            QStringLiteral("a message needs text or at least one attachment"));
  const MessagingStagedFile one = stageMessagingAttachment(picture(QStringLiteral("a.png")), {});
  // Eleven entries of the same staged file are one over the limit of ten; repeats are counted and
  // not merged.
  EXPECT_EQ(failureOf([&] {
              wait(svc->sendMessagingMessage(QList<MessagingStagedFile>(11, one), std::nullopt, store->member,
                                             QStringLiteral("x"), thread));
            }),
            QStringLiteral("at most 10 attachments"));
  EXPECT_TRUE(outbox().isEmpty()) << "nothing is stored";
  // Staging alone makes no folder for attachments, and neither does a refused send, so a refusal
  // leaves no files to clean up.
  EXPECT_FALSE(QDir(applicationSupportDirectory() + QStringLiteral("/messaging_attachments")).exists());
  EXPECT_EQ(before, 1);

  // A PNG named .jpg goes out as a PNG.
  const QString disguised = files.filePath(QStringLiteral("photo.jpg"));
  QFile::copy(picture(QStringLiteral("b.png")), disguised);
  const MessagingStagedFile staged = stageMessagingAttachment(disguised, {});
  // The type comes from the bytes here: the copy keeps the PNG content, and the .jpg ending does
  // not override it.
  EXPECT_EQ(staged.mimeType(), QStringLiteral("image/png"));
  const MessagingMessageModel pending = wait(
      svc->sendMessagingMessage({staged, one}, std::nullopt, store->member, QStringLiteral(" hello "), thread));
  EXPECT_EQ(pending.sendState(), MessagingSendState::pending);
  // The text is trimmed before it is stored, so " hello " becomes "hello" in the local message too
  // and not only on the backend.
  EXPECT_EQ(pending.textContent(), std::optional(QStringLiteral("hello")));
  QStringList kinds;
  for (const auto& op : wait(dao().listAllOutboxOps())) kinds.append(messagingName(op.opType()));
  // The uploads must stand before the send, because the message refers to attachments that the
  // backend has to know first. Two files and one message make three records.
  EXPECT_EQ(kinds, (QStringList{"upload", "upload", "send"})) << "returned before the drain ended";
  settle();
  EXPECT_TRUE(outbox().isEmpty());
  // The pending message's id is its client id. The backend's answer gives the message another id,
  // yet the look-up still finds it by the old one, so a caller that kept the first id does not
  // lose it.
  const auto sent = wait(svc->findMessageByIdOrClientId(pending.id()));
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->sendState(), MessagingSendState::sent);
  EXPECT_NE(sent->id(), pending.id());
  ASSERT_EQ(sent->attachments()->size(), 2);
  EXPECT_EQ(sent->attachments()->at(0).uploadState(), MessagingUploadState::uploaded);
  EXPECT_TRUE(QFile::exists(*sent->attachments()->at(0).localPath())) << "the local copy keeps serving the views";
  EXPECT_EQ(store->attachments.value(sent->attachments()->at(0).id()).json.value("mime_type").toString(),
            QStringLiteral("image/png"));
  // Deliveries are counted by client id, so a message posted a second time would show here as 2.
  EXPECT_EQ(store->deliveries(pending.id()), 1);
}

TEST_F(MessagingOutbox, FailuresAreClassifiedAsTheRulesSay) {
  const QString thread = loadThread(2);
  auto svc = service();
  const QString path = QStringLiteral("/api/v1/threads/") + thread + QStringLiteral("/messages");

  // 429 puts the record back and stops the drain: the second send waits.
  server.script("POST", path, ScriptedAnswer::status(429), 1);
  // The single scripted 429 is used up by this send, whose record stays queued. The drain started
  // by the second send then meets normal answers and takes the first record along with its own.
  wait(svc->sendMessagingMessage({}, std::nullopt, store->member, QStringLiteral("first"), thread));
  settle();
  wait(svc->sendMessagingMessage({}, std::nullopt, store->member, QStringLiteral("second"), thread));
  settle();
  EXPECT_TRUE(outbox().isEmpty()) << "the next drain took both";

  // The same refusal again, this time with no later send to clear it, so the record can be looked
  // at: still queued, with one attempt counted and the error kept.
  server.script("POST", path, ScriptedAnswer::status(429), 1);
  wait(svc->sendMessagingMessage({}, std::nullopt, store->member, QStringLiteral("third"), thread));
  settle();
  auto ops = wait(dao().listAllOutboxOps());
  ASSERT_EQ(ops.size(), 1);
  EXPECT_EQ(ops.first().state(), MessagingOutboxState::queued);
  EXPECT_EQ(ops.first().attempts(), 1);
  EXPECT_TRUE(ops.first().lastError().has_value());

  // 400 fails the send and its message; the next record still runs in the same pass.
  server.script("POST", path, ScriptedAnswer::status(400), 1);
  // Marking the thread read starts the next drain. It retries "third" first, gets the 400 and
  // parks it, then goes on to the read; a 429 would have ended the pass before the read.
  wait(svc->markMessagingThreadRead(thread, store->threads.at(2).messages.last()));
  settle();
  ops = wait(dao().listAllOutboxOps());
  ASSERT_EQ(ops.size(), 1);
  EXPECT_EQ(ops.first().state(), MessagingOutboxState::failed);
  EXPECT_EQ(ops.first().lastError(), std::optional(QStringLiteral("HTTP 400")));
  EXPECT_EQ(wait(svc->findMessageByIdOrClientId(*ops.first().clientId()))->sendState(), MessagingSendState::failed);
  EXPECT_EQ(store->threads.at(2).readUpTo.value(store->member), store->threads.at(2).messages.last())
      << "the read behind it went out";

  // The 25th passing failure parks the record.
  wait(dao().deleteOutboxOp(ops.first().id()));
  // The record starts with 24 attempts already counted, so one more passing failure, the 502
  // below, makes 24 + 1 = 25 and reaches the limit without 25 real drains.
  wait(svc->local().enqueueOutboxOp(
      MessagingOutboxOpModel{.id = "r25", .opType = MessagingOutboxOpType::read, .threadId = thread,
                             .payloadJson = QStringLiteral("{\"up_to\":\"x\"}"), .attempts = 24,
                             .createdAt = QDateTime::currentDateTimeUtc()}));
  server.script("POST", QStringLiteral("/api/v1/threads/") + thread + QStringLiteral("/read"), ScriptedAnswer::status(502), 1);
  wait(svc->drainOutbox());
  const auto parked = wait(dao().findOutboxOp(QStringLiteral("r25")));
  ASSERT_TRUE(parked);
  EXPECT_EQ(parked->state(), MessagingOutboxState::failed);
  EXPECT_TRUE(parked->lastError()->startsWith(QStringLiteral("gave up after 25 attempts: "))) << parked->lastError()->toStdString();
}

// A second operation while the drain of the first still runs: its own
// drain returns at once, and the running one carries it when it has done
// with what it listed, with no further operation or sync to start it.
TEST_F(MessagingOutbox, ARecordQueuedWhileADrainRunsGoesOutWhenThatDrainEnds) {
  const QString thread = loadThread(2);
  auto svc = service();
  const QString path = QStringLiteral("/api/v1/threads/") + thread + QStringLiteral("/messages");
  // The one-second delay keeps the first drain busy, which leaves time to queue the second send
  // while it runs. The answer itself is the backend's normal one.
  server.script("POST", path, ScriptedAnswer::passThrough().after(std::chrono::milliseconds(1000)), 1);
  const MessagingMessageModel first =
      wait(svc->sendMessagingMessage({}, std::nullopt, store->member, QStringLiteral("first"), thread));
  // Only once the backend has logged the request is the first send certain to be under way; queued
  // earlier, the second record could be part of what the drain listed at its start.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestLog().count("POST", path) == 1; }, 5000));
  ASSERT_TRUE(svc->isDraining());
  const MessagingMessageModel second =
      wait(svc->sendMessagingMessage({}, std::nullopt, store->member, QStringLiteral("second"), thread));
  ASSERT_TRUE(svc->isDraining()) << "the second send was queued while the first was still under way";
  EXPECT_EQ(store->deliveries(second.id()), 0);
  settle();
  EXPECT_TRUE(outbox().isEmpty());
  EXPECT_EQ(store->deliveries(first.id()), 1);
  EXPECT_EQ(store->deliveries(second.id()), 1);
  // The last two messages of the thread are the two sent here: with 12 messages, mid(10) gives
  // indexes 10 and 11. Their texts show that the records went out in the order they were queued.
  const QStringList order = store->threads.at(2).messages.mid(store->threads.at(2).messages.size() - 2);
  EXPECT_EQ(store->messages.value(order.first()).value("text_content").toString(), QStringLiteral("first"));
  EXPECT_EQ(store->messages.value(order.last()).value("text_content").toString(), QStringLiteral("second"));
}

// The member deletes a message while the answer to its edit is still on
// the way: that answer does not bring the message back, and the delete
// goes out after it.
TEST_F(MessagingOutbox, AMessageDeletedWhileItsEditIsUnderWayStaysDeleted) {
  const QString thread = loadThread(2);
  auto svc = service();
  const QStringList mineOfThread = memberMessages(2);
  ASSERT_FALSE(mineOfThread.isEmpty());
  const QString mine = mineOfThread.last();
  const QString path = QStringLiteral("/api/v1/messages/") + mine;
  // The answer is delayed by half a second so that the delete is stored locally before the edit's
  // answer arrives.
  server.script("PATCH", path, ScriptedAnswer::passThrough().after(std::chrono::milliseconds(500)), 1);
  wait(svc->editMessagingMessage(mine, QStringLiteral("rewritten")));
  // The edit has to be on its way before the delete is made; otherwise the test would not cover an
  // answer that crosses the delete.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestLog().count("PATCH", path) == 1; }, 5000));
  wait(svc->deleteMessagingMessage(mine));
  settle();
  EXPECT_TRUE(outbox().isEmpty());
  EXPECT_FALSE(store->messages.value(mine).value("deleted_at").isNull());
  const auto local = wait(svc->findMessageByIdOrClientId(mine));
  ASSERT_TRUE(local.has_value());
  // The deleted message keeps its row, marked with a deletion time and without text. An edit
  // answer stored as it came would have put "rewritten" back.
  EXPECT_TRUE(local->deletedAt().has_value());
  EXPECT_FALSE(local->textContent());
}

TEST_F(MessagingOutbox, TheNetworkTimeOutIsThreeSecondsOfflineAndEightOnline) {
  auto svc = service();
  EXPECT_EQ(wait(svc->networkTimeout()), std::chrono::milliseconds(8000));
  // Connectivity only selects the time-out here. The drain still tries the request while offline,
  // which is why the backend logs one below.
  connectivity->set(core::ConnectivityResult::none);
  EXPECT_EQ(wait(svc->networkTimeout()), std::chrono::milliseconds(3000));

  const QString thread = loadThread(2);
  core::FakeClock clock(QDateTime::currentDateTimeUtc());
  // Declared after the clock, so the override is destroyed first and never points at a clock that
  // is gone.
  core::ScopedClockOverride use(clock);
  server.script("POST", QStringLiteral("/api/v1/threads/") + thread + QStringLiteral("/read"), ScriptedAnswer::hang(), 1);
  wait(svc->markMessagingThreadRead(thread, store->threads.at(2).messages.first()));
  // This wait runs on real time and leaves the fake clock still, so none of the three seconds have
  // passed when the request is seen.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestLog().count("POST", QStringLiteral("/api/v1/threads/") + thread + QStringLiteral("/read")) == 1; }, 5000));
  // Checks both sides of the limit: at 2999 ms the drain is still waiting, and one more
  // millisecond makes 3000 and ends the request.
  clock.advance(std::chrono::milliseconds(2999));
  QCoreApplication::processEvents();
  EXPECT_TRUE(svc->isDraining());
  clock.advance(std::chrono::milliseconds(1));
  settle();
  const auto ops = wait(dao().listAllOutboxOps());
  ASSERT_EQ(ops.size(), 1);
  // A time-out counts as a passing failure: the record goes back to the queue for a later drain
  // and is not parked.
  EXPECT_EQ(ops.first().state(), MessagingOutboxState::queued);
  EXPECT_EQ(ops.first().lastError(), std::optional(QStringLiteral("timeout")));
  // The abandoned request ends before the fake clock does.
  container->read(messagingClientProvider)->abortRequests();
  QCoreApplication::processEvents();
}

TEST_F(MessagingOutbox, RefusedEditsAreUndoneOnTheMessageItself) {
  const QString thread = loadThread(1);
  auto svc = service();
  const auto& seeded = store->threads.at(1);
  // The member's oldest message, far beyond the newest page.
  const QStringList mineOfThread = memberMessages(1);
  ASSERT_FALSE(mineOfThread.isEmpty());
  const QString oldest = mineOfThread.first();
  const QString original = store->messages.value(oldest).value("text_content").toString();
  server.script("PATCH", QStringLiteral("/api/v1/messages/") + oldest, ScriptedAnswer::status(403), 1);
  wait(svc->editMessagingMessage(oldest, QStringLiteral("rewritten")));
  // The edit shows locally before the backend has answered, so the refusal has something to undo.
  EXPECT_EQ(wait(svc->findMessageByIdOrClientId(oldest))->textContent(), std::optional(QStringLiteral("rewritten")));
  settle();
  const auto restored = wait(svc->findMessageByIdOrClientId(oldest));
  // The original text must return although the message is outside the loaded newest page, so the
  // undo cannot rely on that page. The edited mark goes too, and the record is removed, not parked
  // as a refused send is.
  EXPECT_EQ(restored->textContent(), std::optional(original));
  EXPECT_FALSE(restored->editedAt());
  EXPECT_TRUE(outbox().isEmpty());

  // An edit answered 404: the message is gone on the server, and here too.
  const QString newest = seeded.messages.at(seeded.messages.size() - 3);
  server.script("PATCH", QStringLiteral("/api/v1/messages/") + newest, ScriptedAnswer::status(404), 1);
  wait(svc->editMessagingMessage(newest, QStringLiteral("again")));
  settle();
  const auto gone = wait(svc->findMessageByIdOrClientId(newest));
  EXPECT_TRUE(gone->deletedAt().has_value());
  EXPECT_FALSE(gone->textContent());
}

TEST_F(MessagingOutbox, StagingRulesAndAStalledUpload) {
  // GIF is not an accepted picture type, so staging refuses it before anything is queued.
  EXPECT_THROW(stageMessagingAttachment(picture(QStringLiteral("a.gif"), "GIF"), {}), MessagingAttachmentError);
  try {
    stageMessagingAttachment(files.filePath(QStringLiteral("gone.png")), {});
  } catch (const MessagingAttachmentError& e) {
    EXPECT_EQ(e.kind(), MessagingAttachmentErrorKind::missing);
  }
  // Plain text does not reveal a picture type, so the file's ending decides. This is the other
  // half of the PNG named .jpg, where the content did decide.
  EXPECT_EQ(stageMessagingAttachment(textFile(QStringLiteral("note.jpg"), "just text"), {}).mimeType(),
            QStringLiteral("image/jpeg"));
  // The limit is 50 × 1024 × 1024 = 52428800 bytes and is itself allowed. The "%PDF" start takes 4
  // bytes, so the filler is 4 shorter.
  EXPECT_EQ(stageMessagingAttachment(textFile(QStringLiteral("max.pdf"), QByteArray("%PDF") + QByteArray(52428800 - 4, 'x')), {}).size(),
            52428800);
  try {
    // One byte more than the limit has to be refused.
    stageMessagingAttachment(textFile(QStringLiteral("big.pdf"), QByteArray("%PDF") + QByteArray(52428801 - 4, 'x')), {});
    ADD_FAILURE() << "a file over the limit stages";
  } catch (const MessagingAttachmentError& e) {
    EXPECT_EQ(e.kind(), MessagingAttachmentErrorKind::tooLarge);
  }
  const MessagingStagedFile png = stageMessagingAttachment(picture(QStringLiteral("p.png")), QString());
  EXPECT_EQ(png.width(), std::optional<qint64>(40));
  EXPECT_EQ(png.name(), QStringLiteral("p.png"));
  // Backslashes separate folders too, so a Windows path gives only its last part whatever platform
  // runs the test.
  EXPECT_EQ(fileNameOfPath(QStringLiteral("C:\\Users\\me\\photo.png")), QStringLiteral("photo.png"));

  const QString thread = loadThread(2);
  auto svc = service();
  core::FakeClock clock(QDateTime::currentDateTimeUtc());
  core::ScopedClockOverride use(clock);
  server.script("POST", QStringLiteral("/api/v1/attachments"), ScriptedAnswer::hang(), 1);
  const auto pending = wait(svc->sendMessagingMessage({png}, std::nullopt, store->member, {}, thread));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestLog().count("POST", QStringLiteral("/api/v1/attachments")) == 1; }, 5000));
  QCoreApplication::processEvents();
  // An upload that makes no progress is given up at 20 s, not at the 3 or 8 s of other requests.
  // At 19999 ms it still runs, and the last millisecond ends it.
  clock.advance(std::chrono::milliseconds(19999));
  QCoreApplication::processEvents();
  EXPECT_TRUE(svc->isDraining()) << "not stalled before 20 s";
  clock.advance(std::chrono::milliseconds(1));
  settle();
  const auto ops = wait(dao().listAllOutboxOps());
  // Both records remain after the stall. The send was not even tried, since it would have gone out
  // without its picture, and message and attachment stay pending for a later drain.
  ASSERT_EQ(ops.size(), 2);
  EXPECT_EQ(ops.at(0).opType(), MessagingOutboxOpType::upload);
  EXPECT_EQ(ops.at(0).state(), MessagingOutboxState::queued);
  EXPECT_EQ(ops.at(0).lastError(), std::optional(QStringLiteral("upload messaging-upload-stalled")));
  EXPECT_EQ(ops.at(1).opType(), MessagingOutboxOpType::send);
  EXPECT_EQ(ops.at(1).attempts(), 0) << "the send waits behind its upload";
  EXPECT_EQ(wait(dao().findAttachmentByClientId(png.localId()))->uploadState(), MessagingUploadState::pending);
  EXPECT_EQ(wait(svc->findMessageByIdOrClientId(pending.id()))->sendState(), MessagingSendState::pending);
}

TEST_F(MessagingOutbox, AFailedHideRestoresTheThreadAndLeavingRemovesEverything) {
  const QString thread = loadThread(0);
  auto svc = service();
  server.script("POST", QStringLiteral("/api/v1/threads/") + thread + QStringLiteral("/hide"), ScriptedAnswer::status(500), 1);
  // A hide reports its failure to the caller by throwing instead of waiting in the outbox, and the
  // local hidden mark is taken back. The scripted 500 serves once, so the second hide succeeds.
  EXPECT_THROW(wait(svc->hideMessagingThread(thread)), core::RequestError);
  EXPECT_FALSE(wait(dao().findThreadRow(thread))->hiddenAt);
  wait(svc->hideMessagingThread(thread));
  EXPECT_TRUE(wait(dao().findThreadRow(thread))->hiddenAt);

  // A message with a local file and a parked record, then the member leaves.
  server.script("POST", QStringLiteral("/api/v1/threads/") + thread + QStringLiteral("/messages"), ScriptedAnswer::status(400), 1);
  const auto pending = wait(svc->sendMessagingMessage({stageMessagingAttachment(picture(QStringLiteral("l.png")), {})},
                                                      std::nullopt, store->member, QStringLiteral("bye"), thread));
  settle();
  // The path is read before leaving, because the row that holds it is deleted with the thread. The
  // upload has succeeded by now and only the send is parked, so the local copy is still there to
  // be removed.
  const QString copy = *wait(svc->findMessageByIdOrClientId(pending.id()))->attachments()->first().localPath();
  EXPECT_TRUE(QFile::exists(copy));
  EXPECT_EQ(outbox(), QStringList{"send:failed"});
  wait(svc->leaveMessagingThread(thread));
  EXPECT_FALSE(wait(dao().findThreadRow(thread)));
  EXPECT_TRUE(outbox().isEmpty());
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_FALSE(wait(svc->findMessageByIdOrClientId(pending.id())));
}

}  // namespace messaging_outbox_test
}  // namespace quorvel::testing

namespace quorvel::testing {
namespace messaging_outbox_test {

TEST_F(MessagingOutbox, AttachmentsAreSavedIntoDownloadsWithoutOverwritingOrLeavingIt) {
  const QString thread = loadThread(0);
  auto svc = service();
  QTemporaryDir downloads;
  // The target folder comes from a callback, which may also return nothing when there is no folder
  // to save into.
  auto folder = [&]() -> std::optional<QString> { return downloads.path(); };
  // A received picture without a local copy: fetched through its signed address.
  const auto messages = wait(dao().findAttachmentsOfMessage(store->threads.at(0).messages.at(2)));
  ASSERT_EQ(messages.size(), 1);
  MessagingAttachmentModel received = messages.first();
  EXPECT_FALSE(received.localPath());
  // The second argument asks for the small variant; false gives the original, as the address
  // fetched further down shows.
  const auto url = wait(svc->fetchAttachmentUrl(received.id(), true));
  EXPECT_EQ(url.variant(), QStringLiteral("thumbnail"));
  EXPECT_TRUE(wait(saveAttachmentToDownloads(received, svc, folder)));
  // Saving the same attachment again must succeed under a new name: the first file stays
  // engine-diagram.png and the second becomes engine-diagram (1).png.
  EXPECT_TRUE(wait(saveAttachmentToDownloads(received, svc, folder)));
  EXPECT_TRUE(QFile::exists(downloads.filePath(QStringLiteral("engine-diagram.png"))));
  EXPECT_TRUE(QFile::exists(downloads.filePath(QStringLiteral("engine-diagram (1).png")))) << "nothing is overwritten";

  // Names from elsewhere stay inside the folder; an empty name takes the id.
  const QString local = picture(QStringLiteral("mine.png"));
  // The log size is noted first so that the next save can be shown to add no request.
  const qsizetype requests = server.requestLog().size();
  // Only the last part of the name is used, so "../../outside.png" is saved as outside.png inside
  // the folder, and nothing appears two levels above it.
  EXPECT_TRUE(wait(saveAttachmentToDownloads(
      received.with(&MessagingAttachmentModel::localPath, std::optional(local))
          .with(&MessagingAttachmentModel::fileName, QStringLiteral("../../outside.png")),
      svc, folder)));
  EXPECT_EQ(server.requestLog().size(), requests) << "a local copy needs no request";
  EXPECT_TRUE(QFile::exists(downloads.filePath(QStringLiteral("outside.png"))));
  EXPECT_FALSE(QFile::exists(QDir(downloads.path()).filePath(QStringLiteral("../../outside.png"))));
  EXPECT_TRUE(wait(saveAttachmentToDownloads(
      received.with(&MessagingAttachmentModel::localPath, std::optional(local))
          .with(&MessagingAttachmentModel::fileName, QString()),
      svc, folder)));
  EXPECT_TRUE(QFile::exists(downloads.filePath(received.id() + QStringLiteral(".png"))));

  // The people look-ups of a new conversation.
  EXPECT_TRUE(wait(container->future(messagingUserSearchProvider(QStringLiteral("   ")))).isEmpty());
  // The search text is trimmed: " ada " finds the one match, while the blank text above gives an
  // empty list.
  const auto found = wait(container->future(messagingUserSearchProvider(QStringLiteral(" ada "))));
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found.first().fullName(), QStringLiteral("Ada Lovelace"));
  EXPECT_EQ(wait(container->future(messagingUserSuggestionsProvider)).size(), 5);
  // A signed address that lasts less than a minute more is not kept once unwatched.
  store->urlLifetimeSecs = 30;
  const auto shortLived = wait(container->future(messagingAttachmentUrlProvider({received.id(), false})));
  EXPECT_EQ(shortLived.variant(), QStringLiteral("original"));

  // An address that has expired is refused, and the save says so.
  store->urlLifetimeSecs = -10;
  // A negative lifetime makes the address expired from the start. The failure comes back as false
  // and not as an exception, and so does a save with no folder.
  EXPECT_FALSE(wait(saveAttachmentToDownloads(received, svc, folder)));
  EXPECT_FALSE(wait(saveAttachmentToDownloads(received, svc, [] { return std::optional<QString>(); })));
}

}  // namespace messaging_outbox_test
}  // namespace quorvel::testing
