// The seeded conversations of the local backend are the same conversations
// at every start: a client that cached them from an earlier run of the
// backend must find them again under the same ids, not beside copies.

#include "devserver/messaging_routes.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

using quorvel::devserver::MessagingStore;

TEST(MessagingSeed, EveryStartSeedsTheSameIdsAndLaterIdsSortAfterThem) {
  MessagingStore first;
  // A later start: the wall clock has moved on.
  QThread::msleep(3);
  MessagingStore second;
  ASSERT_FALSE(first.threads.isEmpty());
  ASSERT_EQ(first.threads.size(), second.threads.size());
  for (qsizetype i = 0; i < first.threads.size(); ++i) {
    EXPECT_EQ(first.threads[i].id, second.threads[i].id);
    EXPECT_EQ(first.threads[i].messages, second.threads[i].messages);
  }
  EXPECT_EQ(QSet<QString>(first.attachments.keyBegin(), first.attachments.keyEnd()),
            QSet<QString>(second.attachments.keyBegin(), second.attachments.keyEnd()));

  // Ids made after the seeding come from the wall clock and the same
  // counter, so they are new and sort after every seeded one.
  QString newestSeeded;
  for (const auto& t : first.threads) {
    newestSeeded = std::max({newestSeeded, t.id, t.messages.isEmpty() ? QString() : t.messages.last()});
  }
  const QString later = first.newId();
  EXPECT_GT(later, newestSeeded);
}

}  // namespace
