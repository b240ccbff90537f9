/*
 * Holds the typed name and description of a new channel and sends them once. create() sets
 * creating_ before it starts the coroutine, so canCreate() is false and a second tap does nothing
 * until the request has ended. The coroutine clears the flag on success and on failure alike.
 */
#include "features/channel_admin/channel_create_state.h"

#include "data/services/channel_service.h"
#include "env/navigation/app_routes.h"

namespace quorvel {

void ChannelCreateState::setName(const QString& name) {
  if (name == name_) return;
  name_ = name;
  Q_EMIT changed();
}

void ChannelCreateState::setDescription(const QString& description) {
  const QString cut = description.left(kMaxDescription);
  if (cut == description_) return;
  description_ = cut;
  Q_EMIT changed();
}

void ChannelCreateState::create() {
  core::ProviderContainer* c = container();
  if (!canCreate() || !c) return;
  creating_ = true;
  Q_EMIT changed();
  run(createChannel(this, c, name_, description_));
}

QCoro::Task<void> ChannelCreateState::createChannel(QPointer<ChannelCreateState> self,
                                                    core::ProviderContainer* container, QString name,
                                                    QString description) {
  std::shared_ptr<ChannelService> service = container->read(channelServiceProvider);
  // Taken before the wait, since self may be gone after it; the page is then still replaced as
  // long as the router lives.
  QPointer<core::StackRouter> router = self->router();
  std::optional<ChannelModel> created;
  try {
    auto request = service->createChannel(std::move(name), std::move(description));
    created = co_await std::move(request);
  } catch (...) {
    if (self) {
      self->creating_ = false;
      Q_EMIT self->changed();
    }
    throw;
  }
  if (self) {
    self->creating_ = false;
    Q_EMIT self->changed();
  }
  if (!router) co_return;
  auto replace = router->replace(ChannelDetailRoute({.channelId = created->id()}));
  co_await std::move(replace);
}

}  // namespace quorvel
