/*
 * Supplies the conversation screens with their data, their shared state and their display texts.
 * The stream providers go through openRepository and pass on the mirror's watched queries. Three
 * notifiers hold the open thread, the inbox selection and the drafts in memory, and
 * clearMessagingViewState empties them together. A view that opens a thread has to keep the number
 * openThread returns and hand it to closeIfCurrent. The display rules at the end read none of this
 * state: they work from their arguments and the translations.
 */
#include "data/services/messaging_view_state.h"

#include "data/database/messaging_dao.h"
#include "data/database/messaging_database_provider.h"
#include "data/database/messaging_local_repository.h"
#include "env/localization.h"

namespace quorvel {

QUORVEL_VALUE_DEFINE(MessagingThreadSelection)

namespace {

// The DAO while the messaging database is open, else none (the stream
// providers then stay without a value).
std::shared_ptr<MessagingLocalRepository> openRepository(const core::Ref& ref) {
  // Watched rather than read once, so a provider that had no stream to give runs again when the
  // database opens.
  const auto database = ref.watch(messagingDriftDatabaseProvider);
  // A state with an error counts as not open even if it still carries a value. The repository
  // provider is not touched before this test has passed.
  if (!database.hasValue() || database.hasError()) return nullptr;
  return ref.watch(messagingLocalRepositoryProvider);
}

}  // namespace

const core::StreamProvider<QList<MessagingThreadModel>> messagingThreadsProvider(
    QStringLiteral("messagingThreadsProvider"), [](const core::Ref& ref) -> core::Stream<QList<MessagingThreadModel>> {
      const auto repository = openRepository(ref);
      // The empty stream delivers nothing at all, which differs from an empty list: a screen can
      // tell "not ready" from "no threads".
      if (!repository) return {};
      return repository->dao().watchVisibleThreads();
    });

// The outer function builds one provider per thread id. The inner one runs later, when the
// reference parameter may be gone, so it captures the id by value.
const core::ProviderFamily<QString, core::StreamProvider<std::optional<MessagingThreadModel>>> messagingThreadProvider(
    QStringLiteral("messagingThreadProvider"), [](const QString& name, const QString& threadId) {
      return std::make_unique<core::StreamProvider<std::optional<MessagingThreadModel>>>(
          name, [threadId](const core::Ref& ref) -> core::Stream<std::optional<MessagingThreadModel>> {
            const auto repository = openRepository(ref);
            if (!repository) return {};
            return repository->dao().watchThread(threadId);
          });
    });

// Passes no limit to the query, unlike messagingNewestMessagesProvider below.
const core::ProviderFamily<QString, core::StreamProvider<QList<MessagingMessageModel>>> messagingMessagesProvider(
    QStringLiteral("messagingMessagesProvider"), [](const QString& name, const QString& threadId) {
      return std::make_unique<core::StreamProvider<QList<MessagingMessageModel>>>(
          name, [threadId](const core::Ref& ref) -> core::Stream<QList<MessagingMessageModel>> {
            const auto repository = openRepository(ref);
            if (!repository) return {};
            return repository->dao().watchThreadMessages(threadId);
          });
    });

// The limit is part of the key, so the same thread with limits 30 and 60 has two separate
// providers, each with its own query.
const core::ProviderFamily<std::pair<QString, int>, core::StreamProvider<QList<MessagingMessageModel>>>
    messagingNewestMessagesProvider(
        QStringLiteral("messagingNewestMessagesProvider"), [](const QString& name, const std::pair<QString, int>& key) {
          return std::make_unique<core::StreamProvider<QList<MessagingMessageModel>>>(
              name, [key](const core::Ref& ref) -> core::Stream<QList<MessagingMessageModel>> {
                const auto repository = openRepository(ref);
                if (!repository) return {};
                return repository->dao().watchThreadMessages(key.first, key.second);
              });
        });

const core::StreamProvider<QSet<QString>> messagingPendingThreadsProvider(
    QStringLiteral("messagingPendingThreadsProvider"), [](const core::Ref& ref) -> core::Stream<QSet<QString>> {
      const auto repository = openRepository(ref);
      if (!repository) return {};
      return repository->dao().watchPendingThreadIds();
    });

// ---- open thread

int MessagingOpenThreadNotifier::openThread(const QString& threadId) {
  // Each opening gets a higher number. View A opens and gets 1, view B opens and gets 2; when A
  // closes late with 1, closeIfCurrent sees 2 and leaves B's thread open.
  setState(threadId);
  return ++generation_;
}

// An outdated number is ignored silently, since a late close is normal when one view replaces
// another.
void MessagingOpenThreadNotifier::closeIfCurrent(int generation) {
  if (generation == generation_) setState(std::nullopt);
}

void MessagingOpenThreadNotifier::clearOpenThread() {
  // Raising the number here too makes those handed out earlier invalid, so a view that closes
  // after the clearing changes nothing.
  ++generation_;
  setState(std::nullopt);
}

// Must be kept alive because the counter lives in the notifier: a new one would start at 0 again,
// and an old view's number could match a newer view's.
const core::NotifierProvider<MessagingOpenThreadNotifier> messagingOpenThreadProvider(
    QStringLiteral("messagingOpenThreadProvider"), {.keepAlive = true});

// ---- selection

void MessagingSelectedThreadNotifier::selectThread(const QString& threadId, bool focusComposer) {
  // Replaces the whole selection, so the focus wish of an earlier selection does not carry over.
  setState(MessagingThreadSelection{.threadId = threadId, .focusComposer = focusComposer});
}

void MessagingSelectedThreadNotifier::clearSelectedThread() { setState(std::nullopt); }

const core::NotifierProvider<MessagingSelectedThreadNotifier> messagingSelectedThreadProvider(
    QStringLiteral("messagingSelectedThreadProvider"), {.keepAlive = true});

// ---- drafts

void MessagingComposerDraftsNotifier::setDraft(const QString& threadId, const MessagingDraft& draft) {
  // A reference to the live state. It is never changed in place: the code below edits a copy and
  // hands that to setState.
  const QMap<QString, MessagingDraft>& current = state();
  if (draft.isEmpty()) {
    // Nothing is stored for this thread, so the state is left alone and clearing an already empty
    // composer causes no update.
    if (!current.contains(threadId)) return;
    QMap<QString, MessagingDraft> next = current;
    next.remove(threadId);
    setState(std::move(next));
    return;
  }
  // QMap shares its data until it is written to, so the real copy is made by the insert.
  QMap<QString, MessagingDraft> next = current;
  next.insert(threadId, draft);
  setState(std::move(next));
}

// Returns a copy of the draft, since the iterator points into a map that the next setDraft
// replaces.
std::optional<MessagingDraft> MessagingComposerDraftsNotifier::draftOf(const QString& threadId) const {
  const auto& drafts = state();
  const auto found = drafts.constFind(threadId);
  if (found == drafts.constEnd()) return std::nullopt;
  return *found;
}

void MessagingComposerDraftsNotifier::clearComposerDrafts() { setState({}); }

// Kept alive so that unsent text survives while no composer is watching it.
const core::NotifierProvider<MessagingComposerDraftsNotifier> messagingComposerDraftsProvider(
    QStringLiteral("messagingComposerDraftsProvider"), {.keepAlive = true});

void clearMessagingViewState(core::ProviderContainer& container) {
  container.notifier(messagingSelectedThreadProvider).clearSelectedThread();
  container.notifier(messagingComposerDraftsProvider).clearComposerDrafts();
  container.notifier(messagingOpenThreadProvider).clearOpenThread();
}

// ---- display rules

QStringList otherParticipantIds(const MessagingThreadModel& thread, const std::optional<QString>& userId) {
  // Without a user id this is the empty id, which matches no participant with a real one, so they
  // are all listed.
  const QString self = userId.value_or(QString());
  QStringList ids;
  for (const auto& participant : thread.participants()) {
    if (participant.userId() != self) ids.append(participant.userId());
  }
  return ids;
}

namespace {
// The pointer leads into the caller's list and is valid only while that list lives unchanged;
// nullptr means no such user.
const MessagingUserModel* findUser(const QList<MessagingUserModel>& users, const QString& id) {
  for (const auto& user : users) {
    if (user.id() == id) return &user;
  }
  return nullptr;
}
}  // namespace

QString participantDisplayName(const QList<MessagingUserModel>& users, const QString& userId) {
  // An unknown id and a user with both names empty end at the same translated label.
  if (const MessagingUserModel* user = findUser(users, userId)) {
    if (!user->firstName().isEmpty()) return user->firstName();
    if (!user->fullName().isEmpty()) return user->fullName();
  }
  return localization().tr(QStringLiteral("21_0_messaging_system_someone_label"));
}

QString messagingThreadTitle(const MessagingThreadModel& thread, const QString& fallback,
                             const std::optional<QString>& userId) {
  const QString self = userId.value_or(QString());
  if (thread.isGroupThread()) {
    if (thread.name() && !thread.name()->isEmpty()) return *thread.name();
    // In an unnamed group with the member Ann Lee, Bo Kim and Cy Orr the title is "Bo Kim, Cy
    // Orr". Users with an empty full name are left out, so no stray commas appear.
    QStringList names;
    for (const auto& user : thread.users()) {
      if (user.id() != self && !user.fullName().isEmpty()) names.append(user.fullName());
    }
    return names.isEmpty() ? fallback : names.join(QStringLiteral(", "));
  }
  const QStringList others = otherParticipantIds(thread, userId);
  // No other participant means a conversation with oneself, so the member's own entry is looked
  // up. The participant may be missing from the users list, and then the fallback is used.
  const MessagingUserModel* user = findUser(thread.users(), others.isEmpty() ? self : others.first());
  if (!user || user->fullName().isEmpty()) return fallback;
  return user->fullName();
}

QString messagingMessagePreview(const MessagingMessageModel& message) {
  const auto text = [](const char* key, const QVariantMap& args = {}) {
    return localization().tr(QString::fromLatin1(key), args);
  };
  // Tested before the type, so a deleted message shows the deleted label whatever it was.
  if (message.deletedAt()) return text("21_0_messaging_thread_deletedMessage_label");
  // Has no default on purpose of coverage: compilers can then warn when a new message type is not
  // handled here. Only text goes on past the switch.
  switch (parseMessagingMessageType(message.typeString())) {
    case MessagingMessageType::groupCreated: return text("21_0_messaging_system_groupCreated_label");
    case MessagingMessageType::groupRenamed: return text("21_0_messaging_system_groupRenamed_preview_label");
    case MessagingMessageType::memberAdded: return text("21_0_messaging_system_memberAdded_preview_label");
    case MessagingMessageType::memberLeft: return text("21_0_messaging_system_memberLeft_preview_label");
    case MessagingMessageType::countdownChanged: return text("21_0_messaging_system_countdownChanged_preview_label");
    case MessagingMessageType::unknown: return text("21_0_messaging_system_unknown_label");
    case MessagingMessageType::text: break;
  }
  const QString body = message.textContent().value_or(QString());
  const QList<MessagingAttachmentModel> attachments = message.attachments().value_or(QList<MessagingAttachmentModel>());
  // Text wins over attachments. A message with neither gives an empty preview.
  if (!body.isEmpty() || attachments.isEmpty()) return body;
  int images = 0;
  const MessagingAttachmentModel* firstFile = nullptr;
  // Counts the images and remembers the first attachment that is not one. Three images and a PDF
  // give the photos label with x = 3; the file's name is used only when there is no image.
  for (const auto& attachment : attachments) {
    if (attachment.mimeType().startsWith(QLatin1String("image/"))) {
      ++images;
    } else if (!firstFile) {
      firstFile = &attachment;
    }
  }
  if (images == 1) return text("21_0_messaging_inbox_photo_label");
  if (images >= 2) return text("21_0_messaging_inbox_photos_label", {{QStringLiteral("x"), images}});
  // Without images firstFile is set, as the list is not empty here. A file with an empty name
  // falls through to the general label.
  if (firstFile && !firstFile->fileName().isEmpty()) return firstFile->fileName();
  return text("21_0_messaging_thread_attachment_pdf_label");
}

}  // namespace quorvel
