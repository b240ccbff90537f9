/*
 * Gives the report and moderation pages guarded coroutines and navigation, and reads the signed-in
 * user afresh from the provider container on each call.
 */
#include "features/moderation/moderation_page_state.h"

#include "data/api/user_notifier.h"
#include "env/navigation/app_routes.h"
#include "features/account/page_work.h"

namespace quorvel {

void ModerationPageState::run(QCoro::Task<void> task) { runGuarded(std::move(task)); }

void ModerationPageState::push(core::RouteValue route) { pushGuarded(router(), std::move(route)); }

void ModerationPageState::popUntil(const QString& name) { popUntilNamed(router(), name); }

std::optional<UserModel> ModerationPageState::user() const {
  core::ProviderContainer* c = container();
  return c ? c->read(userProvider) : std::nullopt;
}

QString ModerationPageState::userId() const {
  const std::optional<UserModel> signedIn = user();
  return signedIn ? signedIn->id() : QString();
}

// The empty check must come first: with nobody signed in userId() is empty too, so an empty id
// would match it and push ProfileRoute.
void ModerationPageState::openProfile(const QString& id) {
  if (id.isEmpty()) return;
  if (id == userId()) {
    push(ProfileRoute());
  } else {
    push(ProfileViewRoute({.userId = id}));
  }
}

void ModerationPageState::openChannel(const QString& channelId) {
  if (!channelId.isEmpty()) push(ChannelDetailRoute({.channelId = channelId}));
}

}  // namespace quorvel
