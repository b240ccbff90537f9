#pragma once

#include "features/channel_admin/channel_admin_page_state.h"
#include "features/profile/location_choice.h"

#include <QVariantList>

namespace quorvel {

// The Location tab: the cached channel's address (fetched once again when
// the tab opens) and the way to the choosing page.
class ChannelLocationState : public ChannelAdminPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString address READ address NOTIFY channelChanged)

 public:
  using ChannelAdminPageState::ChannelAdminPageState;
  QString address() const;
  Q_INVOKABLE void edit();

 protected:
  void onAttached() override;
};

// Choosing the channel's location: a debounced search of the server's places,
// picking one or removing the current one, and saving.
class ChannelLocationSelectState : public ChannelAdminPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
  // Each {address, index}; a single {address: nothing found, index: -1}
  // when a search finds nothing.
  Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY suggestionsChanged)

 public:
  explicit ChannelLocationSelectState(QObject* parent = nullptr);

  QString searchText() const { return location_.searchText(); }
  void setSearchText(const QString& text);
  bool hasSelection() const { return location_.selected().has_value(); }
  QVariantList suggestions() const { return location_.suggestions(); }

  Q_INVOKABLE void choose(int index);
  // The clear button: asks, then removes the selection.
  Q_INVOKABLE void clearLocation();
  Q_INVOKABLE void save();

 Q_SIGNALS:
  void searchTextChanged();
  void selectionChanged();
  void suggestionsChanged();

 protected:
  void onAttached() override;

 private:
  static QCoro::Task<void> saveLocation(QPointer<ChannelLocationSelectState> self,
                                        core::ProviderContainer* container, ChannelModel channel,
                                        std::optional<LocationModel> location);

  LocationChoice location_;
};

}  // namespace quorvel
