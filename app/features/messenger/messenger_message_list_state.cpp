/*
 * Shows one messenger thread as bubble rows and asks the server for older pages. watch()
 * subscribes to the user, to app events and to the stored messages; each message snapshot goes
 * through showMessages(), which keeps it, has rebuildRows() fill the model and marks the newest
 * message read. Paging is a separate loop: fetch() checks the gate, and runFetch() awaits the
 * service and keeps only the key of the next page. The messages themselves reach the rows through
 * the subscription, not through the fetch result. The paging methods share nextKey_, fetching_ and
 * fetchFailed_.
 */
#include "features/messenger/messenger_message_list_state.h"

#include "core/async/clock.h"
#include "data/api/user_notifier.h"
#include "data/services/messenger_providers.h"
#include "env/event_provider.h"
#include "env/localization.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/message_gallery_route_args.h"
#include "env/navigation/args/message_info_route_args.h"
#include "env/navigation/args/profile_view_route_args.h"
#include "data/models/reportable_type.h"
#include "env/navigation/args/report_route_args.h"
#include "features/account/page_work.h"
#include "features/messenger/messenger_texts.h"

namespace quorvel {

MessengerMessageListState::MessengerMessageListState(QObject* parent)
    : AccountPageState(parent), model_(new PostListModel(this)) {}

// A runFetch() still waiting holds its own reference to this flag, so it can see that the object
// is gone without touching a member.
MessengerMessageListState::~MessengerMessageListState() { *alive_ = false; }

void MessengerMessageListState::setThreadId(const QString& id) {
  if (threadId_ == id) return;
  threadId_ = id;
  Q_EMIT threadIdChanged();
  watch();
}

void MessengerMessageListState::setMemberIds(const QStringList& ids) {
  if (memberIds_ == ids) return;
  memberIds_ = ids;
  Q_EMIT memberIdsChanged();
  // The status of every bubble compares against the member count, so the rows must be built again.
  rebuildRows();
}

void MessengerMessageListState::setOthers(const QVariantList& others) {
  if (others_ == others) return;
  others_ = others;
  Q_EMIT othersChanged();
}

QString MessengerMessageListState::introduction() const {
  QStringList firstWords;
  for (const QVariant& other : others_) {
    // Takes the part before the first space: "Anna Maria Berg" gives "Anna".
    firstWords.append(other.toMap().value(QStringLiteral("fullName")).toString().section(QLatin1Char(' '), 0, 0));
  }
  if (firstWords.size() == 1) {
    return AccountPageState::tr(QStringLiteral("9_0_view_messages_message_thread_message_viewThreadSingle_helpText"),
              {{QStringLiteral("first name"), firstWords.first()}});
  }
  // Several names are joined, as in "Anna, Ben"; with no others the name put into the text is
  // empty.
  return AccountPageState::tr(QStringLiteral("9_0_view_messages_message_thread_message_viewThread_helpText"),
            {{QStringLiteral("first name"), firstWords.join(QStringLiteral(", "))}});
}

// A thread id set before there was a container made watch() return early, so it is tried again
// here.
void MessengerMessageListState::onAttached() { watch(); }

// Needs both a container and a thread id, which may come in either order; whichever comes last
// starts the subscriptions. Called again for another thread, it assigns new subscriptions over the
// old ones and starts paging from the first page.
void MessengerMessageListState::watch() {
  core::ProviderContainer* c = container();
  if (!c || threadId_.isEmpty()) return;
  userSubscription_ = c->listen(
      userProvider,
      [this](const auto*, const std::optional<UserModel>& user) {
        user_ = user;
        rebuildRows();
      },
      true);
  eventSubscription_ = c->listen(
      eventProvider,
      [this](const auto*, const EventData& event) {
        // The first argument of the event is compared with the thread id, so an event without
        // arguments has to be turned away before first() is called.
        if (event.type() != EventType::newMessage || !event.arguments() || event.arguments()->isEmpty()) return;
        if (event.arguments()->first().toString() == threadId_) Q_EMIT scrollToNewest();
      },
      false);
  messagesSubscription_ = c->listen(
      messengerMessagesProvider(threadId_),
      [this](const auto*, const core::AsyncValue<QList<MessageModel>>& value) {
        // An error or a value not yet there leaves the rows as they are.
        if (value.hasError() || !value.hasValue()) return;
        showMessages(*value.valueOrNull());
      },
      true);
  // Key 0 stands for the first page, while an empty optional means that there is nothing more to
  // ask for.
  nextKey_ = 0;
  fetch();
}

// Runs for each snapshot of the stored messages. The rows are rebuilt before messagesChanged, so
// whoever reacts to that signal finds the model up to date.
void MessengerMessageListState::showMessages(const QList<MessageModel>& messages) {
  messages_ = messages;
  loaded_ = true;
  if (messages_.isEmpty()) Q_EMIT scrollToOldest();
  // After a refresh, the first snapshot to arrive ends the waiting state, even an empty one.
  if (awaitingFirstPage_) {
    awaitingFirstPage_ = false;
    Q_EMIT fetchChanged();
  }
  rebuildRows();
  Q_EMIT messagesChanged();
  // Without a known user there is nobody to mark as the reader. The list is newest first, so
  // first() below is the newest message.
  if (messages_.isEmpty() || !user_) return;
  const MessageModel& newest = messages_.first();
  // A temporary message at the newest end stops the marking for this snapshot.
  if (newest.isTemp()) return;
  // Marked once: the mark itself changes the list, which must not post it again.
  for (const MessageStatusModel& status : newest.read()) {
    if (status.userId() == user_->id()) return;
  }
  core::ProviderContainer* c = container();
  if (!c) return;
  runGuarded(c->read(messengerServiceProvider)->markMessengerThreadRead(threadId_, newest.id(), user_->id()));
}

// The strongest state wins, and read or received counts only when the number of entries equals the
// member count. With 3 members, 2 read and 3 received entries give "received"; 3 read entries give
// "read"; 2 and 2 give "pending" for a temporary message and "sent" otherwise.
QString MessengerMessageListState::statusOf(const MessageModel& message, int memberCount) {
  if (message.read().size() == memberCount) return QStringLiteral("read");
  if (message.received().size() == memberCount) return QStringLiteral("received");
  if (message.isTemp()) return QStringLiteral("pending");
  return QStringLiteral("sent");
}

void MessengerMessageListState::rebuildRows() {
  // The user or the member ids can arrive before the first snapshot; the model is then left alone.
  if (!loaded_) return;
  const QLocale locale = localization().qlocale();
  // One moment serves the whole pass, so two rows cannot disagree about which day is today.
  const QDateTime now = core::clock().now();
  const int memberCount = int(memberIds_.size());
  // Both formats are prepared once here and reused for all rows, because preparing them costs far
  // more than using them.
  const SkeletonFormat timeFormat(
      messengerUses24HourClock(locale) ? QStringLiteral("Hm") : QStringLiteral("jm"), locale);
  const SkeletonFormat dayFormat(QStringLiteral("yMMMd"), locale);
  QList<QVariantMap> rows;
  for (qsizetype i = 0; i < messages_.size(); ++i) {
    const MessageModel& m = messages_.at(i);
    // The next index is the older message, so a date line belongs to the oldest message of each
    // day. For 5 May, 5 May, 4 May at indexes 0 to 2, the rows 1 and 2 show a date; the last row
    // shows one in any case.
    const bool showDate = i == messages_.size() - 1 || !sameLocalDay(messages_.at(i + 1).date(), m.date());
    QVariantList attachments;
    for (const MessageAttachmentModel& a : m.attachments()) {
      attachments.append(QVariantMap{{QStringLiteral("id"), a.id()},
                                     {QStringLiteral("fileName"), a.fileName()},
                                     {QStringLiteral("isImage"), a.mimeType().startsWith(QLatin1String("image/"))}});
    }
    const std::optional<MessageUserModel>& sender = m.sender();
    // A message without a sender gets empty name and picture fields. The text is hidden only when
    // it is empty and there are attachments, so a message with neither still shows a bubble.
    rows.append(QVariantMap{
        {QStringLiteral("key"), QString::number(m.id())},
        {QStringLiteral("id"), QString::number(m.id())},
        {QStringLiteral("senderId"), m.senderId()},
        {QStringLiteral("senderName"), sender ? sender->fullName() : QString()},
        {QStringLiteral("pictureId"),
         sender && sender->profilePicture() ? sender->profilePicture()->id() : QString()},
        {QStringLiteral("avatarName"), sender ? sender->firstName() + QLatin1Char(' ') + sender->lastName() : QString()},
        {QStringLiteral("time"), timeFormat.format(m.date())},
        {QStringLiteral("status"), statusOf(m, memberCount)},
        {QStringLiteral("text"), m.textContent()},
        {QStringLiteral("showText"), !m.textContent().isEmpty() || m.attachments().isEmpty()},
        {QStringLiteral("isTemp"), m.isTemp()},
        {QStringLiteral("showDate"), showDate},
        {QStringLiteral("dateLabel"),
         showDate ? messengerDateSeparatorLabel(m.date(), now, dayFormat, &AccountPageState::tr) : QString()},
        {QStringLiteral("attachments"), attachments},
    });
  }
  model_->setRows(std::move(rows));
}

void MessengerMessageListState::itemShown(int index) {
  // Paging starts within the last four rows: with 20 messages the limit is 16, so index 15 does
  // nothing and index 16 fetches. With four messages or fewer, any row fetches.
  if (index < int(messages_.size()) - 1 - 3) return;
  fetch();
}

void MessengerMessageListState::fetch() {
  // The first test asks whether there is a key at all, so key 0 passes. One fetch runs at a time,
  // and a failed one blocks further scrolling fetches until retryFetch() or refresh() clears the
  // flag.
  if (!nextKey_ || fetching_ || fetchFailed_ || threadId_.isEmpty() || !container()) return;
  fetching_ = true;
  Q_EMIT fetchChanged();
  runGuarded(runFetch(*nextKey_));
}

QCoro::Task<void> MessengerMessageListState::runFetch(qint64 key) {
  // Copied before the wait, since the object may be destroyed while the request is under way.
  std::shared_ptr<bool> alive = alive_;
  std::shared_ptr<MessengerService> service = container()->read(messengerServiceProvider);
  std::optional<qint64> last;
  // The first page is asked for without a last id.
  if (key != 0) last = key;
  std::optional<qint64> next;
  bool failed = false;
  try {
    auto task = service->fetchMessengerMessages(threadId_, last);
    const qint64 v = co_await std::move(task);
    // A result of 1 or more is the key of the next page; anything lower leaves next empty, which
    // ends the paging.
    if (v >= 1) next = v;
  } catch (...) {
    failed = true;
  }
  // A list no longer shown drops what came.
  if (!*alive) co_return;
  fetching_ = false;
  fetchFailed_ = failed;
  // After a failure the old key stays, so a retry asks for the same page again.
  if (!failed) nextKey_ = next;
  Q_EMIT fetchChanged();
}

void MessengerMessageListState::retryFetch() {
  // Must be cleared first, or fetch() would return at its gate.
  fetchFailed_ = false;
  fetch();
}

// Goes back to the first page while the current rows stay in the model. awaitingFirstPage_ falls
// in showMessages(), not when the request ends.
void MessengerMessageListState::refresh() {
  nextKey_ = 0;
  fetchFailed_ = false;
  awaitingFirstPage_ = true;
  Q_EMIT fetchChanged();
  fetch();
}

// The pointer leads into messages_ and holds only until the next snapshot replaces the list; an
// index outside the list gives null.
const MessageModel* MessengerMessageListState::messageAt(int index) const {
  return index >= 0 && index < messages_.size() ? &messages_.at(index) : nullptr;
}

void MessengerMessageListState::openInfo(int index) {
  if (const MessageModel* m = messageAt(index)) {
    pushGuarded(router(), MessageInfoRoute({.message = core::BoxedValue<MessageModel>(*m)}));
  }
}

void MessengerMessageListState::openGallery(int index, int attachmentIndex) {
  const MessageModel* m = messageAt(index);
  if (!m) return;
  pushGuarded(router(), MessageGalleryRoute({
                            .attachments = core::BoxedValue<QList<MessageAttachmentModel>>(m->attachments()),
                            .initialIndex = attachmentIndex,
                            .title = m->sender() ? m->sender()->fullName() : QString(),
                        }));
}

void MessengerMessageListState::openProfile(const QString& userId) {
  if (userId.isEmpty()) return;
  pushGuarded(router(), ProfileViewRoute({.userId = userId}));
}

bool MessengerMessageListState::canReport(int index) const {
  const MessageModel* m = messageAt(index);
  core::ProviderContainer* c = container();
  if (!m || !c) return false;
  const std::optional<UserModel> me = c->read(userProvider);
  // While the user is not known, every message counts as another member's.
  return !me || m->senderId() != me->id();
}

void MessengerMessageListState::report(int index) {
  const MessageModel* m = messageAt(index);
  // Asked again here, so a call with an index of an own message opens nothing.
  if (!m || !canReport(index)) return;
  pushGuarded(router(), ReportRoute({.id = QString::number(m->id()),
                                     .reportableType = core::BoxedValue<ReportableType>(ReportableType::message)}));
}

QString MessengerMessageListState::textOf(int index) const {
  const MessageModel* m = messageAt(index);
  return m ? m->textContent() : QString();
}

}  // namespace quorvel
