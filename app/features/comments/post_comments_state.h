#pragma once

#include "core/async/timer_handle.h"
#include "core/reactive/stream.h"
#include "data/models/comment_model.h"
#include "features/comments/mention_search.h"
#include "features/comments/mention_text.h"
#include "features/post/post_list_model.h"
#include "features/post/post_views_state.h"

#include <memory>
#include <optional>

namespace quorvel {

class CommentService;
class PostService;

// The comments of one post, shown below the post (in a sheet over the post's
// media page, or as the whole page of a post without media): the post and
// its comments from the cache, one refresh of the post (a 404 shows the
// not-found page) and a load of the comments at opening and whenever the
// stored post changes, the post's reading time, the composer with its
// mention suggestions and per-post draft, and each comment's like, menu,
// edit and deletion.
//
// The view declares it with the page it sits on; the post and the comment
// to show come from the page's route unless the view sets them. A page that
// shows many posts (a pager of video posts) names the post by id and gives
// its own state, which knows the post as listed; a 404 of that post then
// tells the view (`postMissing`) instead of replacing the page.
class PostCommentsState : public PostViewsState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantMap post READ postData NOTIFY postChanged)
  Q_PROPERTY(bool canComment READ canComment NOTIFY postChanged)
  Q_PROPERTY(quorvel::PostListModel* comments READ comments CONSTANT)
  // No list has arrived yet, or the list is empty.
  Q_PROPERTY(bool empty READ empty NOTIFY commentsChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
  Q_PROPERTY(quorvel::MentionSearch* mentions READ mentions CONSTANT)
  // The typed names of the people picked since the last send.
  Q_PROPERTY(QStringList pickedNames READ pickedNames NOTIFY pickedChanged)
  Q_PROPERTY(QString highlightedId READ highlightedId NOTIFY highlightedIdChanged)
  // The comment to scroll to and highlight: the route's unless the view sets one.
  Q_PROPERTY(QString commentIdToShow READ commentIdToShow WRITE setCommentIdToShow NOTIFY commentIdToShowChanged)
  // The route asked for the comments to open at once (the media page's sheet).
  Q_PROPERTY(bool openAtStart READ openAtStart NOTIFY postChanged)
  Q_PROPERTY(QString routeCommentId READ routeCommentId NOTIFY postChanged)
  // The post of a page of many posts, by id, and that page's state.
  Q_PROPERTY(QString postId READ postId WRITE setPostId NOTIFY postIdChanged)
  Q_PROPERTY(quorvel::PostViewsState* postSource READ postSource WRITE setPostSource NOTIFY postIdChanged)

 public:
  static constexpr std::chrono::milliseconds kScrollDelay{300};

  explicit PostCommentsState(QObject* parent = nullptr);
  ~PostCommentsState() override;

  QVariantMap postData() const { return data_; }
  bool canComment() const;
  PostListModel* comments() const { return model_; }
  bool empty() const { return !comments_ || comments_->isEmpty(); }
  bool loading() const { return loading_; }
  bool submitting() const { return submitting_; }
  MentionSearch* mentions() const { return search_; }
  QStringList pickedNames() const;
  QString highlightedId() const { return highlightedId_; }
  QString commentIdToShow() const { return commentIdToShow_; }
  void setCommentIdToShow(const QString& id);
  bool openAtStart() const { return openAtStart_; }
  QString routeCommentId() const { return routeCommentId_; }
  QString postId() const { return postId_; }
  void setPostId(const QString& id);
  PostViewsState* postSource() const { return postSource_; }
  void setPostSource(PostViewsState* source);
  const PostModel& shownPost() const { return shown_; }
  bool readingTimerRunning() const { return readingTimer_.isActive(); }

  // The composer's text changed: the draft follows it (once read) and the
  // last word holding "@" becomes the mention query.
  Q_INVOKABLE void textEdited(const QString& text);
  // Picks a person of the suggestions; returns the field's new text.
  Q_INVOKABLE QString pickMention(const QString& text, const QString& personId);
  Q_INVOKABLE void closeMentions();
  // Sends the text with its picked mentions encoded; on success the draft
  // goes and `composerCleared` tells the view to empty the field.
  Q_INVOKABLE void send(const QString& text);

  Q_INVOKABLE void toggleLike(const QString& commentId);
  // The comment menu: {action, label, icon, divider} for the comment.
  Q_INVOKABLE QVariantList commentMenuEntries(const QString& commentId) const;
  Q_INVOKABLE void commentMenuChosen(const QString& commentId, const QString& action);
  // A card's highlight has run its course.
  Q_INVOKABLE void highlightDone(const QString& commentId);

  // The signed-in member's id: the user in memory, else the cached user row
  // (the one in memory is gone whenever nothing held it).
  QString memberId() const;
  const CommentModel* comment(const QString& id) const;
  // The row a comment is shown with.
  QVariantMap commentRow(const CommentModel& comment) const;

 Q_SIGNALS:
  void postChanged();
  void commentsChanged();
  void loadingChanged();
  void submittingChanged();
  void pickedChanged();
  void highlightedIdChanged();
  void commentIdToShowChanged();
  // The saved draft was read: the field shows it.
  void draftLoaded(const QString& text);
  void composerCleared();
  // Scroll requests: a row at an alignment (0 top, 0.5 centre), or the end.
  void scrollToIndexRequested(int index, double alignment);
  void scrollToEndRequested();
  void likeSent(const QString& commentId);
  void commentDeleted(const QString& commentId);
  void postIdChanged();
  // The post named by id was deleted on the server (its page answered 404).
  void postMissing(const QString& postId);

 protected:
  void onAttached() override;

 private:
  void show(PostModel post);
  void showComments(QList<CommentModel> comments);
  void restartReadingTimer();
  void scheduleScrollToTarget();
  void fetchComments();
  void confirmDelete(const CommentModel& comment);
  static QCoro::Task<void> refreshPost(QPointer<PostCommentsState> self, std::shared_ptr<PostService> service,
                                       QString postId);
  static QCoro::Task<void> loadComments(QPointer<PostCommentsState> self, std::shared_ptr<CommentService> service,
                                        QString postId, quint64 generation);
  static QCoro::Task<void> readDraft(QPointer<PostCommentsState> self, core::ProviderContainer* container,
                                     QString postId);
  static QCoro::Task<void> runSend(QPointer<PostCommentsState> self, core::ProviderContainer* container,
                                   QString postId, MentionText::Encoded encoded, std::optional<QList<CommentModel>> before);
  static QCoro::Task<void> runDelete(QPointer<PostCommentsState> self, std::shared_ptr<CommentService> service,
                                     QPointer<DialogState> dialog, QString commentId);

  PostModel shown_;
  bool hasShown_ = false;
  QVariantMap data_;
  PostListModel* model_;
  MentionSearch* search_;
  std::optional<QList<CommentModel>> comments_;
  QList<MentionModel> picked_;
  bool loading_ = false;
  quint64 loadGeneration_ = 0;
  bool submitting_ = false;
  bool draftLoaded_ = false;
  bool openAtStart_ = false;
  QString routeCommentId_;
  QString postId_;
  QPointer<PostViewsState> postSource_;
  // The post is the page route's own (a 404 leaves for the not-found page).
  bool routeOwnsPost_ = true;
  QString commentIdToShow_;
  bool commentIdSetByView_ = false;
  QString highlightedId_;
  QString storedUserId_;
  core::TimerHandle readingTimer_;
  bool timedViewedFlag_ = true;
  bool timerArmed_ = false;
  core::TimerHandle scrollTimer_;
  core::Subscription postWatch_;
  core::Subscription commentWatch_;
};

}  // namespace quorvel
