#pragma once

#include "data/models/location_model.h"
#include "features/profile/debounced_location_search.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class LocationService;

// The state of a page that chooses a place: the search field's text, whose
// changes run a debounced search of the server's places, the suggestions it
// found, and the chosen place. The page owns one and forwards its changes to
// its own signals.
class LocationChoice {
 public:
  struct Changed {
    std::function<void()> searchText;
    std::function<void()> selection;
    std::function<void()> suggestions;
  };

  explicit LocationChoice(Changed changed) : changed_(std::move(changed)) {}

  // Starts with `selected` chosen (its address in the field), searching
  // through `service`.
  void start(std::shared_ptr<LocationService> service, std::optional<LocationModel> selected);

  const QString& searchText() const { return searchText_; }
  const std::optional<LocationModel>& selected() const { return selected_; }
  const QVariantList& suggestions() const { return suggestions_; }

  // Takes the typed text; the search to run for it, if any. `owner` is the
  // page that holds this object.
  std::optional<QCoro::Task<void>> setSearchText(QObject* owner, const QString& text);
  // Chooses the suggestion at `index` (refused past the list, and when
  // `requireId` without an id); whether it was chosen.
  bool choose(int index, bool requireId);
  // Drops the chosen place and the field's text.
  void clear();

 private:
  static QCoro::Task<void> search(QPointer<QObject> owner, LocationChoice* self,
                                  std::shared_ptr<DebouncedLocationSearch> debounced, QString query);

  Changed changed_;
  QString searchText_;
  std::optional<LocationModel> selected_;
  QList<LocationModel> found_;
  QVariantList suggestions_;
  std::shared_ptr<DebouncedLocationSearch> debounced_;
};

}  // namespace quorvel
