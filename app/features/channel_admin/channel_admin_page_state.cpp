/*
 * Gives the channel administration pages their guarded navigation and the channel they show.
 * watchChannel follows the cache and hands each usable row to setChannel, which pages can also
 * call directly; both ways meet in `channel_`, and a real change emits channelChanged. QML then
 * reads the channel as the flat map that channelRow builds, with enum values as names and a
 * missing address or picture as an empty string.
 */
#include "features/channel_admin/channel_admin_page_state.h"

#include "data/api/user_notifier.h"
#include "data/models/channel_model.h"
#include "data/services/channel_providers.h"
#include "features/account/page_work.h"

namespace quorvel {

void ChannelAdminPageState::run(QCoro::Task<void> task) { runGuarded(std::move(task)); }

void ChannelAdminPageState::push(core::RouteValue route) { pushGuarded(router(), std::move(route)); }

void ChannelAdminPageState::popUntil(const QString& name) { popUntilNamed(router(), name); }

QString ChannelAdminPageState::userId() const {
  core::ProviderContainer* c = container();
  if (!c) return {};
  // Reads the user once without subscribing, so a caller that must follow a change of user has to
  // ask again.
  const auto user = c->read(userProvider);
  return user ? user->id() : QString();
}

QVariantMap ChannelAdminPageState::channelRow(const ChannelModel& channel) {
  const std::optional<LocationModel> location = channel.location();
  return {{QStringLiteral("id"), channel.id()},
          {QStringLiteral("name"), channel.name()},
          {QStringLiteral("description"), channel.description()},
          {QStringLiteral("privacy"), core::enumValueName(channel.parseGroupPrivacy())},
          {QStringLiteral("visibility"), core::enumValueName(channel.visibility())},
          {QStringLiteral("posterType"), core::enumValueName(channel.posterType())},
          {QStringLiteral("commenterType"), core::enumValueName(channel.commenterType())},
          {QStringLiteral("address"), channel.locationAddress().value_or(QString())},
          {QStringLiteral("canEdit"), channel.canEdit()},
          {QStringLiteral("avatarImageId"), pictureId(channel.avatarImage())},
          {QStringLiteral("coverImageId"), pictureId(channel.coverImage())}};
}

void ChannelAdminPageState::watchChannel(const QString& channelId) {
  core::ProviderContainer* c = container();
  if (!c) return;
  using Row = core::AsyncValue<std::optional<ChannelModel>>;
  auto take = [this](const Row& row) {
    // The outer test skips a state that carries no value yet, the inner one a value that holds no
    // channel.
    if (row.valueOrNull() && *row.valueOrNull()) setChannel(**row.valueOrNull());
  };
  // The listener reports later changes and the read below supplies the present value. `take` is
  // captured by copy because the local ends with this method.
  channelWatch_ = c->listen(channelProvider(channelId), [take](const Row*, const Row& next) { take(next); });
  take(c->read(channelProvider(channelId)));
}

void ChannelAdminPageState::setChannel(const ChannelModel& channel) {
  // An empty `channel_` is unequal to any channel, so the first one is announced; an equal row
  // arriving later emits nothing.
  if (channel_ == channel) return;
  channel_ = channel;
  Q_EMIT channelChanged();
}

QString ChannelAdminPageState::pictureId(const std::optional<ImageModel>& image) {
  return image ? image->id() : QString();
}

}  // namespace quorvel
