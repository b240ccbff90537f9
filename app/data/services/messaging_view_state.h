#pragma once

#include "core/providers/providers.h"
#include "core/value/value.h"
#include "data/models/messaging_models.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace quorvel {

// What the conversation screens read and share. The watched lists come from
// the mirror; until the messaging database is open they have no value.

// Visible threads, newest activity first.
extern const core::StreamProvider<QList<MessagingThreadModel>> messagingThreadsProvider;
// One thread by id (none once it is gone).
extern const core::ProviderFamily<QString, core::StreamProvider<std::optional<MessagingThreadModel>>>
    messagingThreadProvider;
// The messages of one thread that have not expired, newest first.
extern const core::ProviderFamily<QString, core::StreamProvider<QList<MessagingMessageModel>>>
    messagingMessagesProvider;
// The newest `limit` of them (thread id, limit): what a conversation shows
// first, before the member scrolls towards older messages.
extern const core::ProviderFamily<std::pair<QString, int>, core::StreamProvider<QList<MessagingMessageModel>>>
    messagingNewestMessagesProvider;
// Ids of the threads that have work waiting in the outbox.
extern const core::StreamProvider<QSet<QString>> messagingPendingThreadsProvider;

// The thread shown in the foreground (none), with the generation of the
// view that opened it, so that an older view's close leaves a newer one.
class MessagingOpenThreadNotifier final : public core::Notifier<std::optional<QString>> {
 public:
  std::optional<QString> build() override { return std::nullopt; }
  // Returns the generation the view keeps for its close.
  int openThread(const QString& threadId);
  void closeIfCurrent(int generation);
  void clearOpenThread();
  int generation() const { return generation_; }

 private:
  int generation_ = 0;
};
extern const core::NotifierProvider<MessagingOpenThreadNotifier> messagingOpenThreadProvider;

// The thread in the detail pane of the wide inbox.
struct MessagingThreadSelection final {
  core::Field<QString> threadId;
  core::Field<bool> focusComposer = true;
  QUORVEL_MODEL_DECL(MessagingThreadSelection, threadId, focusComposer)
};

class MessagingSelectedThreadNotifier final : public core::Notifier<std::optional<MessagingThreadSelection>> {
 public:
  std::optional<MessagingThreadSelection> build() override { return std::nullopt; }
  void selectThread(const QString& threadId, bool focusComposer = true);
  void clearSelectedThread();
};
extern const core::NotifierProvider<MessagingSelectedThreadNotifier> messagingSelectedThreadProvider;

// The composer's unsent message per thread id; empty drafts are not kept.
class MessagingComposerDraftsNotifier final : public core::Notifier<QMap<QString, MessagingDraft>> {
 public:
  QMap<QString, MessagingDraft> build() override { return {}; }
  void setDraft(const QString& threadId, const MessagingDraft& draft);
  std::optional<MessagingDraft> draftOf(const QString& threadId) const;
  void clearComposerDrafts();
};
extern const core::NotifierProvider<MessagingComposerDraftsNotifier> messagingComposerDraftsProvider;

// Clears the selection, the drafts and the open thread, in that order (the
// sign-out's reset of the conversation screens).
void clearMessagingViewState(core::ProviderContainer& container);

// Display rules.

// The participants' user ids other than the member's (none counts as the
// empty id), in participant order.
QStringList otherParticipantIds(const MessagingThreadModel& thread, const std::optional<QString>& userId);

// The first name, else the full name, of the user with that id; else the
// translated "someone".
QString participantDisplayName(const QList<MessagingUserModel>& users, const QString& userId);

// A conversation's title: a group's name, else its other members' full
// names joined by ", "; a direct thread's other member's full name (one's
// own for a conversation with oneself); else the fallback.
QString messagingThreadTitle(const MessagingThreadModel& thread, const QString& fallback,
                             const std::optional<QString>& userId);

// The one-line preview of a message (banners, inbox rows): the deleted
// label, a system message's label, for a text message without text a photo
// label or its first file's name, else its text.
QString messagingMessagePreview(const MessagingMessageModel& message);

}  // namespace quorvel
