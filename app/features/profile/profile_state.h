#pragma once

#include "core/reactive/subscription.h"
#include "data/models/profile_model.h"
#include "features/post/post_list_model.h"
#include "features/post/post_views_state.h"
#include "features/profile/profile_posts_paging.h"

#include <optional>

namespace quorvel {

class ProfileService;

// A member's profile page: the signed-in member's own (ProfileRoute) or
// another member's (ProfileViewRoute with userId). The profile and the
// posts are always the cache's; opening and pulling to refresh fetch them
// again, and a post page that gets no answer is asked for every 10 s until
// it arrives or the page goes.
class ProfileState : public PostViewsState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool own READ own NOTIFY attached)
  Q_PROPERTY(QString profileId READ profileId NOTIFY attached)
  // The profile load runs (opening, refreshing).
  Q_PROPERTY(bool loading READ loading NOTIFY profileChanged)
  Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY profileChanged)
  // profileViewData of the shown profile; empty without one.
  Q_PROPERTY(QVariantMap profile READ profileMap NOTIFY profileChanged)
  Q_PROPERTY(quorvel::PostListModel* rows READ rows CONSTANT)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY pagingChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY pagingChanged)
  Q_PROPERTY(bool canViewUserInfo READ canViewUserInfo NOTIFY userChanged)

 public:
  explicit ProfileState(QObject* parent = nullptr);
  ~ProfileState() override;

  bool own() const { return own_; }
  QString profileId() const { return profileId_; }
  bool loading() const { return loading_; }
  bool hasProfile() const { return profile_.has_value(); }
  QVariantMap profileMap() const;
  const std::optional<ProfileModel>& shownProfile() const { return profile_; }
  PostListModel* rows() const { return rows_; }
  bool hasMore() const { return paging_->cursor.has_value(); }
  bool loadingMore() const { return loadingMore_; }
  bool canViewUserInfo() const;

  // The list nears its end: the next page (one load at a time).
  Q_INVOKABLE void loadMore();
  // Pull-to-refresh: the profile again and the first page of posts.
  Q_INVOKABLE void refresh();
  // The own profile's edit page on a tab (-1: the first tab, without a tab index).
  Q_INVOKABLE void edit(int tabIndex);
  Q_INVOKABLE void openInvite();
  // The ordered sign-out, not waited for, with its snack message.
  Q_INVOKABLE void signOut();
  Q_INVOKABLE void openUserInfo();
  Q_INVOKABLE void report();
  // Writes to the shown member: their direct conversation opens (made on
  // the first time). The header's button passes true, the menu false.
  Q_INVOKABLE void message(bool fromHeader);

 Q_SIGNALS:
  void profileChanged();
  void pagingChanged();

 protected:
  void onAttached() override;
  OpenPostOptions openOptions() const override;

 private:
  void loadProfile();
  void showProfile(const std::optional<ProfileModel>& profile);
  static QCoro::Task<void> runLoad(QPointer<ProfileState> self, std::shared_ptr<ProfileService> service, bool own,
                                   QString profileId, int generation);
  static QCoro::Task<void> runPage(QPointer<ProfileState> self, std::shared_ptr<ProfilePostsPaging> paging,
                                   std::shared_ptr<ProfileService> service, QString key, QString profileId);
  void newPaging();

  bool own_ = true;
  QString profileId_;
  bool loading_ = false;
  int generation_ = 0;
  std::optional<ProfileModel> profile_;
  std::shared_ptr<ProfilePostsPaging> paging_;
  bool loadingMore_ = false;
  PostListModel* rows_;
  core::Subscription profileWatch_;
  core::Subscription postsWatch_;
};

}  // namespace quorvel
