#pragma once

#include "core/reactive/subscription.h"
#include "data/models/channel_model.h"
#include "data/models/pending_post_model.h"
#include "data/services/channel_membership_services.h"
#include "features/post/post_list_model.h"
#include "features/post/post_views_state.h"

#include <QDateTime>
#include <QVariantList>

#include <memory>
#include <optional>

namespace quorvel {

// The channel page: the cached channel with what the member may do in it (the
// blocks, the menus, the create button), the invitation, member pictures, and
// in member view the channel's posts under two filters, all posts (the cache,
// paged from the server) and missed posts (the member's unread posts, loaded
// page by page and marked viewed once their end is seen). The refresh fetches
// the channel, its first page, the missed posts and the invitation; a 404 from
// any of them replaces the page with the not-found page.
class ChannelDetailState : public PostViewsState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString channelId READ channelId NOTIFY attached)
  Q_PROPERTY(bool loaded READ loaded NOTIFY channelChanged)
  // name, description, privateChannel, memberCount, address, hasLocation,
  // coverImageId, coverBlurHash, canEdit, canJoin, canPost, canLeave,
  // hasPendingRequest, isDefault, isSubscribed.
  Q_PROPERTY(QVariantMap channel READ channelMap NOTIFY channelChanged)
  Q_PROPERTY(bool memberView READ memberView NOTIFY channelChanged)
  // The blocks under the information, in order: "request", "join",
  // "pending", "invitation", "invite".
  Q_PROPERTY(QStringList blocks READ blocks NOTIFY blocksChanged)
  // The pending invitation: id, fromName, groupName, publicChannel, createdAt,
  // pictureId, blurHash, initials; empty for none.
  Q_PROPERTY(QVariantMap invitation READ invitation NOTIFY blocksChanged)
  // Pictures of some members ({id, blurHash}); null until they arrive.
  Q_PROPERTY(QVariant memberPictures READ memberPictures NOTIFY memberPicturesChanged)
  Q_PROPERTY(bool membersOpenable READ membersOpenable NOTIFY channelChanged)
  // The rows of the member menu and of the join menu (the sheet's rows by the
  // channel's flags): "edit", "join", "notificationsOn", "notificationsOff", "leave".
  Q_PROPERTY(QStringList menuRows READ menuRows NOTIFY channelChanged)
  Q_PROPERTY(bool showMemberMenu READ showMemberMenu NOTIFY channelChanged)
  Q_PROPERTY(bool showJoinMenu READ showJoinMenu NOTIFY channelChanged)
  Q_PROPERTY(bool showCreateButton READ showCreateButton NOTIFY pendingChanged)
  Q_PROPERTY(bool showUploadBanner READ showUploadBanner NOTIFY pendingChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
  Q_PROPERTY(QString filter READ filter NOTIFY filterChanged)
  // All posts: "loading", "error", "empty" (nothing cached, nothing to
  // show), "firstPost" (the card asking for a first post) or "posts".
  Q_PROPERTY(QString allState READ allState NOTIFY postsChanged)
  Q_PROPERTY(quorvel::PostListModel* rows READ rows CONSTANT)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY postsChanged)
  // Missed posts: "loading", "error", "allRead" or "posts"; the end of the
  // list: "more" (a further page), "marker" (seen: all shown are viewed) or "end".
  Q_PROPERTY(QString missedState READ missedState NOTIFY missedChanged)
  Q_PROPERTY(QString missedEnd READ missedEnd NOTIFY missedChanged)
  Q_PROPERTY(quorvel::PostListModel* missedRows READ missedRows CONSTANT)

 public:
  explicit ChannelDetailState(QObject* parent = nullptr);
  ~ChannelDetailState() override;

  QString channelId() const { return channelId_; }
  bool loaded() const { return channel_.has_value(); }
  QVariantMap channelMap() const;
  bool memberView() const;
  QStringList blocks() const;
  QVariantMap invitation() const;
  QVariant memberPictures() const { return memberPictures_; }
  bool membersOpenable() const;
  QStringList menuRows() const;
  bool showMemberMenu() const { return memberView(); }
  bool showJoinMenu() const;
  bool showCreateButton() const;
  bool showUploadBanner() const;
  bool refreshing() const { return refreshing_; }
  QString filter() const { return core::enumValueName(filter_); }
  QString allState() const;
  PostListModel* rows() const { return rows_; }
  bool loadingMore() const { return pageLoad_ > 0; }
  QString missedState() const;
  QString missedEnd() const;
  PostListModel* missedRows() const { return missedRows_; }

  // A translation with named arguments.
  Q_INVOKABLE QString label(const QString& key, const QVariantMap& arguments = {}) const { return AccountPageState::tr(key, arguments); }

  // The page's refresh (pull-to-refresh, the first show, a channel refresh
  // token): views sent, then the channel, its first page, the missed posts
  // and the invitation fetched together.
  Q_INVOKABLE void refresh();
  // "all" or "missed"; the chip already selected does nothing.
  Q_INVOKABLE void selectFilter(const QString& filter);
  // The all-posts list built its last post: the next page when there is one
  // and none is loading.
  Q_INVOKABLE void loadMore();
  // The missed list built its last post: the next missed page.
  Q_INVOKABLE void loadMoreMissed();
  // The end marker of the missed list came into view.
  Q_INVOKABLE void missedEndSeen();
  // "Try again" of the lists.
  Q_INVOKABLE void retryPosts();
  Q_INVOKABLE void retryMissed();

  // Membership actions; `fromMenu` gives joining the destructive confirm.
  Q_INVOKABLE void join(bool fromMenu);
  Q_INVOKABLE void requestToJoin();
  Q_INVOKABLE void cancelRequest();
  Q_INVOKABLE void acceptInvitation();
  Q_INVOKABLE void declineInvitation();
  Q_INVOKABLE void notificationsOn();
  Q_INVOKABLE void notificationsOff();
  Q_INVOKABLE void leave();
  Q_INVOKABLE void editChannel();
  Q_INVOKABLE void invitePeople();
  Q_INVOKABLE void openMembers();
  // A post type chosen in the create sheet: a new post in this channel.
  Q_INVOKABLE void startPost(const QString& type);

 Q_SIGNALS:
  void channelChanged();
  void blocksChanged();
  void memberPicturesChanged();
  void pendingChanged();
  void refreshingChanged();
  void filterChanged();
  void postsChanged();
  void missedChanged();
  // The menu sheet is to close (an action popped back to the page).
  void closeMenuRequested();

 protected:
  void onAttached() override;
  OpenPostOptions openOptions() const override;

 private:
  struct Alive {
    bool alive = true;
  };
  void setChannel(std::optional<ChannelModel> channel);
  void rebuildPosts();
  void rebuildMissed();
  void startMissed();
  void stopMissed();
  void popToPage();
  void confirm(const QString& kind, const char* title, const char* text, const char* cancel, const char* confirmKey,
               bool destructive, std::function<QCoro::Task<void>(QPointer<ChannelDetailState>)> action);
  void refreshAfterAction();
  void setRefreshing(bool refreshing);
  std::optional<ChannelInvitationModel> currentInvitation() const { return invitation_; }

  static QCoro::Task<void> runRefresh(QPointer<ChannelDetailState> self, core::ProviderContainer* container,
                                      QString channelId, std::shared_ptr<Alive> missed);
  static QCoro::Task<void> runPage(QPointer<ChannelDetailState> self, core::ProviderContainer* container,
                                   QString channelId, QString cursor, int serial);
  static QCoro::Task<void> runMissedFirst(QPointer<ChannelDetailState> self, core::ProviderContainer* container,
                                          QString channelId, std::shared_ptr<Alive> alive);
  static QCoro::Task<void> runMissedMore(QPointer<ChannelDetailState> self, core::ProviderContainer* container,
                                         QString channelId, QString cursor, std::shared_ptr<Alive> alive);
  static QCoro::Task<void> runMarkViewed(QPointer<ChannelDetailState> self, core::ProviderContainer* container,
                                         QString channelId, QList<PostModel> unviewed, std::shared_ptr<Alive> alive);
  static QCoro::Task<void> runSelectFilter(QPointer<ChannelDetailState> self, core::ProviderContainer* container,
                                           QString channelId, ChannelFilterType filter, qint64 unseen);

  QString channelId_;
  std::optional<ChannelModel> channel_;
  std::optional<ChannelInvitationModel> invitation_;
  QVariant memberPictures_;
  std::optional<PendingPostModel> pending_;
  bool refreshing_ = false;
  ChannelFilterType filter_ = ChannelFilterType::all;

  // All posts.
  core::AsyncValue<QList<PostModel>> cached_ = core::AsyncValue<QList<PostModel>>::loading();
  QString firstPage_ = QStringLiteral("loading");  // loading, error, done
  std::optional<QString> cursor_;
  int pageLoad_ = 0;  // the serial of the load in flight, 0 for none
  int pageSerial_ = 0;
  PostListModel* rows_;

  // Missed posts: the list's own copy, its next cursor and the live counts.
  std::shared_ptr<Alive> missedAlive_;
  QString missedStatus_ = QStringLiteral("loading");  // loading, error, ready
  QList<PostModel> missed_;
  std::optional<QString> missedCursor_;
  bool missedLoadingMore_ = false;
  QHash<QString, PostModel> live_;
  core::Subscription liveWatch_;
  PostListModel* missedRows_;
};

}  // namespace quorvel
