/*
 * Handles leaving the success page after a post and starting a new post from the type picker.
 * leave() resets the draft, then takes pages off the route stack until a channel page or the
 * dashboard is on top, and refreshes what it lands on. The picker works the other way: it turns a
 * type name into a PostType, stores it in the draft and only then pushes step 1.
 */
#include "features/compose/post_create_success_state.h"

#include "core/async/unawaited.h"
#include "data/services/analytics_service.h"
#include "env/app_state_providers.h"
#include "env/navigation/app_routes.h"

namespace quorvel {

QString PostCreateSuccessState::channelName() const {
  const auto* a = args<PostCreateSuccessRouteArgs>();
  return a ? a->channelName() : QString();
}

void PostCreateSuccessState::leave() {
  core::StackRouter* r = router();
  core::ProviderContainer* c = container();
  // The loop below works through these two local pointers, since the routes it removes can include
  // the one this page belongs to.
  if (!r || !c) return;
  if (draft()) draft()->resetAfterSuccess();
  // Each pass looks only at the top route. With a dashboard, a channel page and four compose pages
  // above it, the compose pages go one name at a time, then the channel page ends the walk and is
  // refreshed.
  while (r->top()) {
    const QString name = r->top()->value().name;
    if (name == QLatin1String("ChannelDetailRoute")) {
      c->invalidate(channelRefreshProvider);
      return;
    }
    if (name == QLatin1String("DashboardRoute")) {
      core::unawaited(r->replaceAll({DashboardRoute()}), QStringLiteral("Compose: "));
      refreshHome(*c);
      return;
    }
    // The last route is not removed, and a removal that fails ends the loop, which would otherwise
    // see the same top route forever.
    if (r->stack().size() <= 1) break;
    if (!r->removeRoutesNamed(name)) break;
  }
  // Neither a channel page nor the dashboard below: start again at the dashboard.
  core::unawaited(r->replaceAll({DashboardRoute()}), QStringLiteral("Compose: "));
}

void PostTypePickerState::setRouterObject(QObject* router) {
  auto* r = qobject_cast<core::StackRouter*>(router);
  if (router_ == r) return;
  router_ = r;
  Q_EMIT routerChanged();
}

QVariantList PostTypePickerState::rows() const {
  // Each type string must be a PostType name, because startPostOfType() parses it back and ignores
  // a name it can't match. Type and label key may differ in wording, as "praise" does with its
  // thanks label.
  const std::pair<const char*, const char*> table[] = {
      {"prayer", "5_0_share_and_edit_posts_post_types_postType_prayer_label"},
      {"praise", "5_0_share_and_edit_posts_post_types_postType_thanks_label"},
      {"obedience", "5_0_share_and_edit_posts_post_types_postType_obedience_label"},
      {"salvation", "5_0_share_and_edit_posts_post_types_postType_salvation_label"},
      {"baptism", "5_0_share_and_edit_posts_post_types_postType_baptism_label"},
      {"post", "5_0_share_and_edit_posts_post_types_postType_somethingElse_label"}};
  QVariantList list;
  for (const auto& [type, key] : table) {
    list.append(QVariantMap{{QStringLiteral("type"), QLatin1String(type)}, {QStringLiteral("labelKey"), QLatin1String(key)}});
  }
  return list;
}

void PostTypePickerState::startPostOfType(const QString& type) {
  if (!router_ || !router_->providerContainer()) return;
  core::ProviderContainer& c = *router_->providerContainer();
  const std::optional<PostType> chosen = core::enumFromName<PostType>(type);
  if (!chosen) return;
  const QString source = channel && !channel->name().isEmpty() ? channel->name() : QStringLiteral("home_feed");
  core::unawaited(c.read(analyticsServiceProvider)
                      ->logEvent(QStringLiteral("SHARE_TYPE"), QStringLiteral("selected a type of post"),
                                 QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("source_name"), source}}),
                  QStringLiteral("Analytics: "));
  // The draft must hold the type and channel before step 1 is pushed. Without a channel the draft
  // gets nullopt.
  c.read(postCreateDraftProvider)->startPostOfType(*chosen, channel);
  core::unawaited(router_->push(PostCreateStep1Route()), QStringLiteral("Compose: "));
}

}  // namespace quorvel
