#pragma once

#include "data/models/location_model.h"
#include "features/account/account_page_state.h"
#include "features/profile/debounced_location_search.h"

#include <QCoroTask>
#include <QVariantList>

#include <memory>
#include <optional>

namespace quorvel {

// Registration step 4: the location, then completing the registration.
class RegisterStep4State : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  // The suggestion rows: maps with `address`, or one row with `nothingFound`.
  Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY suggestionsChanged)
  Q_PROPERTY(bool suggestionsOpen READ suggestionsOpen NOTIFY suggestionsChanged)
  Q_PROPERTY(bool hasLocation READ hasLocation NOTIFY locationChanged)

 public:
  explicit RegisterStep4State(QObject* parent = nullptr);

  QString searchText() const { return searchText_; }
  // An edit of the search field: opens the suggestions and searches.
  void setSearchText(const QString& text);
  QVariantList suggestions() const { return suggestions_; }
  bool suggestionsOpen() const { return suggestionsOpen_; }
  bool hasLocation() const { return selected_.has_value(); }
  const std::optional<LocationModel>& selectedLocation() const { return selected_; }

  Q_INVOKABLE void chooseSuggestion(int index);
  Q_INVOKABLE void clearLocation();
  // Finished: the skip dialog without a location, else finishing with it.
  Q_INVOKABLE void finish();

 Q_SIGNALS:
  void searchTextChanged();
  void suggestionsChanged();
  void locationChanged();

 protected:
  void onAttached() override;

 private:
  QCoro::Task<void> loadDraft();
  // Stores the chosen location (or none) in the draft, so that it is still
  // chosen when the member goes back a step and forward again.
  QCoro::Task<void> keepLocationInDraft();
  QCoro::Task<void> suggest(QString text);
  QCoro::Task<void> finishWithLocation();
  QCoro::Task<void> finishRegistration(QString firstName, QString secondName, std::optional<qint64> locationId);
  void startFinishing(const QString& firstName, const QString& secondName, std::optional<qint64> locationId);

  QString searchText_;
  QVariantList suggestions_;
  QList<LocationModel> shown_;
  bool suggestionsOpen_ = false;
  std::optional<LocationModel> selected_;
  QString draftDateOfBirth_;
  std::unique_ptr<DebouncedLocationSearch> search_;
};

// The new member's profile saved through updateProfile (and cached): the
// names, an empty bio, the location id (null when skipped) and no location
// notice.
QCoro::Task<void> saveRegistrationProfile(core::ProviderContainer& container, QString firstName,
                                          QString lastName, std::optional<qint64> locationId);

}  // namespace quorvel
