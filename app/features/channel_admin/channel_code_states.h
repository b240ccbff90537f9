#pragma once

#include "data/models/channel_admin_models.h"
#include "features/account/register1_channel_code_state.h"
#include "features/channel_admin/channel_admin_page_state.h"

namespace quorvel {

// The expiry line of a channel code: "This code expires at 03:45 PM on" and,
// on the next line, "Tuesday, 21st May 2024", in local time; empty without an
// expiry; the text as received when it cannot be read.
QString channelCodeExpiryText(const QString& expiresAt, const QLocale& locale = QLocale());
// The copied text: the code, and the expiry text on a line of its own when
// there is one.
QString channelCodeCopyText(const ChannelCodeModel& code, const QLocale& locale = QLocale());

// The invite-code page: the channel's current code with its expiry, copying
// it, and replacing it by a new one.
class ChannelInviteCodeState : public ChannelAdminPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString channelName READ channelName NOTIFY codeChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY codeChanged)
  Q_PROPERTY(bool hasCode READ hasCode NOTIFY codeChanged)
  Q_PROPERTY(QString code READ code NOTIFY codeChanged)
  Q_PROPERTY(QString expiryText READ expiryText NOTIFY codeChanged)

 public:
  using ChannelAdminPageState::ChannelAdminPageState;

  QString channelName() const { return channelName_; }
  bool loading() const { return loading_; }
  bool hasCode() const { return !loading_ && code_.has_value(); }
  QString code() const { return code_ ? code_->shownCode() : QString(); }
  QString expiryText() const { return code_ ? channelCodeExpiryText(code_->expiresAt()) : QString(); }

  Q_INVOKABLE void copyCode();
  // Asks, then replaces the code. A failed renewal shows the previous code
  // again and says so.
  Q_INVOKABLE void generateNewCode();

 Q_SIGNALS:
  void codeChanged();

 protected:
  void onAttached() override;

 private:
  static QCoro::Task<void> fetch(QPointer<ChannelInviteCodeState> self, core::ProviderContainer* container,
                                 QString channelId, bool generate);

  QString channelId_;
  QString channelName_;
  bool loading_ = true;
  std::optional<ChannelCodeModel> code_;
};

// Joining a channel by its code: the sign-up code fields, redeemed at once.
class ChannelCodeJoinState : public Register1ChannelCodeState {
  Q_OBJECT
  QML_ELEMENT

 public:
  using Register1ChannelCodeState::Register1ChannelCodeState;
  void submit() override;

 private:
  static QCoro::Task<void> redeem(QPointer<ChannelCodeJoinState> self, core::ProviderContainer* container,
                                  QString code);
};

}  // namespace quorvel
