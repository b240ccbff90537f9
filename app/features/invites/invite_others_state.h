#pragma once

#include "data/models/channel_model.h"
#include "data/models/invite_model.h"
#include "features/account/account_page_state.h"

#include <QCoroTask>
#include <QJsonObject>

#include <optional>

namespace quorvel {

// The invite-others page, and the base of the invites listing: the member's
// quota and invite channels, each asked for once when the page is shown, and
// the main action that depends on them. While the member has invites left it
// leads to the choice of channels (or, without invite channels, straight to
// the QR code page); once they are used up it asks support for more.
class InviteOthersState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool quotaLoading READ quotaLoading NOTIFY quotaChanged)
  Q_PROPERTY(bool channelsLoading READ channelsLoading NOTIFY channelsChanged)
  // Both 0 until the quota has arrived, and when it could not be read.
  Q_PROPERTY(int used READ used NOTIFY quotaChanged)
  Q_PROPERTY(int total READ total NOTIFY quotaChanged)
  // used < total: the main action invites; otherwise it asks for more.
  Q_PROPERTY(bool canInvite READ canInvite NOTIFY quotaChanged)
  // The main action is left out only while both requests still run.
  Q_PROPERTY(bool mainActionShown READ mainActionShown NOTIFY channelsChanged)
  // The support conversation is being opened.
  Q_PROPERTY(bool supportBusy READ supportBusy NOTIFY supportBusyChanged)

 public:
  explicit InviteOthersState(QObject* parent = nullptr);

  bool quotaLoading() const { return quotaLoading_; }
  bool channelsLoading() const { return channelsLoading_; }
  int used() const { return quota_ ? quota_->used() : 0; }
  int total() const { return quota_ ? quota_->total() : 0; }
  bool canInvite() const { return used() < total(); }
  bool mainActionShown() const { return !(quotaLoading_ && channelsLoading_); }
  bool supportBusy() const { return supportBusy_; }
  // The invite channels, when they have arrived.
  const std::optional<QList<ChannelModel>>& inviteChannels() const { return channels_; }

  // The translation of a key, with named arguments.
  Q_INVOKABLE QString label(const QString& key, const QVariantMap& arguments = {}) const { return AccountPageState::tr(key, arguments); }
  // The main action: invite (the channel choice, or the QR code page when the
  // member has no invite channels), or, with every invite used, the support
  // conversation.
  Q_INVOKABLE void mainAction();
  // Closes the page.
  Q_INVOKABLE void close();

  // Sends an analytics event without waiting for it.
  void logEvent(const QString& name, const QString& description, const std::optional<QJsonObject>& parameters = {});

 Q_SIGNALS:
  void quotaChanged();
  void channelsChanged();
  void supportBusyChanged();

 protected:
  void onAttached() override;

 private:
  static QCoro::Task<void> loadQuota(QPointer<InviteOthersState> self, core::ProviderContainer* container);
  static QCoro::Task<void> loadChannels(QPointer<InviteOthersState> self, core::ProviderContainer* container);
  static QCoro::Task<void> openSupport(QPointer<InviteOthersState> self, core::ProviderContainer* container);

  bool started_ = false;
  bool quotaLoading_ = true;
  bool channelsLoading_ = true;
  bool supportBusy_ = false;
  std::optional<InviteModel> quota_;
  std::optional<QList<ChannelModel>> channels_;
};

}  // namespace quorvel
