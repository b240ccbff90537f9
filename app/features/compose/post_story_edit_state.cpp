/*
 * Keeps the edits of an existing post and stores them as a pending post. onAttached() copies the
 * route's post, type and channel into working values; the setters change those, update the change
 * flags and emit changed(), on which the page's properties are read again. update() checks that
 * storing is possible and starts store(), which hands everything to PostPublishService and then
 * returns to the dashboard. The asynchronous steps and dialog callbacks hold a QPointer to the
 * page, because it can be destroyed before they continue.
 */
#include "features/compose/post_story_edit_state.h"

#include "core/async/unawaited.h"
#include "core/value/enum_names.h"
#include "data/database/drift_database_provider.h"
#include "data/database/support_dao.h"
#include "data/services/post_publish_service.h"
#include "env/navigation/app_routes.h"
#include "features/compose/post_create_step2_state.h"

#include <algorithm>

namespace quorvel {

// The config key that records that the video help was accepted. Only the presence of its row is
// tested, not the value stored in it.
const QString PostStoryEditState::videoDialogShownKey = QStringLiteral("videoClipsDialogShown");

PostStoryEditState::PostStoryEditState(QObject* parent) : ComposeMediaState(parent) {}

int PostStoryEditState::firstNewOrder(const QList<AttachmentModel>& attachments) {
  QList<int> orders;
  for (const AttachmentModel& attachment : attachments) orders.append(attachment.order());
  return nextOrder(orders);
}

void PostStoryEditState::onAttached() {
  const PostStoryEditRouteArgs* a = args<PostStoryEditRouteArgs>();
  // Without route arguments post_ stays empty, so ready() is false and setText() does nothing.
  if (!a) return;
  post_ = a->post().get();
  routeChannel_ = a->channel().get();
  routeType_ = a->postType().get();
  // type_ and channel_ are the working copies. routeType_ and routeChannel_ keep the original
  // values, against which chooseType() and setChannel() decide whether something changed.
  type_ = routeType_;
  channel_ = routeChannel_;
  body_ = post_->body();
  remaining_ = post_->attachments();
  // Worked out once from the attachments the post came with. Removing one later doesn't lower it,
  // so the order of a removed attachment isn't handed out again on that account.
  setNextOrder(firstNewOrder(remaining_));
  Q_EMIT changed();
}

QString PostStoryEditState::typeName() const { return core::enumValueName(type_); }
QString PostStoryEditState::typeTitle() const { return AccountPageState::tr(PostCreateStep2State::typeTitleKey(type_)); }
QString PostStoryEditState::typeHelpText() const {
  return AccountPageState::tr(PostCreateStep2State::typeHelpKey(type_));
}
QString PostStoryEditState::initialText() const { return post_ ? post_->body() : QString(); }

QString PostStoryEditState::channelName() const {
  return channel_ ? channel_->name()
                  : AccountPageState::tr(QStringLiteral("5_1_select_channel_compose_post_share_selectChannel_pageTitle"));
}

QString PostStoryEditState::channelPrivacyText() const {
  if (!channel_) return AccountPageState::tr(QStringLiteral("5_0_share_and_edit_posts_channelPlaceholder"));
  return AccountPageState::tr(channel_->parseGroupPrivacy() == GroupPrivacy::privateGroup
                                  ? QStringLiteral("4_1_common_labels_and_buttons_common_private_channel_label")
                                  : QStringLiteral("4_1_common_labels_and_buttons_common_public_label"));
}

// An id that is set but empty counts as absent and the next source is tried. With avatarImageId
// "", no avatarImage and coverImageId "c7", the result is "c7".
QString PostStoryEditState::channelImageId() const {
  if (!channel_) return {};
  if (channel_->avatarImageId() && !channel_->avatarImageId()->isEmpty()) return *channel_->avatarImageId();
  if (channel_->avatarImage()) return channel_->avatarImage()->id();
  if (channel_->coverImageId() && !channel_->coverImageId()->isEmpty()) return *channel_->coverImageId();
  if (channel_->coverImage()) return channel_->coverImage()->id();
  return {};
}

QString PostStoryEditState::channelInitial() const {
  if (!channel_) return QStringLiteral("#");
  return channel_->name().isEmpty() ? QString() : channel_->name().left(1).toUpper();
}

// The index restarts at 0 for the new media, so it means something only together with source: two
// remaining attachments and one new item give 0, 1, 0. The page needs both to choose between
// removeRemaining() and removeNew().
QVariantList PostStoryEditState::media() const {
  QVariantList list;
  for (int i = 0; i < remaining_.size(); ++i) {
    const AttachmentModel& attachment = remaining_.at(i);
    QVariantMap tile{{QStringLiteral("source"), QStringLiteral("remaining")},
                     {QStringLiteral("index"), i},
                     {QStringLiteral("type"), attachment.attachmentType()}};
    const QString id = attachment.attachmentId();
    // The attachment supplies the id and type here; the details come from the post's own image,
    // video or file list by matching id. Without a match the tile still appears, with just source,
    // index and type.
    if (post_ && attachment.attachmentType() == QLatin1String("image")) {
      for (const ImageModel& image : post_->images()) {
        if (image.id() != id) continue;
        tile.insert(QStringLiteral("imageId"), image.id());
        tile.insert(QStringLiteral("blurHash"), image.blurHash());
      }
    } else if (post_ && attachment.attachmentType() == QLatin1String("video")) {
      for (const VideoModel& video : post_->videos()) {
        if (video.id() != id) continue;
        tile.insert(QStringLiteral("videoId"), video.id());
        tile.insert(QStringLiteral("blurHash"), video.blurHash());
      }
    } else if (post_ && attachment.attachmentType() == QLatin1String("file")) {
      for (const FileModel& file : post_->files()) {
        if (file.id() != id) continue;
        tile.insert(QStringLiteral("name"), file.name());
        tile.insert(QStringLiteral("size"), file.size());
        tile.insert(QStringLiteral("sizeText"), pdfSizeText(file.size()));
      }
    }
    list.append(tile);
  }
  for (int i = 0; i < newMedia_.size(); ++i) {
    const PendingAttachmentModel& item = newMedia_.at(i);
    // A video is shown by its thumbnail, as its path leads to the clip itself. Without a thumbnail
    // the picture is an empty URL.
    const QString picture = item.type() == QLatin1String("video") ? item.thumbnailPath().value_or(QString()) : item.path();
    list.append(QVariantMap{{QStringLiteral("source"), QStringLiteral("new")},
                            {QStringLiteral("index"), i},
                            {QStringLiteral("type"), item.type()},
                            {QStringLiteral("picture"), picture.isEmpty() ? QUrl() : QUrl::fromLocalFile(picture)},
                            {QStringLiteral("name"), item.name().value_or(QString())},
                            {QStringLiteral("size"), item.size()},
                            {QStringLiteral("sizeText"), pdfSizeText(item.size())}});
  }
  return list;
}

// The trimmed text is what gets stored and tested for emptiness, while the flag compares the text
// as typed. Typing three spaces over "Hello" sets textChanged_ but leaves body_ empty, so
// updateEnabled() is false. Typing "Hello" again clears the flag.
void PostStoryEditState::setText(const QString& text) {
  if (!post_) return;
  body_ = text.trimmed();
  textChanged_ = text != post_->body();
  Q_EMIT changed();
}

void PostStoryEditState::chooseType(const QString& type) {
  const std::optional<PostType> chosen = core::enumFromName<PostType>(type);
  if (!chosen) return;
  type_ = *chosen;
  // Compared with the original type, not the previous one, so choosing the original type again
  // clears the flag.
  typeChanged_ = type_ != routeType_;
  Q_EMIT changed();
}

void PostStoryEditState::setChannel(std::optional<ChannelModel> channel) {
  channel_ = std::move(channel);
  const std::optional<QString> before = routeChannel_ ? std::optional<QString>(routeChannel_->id()) : std::nullopt;
  const std::optional<QString> now = channel_ ? std::optional<QString>(channel_->id()) : std::nullopt;
  // Channels are compared by id, so the same channel with newer data is no change. Going from no
  // channel to one, or back, is a change because nullopt differs from any id.
  channelChanged_ = before != now;
  Q_EMIT changed();
}

void PostStoryEditState::chooseChannel() {
  core::StackRouter* r = router();
  if (!r) return;
  QPointer<PostStoryEditState> self(this);
  // Runs when the channel page answers, by which time this page may be gone. The channel page is
  // popped first, then the choice is applied to the page beneath it.
  const auto chosen = [self](const ChannelModel& channel) {
    if (!self || !self->router()) return;
    self->router()->pop();
    self->setChannel(channel);
  };
  core::unawaited(r->push(PostShareChannelRoute({.postType = core::BoxedValue<PostType>(PostType(routeType_)),
                                                 .onChannelSelected = chosen})),
                  QStringLiteral("Edit post: "));
}

void PostStoryEditState::addMedia(QList<PendingAttachmentModel> items) {
  newMedia_.append(items);
  // Unlike the other flags, this one isn't compared with the original post: once media were added
  // or removed it stays set.
  mediaChanged_ = true;
  Q_EMIT changed();
  Q_EMIT scrollToEndRequested();
}

void PostStoryEditState::removeRemaining(int index) {
  // Rows after a removed one move up by one, so an index is good only until the next changed(). An
  // index outside the list is ignored.
  if (index < 0 || index >= remaining_.size()) return;
  remaining_.removeAt(index);
  mediaChanged_ = true;
  Q_EMIT changed();
}

void PostStoryEditState::removeNew(int index) {
  if (index < 0 || index >= newMedia_.size()) return;
  newMedia_.removeAt(index);
  mediaChanged_ = true;
  Q_EMIT changed();
}

void PostStoryEditState::pickImages() {
  if (busy()) return;
  core::unawaited(runPickImages(), QStringLiteral("Edit post: "));
}

void PostStoryEditState::pickPdfFiles() {
  if (busy()) return;
  clearFocus();
  QPointer<PostStoryEditState> self(this);
  // The file picker doesn't open here but from the dialog's primary button, and the secondary
  // button only closes the dialog. The callback checks self first, as the page may have gone while
  // the dialog was open.
  showInfoDialog(
      QStringLiteral("pdfHelp"),
      DialogState::Info{.iconName = QStringLiteral("document"),
                        .title = AccountPageState::tr(QStringLiteral("5_0_share_and_edit_posts_share_PDF_title")),
                        .text = AccountPageState::tr(QStringLiteral("5_0_share_and_edit_posts_share_PDF_helpText")),
                        .primaryLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_got_it_button_label")),
                        .onPrimary =
                            [self](DialogState& dialog) {
                              if (!self) return;
                              self->logBrowseFiles();
                              dialog.close();
                              core::unawaited(self->runPickPdfFiles(), QStringLiteral("Edit post: "));
                            },
                        .showSecondary = true,
                        .secondaryLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_not_now_button_label")),
                        .onSecondary = [](DialogState& dialog) { dialog.close(); }});
}

void PostStoryEditState::pickVideo() {
  if (busy()) return;
  core::unawaited(runPickVideoAsking(), QStringLiteral("Edit post: "));
}

// Opens the video picker at once if the help was accepted before, otherwise shows the help first.
// Declining writes nothing, so the help appears again next time.
QCoro::Task<void> PostStoryEditState::runPickVideoAsking() {
  QPointer<PostStoryEditState> self(this);
  core::ProviderContainer* c = container();
  if (!c) co_return;
  std::shared_ptr<SupportDao> dao = c->read(supportDaoProvider);
  auto read = dao->getConfig(videoDialogShownKey);
  const std::optional<ConfigTableData> shown = co_await std::move(read);
  // The page can be destroyed while the database is read, so members are reached only through self
  // after this point.
  if (!self) co_return;
  if (shown) {
    auto pickTask = self->runPickVideo();
    co_await std::move(pickTask);
    co_return;
  }
  if (!self->mounted()) co_return;
  self->showInfoDialog(
      QStringLiteral("videoClips"),
      DialogState::Info{.iconName = QStringLiteral("video"),
                        .title = AccountPageState::tr(QStringLiteral("5_2_share_video_clips_help_pageTitle")),
                        .text = AccountPageState::tr(QStringLiteral("5_2_share_video_clips_help_helpText")),
                        .primaryLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_got_it_button_label")),
                        .onPrimary =
                            [self](DialogState& dialog) {
                              dialog.close();
                              if (self) core::unawaited(self->rememberVideoDialog(), QStringLiteral("Edit post: "));
                            },
                        .showSecondary = true,
                        .secondaryLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_not_now_button_label")),
                        .onSecondary = [](DialogState& dialog) { dialog.close(); }});
}

// The key is written before the picker opens, so the help stays away afterwards even if no video
// is picked.
QCoro::Task<void> PostStoryEditState::rememberVideoDialog() {
  QPointer<PostStoryEditState> self(this);
  core::ProviderContainer* c = container();
  if (!c) co_return;
  std::shared_ptr<SupportDao> dao = c->read(supportDaoProvider);
  auto write = dao->upsertConfig(ConfigTableCompanion{.key = videoDialogShownKey, .value = QStringLiteral("true")});
  co_await std::move(write);
  if (!self) co_return;
  auto pickTask = self->runPickVideo();
  co_await std::move(pickTask);
}

void PostStoryEditState::update() {
  if (!updateEnabled() || busy() || storing_) return;
  // Without a channel nothing is stored: the channel page opens instead. Choosing one there only
  // calls setChannel(), so the member has to press Update again.
  if (!channel_) {
    chooseChannel();
    return;
  }
  // Both are set before the task starts, so a second press of Update is turned away by the check
  // at the top.
  storing_ = true;
  setBusy(true);
  core::unawaited(store(), QStringLiteral("Edit post: "));
}

QCoro::Task<void> PostStoryEditState::store() {
  QPointer<PostStoryEditState> self(this);
  std::shared_ptr<PostPublishService> service = container()->read(postPublishServiceProvider);
  try {
    // Passing the post's id ties the pending post to the existing one. Attachments that were
    // removed are simply not in remaining_.
    auto write = service->createPendingPost(body_, channel_->id(), newMedia_, core::enumValueName(type_), remaining_,
                                            post_->id());
    co_await std::move(write);
  } catch (...) {
    // Clearing both lets the member try Update again. The exception goes to the error guard even
    // when the page no longer exists.
    if (self) {
      self->storing_ = false;
      self->setBusy(false);
    }
    passToErrorGuard(std::current_exception());
    co_return;
  }
  if (!self) co_return;
  // storing_ stays true after a success, so the same edit can't be stored a second time while the
  // page is being left.
  self->setBusy(false);
  self->backToHome();
}

void PostStoryEditState::backToHome() {
  core::StackRouter* r = router();
  if (!r) return;
  // Removes the top route by name until the dashboard is on top. It stops at the last route or
  // when a removal fails, which keeps the loop from running forever.
  while (r->top() && r->top()->value().name != QLatin1String("DashboardRoute")) {
    if (r->stack().size() <= 1) break;
    if (!r->removeRoutesNamed(r->top()->value().name)) break;
  }
  core::RouteNode* dashboard = r->top();
  // If the walk ended on some other page, that page stays and no tab is switched.
  if (!dashboard || dashboard->value().name != QLatin1String("DashboardRoute")) return;
  // The dashboard is the tab router: its first tab is home.
  if (dashboard->isTabs()) r->setActiveTab(dashboard, 0);
}

void PostStoryEditState::back() {
  // Leaving is refused while busy, which includes the time store() is writing the pending post.
  if (busy()) return;
  if (hasChanges()) {
    confirmLeaveCompose();
    return;
  }
  goBack();
}

}  // namespace quorvel
