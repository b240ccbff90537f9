#pragma once

#include "core/providers/provider_subscription.h"
#include "core/router/route_value.h"
#include "data/models/channel_model.h"
#include "features/account/account_page_state.h"

#include <QCoroTask>
#include <QVariantMap>

#include <optional>

namespace quorvel {

// What the channel administration pages share beyond the account pages' base:
// running work whose failure goes to the error guard, pushing and replacing
// routes with arguments, closing what lies above the page, and the
// signed-in member's id.
class ChannelAdminPageState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the base of the channel administration pages' states")
  // The cached channel the page shows (channelRow), empty until it is cached.
  Q_PROPERTY(QVariantMap channel READ channelMap NOTIFY channelChanged)

 public:
  using AccountPageState::AccountPageState;

  // Runs the work without waiting for it; a failure reaches the error guard.
  static void run(QCoro::Task<void> task);
  void push(core::RouteValue route);
  // Pops until the top route is named `name` (the dialogs and sheets opened
  // from the page close with it).
  void popUntil(const QString& name);
  // The translation of a key in the current locale.
  static QString text(const QString& key, const QVariantMap& arguments = {}) {
    return AccountPageState::tr(key, arguments);
  }
  // The same for the page's QML.
  Q_INVOKABLE QString label(const QString& key, const QVariantMap& arguments = {}) const {
    return text(key, arguments);
  }
  // The signed-in member's id, empty when unknown.
  QString userId() const;

  // A channel and a person as the pages' QML reads them.
  static QVariantMap channelRow(const ChannelModel& channel);
  static QString pictureId(const std::optional<ImageModel>& image);

  QVariantMap channelMap() const { return channel_ ? channelRow(*channel_) : QVariantMap(); }
  const std::optional<ChannelModel>& cachedChannel() const { return channel_; }

 Q_SIGNALS:
  void channelChanged();

 protected:
  // Follows the cached row of the channel: every row that arrives becomes
  // cachedChannel() (a row that leaves the cache keeps the last one).
  void watchChannel(const QString& channelId);
  // Sets the channel the page shows before (or without) the cache's row.
  void setChannel(const ChannelModel& channel);

 private:
  std::optional<ChannelModel> channel_;
  core::ProviderSubscription channelWatch_;
};

}  // namespace quorvel
