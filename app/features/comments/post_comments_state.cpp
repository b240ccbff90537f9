/*
 * Drives a post's comment list, its composer and the actions on single comments. Attaching takes
 * the post from another state or from the route, shows it, and watches the stored post and
 * comments before it starts fetching; the list is drawn from those watches, not from what the
 * requests return. Every new list passes through showComments(), which rebuilds the rows and
 * schedules the scroll to a wanted comment. Longer work runs in static coroutines that hold the
 * state by QPointer and test it after waiting.
 */
#include "features/comments/post_comments_state.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "core/http/request_error.h"
#include "data/api/user_notifier.h"
#include "data/models/reportable_type.h"
#include "data/services/comment_service.h"
#include "data/services/mention_service.h"
#include "data/services/post_draft_comment_service.h"
#include "data/services/post_service.h"
#include "env/app_state_providers.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/route_args.h"
#include "features/post/post_view_data.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>

namespace quorvel {

PostCommentsState::PostCommentsState(QObject* parent)
    : PostViewsState(parent), model_(new PostListModel(this)), search_(nullptr) {
  QPointer<PostCommentsState> self(this);
  search_ = new MentionSearch(
      [self]() -> std::shared_ptr<MentionService> {
        // Looked up at each search, since the state has no container while it is being
        // constructed.
        core::ProviderContainer* c = self ? self->container() : nullptr;
        return c ? c->read(mentionServiceProvider) : nullptr;
      },
      this);
}

PostCommentsState::~PostCommentsState() = default;

void PostCommentsState::onAttached() {
  PostViewsState::onAttached();
  PostModel routePost;
  if (postSource_ && !postId_.isEmpty()) {
    const PostModel* listed = postSource_->post(postId_);
    if (!listed) return;
    routePost = *listed;
    // With a post taken from another state, refreshPost() reports a missing post by signal and
    // leaves the route alone.
    routeOwnsPost_ = false;
  } else if (const auto* args = this->args<PostDetailRouteArgs>()) {
    routePost = args->post().get();
    openAtStart_ = args->openComments();
    routeCommentId_ = args->commentIdToScroll().value_or(QString());
  } else if (const auto* plain = this->args<PostDetailPlainRouteArgs>()) {
    routePost = plain->post().get();
    routeCommentId_ = plain->commentIdToScroll().value_or(QString());
  } else {
    return;
  }
  if (!commentIdSetByView_) commentIdToShow_ = routeCommentId_;
  core::ProviderContainer* c = container();
  QPointer<PostCommentsState> self(this);
  subscriptions_.push_back(c->listen(
      animatedCommentIdProvider,
      [self](const auto*, const QString& next) {
        if (!self || self->highlightedId_ == next) return;
        self->highlightedId_ = next;
        Q_EMIT self->highlightedIdChanged();
      },
      true));
  subscriptions_.push_back(c->listen(
      userStreamProvider,
      [self](const auto*, const auto& next) {
        if (!self || !next.hasValue()) return;
        const QString id = next.value() ? next.value()->id() : QString();
        if (id == self->storedUserId_) return;
        self->storedUserId_ = id;
        // The rows carry isOwn, which depends on the member's id, so an id that arrives after the
        // comments means the rows must be built again.
        if (self->comments_) self->showComments(*self->comments_);
      },
      true));
  // Must come before the watches and the load: the post watch compares with shown_, and
  // fetchComments() takes the post id from it.
  show(routePost);

  std::shared_ptr<PostService> posts = c->read(postServiceProvider);
  postWatch_ = posts->watchPost(routePost.id()).listen([self](const std::optional<PostModel>& stored) {
    // An equal post is skipped, as going on would draw it and fetch its comments again for
    // nothing.
    if (!self || !stored || *stored == self->shown_) return;
    self->show(*stored);
    self->fetchComments();
  });
  commentWatch_ = c->read(commentServiceProvider)->watchComments(routePost.id()).listen(
      [self](const QList<CommentModel>& comments) {
        if (self) self->showComments(comments);
      });
  fetchComments();
  core::unawaited(refreshPost(self, posts, routePost.id()), QStringLiteral("Comments post refresh: "));
  core::unawaited(readDraft(self, c, routePost.id()), QStringLiteral("Comment draft: "));
}

void PostCommentsState::show(PostModel post) {
  // The reading timer starts with the first post and again when the viewed flag changes. Other
  // updates, such as a new body, leave the running wait as it is instead of starting it over.
  const bool viewedChanged = !hasShown_ || post.isViewed() != shown_.isViewed();
  hasShown_ = true;
  shown_ = std::move(post);
  remember(shown_);
  data_ = viewData(shown_);
  Q_EMIT postChanged();
  if (viewedChanged) restartReadingTimer();
}

bool PostCommentsState::canComment() const { return shown_.channel() && shown_.channel()->canComment(); }

void PostCommentsState::restartReadingTimer() {
  // Cancelled before the check, so that a post which has become viewed also stops the timer begun
  // for it earlier.
  readingTimer_.cancel();
  if (shown_.isViewed()) return;
  QPointer<PostCommentsState> self(this);
  readingTimer_ = core::clock().singleShot(readingTime(shown_.body(), true), [self] {
    core::ProviderContainer* c = self ? self->container() : nullptr;
    if (!c) return;
    std::shared_ptr<PostService> service = c->read(postServiceProvider);
    // Uses the post shown when the timer fires, which may be newer than the one it was started
    // for.
    core::unawaited(service->markPostViewed(self->shown_), QStringLiteral("Post view: "));
  });
}

void PostCommentsState::fetchComments() {
  core::ProviderContainer* c = container();
  if (!c || shown_.id().isEmpty()) return;
  // Each load takes the next number, and only the newest may clear the loading flag. If load 1
  // ends while load 2 runs, 1 no longer equals the current number and the flag stays set until
  // load 2 ends.
  const quint64 generation = ++loadGeneration_;
  if (!loading_) {
    loading_ = true;
    Q_EMIT loadingChanged();
  }
  core::unawaited(loadComments(QPointer<PostCommentsState>(this), c->read(commentServiceProvider), shown_.id(),
                               generation),
                  QStringLiteral("Comments load: "));
}

QCoro::Task<void> PostCommentsState::loadComments(QPointer<PostCommentsState> self,
                                                  std::shared_ptr<CommentService> service, QString postId,
                                                  quint64 generation) {
  auto finish = [self, generation] {
    if (!self || self->loadGeneration_ != generation) return;
    self->loading_ = false;
    Q_EMIT self->loadingChanged();
  };
  try {
    auto load = service->fetchComments(postId);
    co_await std::move(load);
  } catch (...) {
    // Needed on the failure path too, or the flag would stay set; the error then goes on to the
    // caller.
    finish();
    throw;
  }
  finish();
}

QCoro::Task<void> PostCommentsState::refreshPost(QPointer<PostCommentsState> self, std::shared_ptr<PostService> service,
                                                 QString postId) {
  bool missing = false;
  try {
    // The returned post is not used here. Changes to the stored post arrive through the watch set
    // up in onAttached(); this call serves the view event and the check for a missing post.
    auto fetch = service->fetchPostById(postId);
    co_await std::move(fetch);
    if (self) {
      self->logEvent(QStringLiteral("VIEW_COMMENTS"), QStringLiteral("viewed comments for post"),
                     QJsonObject{{QStringLiteral("post_id"), postId}});
    }
  } catch (const core::RequestError& error) {
    // Only a 404 counts as a missing post. Other request errors end here, and the post already
    // shown stays.
    missing = error.status() == 404;
  }
  if (!missing || !self) co_return;
  if (!self->routeOwnsPost_) {
    Q_EMIT self->postMissing(postId);
    co_return;
  }
  // A page that has been left in the meantime must not replace the route that is current now.
  if (!self->router() || !self->mounted()) co_return;
  auto replace = self->router()->replace(NotFoundRoute());
  co_await std::move(replace);
}

QCoro::Task<void> PostCommentsState::readDraft(QPointer<PostCommentsState> self, core::ProviderContainer* container,
                                               QString postId) {
  std::shared_ptr<PostDraftCommentService> drafts = container->read(postDraftCommentServiceProvider);
  auto read = drafts->getDraft(postId);
  const std::optional<QString> draft = co_await std::move(read);
  if (!self) co_return;
  if (draft && !draft->isEmpty()) Q_EMIT self->draftLoaded(*draft);
  // Set after the signal on purpose. textEdited() saves only once this is true, so text the view
  // fills in while handling the signal is not written straight back, and typing before the draft
  // has been read cannot overwrite it.
  self->draftLoaded_ = true;
}

void PostCommentsState::showComments(QList<CommentModel> comments) {
  // comments_ has no value until the first list arrives. An empty list is a value too, and
  // scheduleScrollToTarget() relies on the difference.
  comments_ = std::move(comments);
  QList<QVariantMap> rows;
  rows.reserve(comments_->size());
  for (int i = 0; i < comments_->size(); ++i) {
    QVariantMap row = commentRow(comments_->at(i));
    row[QStringLiteral("isFirst")] = i == 0;
    // With a single comment both 0 and size - 1 are 0, so that row is first and last at once.
    row[QStringLiteral("isLast")] = i == comments_->size() - 1;
    rows.append(row);
  }
  model_->setRows(std::move(rows));
  Q_EMIT commentsChanged();
  scheduleScrollToTarget();
}

// The id in memory wins; the one from the user stream stands in while that is empty. Both can be
// empty early on, so callers must not read two empty ids as a match.
QString PostCommentsState::memberId() const {
  const QString inMemory = userId();
  return inMemory.isEmpty() ? storedUserId_ : inMemory;
}

QVariantMap PostCommentsState::commentRow(const CommentModel& comment) const {
  const QString user = memberId();
  // A missing owner becomes "", and isOwn below asks for a non-empty owner. Without that test a
  // comment without an owner would count as one's own while the member's id is still unknown.
  const QString ownerId = comment.ownerId().value_or(QString());
  const std::optional<ConnectionModel>& owner = comment.owner();
  const QString name = comment.ownerFullName().value_or(owner ? owner->fullName() : QString());
  // Only a count of exactly 1 takes the singular label; 0 uses the plural one.
  const int likes = comment.likeCount();
  return {{QStringLiteral("key"), comment.id()},
          {QStringLiteral("id"), comment.id()},
          {QStringLiteral("ownerId"), ownerId},
          {QStringLiteral("ownerName"), name},
          {QStringLiteral("ownerPictureId"),
           owner && owner->profilePicture() ? owner->profilePicture()->id() : QString()},
          {QStringLiteral("isOwn"), !ownerId.isEmpty() && ownerId == user},
          {QStringLiteral("text"), MentionText::display(comment.body(), comment.mentions())},
          {QStringLiteral("createdAt"), comment.createdAt() ? QVariant(*comment.createdAt()) : QVariant()},
          {QStringLiteral("updatedAt"), comment.updatedAt() ? QVariant(*comment.updatedAt()) : QVariant()},
          {QStringLiteral("isUpdated"), comment.isUpdated()},
          {QStringLiteral("isLiked"), comment.isLiked()},
          {QStringLiteral("likeCount"), likes},
          {QStringLiteral("likeText"),
           AccountPageState::tr(likes == 1 ? QStringLiteral("4_4_view_posts_common_likes_one")
                                           : QStringLiteral("4_4_view_posts_common_likes_many"),
                                {{QStringLiteral("x"), likes}})}};
}

// The pointer leads into comments_ and is valid only until showComments() stores the next list.
// Callers that go on to open pages or dialogs should work on a copy.
const CommentModel* PostCommentsState::comment(const QString& id) const {
  if (!comments_) return nullptr;
  for (const CommentModel& c : *comments_) {
    if (c.id() == id) return &c;
  }
  return nullptr;
}

// Only stored here. onAttached() reads the id together with the source, so both must be set before
// the state is attached; a later change does not switch the post.
void PostCommentsState::setPostId(const QString& id) {
  if (id == postId_) return;
  postId_ = id;
  Q_EMIT postIdChanged();
}

void PostCommentsState::setPostSource(PostViewsState* source) {
  if (source == postSource_) return;
  postSource_ = source;
  Q_EMIT postIdChanged();
}

void PostCommentsState::setCommentIdToShow(const QString& id) {
  // Noted even when the id is the same, so that a view passing "" also keeps onAttached() from
  // taking the route's comment.
  commentIdSetByView_ = true;
  if (id == commentIdToShow_) return;
  commentIdToShow_ = id;
  Q_EMIT commentIdToShowChanged();
  scheduleScrollToTarget();
}

void PostCommentsState::scheduleScrollToTarget() {
  // Called when comments arrive and when a target is set, so whichever comes second starts the
  // timer.
  if (commentIdToShow_.isEmpty() || !comments_) return;
  QPointer<PostCommentsState> self(this);
  scrollTimer_ = core::clock().singleShot(kScrollDelay, [self] {
    core::ProviderContainer* c = self ? self->container() : nullptr;
    if (!c || !self->comments_) return;
    // Read when the timer fires, so a target changed during the delay is followed. The highlight
    // id is set even if the list lacks that comment; the scroll is requested only when its index
    // is found.
    const QString target = self->commentIdToShow_;
    c->notifier(animatedCommentIdProvider).set(target);
    for (int i = 0; i < self->comments_->size(); ++i) {
      if (self->comments_->at(i).id() == target) {
        Q_EMIT self->scrollToIndexRequested(i, 0.5);
        break;
      }
    }
  });
}

void PostCommentsState::highlightDone(const QString& commentId) {
  core::ProviderContainer* c = container();
  // A highlight that ends for one comment must not clear the highlight set since then for another.
  if (!c || highlightedId_ != commentId) return;
  c->notifier(animatedCommentIdProvider).set(QString());
}

// --- Composer ---

QStringList PostCommentsState::pickedNames() const {
  QStringList names;
  for (const MentionModel& person : picked_) names.append(MentionText::typedName(person.fullName()));
  return names;
}

void PostCommentsState::textEdited(const QString& text) {
  core::ProviderContainer* c = container();
  if (draftLoaded_ && c) {
    std::shared_ptr<PostDraftCommentService> drafts = c->read(postDraftCommentServiceProvider);
    core::unawaited(drafts->saveDraft(shown_.id(), text), QStringLiteral("Comment draft: "));
  }
  // Without the right to comment the query is kept empty, so no mention search starts.
  search_->setQuery(canComment() ? MentionText::queryOf(text) : QString());
}

QString PostCommentsState::pickMention(const QString& text, const QString& personId) {
  const MentionModel* person = search_->person(personId);
  if (!person) return text;
  // Like the new text, this copy must be made before the empty query below, which clears the list
  // that person points into.
  picked_.append(*person);
  Q_EMIT pickedChanged();
  const QString picked = MentionText::pick(text, person->fullName());
  search_->setQuery(QString());
  return picked;
}

void PostCommentsState::closeMentions() { search_->setQuery(QString()); }

void PostCommentsState::send(const QString& text) {
  core::ProviderContainer* c = container();
  if (submitting_ || text.isEmpty() || !c || shown_.id().isEmpty()) return;
  QList<MentionText::Person> people;
  // picked_ can still hold people whose names have since been deleted from the text; encode()
  // returns ids only for names it finds there.
  for (const MentionModel& person : picked_) people.append({person.id(), person.fullName()});
  MentionText::Encoded encoded = MentionText::encode(text, people);
  // Blocks a second send until runSend() resets it, whether the request succeeds or fails.
  submitting_ = true;
  Q_EMIT submittingChanged();
  clearFocus();
  // The list as it stands now goes along by value, because the comment watch may already have
  // added the new comment by the time the request ends, and the scroll position is counted from
  // the old list.
  core::unawaited(runSend(QPointer<PostCommentsState>(this), c, shown_.id(), std::move(encoded), comments_),
                  QStringLiteral("Comment send: "));
}

QCoro::Task<void> PostCommentsState::runSend(QPointer<PostCommentsState> self, core::ProviderContainer* container,
                                             QString postId, MentionText::Encoded encoded,
                                             std::optional<QList<CommentModel>> before) {
  // Both services are taken before the first wait, so the raw container pointer is not needed
  // after it.
  std::shared_ptr<CommentService> service = container->read(commentServiceProvider);
  std::shared_ptr<PostDraftCommentService> drafts = container->read(postDraftCommentServiceProvider);
  CommentModel created;
  try {
    auto create = service->createComment(encoded.body, encoded.ids, postId);
    created = co_await std::move(create);
  } catch (...) {
    // The text, the picked people and the draft stay for another try.
    if (self) {
      self->submitting_ = false;
      Q_EMIT self->submittingChanged();
    }
    throw;
  }
  if (self) {
    self->submitting_ = false;
    Q_EMIT self->submittingChanged();
  }
  // Deleted even if the page has closed meanwhile, so that a comment already sent does not come
  // back as a draft.
  auto removeDraft = drafts->deleteDraft(postId);
  co_await std::move(removeDraft);
  if (!self) co_return;
  self->picked_.clear();
  Q_EMIT self->pickedChanged();
  Q_EMIT self->composerCleared();
  const QString createdId = created.id();
  // The index of the last comment from before the send: 5 comments give 4, and the view is asked
  // to scroll to row 4. An empty list, or one that had not arrived yet, gives -1 and scrolls to
  // the end.
  const int lastBefore = before ? int(before->size()) - 1 : -1;
  self->scrollTimer_ = core::clock().singleShot(kScrollDelay, [self, createdId, lastBefore] {
    core::ProviderContainer* c = self ? self->container() : nullptr;
    if (!c) return;
    c->notifier(animatedCommentIdProvider).set(createdId);
    if (lastBefore < 0) {
      Q_EMIT self->scrollToEndRequested();
    } else {
      Q_EMIT self->scrollToIndexRequested(lastBefore, 0.0);
    }
  });
}

// --- Comment actions ---

void PostCommentsState::toggleLike(const QString& commentId) {
  const CommentModel* found = comment(commentId);
  core::ProviderContainer* c = container();
  if (!found || !c) return;
  std::shared_ptr<CommentService> service = c->read(commentServiceProvider);
  if (found->isLiked()) {
    core::unawaited(service->unlikeComment(commentId), QStringLiteral("Comment unlike: "));
  } else {
    core::unawaited(service->likeComment(commentId, found->postId().value_or(QString())),
                    QStringLiteral("Comment like: "));
    // Emitted without waiting for the service's answer, and not for an unlike. The row itself is
    // left as it is here; it changes when the comment watch delivers a new list.
    Q_EMIT likeSent(commentId);
  }
}

QVariantList PostCommentsState::commentMenuEntries(const QString& commentId) const {
  const CommentModel* found = comment(commentId);
  if (!found) return {};
  const QString ownerId = found->ownerId().value_or(QString());
  // Another member's comment, a comment without an owner included.
  const bool others = ownerId.isEmpty() || ownerId != memberId();
  auto entry = [](const QString& action, const QString& label, const QString& icon, bool divider) {
    return QVariantMap{{QStringLiteral("action"), action},
                       {QStringLiteral("label"), label},
                       {QStringLiteral("icon"), icon},
                       {QStringLiteral("divider"), divider}};
  };
  QVariantList entries;
  if (others && !ownerId.isEmpty()) {
    const QString name = found->ownerFullName().value_or(QString());
    // The part before the first space: "Ann Lee" gives "Ann", and a name without a space is used
    // whole.
    const QString first = name.section(QLatin1Char(' '), 0, 0);
    entries.append(entry(QStringLiteral("profile"),
                         AccountPageState::tr(QStringLiteral("4_5_post_menu_post_viewProfile_menuItem"),
                                              {{QStringLiteral("first name"), first}}),
                         QStringLiteral("person"), false));
  }
  entries.append(entry(QStringLiteral("copy"),
                       AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_copy_text_menuItem")),
                       QStringLiteral("copy"), false));
  if (others) {
    entries.append(entry(QStringLiteral("report"),
                         AccountPageState::tr(QStringLiteral("4_10_edit_a_comment_comment_reportComment_menuItem")),
                         QStringLiteral("flag"), true));
  }
  // This follows the comment's own flag and not the owner test above, so the two groups of entries
  // do not exclude each other.
  if (found->isEditable()) {
    entries.append(entry(QStringLiteral("edit"),
                         AccountPageState::tr(QStringLiteral("4_10_edit_a_comment_comment_editComment_menuItem")),
                         QStringLiteral("edit"), true));
    entries.append(entry(QStringLiteral("delete"),
                         AccountPageState::tr(QStringLiteral("4_10_edit_a_comment_comment_deleteOption_label")),
                         QStringLiteral("delete"), false));
  }
  return entries;
}

void PostCommentsState::commentMenuChosen(const QString& commentId, const QString& action) {
  const CommentModel* found = comment(commentId);
  core::StackRouter* r = router();
  if (!found || !r) return;
  // Copied because found points into comments_, which a new list may replace while the action is
  // under way.
  const CommentModel chosen = *found;
  if (action == QLatin1String("profile") && chosen.ownerId()) {
    core::unawaited(r->push(ProfileViewRoute({.userId = *chosen.ownerId()})), QStringLiteral("Comment author: "));
  } else if (action == QLatin1String("copy")) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(chosen.body());
    snackBars()->showSnackMessage(
        AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_textCopied_snackBar")));
  } else if (action == QLatin1String("report")) {
    logEvent(QStringLiteral("REPORT_COMMENT"), QStringLiteral("reported a comment"),
             QJsonObject{{QStringLiteral("post_id"), chosen.postId().value_or(shown_.id())},
                         {QStringLiteral("commentId"), chosen.id()}});
    core::unawaited(r->push(ReportRoute({.id = chosen.id(),
                                         .reportableType = core::BoxedValue<ReportableType>(ReportableType::comment)})),
                    QStringLiteral("Report comment: "));
  } else if (action == QLatin1String("edit") && chosen.isEditable()) {
    // The flag is tested again when an entry is chosen, since the comment may have changed after
    // the menu was built.
    core::unawaited(r->push(CommentEditRoute({.comment = core::BoxedValue<CommentModel>(CommentModel(chosen))})),
                    QStringLiteral("Edit comment: "));
  } else if (action == QLatin1String("delete") && chosen.isEditable()) {
    confirmDelete(chosen);
  }
}

void PostCommentsState::confirmDelete(const CommentModel& comment) {
  QPointer<PostCommentsState> self(this);
  // The dialog's callback runs after this function has returned, so it captures the id by value
  // and not the comment reference.
  const QString id = comment.id();
  showConfirmDialog(
      QStringLiteral("deleteComment"),
      {.title = AccountPageState::tr(QStringLiteral("4_10_edit_a_comment_comment_deleteOption_label")),
       .text = AccountPageState::tr(QStringLiteral("4_10_edit_a_comment_comment_deleteOption_helpText")),
       .cancelLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_cancel_buttonText")),
       .confirmLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_delete_buttonText")),
       .onConfirm =
           [self, id](DialogState& dialog) {
             core::ProviderContainer* c = self ? self->container() : nullptr;
             if (!c) return;
             // The dialog is handed over by QPointer and stays open while the request runs;
             // runDelete() closes it on success.
             core::unawaited(runDelete(self, c->read(commentServiceProvider), QPointer<DialogState>(&dialog), id),
                             QStringLiteral("Delete comment: "));
           },
       .destructive = false});
}

QCoro::Task<void> PostCommentsState::runDelete(QPointer<PostCommentsState> self,
                                               std::shared_ptr<CommentService> service, QPointer<DialogState> dialog,
                                               QString commentId) {
  auto remove = service->deleteComment(commentId);
  // An error leaves the coroutine at this point, so neither the message nor the signal below is
  // reached.
  co_await std::move(remove);
  // A failed deletion keeps the dialog open.
  if (!self || !dialog) co_return;
  self->snackBars()->showSnackMessage(
      AccountPageState::tr(QStringLiteral("4_10_edit_a_comment_comment_deleted_snackBar")));
  dialog->close();
  Q_EMIT self->commentDeleted(commentId);
}

}  // namespace quorvel
