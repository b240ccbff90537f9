#pragma once

#include "data/services/channel_remote_repository.h"
#include "features/channel_admin/channel_admin_page_state.h"

#include <memory>

namespace quorvel {

class ChannelService;

// The Settings tab: the four access settings, each saved the moment a value
// is picked, and deleting the channel. The options follow the cached row.
//
// Picks are saved one after another in the order made. Each request is built
// from the channel as the previous save returned it (the cached row for the
// first) with this pick applied, so a quick second pick neither waits for
// the cache nor carries the first setting's old value back.
class ChannelSettingsState : public ChannelAdminPageState {
  Q_OBJECT
  QML_ELEMENT
  // The selected option of each section by its wire value; on a public
  // channel the visibility reads "visible".
  Q_PROPERTY(QString privacy READ privacy NOTIFY channelChanged)
  Q_PROPERTY(QString posterType READ posterType NOTIFY channelChanged)
  Q_PROPERTY(QString visibility READ visibility NOTIFY channelChanged)
  Q_PROPERTY(QString commenterType READ commenterType NOTIFY channelChanged)
  Q_PROPERTY(bool visibilityEnabled READ visibilityEnabled NOTIFY channelChanged)

 public:
  using ChannelAdminPageState::ChannelAdminPageState;

  QString privacy() const;
  QString posterType() const;
  QString visibility() const;
  QString commenterType() const;
  bool visibilityEnabled() const;

  // A pick in a section ("privacy", "posterType", "visibility",
  // "commenterType") of a wire value; an unknown value is ignored.
  Q_INVOKABLE void pick(const QString& section, const QString& value);
  // The delete button: asks, then goes to the dashboard, deletes and tells
  // the application.
  Q_INVOKABLE void deleteChannel();

  struct Pick {
    QString section;
    QString value;
  };
  struct SaveQueue {
    QList<Pick> picks;
    bool running = false;
  };

 protected:
  void onAttached() override;

 private:
  static QCoro::Task<void> drain(std::shared_ptr<SaveQueue> queue, std::shared_ptr<ChannelService> service,
                                 ChannelModel channel);
  static QCoro::Task<void> deleteFlow(QPointer<core::StackRouter> router, core::ProviderContainer* container,
                                      QString channelId);

  QString channelId_;
  std::shared_ptr<SaveQueue> queue_ = std::make_shared<SaveQueue>();
};

// The channel's values with one pick applied; false when the pick names no
// section or value.
bool applyChannelPick(ChannelEdit& edit, const QString& section, const QString& value);

}  // namespace quorvel
