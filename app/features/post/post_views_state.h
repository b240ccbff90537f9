#pragma once

#include "core/async/timer_handle.h"
#include "core/providers/provider_subscription.h"
#include "data/models/post_model.h"
#include "features/account/account_page_state.h"
#include "features/post/post_helper.h"
#include "features/post/reaction_toggles.h"

#include <QHash>

#include <memory>
#include <vector>

namespace quorvel {

class AnalyticsService;

// What every page that shows posts offers its cards and menus: the signed-in
// user, picture addresses, the reactions, opening a post, its channel or its
// author, the reading timers of the cards, and the post menu with pins,
// deletion, reports and downloads. A page registers the posts it shows (`remember`); the views name
// posts by id.
class PostViewsState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the base of the post pages' states")
  Q_PROPERTY(QString userId READ userId NOTIFY userChanged)
  Q_PROPERTY(bool uploadPending READ uploadPending NOTIFY uploadPendingChanged)

 public:
  explicit PostViewsState(QObject* parent = nullptr);
  ~PostViewsState() override;

  QString userId() const;
  bool uploadPending() const { return uploadPending_; }

  // "like", "prayer" or "praise": adds the reaction when the post lacks it,
  // else takes it back; nothing while that button's toggle runs. Completes
  // (reactionDone) so that an added reaction can play its animation.
  Q_INVOKABLE void toggleReaction(const QString& postId, const QString& kind);
  Q_INVOKABLE bool reactionBusy(const QString& postId, const QString& kind) const;
  // Opens the post in its page at the attachment shown.
  Q_INVOKABLE void openPost(const QString& postId, int attachmentIndex, bool openComments, const QString& heroTag);
  Q_INVOKABLE void openChannel(const QString& channelId);
  // Closes the page when it is the one on top (a close button, Escape).
  Q_INVOKABLE void close();
  // A member's profile: the own profile page for one's own, another
  // member's page otherwise (nothing when that page is on top already).
  Q_INVOKABLE void openProfile(const QString& userId);
  // A first- or second-post chip: logged; the post is not opened.
  Q_INVOKABLE void chipClicked(const QString& postId, bool firstPost);
  // The encouragement sheet that the chip opens, left through its view
  // button (`viewed`) or any other way.
  Q_INVOKABLE void encouragementAnswered(const QString& postId, bool firstPost, bool viewed);

  // A card's visibility: its visible height, its height and the list's. The
  // card is counted as read after its reading time above 90 %; below 10 %
  // the wait is cancelled.
  Q_INVOKABLE void cardVisibility(const QString& postId, double visibleHeight, double cardHeight,
                                  double viewportHeight);
  // See more or see less: a running (or fired) wait starts again for the new text.
  Q_INVOKABLE void cardExpanded(const QString& postId, bool expanded);
  Q_INVOKABLE void cardRemoved(const QString& postId);
  bool dwellPending(const QString& postId) const;

  // The post menu: its entries for the post (and the attachment shown, or
  // "" for none), each {action, label, icon, enabled, divider}.
  Q_INVOKABLE QVariantList menuEntries(const QString& postId, const QString& attachmentId) const;
  Q_INVOKABLE void menuChosen(const QString& postId, const QString& action, const QString& attachmentId);
  Q_INVOKABLE void copyText(const QString& postId);
  // A file of a post: its address asked of the server, then opened outside
  // (web addresses only).
  Q_INVOKABLE void openFile(const QString& fileId);

  // The post as last received, or null when unknown.
  const PostModel* post(const QString& postId) const;

 Q_SIGNALS:
  void userChanged();
  void uploadPendingChanged();
  void reactionDone(const QString& postId, const QString& kind, bool added);
  void textCopied(const QString& text);
  // Asks the view to leave this page (a deleted post's detail page).
  void leaveRequested();

 protected:
  void onAttached() override;
  // The posts shown now, by id.
  void remember(const PostModel& post);
  void rememberAll(const QList<PostModel>& posts);
  std::shared_ptr<AnalyticsService> analytics() const;
  void logEvent(const QString& name, const QString& description, const QJsonObject& parameters = {}) const;
  // How a page opens its posts (the source of the view).
  virtual OpenPostOptions openOptions() const { return {}; }
  // The view data of a post for this page's user.
  QVariantMap viewData(const PostModel& post) const;
  bool isModerator() const;
  QString currentRouteName() const;

  std::vector<core::ProviderSubscription> subscriptions_;

 private:
  static QCoro::Task<void> runToggle(QPointer<PostViewsState> self, std::shared_ptr<ReactionToggles> toggles,
                                     ReactionKind kind, QString postId, QString kindName, bool adding);
  static QCoro::Task<void> runPin(QPointer<PostViewsState> self, core::ProviderContainer* container, PostModel post,
                                  bool pin);
  static QCoro::Task<void> runDelete(QPointer<PostViewsState> self, core::StackRouter* router,
                                     core::ProviderContainer* container, PostModel post, QString routeName);
  static QCoro::Task<void> runOpenFile(QPointer<PostViewsState> self, std::shared_ptr<core::HttpClient> client,
                                       QString fileId);
  void confirmDelete(const PostModel& post);
  // The attachment's picture or video into Downloads (editors and moderators).
  void download(const PostModel& post, const QString& attachmentId);
  void startDwell(const QString& postId);

  QHash<QString, PostModel> posts_;
  QHash<QString, std::shared_ptr<ReactionToggles>> toggles_;
  struct Dwell {
    std::shared_ptr<core::TimerHandle> timer;
    bool expanded = false;
  };
  QHash<QString, Dwell> dwells_;
  QHash<QString, bool> expanded_;
  bool uploadPending_ = false;
};

}  // namespace quorvel
