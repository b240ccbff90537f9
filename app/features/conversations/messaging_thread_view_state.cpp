/*
 * Drives one conversation's view: it listens to the cached thread, its messages, the link state
 * and who is typing, and turns them into the row model, title, presence lines and reply target.
 * Opening clears the earlier thread's messages and reply before subscribing; closing drops the
 * subscriptions, so one view can move between thread ids. Messages start with the newest page of
 * the cache; the whole cached list and then server pages follow as the user scrolls back. User
 * actions go to the messaging service, and the listened list redraws the rows whenever it
 * delivers.
 */
#include "features/conversations/messaging_thread_view_state.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "core/log/log.h"
#include "data/api/user_notifier.h"
#include "data/models/messaging_reply_rules.h"
#include "data/services/messaging_live.h"
#include "data/services/messaging_service.h"
#include "data/services/messaging_view_state.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/messaging_gallery_route_args.h"
#include "env/navigation/args/messaging_thread_settings_route_args.h"
#include "env/navigation/args/profile_view_route_args.h"
#include "features/account/page_work.h"
#include "features/conversations/messaging_composer_state.h"
#include "features/conversations/messaging_message_rows.h"
#include "features/conversations/messaging_message_rules.h"
#include "features/conversations/messaging_pager.h"
#include "features/messenger/messenger_texts.h"

#include <QDesktopServices>

namespace quorvel {

using namespace std::chrono_literals;

namespace {
// The cached messages shown first: a few screens of the newest.
constexpr int kFirstMessagesPage = 50;
}  // namespace

MessagingThreadViewState::MessagingThreadViewState(QObject* parent)
    : AccountPageState(parent), model_(new PostListModel(this)) {}

// The flag goes down first: queued calls, the highlight timer and a send still in flight hold
// their own copy of the pointer and check it before they touch this object.
MessagingThreadViewState::~MessagingThreadViewState() {
  *alive_ = false;
  close();
}

// The old thread is closed before the id changes, since closing belongs to the thread that was
// open. Setting the same id again keeps the messages, reply and subscriptions as they are.
void MessagingThreadViewState::setThreadId(const QString& id) {
  if (threadId_ == id) return;
  close();
  threadId_ = id;
  Q_EMIT threadIdChanged();
  open();
}

void MessagingThreadViewState::setEmbedded(bool on) {
  if (embedded_ == on) return;
  embedded_ = on;
  Q_EMIT embeddedChanged();
}

// Shares the signal of the embedded flag because autofocus() is worked out from both.
void MessagingThreadViewState::setFocusComposer(bool on) {
  if (focusComposer_ == on) return;
  focusComposer_ = on;
  Q_EMIT embeddedChanged();
}

void MessagingThreadViewState::setMediaWidth(double width) {
  // The comparison is relative, so rounding noise in a layout width does not rebuild the rows.
  if (qFuzzyCompare(mediaWidth_, width)) return;
  mediaWidth_ = width;
  Q_EMIT mediaWidthChanged();
  // The row builder takes the media width as input, so the existing rows are out of date.
  rebuildRows();
}

// A view on its own page takes the focus at once; an embedded one takes it only when asked to.
bool MessagingThreadViewState::autofocus() const { return !embedded_ || focusComposer_; }

QString MessagingThreadViewState::countdownText() const {
  return countdown() > 0 ? countdownLabel(countdown()) : QString();
}

bool MessagingThreadViewState::loadingOlder() const { return pager_ && pager_->state().isLoadingMore; }

// Empty without a container or a signed-in user. Callers have to handle that: presence then
// filters nobody out, and messageInfo() stays in its loading form.
std::optional<QString> MessagingThreadViewState::selfId() const {
  core::ProviderContainer* c = container();
  if (!c) return std::nullopt;
  const std::optional<UserModel> user = c->read(userProvider);
  return user ? std::optional(user->id()) : std::nullopt;
}

// The id and the container can come in either order. open() returns early while one is missing, so
// whichever arrives second does the opening.
void MessagingThreadViewState::onAttached() { open(); }

// Resets the per-thread state, subscribes, then queues the work that writes to other providers or
// reaches the server. The reset has to come first, because a listener may deliver into these
// fields while it is being set up.
void MessagingThreadViewState::open() {
  core::ProviderContainer* c = container();
  if (!c || threadId_.isEmpty()) return;
  shown_ = false;
  thread_.reset();
  messages_.clear();
  messagesLoaded_ = false;
  allMessages_ = false;
  allMessagesArrived_ = false;
  replyTo_.reset();
  lastMarkedId_.reset();
  composerText_.clear();
  const std::optional<MessagingDraft> draft = c->notifier(messagingComposerDraftsProvider).draftOf(threadId_);
  // The draft holds only the id of the replied message. The message itself is looked up in
  // persistReply() once messages have arrived.
  pendingReplyRestore_ = draft ? draft->replyToId() : std::nullopt;
  model_->setRows({});

  userSubscription_ = c->listen(userProvider, [this](const auto*, const auto&) { rebuildRows(); }, false);
  threadSubscription_ = c->listen(
      messagingThreadProvider(threadId_),
      [this](const auto*, const core::AsyncValue<std::optional<MessagingThreadModel>>& value) {
        // While loading or after an error, the thread shown last stays. Passing such a value on as
        // "no thread" would make showThread() leave the page.
        if (value.hasError() || !value.hasValue()) return;
        showThread(*value.valueOrNull());
      },
      true);
  watchMessages();
  linkSubscription_ = c->listen(messagingLinkProvider, [this](const auto*, const auto&) { rebuildPresence(); }, false);
  presenceSubscription_ = c->listen(
      messagingThreadPresenceProvider(threadId_),
      [this](const auto*, const std::shared_ptr<MessagingThreadPresence>& presence) {
        presence_ = presence;
        // The listener is replaced together with the object it listens to, so typing changes come
        // from the current presence and none are awaited when there is no presence.
        presenceChanges_ = presence_ ? presence_->changes().listen([this](const auto&) { rebuildPresence(); })
                                     : core::Subscription();
        rebuildPresence();
      },
      true);
  if (embedded_) {
    // Only an embedded view sits beside a list whose selection can ask it for focus.
    selectionSubscription_ = c->listen(
        messagingSelectedThreadProvider,
        [this](const std::optional<MessagingThreadSelection>* previous,
               const std::optional<MessagingThreadSelection>& next) {
          // Focus is requested on the change from not asked to asked for this thread. Going from
          // thread B with focus to this thread with focus counts; a repeat of the same selection
          // does not, so the cursor is not pulled back while the user is elsewhere.
          const bool now = next && next->threadId() == threadId_ && next->focusComposer();
          const bool before = previous && *previous && (*previous)->threadId() == threadId_ &&
                              (*previous)->focusComposer();
          if (now && !before) Q_EMIT composerFocusRequested();
        },
        false);
  }
  pager_ = std::make_unique<MessagingPager>([this] { Q_EMIT pagerChanged(); });
  threadMessagesPager(*pager_, *c, threadId_);

  // The mark, the refresh and the first page after this build.
  std::shared_ptr<bool> alive = alive_;
  // The id is remembered because the view may have moved on by the time the queued call runs. Set
  // to A and then to B in one go, the call queued for A sees B and does nothing.
  const QString id = threadId_;
  QMetaObject::invokeMethod(
      this,
      [this, alive, id] {
        if (!*alive || id != threadId_) return;
        core::ProviderContainer* c = container();
        if (!c) return;
        // The generation is the receipt for this mark; close() hands it back so that it can tell
        // its own mark from a later one.
        openGeneration_ = c->notifier(messagingOpenThreadProvider).openThread(id);
        auto service = c->read(messagingServiceProvider);
        if (service) {
          // The coroutine takes its values as parameters, not captures. Parameters are copied into
          // its frame, while the captures of this temporary lambda would be gone after the first
          // suspension.
          core::unawaited(
              [](std::shared_ptr<MessagingService> service, QString id,
                 std::optional<QString> self) -> QCoro::Task<void> {
                co_await service->refreshThreadEnvelope(id, self);
              }(service, id, selfId()),
              QStringLiteral("messaging thread refresh: "));
        }
        // The first server page is asked for without waiting for a scroll, so the cached messages
        // are followed by what the server has.
        if (pager_) pager_->loadMore();
      },
      Qt::QueuedConnection);
  // Sent even when nothing has arrived yet, so that the page drops the values of the thread shown
  // before.
  Q_EMIT threadChanged();
  Q_EMIT messagesChanged();
  Q_EMIT replyChanged();
}

// Listens either to the newest page or to all cached messages, by allMessages_. Assigning the
// subscription ends the earlier one, so a single message list feeds the view at a time.
void MessagingThreadViewState::watchMessages() {
  core::ProviderContainer* c = container();
  if (!c || threadId_.isEmpty()) return;
  // The flag is captured as it is now. A late value of the first page therefore cannot pass for
  // the arrival of the whole list after allMessages_ has been switched on.
  auto show = [this, all = allMessages_](const auto*, const core::AsyncValue<QList<MessagingMessageModel>>& value) {
    if (value.hasError() || !value.hasValue()) return;
    if (all) allMessagesArrived_ = true;
    showMessages(*value.valueOrNull());
  };
  messagesSubscription_ =
      allMessages_ ? c->listen(messagingMessagesProvider(threadId_), show, true)
                   : c->listen(messagingNewestMessagesProvider({threadId_, kFirstMessagesPage}), show, true);
}

// Switches from the first page to the whole cached list, once per opening. The flag is set at
// once, so further calls return early while the switch is pending.
void MessagingThreadViewState::showAllMessages() {
  if (allMessages_) return;
  allMessages_ = true;
  std::shared_ptr<bool> alive = alive_;
  const QString id = threadId_;
  // Queued because the request can come out of showMessages(), by way of persistReply(), and so
  // from inside the callback of the very subscription that watchMessages() replaces.
  QMetaObject::invokeMethod(
      this,
      [this, alive, id] {
        if (*alive && id == threadId_ && allMessages_) watchMessages();
      },
      Qt::QueuedConnection);
}

bool MessagingThreadViewState::allMessagesShown() const {
  // Asked for but not come yet, they are not shown: a message looked for
  // meanwhile is still to come.
  if (allMessages_) return allMessagesArrived_;
  // A page that is not full means the cache holds no more: 49 messages are all there are. Exactly
  // 50 may or may not be all, so it counts as not all and the whole list is fetched to find out.
  return messages_.size() < kFirstMessagesPage;
}

// Runs before each change of thread and on destruction, also when nothing was opened. Every step
// works on empty members, and taking the generation out keeps a second call from closing the mark
// twice.
void MessagingThreadViewState::close() {
  highlightTimer_.cancel();
  presenceChanges_ = {};
  presence_.reset();
  pager_.reset();
  threadSubscription_ = {};
  messagesSubscription_ = {};
  userSubscription_ = {};
  linkSubscription_ = {};
  presenceSubscription_ = {};
  selectionSubscription_ = {};
  if (openGeneration_) {
    const int generation = *openGeneration_;
    openGeneration_.reset();
    // A newer view that opened a thread since keeps its mark.
    if (core::ProviderContainer* c = container()) c->notifier(messagingOpenThreadProvider).closeIfCurrent(generation);
  }
}

// An empty thread has two meanings, told apart by shown_. Before the thread was ever shown, it has
// just not reached the cache, and the view waits with an empty title; afterwards it is gone, and
// the view leaves.
void MessagingThreadViewState::showThread(const std::optional<MessagingThreadModel>& thread) {
  // A refresh that changed nothing leaves the rows as they are.
  const bool same = shown_ && thread_ == thread;
  thread_ = thread;
  if (thread_) {
    shown_ = true;
    const QString fallback =
        messagingText(thread_->isGroupThread() ? QStringLiteral("21_0_messaging_common_groupConversation_label")
                                               : QStringLiteral("21_0_messaging_common_unknownUser_label"));
    // The fallback covers a thread that yields no title of its own, and the own id lets the title
    // be worked out from the viewer's side.
    title_ = messagingThreadTitle(*thread_, fallback, selfId());
  } else if (shown_) {
    // Left or deleted while shown.
    leave();
    return;
  } else {
    title_.clear();
  }
  Q_EMIT threadChanged();
  if (!same) rebuildRows();
  rebuildPresence();
}

// Takes in a new list, newest message first. The reply steps come last and in this order:
// persistReply() may restore the draft's reply from the new list, and checkReply() then tests
// whichever reply is set against that same list.
void MessagingThreadViewState::showMessages(const QList<MessagingMessageModel>& messages) {
  messages_ = messages;
  messagesLoaded_ = true;
  const std::optional<QString> self = selfId();
  uploadsRunning_ = false;
  for (const MessagingMessageModel& m : messages_) {
    // Other people's messages cannot have uploads running here. While the own id is unknown, each
    // pending message is looked at instead of none.
    if (m.sendState() != MessagingSendState::pending || (self && m.senderId() != self)) continue;
    for (const MessagingAttachmentModel& a : m.attachments().value_or(QList<MessagingAttachmentModel>())) {
      if (a.uploadState() == MessagingUploadState::pending || a.uploadState() == MessagingUploadState::uploading) {
        uploadsRunning_ = true;
      }
    }
  }
  // The composer may not be attached yet; attachComposer() passes the stored value on later.
  if (composer_) composer_->setUploadsRunning(uploadsRunning_);
  rebuildRows();
  Q_EMIT messagesChanged();
  markRead();
  persistReply();
  checkReply();
}

// Does nothing until a list has arrived, so a width, user or thread change cannot draw an unloaded
// conversation as an empty one. A loaded list that is empty does reach the builder.
void MessagingThreadViewState::rebuildRows() {
  if (!messagesLoaded_) return;
  model_->setRows(buildMessagingMessageRows(
      messages_, MessagingRowContext{.thread = thread_, .selfId = selfId(), .now = core::clock().now(),
                                     .mediaWidth = mediaWidth_}));
}

QString MessagingThreadViewState::nameOf(const QString& userId) const {
  return participantDisplayName(thread_ ? thread_->users() : QList<MessagingUserModel>(), userId);
}

// Works out the typing, presence and link texts afresh from the current state, whichever of the
// three changed. It also runs after a thread update, because the names come from the thread's
// users.
void MessagingThreadViewState::rebuildPresence() {
  core::ProviderContainer* c = container();
  if (!c) return;
  const std::optional<QString> self = selfId();
  QStringList typing;
  QStringList active;
  if (presence_) {
    // The own id is left out, or the user would be told of their own typing on another device.
    for (const QString& id : presence_->state().typing) {
      if (id != self) typing.append(nameOf(id));
    }
    for (const QString& id : presence_->state().active) {
      if (id != self) active.append(nameOf(id));
    }
  }
  typingText_ = typing.isEmpty() ? QString() : messagingTypingLabel(typing);
  const MessagingLinkState link = c->read(messagingLinkProvider);
  presenceText_.clear();
  linkText_.clear();
  // Presence and link text exclude each other: with a live link the link text is empty, otherwise
  // the presence text is, since who is active cannot be known without the link. The typing text is
  // set in both cases.
  if (link == MessagingLinkState::live) {
    presenceText_ = messagingPresenceLabel(active, thread_ && thread_->isGroupThread()).value_or(QString());
  } else {
    linkText_ = messagingText(link == MessagingLinkState::connecting
                                  ? QStringLiteral("21_0_messaging_link_connecting_label")
                                  : QStringLiteral("21_0_messaging_link_waitingForNetwork_label"));
  }
  Q_EMIT presenceChanged();
}

// Marks the conversation read up to the newest message that was really sent. With a pending
// message on top, then sent S2 and sent S1, it reports S2, because the list runs newest first and
// unsent messages are skipped.
void MessagingThreadViewState::markRead() {
  std::optional<QString> newest;
  for (const MessagingMessageModel& m : messages_) {
    if (m.sendState() == MessagingSendState::sent) {
      newest = m.id();
      break;
    }
  }
  // Each redraw comes through here, so an id already reported is not sent again. open() clears the
  // remembered id, and reopening reports anew.
  if (!newest || newest == lastMarkedId_) return;
  lastMarkedId_ = newest;
  core::ProviderContainer* c = container();
  if (!c) return;
  std::shared_ptr<MessagingService> service = c->read(messagingServiceProvider);
  if (!service) return;
  core::unawaited(service->markMessagingThreadRead(threadId_, *newest), QStringLiteral("messaging mark read: "));
}

// Keeps the reply target and the stored draft in step, in one of two directions. While a restore
// is pending, the draft fills the view; after that, the view's reply is written to the draft.
void MessagingThreadViewState::persistReply() {
  core::ProviderContainer* c = container();
  if (!c) return;
  auto& drafts = c->notifier(messagingComposerDraftsProvider);
  if (pendingReplyRestore_) {
    // An empty list says nothing about whether the message exists, so the restore keeps waiting.
    if (messages_.isEmpty()) return;
    const QString id = *pendingReplyRestore_;
    // The draft answers a message older than the first page: it comes with
    // all of them.
    if (!find(id) && !allMessagesShown()) {
      // For a reply to the 80th newest message, the first 50 do not hold it, so all are asked for.
      // The restore stays pending, and the next showMessages() with the whole list finds it here.
      showAllMessages();
      return;
    }
    // The restore ends here whatever the outcome. A message that is gone or no longer qualifies
    // leaves the reply empty.
    pendingReplyRestore_.reset();
    if (const MessagingMessageModel* m = find(id); m && isEditableMessage(*m)) {
      replyTo_ = *m;
      Q_EMIT replyChanged();
    }
    return;
  }
  const std::optional<MessagingDraft> stored = drafts.draftOf(threadId_);
  const std::optional<QString> replyId = replyTo_ ? std::optional(replyTo_->id()) : std::nullopt;
  // Most calls come from a redraw that left the reply alone; the store is written only when the id
  // differs.
  if ((stored ? stored->replyToId() : std::nullopt) == replyId) return;
  // A draft is set as a whole, so the text and files already stored are carried over, or choosing
  // a reply would wipe what was typed.
  drafts.setDraft(threadId_, MessagingDraft{.text = stored ? stored->text() : QString(),
                                            .files = stored ? stored->files() : QList<MessagingStagedFile>(),
                                            .replyToId = replyId});
}

// Drops the reply when its message has been deleted or no longer qualifies, and clears it from the
// draft too. An empty list proves nothing and changes nothing.
void MessagingThreadViewState::checkReply() {
  if (!replyTo_ || messages_.isEmpty()) return;
  const MessagingMessageModel* m = find(replyTo_->id());
  if (m && isEditableMessage(*m)) return;
  // Newer messages may have moved it past the first page: it is not gone.
  if (!m && !allMessagesShown()) return;
  replyTo_.reset();
  Q_EMIT replyChanged();
  persistReply();
}

// The pointer leads into messages_ and is valid until the next list replaces it. Code that keeps
// the message longer copies it, as the reply does.
const MessagingMessageModel* MessagingThreadViewState::find(const QString& id) const {
  for (const MessagingMessageModel& m : messages_) {
    if (m.id() == id) return &m;
  }
  return nullptr;
}

// Empty when no reply is set. The sender label is the first that applies: "you" for the own
// message, the name from the thread's users, the name carried by the message, and last a neutral
// "someone".
QVariantMap MessagingThreadViewState::replyTarget() const {
  if (!replyTo_) return {};
  const MessagingNameResolver resolver = [this](const QString& id) { return threadUserFullName(thread_, id); };
  // The composer's preview names the replied message's own sender.
  const std::optional<QString> self = selfId();
  QString label;
  if (replyTo_->senderId() && self && *replyTo_->senderId() == *self) {
    label = messagingText(QStringLiteral("21_0_messaging_thread_replyYou_label"));
  } else if (std::optional<QString> name = replyTo_->senderId() ? resolver(*replyTo_->senderId()) : std::nullopt) {
    label = *name;
  } else if (replyTo_->sender() && !replyTo_->sender()->fullName().isEmpty()) {
    label = replyTo_->sender()->fullName();
  } else {
    label = messagingText(QStringLiteral("21_0_messaging_system_someone_label"));
  }
  const MessagingReplyKind kind = replyKindOfMessage(*replyTo_);
  return QVariantMap{{QStringLiteral("id"), replyTo_->id()},
                     {QStringLiteral("senderLabel"), label},
                     {QStringLiteral("excerpt"), replyExcerpt(replyTo_->textContent()).value_or(QString())},
                     {QStringLiteral("kind"), messagingName(kind)},
                     {QStringLiteral("kindLabel"), replyKindLabel(kind)}};
}

QString MessagingThreadViewState::draftText() const {
  core::ProviderContainer* c = container();
  if (!c) return {};
  const std::optional<MessagingDraft> d = c->notifier(messagingComposerDraftsProvider).draftOf(threadId_);
  return d ? d->text() : QString();
}

QList<MessagingStagedFile> MessagingThreadViewState::draftFiles() const {
  core::ProviderContainer* c = container();
  if (!c) return {};
  const std::optional<MessagingDraft> d = c->notifier(messagingComposerDraftsProvider).draftOf(threadId_);
  return d ? d->files() : QList<MessagingStagedFile>();
}

// Sends the composer's message. The reply is taken off before the send, so the composer is free
// for the next message, and is put back if the send fails. The error is passed on so that the
// caller learns of it as well.
QCoro::Task<void> MessagingThreadViewState::submitMessage(QString text, QList<MessagingStagedFile> files) {
  core::ProviderContainer* c = container();
  if (!c) throw std::runtime_error("the conversation is no longer shown");
  if (presence_) presence_->stopTyping();
  std::optional<MessagingMessageModel> reply = replyTo_;
  replyTo_.reset();
  Q_EMIT replyChanged();
  persistReply();
  std::shared_ptr<bool> alive = alive_;
  std::shared_ptr<MessagingService> service = c->read(messagingServiceProvider);
  try {
    // Thrown inside the try so that a missing service puts the reply back and shows the toast like
    // any other failed send.
    if (!service) throw std::runtime_error("messaging is not available");
    // Named, not a conditional inside the awaited call: g++ 12 mishandles the
    // temporaries of a ?: in a co_await expression.
    std::optional<QString> body;
    // No text is passed as no value, not as an empty string, as when only files are sent.
    if (!text.isEmpty()) body = text;
    auto sending = service->sendMessagingMessage(files, reply, selfId(), body, threadId_);
    co_await std::move(sending);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    // The view may have been destroyed while the send was awaited; nothing of it is touched
    // without this check. The rethrow below needs only local values.
    if (*alive) {
      replyTo_ = reply;
      Q_EMIT replyChanged();
      persistReply();
      if (mounted()) toast(QStringLiteral("21_0_messaging_newConversation_error_message"));
    }
    std::rethrow_exception(error);
  }
  if (*alive) Q_EMIT scrollToNewest();
}

void MessagingThreadViewState::composerTyping() {
  if (presence_) presence_->sendTyping();
}

// The counterpart of persistReply(): it writes the text and files and carries the stored reply id
// over. Neither of the two overwrites the other's part.
void MessagingThreadViewState::composerDraftChanged(const QString& text, const QList<MessagingStagedFile>& files) {
  composerText_ = text;
  core::ProviderContainer* c = container();
  if (!c) return;
  auto& drafts = c->notifier(messagingComposerDraftsProvider);
  const std::optional<MessagingDraft> stored = drafts.draftOf(threadId_);
  drafts.setDraft(threadId_, MessagingDraft{.text = text, .files = files,
                                            .replyToId = stored ? stored->replyToId() : std::nullopt});
}

// Ties the composer to this view, or unties it when given null. The handlers hold a guarded
// pointer because the composer may outlive the view: a send then fails with an error, while typing
// and draft changes are ignored.
void MessagingThreadViewState::attachComposer(MessagingComposerState* composer) {
  composer_ = composer;
  if (!composer) return;
  QPointer<MessagingThreadViewState> self(this);
  composer->onSend = [self](QString text, QList<MessagingStagedFile> files) -> QCoro::Task<void> {
    if (!self) throw std::runtime_error("the conversation is no longer shown");
    co_await self->submitMessage(std::move(text), std::move(files));
  };
  composer->onTyping = [self] {
    if (self) self->composerTyping();
  };
  composer->onDraftChanged = [self](const QString& text, const QList<MessagingStagedFile>& files) {
    if (self) self->composerDraftChanged(text, files);
  };
  composer->seed(draftText(), draftFiles());
  // Read back from the composer, since back() decides by this text and must know about a restored
  // draft before the first keystroke.
  composerText_ = composer->text();
  composer->setUploadsRunning(uploadsRunning_);
}

// The message is copied, so the reply survives the next replacement of the list. A message that
// has vanished or does not qualify is ignored.
void MessagingThreadViewState::startReply(const QString& messageId) {
  const MessagingMessageModel* m = find(messageId);
  if (!m || !isEditableMessage(*m)) return;
  replyTo_ = *m;
  Q_EMIT replyChanged();
  persistReply();
  Q_EMIT composerFocusRequested();
}

void MessagingThreadViewState::cancelReply() {
  if (!replyTo_) return;
  replyTo_.reset();
  Q_EMIT replyChanged();
  persistReply();
}

// With a reply set and nothing but blanks typed, the first step back only cancels the reply and
// the second one leaves. With text typed it leaves at once; the text is kept in the draft.
void MessagingThreadViewState::back() {
  if (replyTo_ && composerText_.trimmed().isEmpty()) {
    cancelReply();
    return;
  }
  leave();
}

// An embedded view has no route of its own to pop, so it clears the selection.
void MessagingThreadViewState::leave() {
  if (embedded_) {
    if (core::ProviderContainer* c = container()) c->notifier(messagingSelectedThreadProvider).clearSelectedThread();
    return;
  }
  // Only its own route: a thread left from its settings page is still
  // covered by that page, which takes both pages back to the inbox.
  if (mounted() && router() && router()->canLeave(routeNode())) router()->pop();
}

void MessagingThreadViewState::openSettings() {
  pushGuarded(router(), MessagingThreadSettingsRoute({.threadId = threadId_}));
}

void MessagingThreadViewState::nearOldestEnd() {
  // The older cached messages first, then older pages from the server.
  if (!allMessagesShown()) {
    showAllMessages();
    return;
  }
  // Scrolling near the end calls this repeatedly; without the loading check the same stretch would
  // be asked for again and again.
  if (pager_ && pager_->state().hasMore && !pager_->state().isLoadingMore) pager_->loadMore();
}

int MessagingThreadViewState::indexOf(const QString& messageId) const {
  for (int i = 0; i < int(messages_.size()); ++i) {
    if (messages_.at(i).id() == messageId) return i;
  }
  return -1;
}

void MessagingThreadViewState::highlight(const QString& messageId) {
  highlightedId_ = messageId;
  Q_EMIT highlightChanged();
  // Without this, a second highlight would be ended by the first one's timer. Highlights at 0 ms
  // and 1000 ms are cleared at 2400 ms, not at 1400 ms.
  highlightTimer_.cancel();
  std::shared_ptr<bool> alive = alive_;
  highlightTimer_ = core::clock().singleShot(1400ms, [this, alive] {
    if (!*alive) return;
    highlightedId_.clear();
    Q_EMIT highlightChanged();
  });
}

QVariantList MessagingThreadViewState::menuEntries(const QString& messageId) const {
  const MessagingMessageModel* m = find(messageId);
  if (!m || !messageHasMenu(*m)) return {};
  // The sender is checked for presence first: with neither a sender nor a signed-in user, two
  // empty values would compare equal and the message would count as the user's own.
  const bool mine = m->senderId() && m->senderId() == selfId();
  static const QHash<QString, QString> labels{
      {QStringLiteral("reply"), QStringLiteral("21_0_messaging_thread_reply_label")},
      {QStringLiteral("copy"), QStringLiteral("4_1_common_labels_and_buttons_common_copy_text_menuItem")},
      {QStringLiteral("info"), QStringLiteral("21_0_messaging_info_label")},
      {QStringLiteral("edit"), QStringLiteral("21_0_messaging_thread_edit_label")},
      {QStringLiteral("delete"), QStringLiteral("21_0_messaging_thread_delete_label")},
  };
  QVariantList entries;
  for (const QString& key : messageMenuEntries(*m, mine)) {
    entries.append(QVariantMap{{QStringLiteral("key"), key},
                               {QStringLiteral("label"), messagingText(labels.value(key))},
                               {QStringLiteral("destructive"), key == QLatin1String("delete")}});
  }
  return entries;
}

bool MessagingThreadViewState::hasMenu(const QString& messageId) const {
  const MessagingMessageModel* m = find(messageId);
  return m && messageHasMenu(*m);
}

QString MessagingThreadViewState::textOf(const QString& messageId) const {
  const MessagingMessageModel* m = find(messageId);
  return m ? m->textContent().value_or(QString()) : QString();
}

// Sends an edit only if it changes something: a blank text is ignored, and "Hi" edited to " Hi "
// equals the old text once trimmed.
void MessagingThreadViewState::saveEdit(const QString& messageId, const QString& text) {
  const QString trimmed = text.trimmed();
  const MessagingMessageModel* m = find(messageId);
  core::ProviderContainer* c = container();
  if (!m || !c || trimmed.isEmpty() || trimmed == m->textContent().value_or(QString())) return;
  if (auto service = c->read(messagingServiceProvider)) {
    core::unawaited(service->editMessagingMessage(messageId, trimmed), QStringLiteral("messaging edit: "));
  }
}

void MessagingThreadViewState::confirmDelete(const QString& messageId) {
  if (!mounted()) return;
  // The dialog can still be open when the view is gone, so confirming goes through a guarded
  // pointer and asks for the service only then.
  QPointer<MessagingThreadViewState> self(this);
  showConfirmDialog(
      QStringLiteral("messagingDelete"),
      {.title = messagingText(QStringLiteral("21_0_messaging_thread_delete_confirm_title")),
       .text = messagingText(QStringLiteral("21_0_messaging_thread_delete_confirm_message")),
       .cancelLabel = messagingText(QStringLiteral("21_0_messaging_thread_cancel_label")),
       .confirmLabel = messagingText(QStringLiteral("21_0_messaging_thread_delete_label")),
       .onConfirm =
           [self, messageId](DialogState& dialog) {
             dialog.close();
             if (!self || !self->container()) return;
             if (auto service = self->container()->read(messagingServiceProvider)) {
               core::unawaited(service->deleteMessagingMessage(messageId), QStringLiteral("messaging delete: "));
             }
           },
       .destructive = true});
}

QString MessagingThreadViewState::failedSubtitle(const QString& messageId) const {
  const MessagingMessageModel* m = find(messageId);
  if (!m) return {};
  const std::optional<QString> key = attachmentUploadErrorKey(*m);
  return key ? messagingText(*key) : QString();
}

void MessagingThreadViewState::retry(const QString& messageId) {
  core::ProviderContainer* c = container();
  if (!c) return;
  if (auto service = c->read(messagingServiceProvider)) {
    core::unawaited(service->retryMessagingSend(messageId), QStringLiteral("messaging retry: "));
  }
}

void MessagingThreadViewState::confirmDiscard(const QString& messageId) {
  if (!mounted()) return;
  QPointer<MessagingThreadViewState> self(this);
  showConfirmDialog(
      QStringLiteral("messagingDiscard"),
      {.title = messagingText(QStringLiteral("21_0_messaging_thread_discard_confirm_title")),
       .text = messagingText(QStringLiteral("21_0_messaging_thread_discard_confirm_message")),
       .cancelLabel = messagingText(QStringLiteral("21_0_messaging_thread_cancel_label")),
       .confirmLabel = messagingText(QStringLiteral("21_0_messaging_thread_discard_label")),
       .onConfirm =
           [self, messageId](DialogState& dialog) {
             dialog.close();
             if (!self || !self->container()) return;
             auto service = self->container()->read(messagingServiceProvider);
             if (!service) return;
             core::unawaited(
                 [](std::shared_ptr<MessagingService> service, QString id) -> QCoro::Task<void> {
                   // Looked up when the user confirms, not when the dialog opened, because the
                   // message may have been sent or removed meanwhile. If it is not found, nothing
                   // is discarded.
                   const std::optional<MessagingMessageModel> found = co_await service->findMessageByIdOrClientId(id);
                   if (found) co_await service->discardUnsentMessage(*found);
                 }(service, messageId),
                 QStringLiteral("messaging discard: "));
           },
       .destructive = true});
}

// Sorts a message's recipients into read, delivered and undelivered. With recipients A, B and C,
// where A has read it and B has received it, the lists are [A], [B] and [C]. Until the message,
// the thread and the own id are known, it answers with the loading mark alone.
QVariantMap MessagingThreadViewState::messageInfo(const QString& messageId) const {
  const MessagingMessageModel* m = find(messageId);
  const std::optional<QString> self = selfId();
  if (!m || !thread_ || !self) return {{QStringLiteral("loading"), true}};
  QHash<QString, MessagingUserModel> users;
  for (const MessagingUserModel& u : thread_->users()) users.insert(u.id(), u);
  // The formatted time is for display and the milliseconds are for sorting; a missing time gives
  // an empty text and 0.
  auto row = [&](const QString& id, const std::optional<QDateTime>& at) {
    const MessagingUserModel u = users.value(id);
    const QString name = u.fullName().isEmpty() ? messagingText(QStringLiteral("21_0_messaging_system_someone_label"))
                                                : u.fullName();
    return QVariantMap{{QStringLiteral("userId"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("pictureId"), u.profilePicture() ? u.profilePicture()->id() : QString()},
                       {QStringLiteral("time"), at ? formatMessageDateTime(*at) : QString()},
                       {QStringLiteral("at"), at ? at->toMSecsSinceEpoch() : 0}};
  };
  QList<QVariantMap> read, delivered, undelivered;
  QSet<QString> reached;
  for (const MessagingReceiptModel& r : m->receipts().value_or(QList<MessagingReceiptModel>())) {
    // Reading outranks receiving, so a receipt with both times is listed once, under read. One
    // with neither time does not count as reached, and its user falls through to undelivered.
    if (r.readAt()) {
      read.append(row(r.userId(), r.readAt()));
      reached.insert(r.userId());
    } else if (r.receivedAt()) {
      delivered.append(row(r.userId(), r.receivedAt()));
      reached.insert(r.userId());
    }
  }
  for (const QString& id : recipientIdsOf(thread_, self).value_or(QStringList())) {
    if (!reached.contains(id)) undelivered.append(row(id, std::nullopt));
  }
  auto newestFirst = [](const QVariantMap& a, const QVariantMap& b) {
    return a.value(QStringLiteral("at")).toLongLong() > b.value(QStringLiteral("at")).toLongLong();
  };
  std::stable_sort(read.begin(), read.end(), newestFirst);
  std::stable_sort(delivered.begin(), delivered.end(), newestFirst);
  // These rows have no time to sort by, so they go by name.
  std::stable_sort(undelivered.begin(), undelivered.end(), [](const QVariantMap& a, const QVariantMap& b) {
    return a.value(QStringLiteral("name")).toString() < b.value(QStringLiteral("name")).toString();
  });
  auto list = [](const QList<QVariantMap>& rows) {
    QVariantList out;
    for (const QVariantMap& r : rows) out.append(r);
    return out;
  };
  // The delivered section is hidden only when it is empty and somebody has read the message; with
  // both lists empty it is still shown.
  return QVariantMap{{QStringLiteral("loading"), false},
                     {QStringLiteral("read"), list(read)},
                     {QStringLiteral("delivered"), list(delivered)},
                     {QStringLiteral("undelivered"), list(undelivered)},
                     {QStringLiteral("showDelivered"), !delivered.isEmpty() || read.isEmpty()}};
}

void MessagingThreadViewState::openImage(const QString& messageId, int index) {
  const MessagingMessageModel* m = find(messageId);
  if (!m) return;
  pushGuarded(router(), MessagingGalleryRoute({.attachments = core::BoxedValue<QList<MessagingAttachmentModel>>(
                                                   attachmentImagesOf(*m)),
                                               .initialIndex = index,
                                               .title = title_}));
}

// Opens an attachment through a URL fetched at the time of the tap. One that has not finished
// uploading, or whose id is not in the message, is ignored.
void MessagingThreadViewState::openFile(const QString& messageId, const QString& attachmentId) {
  const MessagingMessageModel* m = find(messageId);
  core::ProviderContainer* c = container();
  if (!m || !c) return;
  bool uploaded = false;
  for (const MessagingAttachmentModel& a : m->attachments().value_or(QList<MessagingAttachmentModel>())) {
    if (a.id() == attachmentId) uploaded = a.uploadState() == MessagingUploadState::uploaded;
  }
  if (!uploaded) return;
  std::shared_ptr<MessagingService> service = c->read(messagingServiceProvider);
  if (!service) return;
  QPointer<MessagingThreadViewState> self(this);
  core::unawaited(
      [](QPointer<MessagingThreadViewState> self, std::shared_ptr<MessagingService> service,
         QString id) -> QCoro::Task<void> {
        try {
          const MessagingAttachmentUrlModel url = co_await service->fetchAttachmentUrl(id, false);
          // Checked after the wait, since the user may have left the conversation while the URL
          // was being fetched.
          if (self) self->links()->launchUrl(url.url());
        } catch (...) {
          core::debugPrint(QStringLiteral("messaging open attachment: ") + core::errorText(std::current_exception()));
          if (self && self->mounted()) self->toast(QStringLiteral("3_1_error_general_helptext"));
        }
      }(self, service, attachmentId),
      QStringLiteral("messaging open attachment: "));
}

void MessagingThreadViewState::openProfile(const QString& userId) {
  if (!userId.isEmpty()) pushGuarded(router(), ProfileViewRoute({.userId = userId}));
}

}  // namespace quorvel
