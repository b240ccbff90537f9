#pragma once

#include "data/models/analytic_model.h"
#include "data/models/channel_model.h"
#include "data/models/invite_model.h"
#include "data/models/invitee_model.h"
#include "data/models/profile_model.h"
#include "data/models/profile_stats_model.h"
#include "features/moderation/moderation_page_state.h"

#include "core/reactive/subscription.h"

#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace quorvel {

// What the user information pages share: the member of the route's
// `userId`, followed through the cached profile, and the header made of it.
class UserInfoPageState : public ModerationPageState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the base of the user information pages' states")
  Q_PROPERTY(bool profileLoading READ profileLoading NOTIFY profileChanged)
  // {name, initials name, pictureId, location, phone}.
  Q_PROPERTY(QVariantMap header READ header NOTIFY profileChanged)

 public:
  using ModerationPageState::ModerationPageState;

  bool profileLoading() const { return profileLoading_; }
  QVariantMap header() const;
  const std::optional<ProfileModel>& profile() const { return profile_; }
  virtual QString memberId() const = 0;

 Q_SIGNALS:
  void profileChanged();

 protected:
  void onAttached() override;

 private:
  static QCoro::Task<void> follow(QPointer<UserInfoPageState> self, core::ProviderContainer* container, QString id);

  bool profileLoading_ = true;
  std::optional<ProfileModel> profile_;
  core::Subscription watch_;
};

// A moderator's view of one member: account dates, inviter, block state,
// post counts, channels, invitees, and the moderator actions.
class UserInfoState : public UserInfoPageState {
  Q_OBJECT
  QML_ELEMENT
  // The rows of the information card: [{title, value, error, profileId}].
  Q_PROPERTY(QVariantList infoRows READ infoRows NOTIFY profileChanged)
  // "loading", "failed" or "loaded"; `stats` holds the six counts.
  Q_PROPERTY(QString statsState READ statsState NOTIFY loaded)
  Q_PROPERTY(QVariantMap stats READ stats NOTIFY loaded)
  // The four lists: {state: "loading"|"empty"|"loaded", rows: [...]}.
  Q_PROPERTY(QVariantMap adminChannels READ adminChannels NOTIFY loaded)
  Q_PROPERTY(QVariantMap memberChannels READ memberChannels NOTIFY loaded)
  Q_PROPERTY(QVariantMap waitingChannels READ waitingChannels NOTIFY loaded)
  Q_PROPERTY(QVariantMap invitees READ invitees NOTIFY loaded)
  // The menu's items, by the signed-in user's permissions: [{action, label}].
  Q_PROPERTY(QVariantList menuItems READ menuItems NOTIFY profileChanged)

 public:
  using UserInfoPageState::UserInfoPageState;
  QString memberId() const override;

  QVariantList infoRows() const;
  QString statsState() const;
  QVariantMap stats() const;
  QVariantMap adminChannels() const { return channelList(admin_); }
  QVariantMap memberChannels() const { return channelList(member_); }
  QVariantMap waitingChannels() const { return channelList(waiting_); }
  QVariantMap invitees() const;
  QVariantList menuItems() const;

  // "invites", "recoveryCode", "history", "block", "unblock", "signOut".
  Q_INVOKABLE void act(const QString& action);

 Q_SIGNALS:
  void loaded();

 protected:
  void onAttached() override;

 private:
  template <class T>
  struct Loaded {
    bool done = false;
    std::optional<T> value;
  };
  static QVariantMap channelList(const Loaded<QList<ChannelModel>>& list);
  void confirmBlock(bool block);
  void confirmSignOut();
  static QCoro::Task<void> loadAll(QPointer<UserInfoState> self, core::ProviderContainer* container, QString id);
  static QCoro::Task<void> setBlocked(core::ProviderContainer* container, QString id, bool block);
  static QCoro::Task<void> signOut(QPointer<UserInfoState> self, core::ProviderContainer* container, QString id);

  Loaded<ProfileStatsModel> stats_;
  Loaded<QList<ChannelModel>> admin_;
  Loaded<QList<ChannelModel>> member_;
  Loaded<QList<ChannelModel>> waiting_;
  Loaded<QList<InviteeModel>> invitees_;
};

// A member's recorded actions, in the server's order.
class UserInfoActivityHistoryState : public UserInfoPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool historyLoading READ historyLoading NOTIFY historyChanged)
  // [{description, date}]; empty for none or a failed request.
  Q_PROPERTY(QVariantList entries READ entries NOTIFY historyChanged)

 public:
  using UserInfoPageState::UserInfoPageState;
  QString memberId() const override;
  bool historyLoading() const { return historyLoading_; }
  QVariantList entries() const;

 Q_SIGNALS:
  void historyChanged();

 protected:
  void onAttached() override;

 private:
  static QCoro::Task<void> load(QPointer<UserInfoActivityHistoryState> self, core::ProviderContainer* container,
                                QString id);
  bool historyLoading_ = true;
  QList<AnalyticModel> history_;
};

// How many invites a member has used, who they invited, and giving them up
// to 12 more at a time.
class UserInfoInvitesState : public ModerationPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString heading READ heading NOTIFY attached)
  // "" while the quota is unknown.
  Q_PROPERTY(QString usage READ usage NOTIFY changed)
  Q_PROPERTY(bool slotsLoading READ slotsLoading NOTIFY changed)
  // [{used, index, name, pictureId, location}], exactly `total` rows.
  Q_PROPERTY(QVariantList slotList READ slotRows NOTIFY changed)
  Q_PROPERTY(double slider READ slider WRITE setSlider NOTIFY sliderChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)

 public:
  using ModerationPageState::ModerationPageState;
  QString heading() const;
  QString usage() const;
  bool slotsLoading() const { return !quota_ || !invitees_; }
  QVariantList slotRows() const;
  double slider() const { return slider_; }
  void setSlider(double value);
  bool busy() const { return busy_; }

  Q_INVOKABLE void giveMore();

 Q_SIGNALS:
  void changed();
  void sliderChanged();

 protected:
  void onAttached() override;

 private:
  static QCoro::Task<void> load(QPointer<UserInfoInvitesState> self, core::ProviderContainer* container, QString id);
  static QCoro::Task<void> give(QPointer<UserInfoInvitesState> self, core::ProviderContainer* container, QString id,
                                int count);
  std::optional<InviteModel> quota_;
  std::optional<QList<InviteeModel>> invitees_;
  double slider_ = 0.0;
  bool busy_ = false;
};

// A member's recovery code, its expiry, copying it and making a new one.
class UserInfoRecoveryCodeState : public ModerationPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString intro READ intro NOTIFY attached)
  // "loading", "code" or "error".
  Q_PROPERTY(QString state READ state NOTIFY changed)
  Q_PROPERTY(QString code READ code NOTIFY changed)
  Q_PROPERTY(QString expiry READ expiry NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

 public:
  using ModerationPageState::ModerationPageState;
  QString intro() const;
  QString state() const;
  QString code() const;
  QString expiry() const;
  QString errorText() const;

  // The code on the clipboard, with the "copied" snack message.
  Q_INVOKABLE void copy();
  Q_INVOKABLE void generate();
  // Loads the code again after a failure.
  Q_INVOKABLE void retry();

 Q_SIGNALS:
  void changed();

 protected:
  void onAttached() override;

 private:
  QString memberId() const;
};

}  // namespace quorvel
