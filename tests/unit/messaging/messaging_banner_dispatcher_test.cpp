// The new-message banners: which fresh messages of a sync become banners,
// with which texts, and how the dispatcher hands them on and logs failures.

#include "../core/async/log_capture.h"

#include "core/async/latch.h"
#include "data/services/messaging_banner_dispatcher.h"
#include "data/services/messaging_view_state.h"
#include "env/localization.h"
#include "support/task_result.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorvel {
namespace {

using testing::resultOf;

// Tests pass small offsets from one fixed base, since only the order of the times matters to them.
// UTC keeps them the same on every machine.
QDateTime at(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(1760000000 + seconds, Qt::UTC); }

// The default sender is neither the user "me" nor listed in a thread of these tests, so the name
// shown for it can only come from the message. The text holds the id, which lets a body be traced
// back to its message.
MessagingMessageModel fresh(const QString& id, const QString& threadId, qint64 seconds, const QString& senderId = "u1",
                            const QString& senderName = "Ada Lovelace") {
  return MessagingMessageModel{
      .id = id,
      .threadId = threadId,
      .senderId = senderId,
      .textContent = QStringLiteral("text of ") + id,
      .createdAt = at(seconds),
      .updatedAt = at(seconds),
      .sender = MessagingUserModel{.id = senderId, .fullName = senderName}};
}

MessagingThreadModel groupThread(const QString& id, std::optional<QString> name, QList<MessagingUserModel> users) {
  return MessagingThreadModel{.id = id, .typeString = QStringLiteral("group"), .name = name, .users = users};
}

// Sets no name, unlike groupThread, where the caller has to decide on one.
MessagingThreadModel directThread(const QString& id, QList<MessagingUserModel> users) {
  return MessagingThreadModel{.id = id, .typeString = QStringLiteral("direct"), .users = users};
}

// Expected labels are looked up by key at run time, so the tests hold whatever language is loaded.
QString tr(const char* key) { return localization().tr(QString::fromLatin1(key)); }

// Reduces banners to thread/message pairs in their given order, so that one comparison checks both
// the choice and the order.
QStringList shown(const QList<MessagingBanner>& banners) {
  QStringList ids;
  for (const auto& b : banners) ids.append(b.threadId() + QLatin1Char('/') + b.messageId());
  return ids;
}

TEST(MessagingBanners, AnInitialResultGivesNone) {
  // The message would get a banner if the result were not marked initial: no thread is open and
  // the app is in the foreground.
  const MessagingSyncResult result{.freshIncoming = {fresh("m1", "A", 1)}, .initial = true};
  EXPECT_TRUE(buildMessagingBanners(result, std::nullopt, QStringLiteral("me"), {}, true).isEmpty());
}

TEST(MessagingBanners, OnePerThreadForItsNewestMessageTiesToTheGreaterIdOldestFirst) {
  // Thread A keeps m3, the newest at 30. The three messages of B tie at 15, so the greatest id,
  // m9, wins although it is neither first nor last. B then comes before A because 15 is older than
  // 30, against the order of the input.
  const MessagingSyncResult result{.freshIncoming = {fresh("m3", "A", 30), fresh("m1", "A", 10), fresh("m2", "A", 20),
                                                     fresh("m5", "B", 15), fresh("m9", "B", 15), fresh("m7", "B", 15)}};
  EXPECT_EQ(shown(buildMessagingBanners(result, std::nullopt, QStringLiteral("me"), {}, true)),
            (QStringList{"B/m9", "A/m3"}));
}

TEST(MessagingBanners, TheOpenThreadIsLeftOutOnlyInTheForeground) {
  const MessagingSyncResult result{.freshIncoming = {fresh("m1", "A", 1), fresh("m2", "B", 2)}};
  EXPECT_EQ(shown(buildMessagingBanners(result, QStringLiteral("A"), QStringLiteral("me"), {}, true)),
            QStringList{"B/m2"});
  EXPECT_EQ(shown(buildMessagingBanners(result, QStringLiteral("A"), QStringLiteral("me"), {}, false)),
            (QStringList{"A/m1", "B/m2"}));
  // An unknown state counts as foreground, so the open thread stays quiet until the app is known
  // to have left it.
  EXPECT_TRUE(isMessagingForeground(AppLifecycle::unknown));
  EXPECT_TRUE(isMessagingForeground(AppLifecycle::resumed));
  EXPECT_FALSE(isMessagingForeground(AppLifecycle::inactive));
  EXPECT_FALSE(isMessagingForeground(AppLifecycle::paused));
}

TEST(MessagingBanners, TitlesSubtitlesAndBodies) {
  const MessagingUserModel me{.id = "me", .fullName = "Me Myself"};
  const MessagingUserModel grace{.id = "u2", .fullName = "Grace Hopper"};
  // Has an id but no name, so neither a title nor a subtitle can be drawn from it.
  const MessagingUserModel nameless{.id = "u3"};
  const QHash<QString, MessagingThreadModel> threads{
      {"named", groupThread("named", "Choir", {me, grace})},
      {"unnamed", groupThread("unnamed", std::nullopt, {me, grace})},
      {"nameless", groupThread("nameless", std::nullopt, {me, nameless})},
      {"direct", directThread("direct", {me, grace})},
  };
  struct Case {
    const char* what;
    MessagingMessageModel message;
    QString title;
    std::optional<QString> subtitle;
  };
  // The title is the name in the message, then the name of that user in the thread, then the
  // unknown-user label. The subtitle of a group is its name, then the users other than "me", then
  // the group label. A direct thread and one missing from the map get no subtitle.
  const Case cases[] = {
      {"the sender's own name, in a named group", fresh("m1", "named", 1), "Ada Lovelace", "Choir"},
      {"a nameless sender found among the users", fresh("m1", "unnamed", 1, "u2", ""), "Grace Hopper", "Grace Hopper"},
      {"a nameless sender unknown to the thread", fresh("m1", "nameless", 1, "u9", ""),
       tr("21_0_messaging_common_unknownUser_label"), tr("21_0_messaging_common_groupConversation_label")},
      {"a direct thread has no subtitle", fresh("m1", "direct", 1, "u2", ""), "Grace Hopper", std::nullopt},
      {"a thread missing from the mirror", fresh("m1", "gone", 1, "u2", ""), tr("21_0_messaging_common_unknownUser_label"),
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MessagingSyncResult result{.freshIncoming = {c.message}};
    const auto banners = buildMessagingBanners(result, std::nullopt, QStringLiteral("me"), threads, true);
    // An assertion that ends the test, because the lines below index the first banner.
    ASSERT_EQ(banners.size(), 1);
    EXPECT_EQ(banners[0].title(), c.title);
    EXPECT_EQ(banners[0].subtitle(), c.subtitle);
    // The first check ties the body to the shared preview function. The second pins the text
    // itself, so a change in that function cannot slip through both.
    EXPECT_EQ(banners[0].body(), messagingMessagePreview(c.message));
    EXPECT_EQ(banners[0].body(), QStringLiteral("text of m1"));
  }
}

TEST(MessagingBanners, ASystemMessageWithASenderGetsItsPreviewLabel) {
  // The text of the message stays set, so the label below shows that the type decides the body of
  // a system message.
  MessagingMessageModel renamed = fresh("m1", "A", 1).with(&MessagingMessageModel::typeString, QStringLiteral("group_renamed"));
  const auto banners = buildMessagingBanners({.freshIncoming = {renamed}}, std::nullopt, QStringLiteral("me"), {}, true);
  ASSERT_EQ(banners.size(), 1);
  EXPECT_EQ(banners[0].body(), tr("21_0_messaging_system_groupRenamed_preview_label"));
}

// The dispatcher over recording hooks.
class MessagingBannerDispatcherTest : public ::testing::Test {
 protected:
  // The lambdas hold this, so the fixture must outlive the dispatcher; each test makes its
  // dispatcher as a local, which ends first. A coroutine lambda also reads its captures through
  // the lambda object, so the hooks must stay alive while one of their tasks runs.
  MessagingBannerDispatcher::Hooks hooks() {
    MessagingBannerDispatcher::Hooks h;
    h.ensureInitialized = [this]() -> QCoro::Task<void> {
      // Counted before the throw, so a failed attempt counts too.
      ++initializations;
      if (failInitialization) throw std::runtime_error("no notification channel");
      co_return;
    };
    // The id is taken by value, because a coroutine may go on after the argument of its caller is
    // gone.
    h.loadThread = [this](QString id) -> QCoro::Task<std::optional<MessagingThreadModel>> {
      loaded.append(id);
      if (failLoading) throw std::runtime_error("database closed");
      // An id that is not in the map gives a default-made thread, not an empty optional, as
      // QHash::value does. Banners for B in these tests rest on that.
      co_return threads.value(id);
    };
    // This hook and the lifecycle one read the fields at each call, so a test can change them
    // after the dispatcher was made.
    h.openThreadId = [this] { return openThread; };
    h.userId = [] { return std::optional<QString>(QStringLiteral("me")); };
    h.lifecycle = [this] { return lifecycle; };
    h.show = [this](MessagingBanner banner) -> QCoro::Task<void> {
      // Compares with the number of banners shown so far: 0 fails the first one, and -1 never
      // matches. A failed show appends nothing, so the number stays the same.
      if (failShowAt == int(banners.size())) throw std::runtime_error("show failed");
      banners.append(banner);
      co_return;
    };
    return h;
  }

  QHash<QString, MessagingThreadModel> threads{{"A", directThread("A", {})}};
  std::optional<QString> openThread;
  AppLifecycle lifecycle = AppLifecycle::resumed;
  bool failInitialization = false;
  bool failLoading = false;
  int failShowAt = -1;
  int initializations = 0;
  QStringList loaded;
  QList<MessagingBanner> banners;
};

TEST_F(MessagingBannerDispatcherTest, LoadsEachThreadOnceAndShowsInOrder) {
  MessagingBannerDispatcher dispatcher(hooks());
  dispatcher.start();
  EXPECT_EQ(initializations, 1);
  // Three messages in two threads lead to two loads, in order of first appearance. The banners
  // come in order of time instead: m2 at 2, then m3 at 3, which has replaced m1.
  resultOf(dispatcher.dispatch({.freshIncoming = {fresh("m1", "A", 1), fresh("m2", "B", 2), fresh("m3", "A", 3)}}));
  EXPECT_EQ(loaded, (QStringList{"A", "B"}));
  EXPECT_EQ(shown(banners), (QStringList{"B/m2", "A/m3"}));

  // Nothing for an initial result or one without fresh messages.
  resultOf(dispatcher.dispatch({.freshIncoming = {fresh("m4", "A", 4)}, .initial = true}));
  resultOf(dispatcher.dispatch({}));
  // The counts are unchanged, so a result without banners does not load its threads either.
  EXPECT_EQ(loaded.size(), 2);
  EXPECT_EQ(banners.size(), 2);
}

TEST_F(MessagingBannerDispatcherTest, FailuresAreLoggedDropTheRestAndTheNextResultIsHandled) {
  // In place before the dispatcher starts, so that the failure of the initialization is caught as
  // well.
  core::testing::LogCapture log;
  failInitialization = true;
  MessagingBannerDispatcher dispatcher(hooks());
  dispatcher.start();
  // Gives the work begun by start a chance to finish, so that its log line comes before those of
  // the dispatches.
  QCoreApplication::processEvents();

  failShowAt = 0;
  // The show of m1 throws and m2 is not tried. With failShowAt still 0 a second try would throw as
  // well and log another line, but the log below holds a single "show failed". The failure does
  // not reach the caller, since resultOf returns normally.
  resultOf(dispatcher.dispatch({.freshIncoming = {fresh("m1", "A", 1), fresh("m2", "B", 2)}}));
  EXPECT_TRUE(banners.isEmpty());

  failShowAt = -1;
  failLoading = true;
  resultOf(dispatcher.dispatch({.freshIncoming = {fresh("m3", "A", 3)}}));
  EXPECT_TRUE(banners.isEmpty());

  failLoading = false;
  resultOf(dispatcher.dispatch({.freshIncoming = {fresh("m4", "A", 4)}}));
  EXPECT_EQ(shown(banners), QStringList{"A/m4"});
  // One line for each failure in the order they happened, with the initialization under its own
  // name. The last dispatch adds none, and it works although the initialization had failed.
  EXPECT_EQ(log.snapshot(), (QStringList{"MessagingBannerDispatcher.initialize: no notification channel",
                                         "MessagingBannerDispatcher: show failed",
                                         "MessagingBannerDispatcher: database closed"}));
}

TEST_F(MessagingBannerDispatcherTest, TheOpenThreadIsReadAtDispatchAndSuppressedOnlyInTheForeground) {
  MessagingBannerDispatcher dispatcher(hooks());
  // Set after the dispatcher was made, so a value kept from its construction would let the banner
  // through. Dispatching also works here without a call to start.
  openThread = QStringLiteral("A");
  resultOf(dispatcher.dispatch({.freshIncoming = {fresh("m1", "A", 1)}}));
  EXPECT_TRUE(banners.isEmpty());
  // The same thread is still open, so only the lifecycle explains why the banner now appears.
  lifecycle = AppLifecycle::inactive;
  resultOf(dispatcher.dispatch({.freshIncoming = {fresh("m2", "A", 2)}}));
  EXPECT_EQ(shown(banners), QStringList{"A/m2"});
}

}  // namespace
}  // namespace quorvel
