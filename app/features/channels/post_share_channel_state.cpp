/*
 * Lets the user pick a channel from two lists loaded on opening or from a search, and passes the
 * choice to a callback in the route arguments. Each request runs in its own coroutine and fills
 * one optional list, which the getters turn into tiles on every read. Search answers can arrive
 * out of order, so they are matched against the text now in the field.
 */
#include "features/channels/post_share_channel_state.h"

#include "core/async/unawaited.h"
#include "data/services/community_service.h"
#include "env/navigation/app_routes.h"
#include "features/channels/channel_tiles.h"

namespace quorvel {

void PostShareChannelState::onAttached() {
  core::ProviderContainer* c = container();
  if (!c || started_) return;
  started_ = true;
  std::shared_ptr<CommunityService> service = c->read(communityServiceProvider);
  core::unawaited(runList(this, service, true), QStringLiteral("Share: recent channels: "));
  core::unawaited(runList(this, service, false), QStringLiteral("Share: joined channels: "));
}

QVariant PostShareChannelState::tiles(const std::optional<QList<ChannelModel>>& channels) {
  // Null and an empty list differ: null means no answer, an empty list means an answer without
  // channels.
  if (!channels) return {};
  QVariantList shown;
  for (const ChannelModel& channel : *channels) shown.append(channelTileData(channel));
  return shown;
}

QCoro::Task<void> PostShareChannelState::runList(QPointer<PostShareChannelState> self,
                                                 std::shared_ptr<CommunityService> service, bool recent) {
  auto request = recent ? service->recentCommunities() : service->joinedCommunities();
  // A failed request throws here, so its list stays null and the other list is unaffected.
  QList<ChannelModel> channels = co_await std::move(request);
  if (!self) co_return;
  (recent ? self->recent_ : self->joined_) = std::move(channels);
  Q_EMIT self->listsChanged();
}

void PostShareChannelState::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  Q_EMIT queryChanged();
  if (query.isEmpty()) {
    // An empty list and not null, so a cleared field does not look like a failed search.
    results_ = QList<ChannelModel>();
    Q_EMIT listsChanged();
    return;
  }
  core::ProviderContainer* c = container();
  if (!c) return;
  // The previous outcome stays until this answer arrives.
  core::unawaited(runSearch(this, c->read(communityServiceProvider), query), QStringLiteral("Share: search: "));
}

QCoro::Task<void> PostShareChannelState::runSearch(QPointer<PostShareChannelState> self,
                                                   std::shared_ptr<CommunityService> service, QString query) {
  std::optional<QList<ChannelModel>> found;
  std::exception_ptr failure;
  try {
    auto search = service->searchCommunities(query);
    found = co_await std::move(search);
  } catch (...) {
    // Kept for later, because results_ must first become null for the failure to show.
    failure = std::current_exception();
  }
  // An answer for a text no longer in the field is dropped.
  if (!self || self->query_ != query) co_return;
  self->results_ = std::move(found);
  Q_EMIT self->listsChanged();
  if (failure) std::rethrow_exception(failure);
}

void PostShareChannelState::choose(const QString& channelId) {
  const auto* a = args<PostShareChannelRouteArgs>();
  if (!a || !a->onChannelSelected()) return;
  // The first list holding the id supplies the channel, search results first; lists without an
  // answer are skipped.
  for (const auto* list : {&results_, &recent_, &joined_}) {
    if (!*list) continue;
    for (const ChannelModel& channel : **list) {
      if (channel.id() != channelId) continue;
      a->onChannelSelected()(channel);
      // Leaves right after the callback, so it runs once even if the channel is in several lists.
      return;
    }
  }
}

void PostShareChannelState::close() { goBack(); }

}  // namespace quorvel
