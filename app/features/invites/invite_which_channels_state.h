#pragma once

#include "data/models/channel_model.h"
#include "features/account/account_page_state.h"

#include <QCoroTask>
#include <QVariantList>

#include <optional>

namespace quorvel {

// "All" when every flag is set (also when there are none), else "None" when
// none is, else "Some".
QString inviteSelectionSummary(const QList<bool>& flags);

// The choice of channels that go with an invitation. A channel the member
// never touched counts as ticked; every change is written to the device at
// once (one row per channel), so a later visit starts from the last choice.
// A flag on screen changes only after its write has finished; while a write
// runs, further changes are ignored.
class InviteWhichChannelsState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  // The channel list or the remembered ticks are still being read.
  Q_PROPERTY(bool loading READ loading NOTIFY channelsChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY channelsChanged)
  // One entry per channel: {id, name, subtitle, initial, pictureId, checked}.
  Q_PROPERTY(QVariantList channels READ channels NOTIFY channelsChanged)
  Q_PROPERTY(QStringList selectedChannelIds READ selectedChannelIds NOTIFY channelsChanged)
  Q_PROPERTY(QString selectionSummary READ selectionSummary NOTIFY channelsChanged)

 public:
  explicit InviteWhichChannelsState(QObject* parent = nullptr);

  bool loading() const { return !channels_ || checkedFlags_.size() != channels_->size(); }
  bool failed() const { return failed_; }
  QVariantList channels() const;
  QStringList selectedChannelIds() const { return selectedChannelIds_; }
  QString selectionSummary() const { return selectionSummary_; }

  Q_INVOKABLE QString label(const QString& key) const { return AccountPageState::tr(key); }
  // Sets the flag of the channel at this index of the list.
  Q_INVOKABLE void setChecked(int index, bool checked);
  Q_INVOKABLE void toggle(int index);
  // The segments: every channel ticked, or none.
  Q_INVOKABLE void chooseAll() { chooseEvery(true); }
  Q_INVOKABLE void chooseNone() { chooseEvery(false); }
  // The continue button: the QR code page with the ticked channels.
  Q_INVOKABLE void continueToQrCode();

 Q_SIGNALS:
  void channelsChanged();

 protected:
  void onAttached() override;

 private:
  void chooseEvery(bool checked);
  void recomputeSummary() { selectionSummary_ = inviteSelectionSummary(checkedFlags_); }
  static QCoro::Task<void> load(QPointer<InviteWhichChannelsState> self, core::ProviderContainer* container);
  static QCoro::Task<void> writeOne(QPointer<InviteWhichChannelsState> self, core::ProviderContainer* container,
                                    int index, bool checked);
  static QCoro::Task<void> writeEvery(QPointer<InviteWhichChannelsState> self, core::ProviderContainer* container,
                                      QStringList ids, bool checked);

  bool started_ = false;
  bool failed_ = false;
  bool writing_ = false;
  std::optional<QList<ChannelModel>> channels_;
  QList<bool> checkedFlags_;
  QStringList selectedChannelIds_;
  QString selectionSummary_ = QStringLiteral("All");
};

}  // namespace quorvel
