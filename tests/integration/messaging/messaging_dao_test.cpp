/*
 * Checks what stays in the message database when threads, messages, attachments and queued
 * operations are written again or replaced. The tests build models with the fixture's helpers,
 * write them through `dao` or `repo` and read them back through `dao`, so each expectation is
 * about stored state. Steps within a test build on each other, and the at() values decide which
 * time must survive. The two tests that watch a thread install a fake clock before they subscribe,
 * then alternate drain() for the pending database work with clock steps for the quiet time.
 */
#include "messaging_store_fixture.h"

#include "core/reactive/subscription.h"
#include "data/database/messaging_row_conversions.h"

namespace quorvel::testing {
namespace messaging_dao_test {

using MessagingDaoTest = MessagingStoreFixture;

TEST_F(MessagingDaoTest, AnAbsentAttachmentsKeyLeavesTheRowsWhileNullOrEmptyRemovesThem) {
  wait(dao->upsertThreads({thread(QStringLiteral("t"))}, std::nullopt, at(1)));
  MessagingMessageModel m = message(QStringLiteral("m"), QStringLiteral("t"), 10);
  // The field is an optional list, which gives three cases: no value (the server did not mention
  // attachments), an empty list and a filled list. The test goes through them on the same message,
  // starting from two stored rows.
  m = m.with(&MessagingMessageModel::attachments,
             std::optional(QList{attachment(QStringLiteral("a1"), QStringLiteral("/tmp/a1.png")), attachment(QStringLiteral("a2"))}));
  EXPECT_TRUE(wait(dao->upsertMessages({m}, at(10))).isEmpty());
  EXPECT_EQ(wait(dao->findAttachmentsOfMessage(QStringLiteral("m"))).size(), 2);

  // The server did not say: the rows stay.
  wait(dao->upsertMessages({m.with(&MessagingMessageModel::attachments, std::nullopt)}, at(11)));
  EXPECT_EQ(wait(dao->findAttachmentsOfMessage(QStringLiteral("m"))).size(), 2);

  // One of them left: it is removed and handed back.
  const auto removedOne = wait(dao->upsertMessages(
      {m.with(&MessagingMessageModel::attachments, std::optional(QList{attachment(QStringLiteral("a2"))}))}, at(12)));
  ASSERT_EQ(removedOne.size(), 1);
  // The removed attachment comes back as the result of the write, since its row can no longer be
  // read afterwards.
  EXPECT_EQ(removedOne.first().id(), QStringLiteral("a1"));

  // null reads as an empty list, which removes them all.
  const QJsonObject json{{"id", "m"}, {"thread_id", "t"}, {"created_at", "2025-01-01T00:00:00Z"},
                         {"updated_at", "2025-01-01T00:00:00Z"}, {"attachments", QJsonValue::Null}};
  const auto removedAll = wait(dao->upsertMessages({messagingMessageFromJson(json)}, at(13)));
  // One and not two, because a1 already went in the step before and a2 was all that was left.
  EXPECT_EQ(removedAll.size(), 1);
  EXPECT_TRUE(wait(dao->findAttachmentsOfMessage(QStringLiteral("m"))).isEmpty());
}

// The thread's messages as they stand come at once, without the quiet time;
// after that a burst of writes gives one emission 50 ms after its last one.
TEST_F(MessagingDaoTest, ABurstOfWritesGivesOneEmissionAfterFiftyMilliseconds) {
  core::FakeClock clock;
  // Must be in place before the subscription, so that the quiet time is measured on the clock the
  // test moves.
  core::ScopedClockOverride use(clock);
  wait(dao->upsertThreads({thread(QStringLiteral("t"))}, std::nullopt, at(1)));
  QList<int> sizes;
  core::Subscription sub = dao->watchThreadMessages(QStringLiteral("t")).listen(
      [&](const QList<MessagingMessageModel>& messages) { sizes.append(int(messages.size())); });
  drain();
  EXPECT_EQ(sizes, QList<int>{0}) << "the first result waits for no quiet time";

  // The clock stands still during the five writes, so they fall into one quiet period however long
  // they take in real time.
  for (int i = 0; i < 5; ++i) {
    wait(dao->upsertMessages({message(QStringLiteral("m%1").arg(i), QStringLiteral("t"), 10 + i)}, at(10)));
  }
  drain();
  clock.advance(std::chrono::milliseconds(49));
  EXPECT_EQ(sizes, QList<int>{0}) << "still within the quiet time";
  // 49 + 1 ms reaches the limit exactly. The single new emission has all 5 messages, with no sizes
  // from 1 to 4 in between.
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(sizes, (QList<int>{0, 5}));
  // A long wait without writes must add nothing, so the timer does not repeat itself.
  clock.advance(std::chrono::milliseconds(500));
  EXPECT_EQ(sizes.size(), 2);
}

// A page of a thread is read straight from the rows into models: every
// field a bubble shows comes back as it was stored, the sender attached, and
// messages of other threads or past their countdown stay out.
TEST_F(MessagingDaoTest, APageOfAThreadReadsEveryStoredField) {
  // The time of 100 separates the two countdowns below: the one ending at 50 is over, the one
  // ending at 1000 is still running.
  core::FakeClock clock(at(100));
  core::ScopedClockOverride use(clock);
  wait(dao->upsertThreads({thread(QStringLiteral("t")), thread(QStringLiteral("other"))}, std::nullopt, at(1)));
  const MessagingUserModel sender{.id = QStringLiteral("u1"), .firstName = QStringLiteral("Ada"),
                                  .fullName = QStringLiteral("Ada L"), .country = QStringLiteral("KE")};
  wait(dao->upsertUsers({toUsersCompanion(sender)}));
  // Fills the plain fields as well as the nested ones (payload, receipts, reply snapshot), with
  // neighbouring times such as 25 for the edit and 26 for the update, so that two columns read in
  // the wrong order would show. It is deleted and failed as well, and neither keeps it off the
  // page.
  const MessagingMessageModel full{
      .id = QStringLiteral("m2"),
      .threadId = QStringLiteral("t"),
      .senderId = QStringLiteral("u1"),
      .typeString = QStringLiteral("system"),
      .systemPayload = QJsonObject{{"event", "renamed"}},
      .clientId = QStringLiteral("c2"),
      .textContent = QStringLiteral("Grüße"),
      .deletedAt = at(30),
      .editedAt = at(25),
      .countdownStart = at(20),
      .countdownEnd = at(1000),
      .createdAt = at(20),
      .updatedAt = at(26),
      .receipts = QList{MessagingReceiptModel{.userId = QStringLiteral("u2"), .receivedAt = at(21), .readAt = at(22)}},
      .replyToId = QStringLiteral("m1"),
      .replySnapshot = MessagingReplySnapshot{.senderId = QStringLiteral("u2"), .excerpt = QStringLiteral("hi")},
      .sendState = MessagingSendState::failed};
  const MessagingMessageModel plain = message(QStringLiteral("m1"), QStringLiteral("t"), 10);
  const MessagingMessageModel expired = message(QStringLiteral("m3"), QStringLiteral("t"), 40)
                                            .with(&MessagingMessageModel::countdownEnd, std::optional(at(50)));
  // Four messages go in and two may come out: m3 has expired and x belongs to another thread. The
  // page size of 10 is larger than both numbers, so the limit can't be what leaves them out.
  wait(dao->upsertMessages({plain, full, expired, message(QStringLiteral("x"), QStringLiteral("other"), 15)}, at(1)));

  QList<MessagingMessageModel> page;
  core::Subscription sub = dao->watchThreadMessages(QStringLiteral("t"), 10).listen(
      [&](const QList<MessagingMessageModel>& messages) { page = messages; });
  drain();
  clock.advance(std::chrono::milliseconds(50));
  ASSERT_EQ(page.size(), 2);
  // The newest message comes first: m2 was created at 20, m1 at 10. Two fields differ from what
  // was written: attachments without a value are read back as an empty list, and the sender is
  // filled in from the stored user.
  EXPECT_EQ(page.at(0), full.with(&MessagingMessageModel::attachments, std::optional(QList<MessagingAttachmentModel>{}))
                            .with(&MessagingMessageModel::sender, std::optional(sender)));
  EXPECT_EQ(page.at(1).id(), QStringLiteral("m1"));
  // u1 is the only user stored here, and a message without a matching user row gets no sender
  // instead of an empty one.
  EXPECT_FALSE(page.at(1).sender().has_value());
  EXPECT_EQ(page.at(1).textContent(), plain.textContent());
}

TEST_F(MessagingDaoTest, AConfirmedMessageTakesOverThePendingRowWithItsFiles) {
  wait(dao->upsertThreads({thread(QStringLiteral("t"))}, std::nullopt, at(1)));
  const QString clientId = QStringLiteral("0190ffff-0000-7000-8000-000000000001");
  MessagingAttachmentModel staged = attachment(QStringLiteral("local1"), QStringLiteral("/tmp/local1.png"));
  // The staged file points at the message through the client id, because the pending message has
  // no other id yet.
  staged = staged.with(&MessagingAttachmentModel::clientId, std::optional(QStringLiteral("local1")))
               .with(&MessagingAttachmentModel::messageId, std::optional(clientId))
               .with(&MessagingAttachmentModel::uploadState, MessagingUploadState::pending);
  wait(repo->createPendingMessage({staged}, clientId, std::nullopt, std::nullopt, QStringLiteral("me"),
                                  QStringLiteral("hello"), QStringLiteral("t"), at(20)));
  // Until the server confirms it, the message is stored under its client id, and the thread
  // already names it as its latest.
  EXPECT_EQ(wait(dao->findThreadRow(QStringLiteral("t")))->latestMessageId, std::optional(clientId));
  // The upload gives the row the server's id, srv-a, while the local path stays. The server's
  // model has no creation time here, so the row takes the time passed in, 21, which is checked at
  // the end.
  EXPECT_TRUE(wait(dao->markAttachmentUploaded(QStringLiteral("local1"),
                                               attachment(QStringLiteral("srv-a")).with(&MessagingAttachmentModel::createdAt, std::nullopt),
                                               at(21))));

  MessagingMessageModel server = message(QStringLiteral("srv-m"), QStringLiteral("t"), 20, QStringLiteral("hello"));
  server = server.with(&MessagingMessageModel::clientId, std::optional(clientId));
  // The client id ties the two together: the row stored under it gives way to srv-m, and its
  // attachment moves along instead of being lost with it.
  wait(repo->storeConfirmedMessage(clientId, server));
  EXPECT_FALSE(wait(dao->findMessageRowById(clientId)));
  const auto files = wait(dao->findAttachmentsOfMessage(QStringLiteral("srv-m")));
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(files.first().id(), QStringLiteral("srv-a"));
  EXPECT_EQ(files.first().localPath(), std::optional(QStringLiteral("/tmp/local1.png")));
  EXPECT_EQ(files.first().uploadState(), MessagingUploadState::uploaded);
  EXPECT_EQ(files.first().createdAt(), std::optional(at(21)));
  // The thread has to follow the change of id; otherwise it would name a message that no longer
  // exists.
  EXPECT_EQ(wait(dao->findThreadRow(QStringLiteral("t")))->latestMessageId, std::optional(QStringLiteral("srv-m")));
}

TEST_F(MessagingDaoTest, OutboxSequencesStatesAndThreadDeletion) {
  wait(dao->upsertThreads({thread(QStringLiteral("t"))}, std::nullopt, at(1)));
  // All operations share the same creation time, so their order can come from the sequence alone.
  // A sequence of 0 asks for the next free number, while any other value is stored as given.
  auto op = [](const QString& id, qint64 sequence = 0) {
    return MessagingOutboxOpModel{.id = id, .opType = MessagingOutboxOpType::read, .threadId = QStringLiteral("t"),
                                  .createdAt = at(100), .sequence = sequence};
  };
  // b goes in before a, so a list sorted by id would be noticed. They get 1 and 2, and c keeps its
  // own 7.
  wait(repo->enqueueOutboxOp(op(QStringLiteral("b"))));
  wait(repo->enqueueOutboxOp(op(QStringLiteral("a"))));
  wait(repo->enqueueOutboxOp(op(QStringLiteral("c"), 7)));
  const auto listed = wait(dao->listPendingOutboxOps());
  QStringList order;
  QList<qint64> sequences;
  for (const auto& o : listed) {
    order.append(o.id());
    sequences.append(o.sequence());
  }
  EXPECT_EQ(order, (QStringList{"b", "a", "c"}));
  EXPECT_EQ(sequences, (QList<qint64>{1, 2, 7}));

  wait(dao->updateOutboxOpState(QStringLiteral("b"), MessagingOutboxState::failed, 3, QStringLiteral("boom")));
  // A second update without an error text leaves the stored "boom" alone: no value means
  // unchanged, not cleared.
  wait(dao->updateOutboxOpState(QStringLiteral("b"), MessagingOutboxState::failed, std::nullopt, std::nullopt));
  EXPECT_EQ(wait(dao->findOutboxOp(QStringLiteral("b")))->lastError(), std::optional(QStringLiteral("boom")));
  // Of the three operations a and c remain, since a failed one no longer counts as pending.
  EXPECT_EQ(wait(dao->listPendingOutboxOps()).size(), 2);
  EXPECT_EQ(wait(dao->threadIdsWithReadOps()), QSet<QString>{QStringLiteral("t")});

  wait(dao->deleteThreadLocally(QStringLiteral("t")));
  EXPECT_TRUE(wait(dao->listAllOutboxOps()).isEmpty()) << "failed rows go with the thread too";
  EXPECT_FALSE(wait(dao->findThreadRow(QStringLiteral("t"))));
}

TEST_F(MessagingDaoTest, ThreadPagesCountUnreadAndKeepLocalState) {
  const QString me = QStringLiteral("me");
  MessagingThreadModel t = thread(QStringLiteral("t"))
                               .with(&MessagingThreadModel::unreadCount, qint64(3))
                               .with(&MessagingThreadModel::participants,
                                     QList{MessagingParticipantModel{.id = "p1", .userId = "u1"},
                                           MessagingParticipantModel{.id = "p2", .userId = "u2"}});
  // The remainder holds unread messages of threads that are not stored here yet. Storing t with
  // its 3 unread moves them out of it: 5 - 3 = 2.
  wait(dao->adjustUnreadRemainder(5));
  wait(dao->upsertThreads({t}, me, at(1)));
  EXPECT_EQ(wait(dao->readUnreadRemainder()), 2) << "the new thread's unread left the remainder";
  EXPECT_EQ(wait(dao->findThreadRow(QStringLiteral("t")))->unreadCount, 3);

  // Hidden here; the server then says hidden: the local time stays. Then false clears it.
  wait(dao->hideThreadLocally(QStringLiteral("t"), at(500)));
  wait(dao->upsertThreads({t.with(&MessagingThreadModel::hidden, std::optional(true))
                               .with(&MessagingThreadModel::participants, QList<MessagingParticipantModel>{})},
                          me, at(900)));
  // The write was made at 900 and the thread was hidden at 500: the server's "hidden" confirms the
  // state but must not move its time.
  EXPECT_EQ(wait(dao->findThreadRow(QStringLiteral("t")))->hiddenAt, std::optional(at(500)));
  EXPECT_EQ(wait(dao->threadModelsFromRows({*wait(dao->findThreadRow(QStringLiteral("t")))})).first().participants().size(), 2)
      << "an empty participant list keeps the stored ones";
  // `t` still has its 3 unread. If each write took them off the remainder, it would not stay at 2.
  wait(dao->upsertThreads({t.with(&MessagingThreadModel::hidden, std::optional(false))}, me, at(900)));
  EXPECT_FALSE(wait(dao->findThreadRow(QStringLiteral("t")))->hiddenAt);
  EXPECT_EQ(wait(dao->readUnreadRemainder()), 2) << "a thread already held leaves the remainder alone";

  // A queued read operation wins over the server's count.
  wait(repo->enqueueOutboxOp(MessagingOutboxOpModel{.id = "r", .opType = MessagingOutboxOpType::read,
                                                    .threadId = "t", .createdAt = at(1)}));
  // The server still reports 3 unread because it has not seen the queued read operation. Taking
  // its count over would make messages that were already read appear unread again.
  wait(dao->upsertThreads({t}, me, at(1)));
  EXPECT_EQ(wait(dao->findThreadRow(QStringLiteral("t")))->unreadCount, 0);
}

}  // namespace messaging_dao_test
}  // namespace quorvel::testing
