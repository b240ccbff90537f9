#include "features/profile/profile_state.h"

#include "core/async/unawaited.h"
#include "data/api/user_notifier.h"
#include "data/models/permission.h"
#include "data/models/reportable_type.h"
#include "data/services/auth_service.h"
#include "data/services/profile_service.h"
#include "env/navigation/app_routes.h"
#include "features/conversations/messaging_new_conversation_direct.h"
#include "features/profile/profile_view_data.h"

#include <QJsonObject>

namespace quorvel {

ProfileState::ProfileState(QObject* parent)
    : PostViewsState(parent), paging_(std::make_shared<ProfilePostsPaging>()), rows_(new PostListModel(this)) {}

ProfileState::~ProfileState() { paging_->closed = true; }

QVariantMap ProfileState::profileMap() const { return profile_ ? profileViewData(*profile_) : QVariantMap(); }

bool ProfileState::canViewUserInfo() const {
  core::ProviderContainer* c = container();
  if (!c) return false;
  const std::optional<UserModel> user = c->read(userProvider);
  return user && user->hasPermission(Permission::view_user_info);
}

OpenPostOptions ProfileState::openOptions() const { return {.profileId = profileId_}; }

void ProfileState::onAttached() {
  PostViewsState::onAttached();
  core::ProviderContainer* c = container();
  if (!c) return;
  if (const auto* a = args<ProfileViewRouteArgs>()) {
    own_ = false;
    profileId_ = a->userId();
  } else {
    own_ = true;
    profileId_ = userId();
  }
  std::shared_ptr<ProfileService> service = c->read(profileServiceProvider);
  if (!profileId_.isEmpty()) {
    postsWatch_ = service->watchProfilePosts(profileId_).listen(
        [this](const QList<PostModel>& posts) {
          rememberAll(posts);
          QList<QVariantMap> rows;
          rows.reserve(posts.size());
          for (const PostModel& post : posts) {
            rows.append({{QStringLiteral("key"), (own_ ? QStringLiteral("profile_page_") : QStringLiteral("profile_view_page_")) + post.id()},
                         {QStringLiteral("post"), viewData(post)}});
          }
          rows_->setRows(rows);
        },
        [](const std::exception_ptr& error) { passToErrorGuard(error); });
  }
  newPaging();
  loadProfile();
  loadMore();
}

void ProfileState::newPaging() {
  paging_->closed = true;
  paging_ = std::make_shared<ProfilePostsPaging>();
  QPointer<ProfileState> self(this);
  paging_->onChanged = [self] {
    if (self) Q_EMIT self->pagingChanged();
  };
  loadingMore_ = false;
  Q_EMIT pagingChanged();
}

void ProfileState::loadProfile() {
  core::ProviderContainer* c = container();
  if (!c) return;
  ++generation_;
  loading_ = true;
  Q_EMIT profileChanged();
  core::unawaited(runLoad(this, c->read(profileServiceProvider), own_, profileId_, generation_),
                  QStringLiteral("Profile: "));
}

QCoro::Task<void> ProfileState::runLoad(QPointer<ProfileState> self, std::shared_ptr<ProfileService> service, bool own,
                                        QString profileId, int generation) {
  std::optional<core::Stream<std::optional<ProfileModel>>> stream;
  try {
    if (own) {
      auto load = service->watchOwnProfile(profileId.isEmpty() ? std::nullopt : std::optional<QString>(profileId));
      stream = co_await std::move(load);
    } else {
      auto load = service->watchProfile(profileId);
      stream = co_await std::move(load);
    }
  } catch (...) {
    // A load that fails in any other way than for want of an answer shows no profile.
    if (self && self->generation_ == generation) {
      self->loading_ = false;
      self->profileWatch_ = {};
      self->showProfile(std::nullopt);
    }
    throw;
  }
  if (!self || self->generation_ != generation) co_return;
  ProfileState* state = self.data();
  state->profileWatch_ = stream->listen(
      [state](const std::optional<ProfileModel>& profile) {
        if (state->loading_) {
          state->loading_ = false;
        }
        state->showProfile(profile);
      },
      [](const std::exception_ptr& error) { passToErrorGuard(error); });
  // A watch answers once it has read the row; until then the load runs.
}

void ProfileState::showProfile(const std::optional<ProfileModel>& profile) {
  const bool changed = profile != profile_;
  profile_ = profile;
  if (changed && profile && !own_) {
    logEvent(QStringLiteral("PROFILE_VIEW"), QStringLiteral("viewed the profile"),
             QJsonObject{{QStringLiteral("user_id"), profile->id()}});
  }
  Q_EMIT profileChanged();
}

void ProfileState::loadMore() {
  core::ProviderContainer* c = container();
  if (!c || loadingMore_ || !paging_->cursor || profileId_.isEmpty()) return;
  loadingMore_ = true;
  Q_EMIT pagingChanged();
  core::unawaited(runPage(this, paging_, c->read(profileServiceProvider), *paging_->cursor, profileId_),
                  QStringLiteral("Profile posts: "));
}

QCoro::Task<void> ProfileState::runPage(QPointer<ProfileState> self, std::shared_ptr<ProfilePostsPaging> paging,
                                        std::shared_ptr<ProfileService> service, QString key, QString profileId) {
  std::exception_ptr failure;
  try {
    auto load = profilePostsRetryLoop(paging, service, key, profileId);
    co_await std::move(load);
  } catch (...) {
    failure = std::current_exception();
  }
  if (self && self->paging_ == paging) {
    self->loadingMore_ = false;
    Q_EMIT self->pagingChanged();
  }
  if (failure) std::rethrow_exception(failure);
}

void ProfileState::refresh() {
  loadProfile();
  newPaging();
  loadMore();
}

void ProfileState::edit(int tabIndex) {
  if (!own_ || !profile_ || !router()) return;
  ProfileEditRouteArgs edit{.profile = core::BoxedValue<ProfileModel>(*profile_)};
  if (tabIndex >= 0) edit = ProfileEditRouteArgs{.profile = core::BoxedValue<ProfileModel>(*profile_), .tabIndex = tabIndex};
  core::unawaited(router()->push(ProfileEditRoute(std::move(edit))), QStringLiteral("Profile: "));
}

void ProfileState::openInvite() {
  if (router()) core::unawaited(router()->push(InviteOthersRoute()), QStringLiteral("Profile: "));
}

void ProfileState::signOut() {
  core::ProviderContainer* c = container();
  if (!c) return;
  core::unawaited(c->read(authServiceProvider)->signOut(), QStringLiteral("Sign-out failed: "));
  snackBars()->showSnackMessage(AccountPageState::tr(QStringLiteral("2_1_authentication_authentication_signedOut_helpText")));
}

void ProfileState::openUserInfo() {
  if (own_ || !canViewUserInfo() || !router()) return;
  core::unawaited(router()->push(UserInfoRoute({.userId = profileId_})), QStringLiteral("Profile: "));
}

void ProfileState::report() {
  if (own_ || !router()) return;
  logEvent(QStringLiteral("REPORT_PROFILE"), QStringLiteral("reported a profile"));
  core::unawaited(router()->push(ReportRoute({.id = profileId_,
                                              .reportableType = core::BoxedValue<ReportableType>(ReportableType::profile)})),
                  QStringLiteral("Profile: "));
}

void ProfileState::message(bool fromHeader) {
  core::ProviderContainer* c = container();
  if (own_ || !c || !router() || profileId_.isEmpty()) return;
  core::unawaited(openDirectConversationWith(*c, *router(), profileId_, fromHeader),
                  QStringLiteral("Profile message: "));
}

}  // namespace quorvel
