/*
 * Shows a channel's address and lets an editor choose another place for it. The tab reads the
 * address from the cached channel and passes the channel, with its location if it has one, to the
 * choosing page. That page leaves search text, suggestions and selection to location_, and runs
 * the searches it hands back. Choosing or clearing changes only that selection; the channel itself
 * is updated by save().
 */
#include "features/channel_admin/channel_location_states.h"

#include "data/services/channel_service.h"
#include "data/services/location_service.h"
#include "env/navigation/app_routes.h"

namespace quorvel {

void ChannelLocationState::onAttached() {
  const auto* a = args<ChannelEditLocationRouteArgs>();
  core::ProviderContainer* c = container();
  if (!a || !a->channel().hasValue() || !c) return;
  setChannel(a->channel().get());
  const QString id = a->channel().get().id();
  watchChannel(id);
  // The lambda captures nothing and takes the service and id as parameters, since the lambda
  // object is gone while the coroutine still waits and only parameters live on in its frame. The
  // result is dropped here: the address comes from the cached channel.
  run([](std::shared_ptr<ChannelService> service, QString channelId) -> QCoro::Task<void> {
    auto fetch = service->fetchChannel(channelId);
    co_await std::move(fetch);
  }(c->read(channelServiceProvider), id));
}

QString ChannelLocationState::address() const {
  return cachedChannel() ? cachedChannel()->locationAddress().value_or(QString()) : QString();
}

void ChannelLocationState::edit() {
  if (!cachedChannel()) return;
  // Stays without a value when the channel has no location, so the next page starts with nothing
  // selected.
  std::optional<core::BoxedValue<LocationModel>> location;
  if (const std::optional<LocationModel> current = cachedChannel()->location()) {
    location = core::BoxedValue<LocationModel>(*current);
  }
  push(ChannelEditLocationSelectRoute({.channel = *cachedChannel(), .location = location}));
}

ChannelLocationSelectState::ChannelLocationSelectState(QObject* parent)
    : ChannelAdminPageState(parent),
      location_({.searchText = [this] { Q_EMIT searchTextChanged(); },
                 .selection = [this] { Q_EMIT selectionChanged(); },
                 .suggestions = [this] { Q_EMIT suggestionsChanged(); }}) {}

void ChannelLocationSelectState::onAttached() {
  const auto* a = args<ChannelEditLocationSelectRouteArgs>();
  core::ProviderContainer* c = container();
  if (!a || !c) return;
  if (a->channel().hasValue()) setChannel(a->channel().get());
  std::optional<LocationModel> selected;
  if (a->location() && a->location()->hasValue()) selected = a->location()->get();
  location_.start(c->read(locationServiceProvider), selected);
}

void ChannelLocationSelectState::setSearchText(const QString& text) {
  // A search comes back only when there is one to run; otherwise nothing is started.
  if (auto search = location_.setSearchText(this, text)) run(std::move(*search));
}

void ChannelLocationSelectState::choose(int index) {
  // The search field loses focus only when choose() returns true.
  if (location_.choose(index, false)) clearFocus();
}

void ChannelLocationSelectState::clearLocation() {
  QPointer<ChannelLocationSelectState> self(this);
  showConfirmDialog(QStringLiteral("removeLocation"),
                    DialogState::Confirm{.title = QStringLiteral("Remove location"),
                                         .text = QStringLiteral("Are you sure you want to remove your location?"),
                                         .cancelLabel = QStringLiteral("Go back"),
                                         .confirmLabel = QStringLiteral("Remove"),
                                         .onConfirm =
                                             [self](DialogState& dialog) {
                                               if (self) self->location_.clear();
                                               dialog.close();
                                             },
                                         .destructive = true});
}

void ChannelLocationSelectState::save() {
  core::ProviderContainer* c = container();
  if (!c || !cachedChannel()) return;
  run(saveLocation(this, c, *cachedChannel(), location_.selected()));
}

QCoro::Task<void> ChannelLocationSelectState::saveLocation(QPointer<ChannelLocationSelectState> self,
                                                           core::ProviderContainer* container, ChannelModel channel,
                                                           std::optional<LocationModel> location) {
  std::shared_ptr<ChannelService> service = container->read(channelServiceProvider);
  ChannelEdit edit = ChannelEdit::of(channel);
  // With nothing selected the id is set to no value, so saving after a removal sends the channel
  // without a location.
  edit.locationId = location ? location->id() : std::nullopt;
  auto request = service->updateChannel(channel.id(), std::move(edit));
  co_await std::move(request);
  // Reached only on success: a failed update throws at the wait above, and the page stays open
  // with its selection.
  if (self) self->goBack();
}

}  // namespace quorvel
