// The state the conversation screens share: the open thread, the selection,
// the composer drafts, the sign-out's reset of them, and the display rules.

#include "data/services/messaging_view_state.h"
#include "data/services/sign_out_steps.h"
#include "env/localization.h"
#include "support/task_result.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using testing::resultOf;

MessagingUserModel user(const QString& id, const QString& first, const QString& full) {
  return MessagingUserModel{.id = id, .firstName = first, .fullName = full};
}

// Participants and users are separate arguments, so a case can name a participant whose user
// record is absent, or list the two in different orders.
MessagingThreadModel thread(const QString& type, std::optional<QString> name, const QStringList& participantIds,
                            QList<MessagingUserModel> users) {
  QList<MessagingParticipantModel> participants;
  // The participant's own id differs from the user id, so code that compares the wrong one finds
  // no match.
  for (const QString& id : participantIds) participants.append({.id = QStringLiteral("p-") + id, .userId = id});
  return MessagingThreadModel{
      .id = QStringLiteral("t1"), .typeString = type, .name = name, .participants = participants, .users = users};
}

// Each openThread() hands out a generation number, and a close counts only with the number of the
// latest opening. This covers a new view that opens before the old one has closed.
TEST(MessagingOpenThread, TheLaterViewWinsAndAnOlderViewsCloseLeavesIt) {
  core::ProviderContainer container;
  auto& open = container.notifier(messagingOpenThreadProvider);
  EXPECT_EQ(container.read(messagingOpenThreadProvider), std::nullopt);

  const int a = open.openThread(QStringLiteral("A"));
  const int b = open.openThread(QStringLiteral("B"));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  // Generation 1 is out of date once B holds 2, so this close must leave B open.
  open.closeIfCurrent(a);
  EXPECT_EQ(container.read(messagingOpenThreadProvider), QStringLiteral("B"));
  open.closeIfCurrent(b);
  EXPECT_EQ(container.read(messagingOpenThreadProvider), std::nullopt);

  // Clearing moves the generation on: the view that was open cannot close a
  // thread opened after it.
  const int c = open.openThread(QStringLiteral("C"));
  open.clearOpenThread();
  EXPECT_EQ(container.read(messagingOpenThreadProvider), std::nullopt);
  const int d = open.openThread(QStringLiteral("D"));
  // With c at 3, the clearing takes 4 and the next opening 5, hence c + 2. If clearing left the
  // number alone, only the opening would move it on.
  EXPECT_EQ(d, c + 2);
  open.closeIfCurrent(c);
  EXPECT_EQ(container.read(messagingOpenThreadProvider), QStringLiteral("D"));
}

TEST(MessagingSelectedThread, SelectsWithTheComposerFocusedUnlessToldAndClears) {
  core::ProviderContainer container;
  auto& selected = container.notifier(messagingSelectedThreadProvider);
  selected.selectThread(QStringLiteral("t1"));
  // An assertion that stops the test, because the next lines dereference the optional.
  ASSERT_TRUE(container.read(messagingSelectedThreadProvider));
  EXPECT_EQ(container.read(messagingSelectedThreadProvider)->toString(),
            QStringLiteral("MessagingThreadSelection(threadId: t1, focusComposer: true)"));
  selected.selectThread(QStringLiteral("t2"), false);
  // Compares thread and focus together, so the second selection must replace both values and not
  // keep the focus of the first.
  EXPECT_EQ(*container.read(messagingSelectedThreadProvider),
            (MessagingThreadSelection{.threadId = QStringLiteral("t2"), .focusComposer = false}));
  selected.clearSelectedThread();
  EXPECT_EQ(container.read(messagingSelectedThreadProvider), std::nullopt);
}

// An empty draft means no entry in the map, so a listener hears only of real changes: a draft set,
// or an existing one removed.
TEST(MessagingComposerDrafts, EmptyDraftsAreNotKeptAndPublishNothingWhenThereWasNone) {
  core::ProviderContainer container;
  int published = 0;
  // The subscription is held in a local for the whole test so that the callback goes on counting.
  auto subscription = container.listen(messagingComposerDraftsProvider, [&](auto, auto&) { ++published; });
  auto& drafts = container.notifier(messagingComposerDraftsProvider);

  const MessagingStagedFile file{.localId = QStringLiteral("f1"), .sourcePath = QStringLiteral("/tmp/a.png")};
  struct Case {
    const char* what;
    MessagingDraft draft;
    bool empty;
  };
  // Text, files and reply target each make a draft worth keeping on their own. Text of spaces and
  // line breaks alone does not count.
  const Case cases[] = {
      {"blank text", {.text = QStringLiteral("  \n ")}, true},
      {"text", {.text = QStringLiteral("hi")}, false},
      {"a file", {.files = QList<MessagingStagedFile>{file}}, false},
      {"a reply target", {.replyToId = QStringLiteral("m1")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.draft.isEmpty(), c.empty);
    // The count is compared with its value before the step, so the cases do not depend on how many
    // publications came earlier.
    const int before = published;
    drafts.setDraft(QStringLiteral("t1"), c.draft);
    if (c.empty) {
      // There was no entry for t1, so setting an empty draft changes nothing and must not wake the
      // listeners.
      EXPECT_EQ(published, before);
      EXPECT_EQ(drafts.draftOf(QStringLiteral("t1")), std::nullopt);
    } else {
      EXPECT_EQ(published, before + 1);
      EXPECT_EQ(drafts.draftOf(QStringLiteral("t1")), c.draft);
      // Emptied again, the entry goes.
      drafts.setDraft(QStringLiteral("t1"), MessagingDraft{});
      EXPECT_EQ(published, before + 2);
      // The key itself must be gone, not kept with an empty draft. It also lets the next case
      // start without an entry.
      EXPECT_TRUE(container.read(messagingComposerDraftsProvider).isEmpty());
    }
  }

  drafts.setDraft(QStringLiteral("t1"), {.text = QStringLiteral("one")});
  drafts.setDraft(QStringLiteral("t2"), {.text = QStringLiteral("two")});
  // Two threads keep their drafts side by side; setting t2 leaves t1 in place.
  EXPECT_EQ(container.read(messagingComposerDraftsProvider).keys(), (QStringList{"t1", "t2"}));
  drafts.clearComposerDrafts();
  EXPECT_TRUE(container.read(messagingComposerDraftsProvider).isEmpty());
}

// All three states are filled first, so that the sign-out step has something to remove in each of
// them.
TEST(MessagingViewStateSignOut, LeavesNoOpenThreadNoSelectionAndNoDrafts) {
  core::ProviderContainer container;
  const int generation = container.notifier(messagingOpenThreadProvider).openThread(QStringLiteral("A"));
  container.notifier(messagingSelectedThreadProvider).selectThread(QStringLiteral("A"));
  container.notifier(messagingComposerDraftsProvider).setDraft(QStringLiteral("A"), {.text = QStringLiteral("x")});

  // The steps are built over the same container that the test reads, so their effect is visible
  // here.
  const SignOutSteps steps = defaultSignOutSteps(&container);
  resultOf(steps.clearMessagingViewState());

  EXPECT_EQ(container.read(messagingOpenThreadProvider), std::nullopt);
  EXPECT_EQ(container.read(messagingSelectedThreadProvider), std::nullopt);
  EXPECT_TRUE(container.read(messagingComposerDraftsProvider).isEmpty());
  // An empty open thread is not enough: the generation must have moved on too, so a view from
  // before the sign-out cannot close a thread opened after it with its old number.
  EXPECT_GT(container.notifier(messagingOpenThreadProvider).generation(), generation);
}

TEST(MessagingDisplayRules, ParticipantDisplayNameTakesTheFirstNameThenTheFullNameThenSomeone) {
  // The three users stand for the three stages: a first name, only a full name, and neither. An
  // empty string counts as no name.
  const QList<MessagingUserModel> users{user("u1", "Ada", "Ada Lovelace"), user("u2", "", "Grace Hopper"),
                                        user("u3", "", "")};
  const QString someone = localization().tr(QStringLiteral("21_0_messaging_system_someone_label"));
  EXPECT_EQ(participantDisplayName(users, "u1"), "Ada");
  EXPECT_EQ(participantDisplayName(users, "u2"), "Grace Hopper");
  EXPECT_EQ(participantDisplayName(users, "u3"), someone);
  // An id that is not in the list gets the same label as a user without names.
  EXPECT_EQ(participantDisplayName(users, "u9"), someone);
}

TEST(MessagingDisplayRules, OtherParticipantIdsLeaveOutTheMemberInParticipantOrder) {
  const auto t = thread("group", std::nullopt, {"u3", "me", "u1"}, {});
  // The result keeps the order of the participants, u3 before u1, and is not sorted. Without a
  // member id nobody is left out.
  EXPECT_EQ(otherParticipantIds(t, QStringLiteral("me")), (QStringList{"u3", "u1"}));
  EXPECT_EQ(otherParticipantIds(t, std::nullopt), (QStringList{"u3", "me", "u1"}));
}

TEST(MessagingDisplayRules, ThreadTitlesAndTheirFallbacks) {
  const auto me = user("me", "Me", "Me Myself");
  const auto ada = user("u1", "Ada", "Ada Lovelace");
  const auto grace = user("u2", "Grace", "Grace Hopper");
  const auto nameless = user("u3", "", "");
  struct Case {
    const char* what;
    MessagingThreadModel thread;
    std::optional<QString> userId;
    QString title;
  };
  // A direct conversation ignores its name, which is why "channel" showing "Room" proves that an
  // unknown type is treated as a group. An unnamed group joins the full names of the others: with
  // me, Ada and Grace it gives "Ada Lovelace, Grace Hopper". Without a member id, the participants
  // u1 and me give Ada, although me comes first among the users.
  const Case cases[] = {
      {"named group", thread("group", "Choir", {"me", "u1"}, {me, ada}), "me", "Choir"},
      {"group with an empty name", thread("group", "", {"me", "u1", "u2"}, {ada, me, grace}), "me",
       "Ada Lovelace, Grace Hopper"},
      {"unnamed group skips nameless members", thread("group", std::nullopt, {"me", "u1", "u3"}, {nameless, ada}),
       "me", "Ada Lovelace"},
      {"unnamed group of nameless members", thread("group", std::nullopt, {"me", "u3"}, {me, nameless}), "me",
       "fallback"},
      {"unknown type counts as a group", thread("channel", "Room", {"me"}, {}), "me", "Room"},
      {"direct", thread("direct", "ignored", {"me", "u2"}, {me, grace}), "me", "Grace Hopper"},
      {"direct with the other member missing from the users", thread("direct", std::nullopt, {"me", "u2"}, {me}),
       "me", "fallback"},
      {"direct with a nameless other member", thread("direct", std::nullopt, {"me", "u3"}, {me, nameless}), "me",
       "fallback"},
      {"conversation with oneself", thread("direct", std::nullopt, {"me"}, {me}), "me", "Me Myself"},
      {"direct without a member id takes the first participant", thread("direct", std::nullopt, {"u1", "me"}, {me, ada}),
       std::nullopt, "Ada Lovelace"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fallback is a plain word from the caller, so a case that expects it cannot be met by a
    // name from the data.
    EXPECT_EQ(messagingThreadTitle(c.thread, QStringLiteral("fallback"), c.userId), c.title);
  }
}

TEST(MessagingDisplayRules, MessagePreviewsByKindDeletionAndAttachments) {
  // Expected labels come from the same localization as the previews, so the test checks which key
  // is chosen and not the wording.
  const auto tr = [](const char* key, const QVariantMap& args = {}) {
    return localization().tr(QString::fromLatin1(key), args);
  };
  const auto attachment = [](const QString& mime, const QString& name) {
    return MessagingAttachmentModel{.id = name, .fileName = name, .mimeType = mime};
  };
  const auto png = attachment("image/png", "a.png");
  const auto pdf = attachment("application/pdf", "plan.pdf");
  const auto unnamedPdf = attachment("application/pdf", "");
  const auto message = [](const QString& type, std::optional<QString> text,
                          std::optional<QList<MessagingAttachmentModel>> files = std::nullopt, bool deleted = false) {
    MessagingMessageModel m{.id = QStringLiteral("m1"), .threadId = QStringLiteral("t1"), .typeString = type, .textContent = text, .attachments = files};
    // with() returns a changed copy, so the result has to be assigned. The time itself does not
    // matter to the expected preview, only that one is set.
    if (deleted) m = m.with(&MessagingMessageModel::deletedAt, std::optional(QDateTime::currentDateTimeUtc()));
    return m;
  };
  struct Case {
    const char* what;
    MessagingMessageModel message;
    QString preview;
  };
  // The cases fix an order of precedence. Deletion hides the text "gone", and the system types and
  // the unknown one give their label. For a text message the text comes before files, and an image
  // before another file: pdf and png give the photo label although the pdf is first. Two images
  // give the plural with x = 2. A file shows its name, or a label for its type when the name is
  // empty.
  const Case cases[] = {
      {"text", message("text", "hello"), "hello"},
      {"no text and no files", message("text", std::nullopt), ""},
      {"deleted", message("text", "gone", std::nullopt, true), tr("21_0_messaging_thread_deletedMessage_label")},
      {"group created", message("group_created", std::nullopt), tr("21_0_messaging_system_groupCreated_label")},
      {"member left", message("member_left", std::nullopt), tr("21_0_messaging_system_memberLeft_preview_label")},
      {"unknown type", message("poll", "?"), tr("21_0_messaging_system_unknown_label")},
      {"one image beside a file", message("text", "", QList{pdf, png}), tr("21_0_messaging_inbox_photo_label")},
      {"two images", message("text", "", QList{png, png}), tr("21_0_messaging_inbox_photos_label", {{"x", 2}})},
      {"a file", message("text", std::nullopt, QList{pdf}), "plan.pdf"},
      {"a file without a name", message("text", "", QList{unnamedPdf}),
       tr("21_0_messaging_thread_attachment_pdf_label")},
      {"text wins over files", message("text", "look", QList{png}), "look"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(messagingMessagePreview(c.message), c.preview);
  }
}

}  // namespace
}  // namespace quorvel
