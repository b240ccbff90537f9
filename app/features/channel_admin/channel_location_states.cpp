#include "features/channel_admin/channel_location_states.h"

#include "data/services/channel_service.h"
#include "data/services/location_service.h"
#include "env/navigation/app_routes.h"
#include "features/profile/location_suggestions.h"

namespace quorvel {

void ChannelLocationState::onAttached() {
  const auto* a = args<ChannelEditLocationRouteArgs>();
  core::ProviderContainer* c = container();
  if (!a || !a->channel().hasValue() || !c) return;
  setChannel(a->channel().get());
  const QString id = a->channel().get().id();
  watchChannel(id);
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
  std::optional<core::BoxedValue<LocationModel>> location;
  if (const std::optional<LocationModel> current = cachedChannel()->location()) {
    location = core::BoxedValue<LocationModel>(*current);
  }
  push(ChannelEditLocationSelectRoute({.channel = *cachedChannel(), .location = location}));
}

void ChannelLocationSelectState::onAttached() {
  const auto* a = args<ChannelEditLocationSelectRouteArgs>();
  core::ProviderContainer* c = container();
  if (!a || !c) return;
  if (a->channel().hasValue()) setChannel(a->channel().get());
  if (a->location() && a->location()->hasValue()) selected_ = a->location()->get();
  std::shared_ptr<LocationService> service = c->read(locationServiceProvider);
  debounced_ = std::make_shared<DebouncedLocationSearch>(
      [service](QString query) { return service->searchLocations(std::move(query)); });
  searchText_ = selected_ ? selected_->address() : QString();
  Q_EMIT searchTextChanged();
  Q_EMIT selectionChanged();
}

void ChannelLocationSelectState::setSearchText(const QString& text) {
  if (text == searchText_) return;
  searchText_ = text;
  Q_EMIT searchTextChanged();
  if (debounced_) run(search(this, debounced_, text));
}

QCoro::Task<void> ChannelLocationSelectState::search(QPointer<ChannelLocationSelectState> self,
                                                     std::shared_ptr<DebouncedLocationSearch> debounced,
                                                     QString query) {
  auto call = (*debounced)(query);
  const std::optional<QList<LocationModel>> found = co_await std::move(call);
  if (!self) co_return;
  if (applyLocationSuggestions(found, query, self->found_, self->suggestions_,
                               text(QStringLiteral("4_1_common_labels_and_buttons_common_nothing_found_label")))) {
    Q_EMIT self->suggestionsChanged();
  }
}

void ChannelLocationSelectState::choose(int index) {
  if (index < 0 || index >= found_.size()) return;
  selected_ = found_.at(index);
  searchText_ = selected_->address();
  suggestions_.clear();
  Q_EMIT selectionChanged();
  Q_EMIT searchTextChanged();
  Q_EMIT suggestionsChanged();
  clearFocus();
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
                                               if (self) {
                                                 self->selected_.reset();
                                                 self->searchText_.clear();
                                                 Q_EMIT self->selectionChanged();
                                                 Q_EMIT self->searchTextChanged();
                                               }
                                               dialog.close();
                                             },
                                         .destructive = true});
}

void ChannelLocationSelectState::save() {
  core::ProviderContainer* c = container();
  if (!c || !cachedChannel()) return;
  run(saveLocation(this, c, *cachedChannel(), selected_));
}

QCoro::Task<void> ChannelLocationSelectState::saveLocation(QPointer<ChannelLocationSelectState> self,
                                                           core::ProviderContainer* container, ChannelModel channel,
                                                           std::optional<LocationModel> location) {
  std::shared_ptr<ChannelService> service = container->read(channelServiceProvider);
  ChannelEdit edit = ChannelEdit::of(channel);
  edit.locationId = location ? location->id() : std::nullopt;
  auto request = service->updateChannel(channel.id(), std::move(edit));
  co_await std::move(request);
  if (self) self->goBack();
}

}  // namespace quorvel
