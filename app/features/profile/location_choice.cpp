/*
 * Keeps the search field's text, the chosen place and the suggestions in step, and reports changes
 * through callbacks. Typing searches only once start() has built the debounced search. Its answer
 * fills found_ and suggestions_ together, and choose() then takes a place out of found_ by index.
 */
#include "features/profile/location_choice.h"

#include "data/services/location_service.h"
#include "features/account/account_page_state.h"
#include "features/profile/location_suggestions.h"

namespace quorvel {

void LocationChoice::start(std::shared_ptr<LocationService> service, std::optional<LocationModel> selected) {
  selected_ = std::move(selected);
  debounced_ = std::make_shared<DebouncedLocationSearch>(
      [service](QString query) { return service->searchLocations(std::move(query)); });
  searchText_ = selected_ ? selected_->address() : QString();
  changed_.searchText();
  changed_.selection();
}

std::optional<QCoro::Task<void>> LocationChoice::setSearchText(QObject* owner, const QString& text) {
  // A field that writes back the address set by choose() ends here and starts no search.
  if (text == searchText_) return std::nullopt;
  searchText_ = text;
  changed_.searchText();
  if (!debounced_) return std::nullopt;
  return search(owner, this, debounced_, text);
}

QCoro::Task<void> LocationChoice::search(QPointer<QObject> owner, LocationChoice* self,
                                         std::shared_ptr<DebouncedLocationSearch> debounced, QString query) {
  auto call = (*debounced)(query);
  const std::optional<QList<LocationModel>> found = co_await std::move(call);
  // `self` lives as long as its owner.
  if (!owner) co_return;
  if (applyLocationSuggestions(found, query, self->found_, self->suggestions_,
                               AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_nothing_found_label")))) {
    self->changed_.suggestions();
  }
}

bool LocationChoice::choose(int index, bool requireId) {
  // The nothing-found row carries index -1, so choosing it is refused here.
  if (index < 0 || index >= found_.size()) return false;
  if (requireId && !found_.at(index).id()) return false;
  selected_ = found_.at(index);
  // Set directly rather than through setSearchText(), so a choice does not search for its own
  // address.
  searchText_ = selected_->address();
  suggestions_.clear();
  changed_.selection();
  changed_.searchText();
  changed_.suggestions();
  return true;
}

void LocationChoice::clear() {
  selected_.reset();
  searchText_.clear();
  changed_.selection();
  changed_.searchText();
}

}  // namespace quorvel
