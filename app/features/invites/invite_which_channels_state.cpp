/*
 * Loads the invite channels, lays the remembered ticks over them and takes the member's changes
 * until the ticked ids go to the QR code page. checkedFlags_ runs parallel to channels_, and
 * selectedChannelIds_ holds the ticked ones as ids. loading() compares the sizes of the first two,
 * and both the row list and the changes are refused until they match. writing_ lets one change run
 * at a time: the method that accepts the change raises it, and the coroutine it starts lowers it
 * on exit.
 */
#include "features/invites/invite_which_channels_state.h"

#include "core/async/unawaited.h"
#include "data/services/analytics_service.h"
#include "data/services/invites_service.h"
#include "data/services/user_invite_channel_service.h"
#include "env/navigation/app_routes.h"
#include "features/account/page_work.h"

#include <QHash>
#include <QScopeGuard>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace quorvel {

namespace invite_which_channels {

// The first character (grapheme) of a name, in upper case.
QString firstGrapheme(const QString& name) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
  // An empty name has no next boundary and gives -1, hence the test below. For "e" followed by a
  // combining accent the boundary is 2, so the letter keeps its accent.
  const qsizetype end = finder.toNextBoundary();
  return end > 0 ? name.left(end).toUpper() : QString();
}

}  // namespace invite_which_channels

QString inviteSelectionSummary(const QList<bool>& flags) {
  // Tested first, because both tests hold for an empty list and this one has to win.
  if (std::all_of(flags.begin(), flags.end(), [](bool f) { return f; })) return QStringLiteral("All");
  if (std::none_of(flags.begin(), flags.end(), [](bool f) { return f; })) return QStringLiteral("None");
  return QStringLiteral("Some");
}

InviteWhichChannelsState::InviteWhichChannelsState(QObject* parent) : AccountPageState(parent) {}

void InviteWhichChannelsState::onAttached() {
  core::ProviderContainer* c = container();
  if (started_ || !c) return;
  started_ = true;
  runGuarded(load(this, c));
}

QCoro::Task<void> InviteWhichChannelsState::load(QPointer<InviteWhichChannelsState> self,
                                                 core::ProviderContainer* container) {
  std::shared_ptr<InvitesService> invites = container->read(invitesServiceProvider);
  QList<ChannelModel> channels;
  try {
    auto request = invites->inviteChannels();
    channels = co_await std::move(request);
  } catch (...) {
    if (self) {
      self->failed_ = true;
      // An empty list rather than no list: with no flags either, both sizes are 0, so loading()
      // turns false and the page can show the failure.
      self->channels_ = QList<ChannelModel>();
      Q_EMIT self->channelsChanged();
    }
    co_return;
  }
  if (!self) co_return;
  // With three channels and no flags yet, loading() stays true through the next wait; with no
  // channels it is false from here on.
  self->channels_ = channels;
  Q_EMIT self->channelsChanged();

  std::shared_ptr<UserInviteChannelService> selections = container->read(userInviteChannelServiceProvider);
  auto reading = selections->allChannelSelections();
  const QList<UserInviteChannelModel> remembered = co_await std::move(reading);
  if (!self) co_return;
  QHash<QString, bool> checkedById;
  for (const UserInviteChannelModel& row : remembered) checkedById.insert(row.channelId(), row.isChecked());
  // There is no wait from here to the signal, so other code on this thread cannot see the flags
  // half filled.
  self->checkedFlags_.clear();
  self->selectedChannelIds_.clear();
  for (const ChannelModel& channel : channels) {
    // For channels A, B and C with only B stored, as unticked, the flags become true, false, true,
    // the ids A and C, and the summary "Some".
    const bool checked = checkedById.value(channel.id(), true);
    self->checkedFlags_.append(checked);
    if (checked) self->selectedChannelIds_.append(channel.id());
  }
  self->recomputeSummary();
  Q_EMIT self->channelsChanged();
}

QVariantList InviteWhichChannelsState::channels() const {
  QVariantList rows;
  // Past this test there is one flag for each channel, which keeps checkedFlags_.at(i) below
  // within range.
  if (!channels_ || loading()) return rows;
  const QString privateLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_private_channel_label"));
  const QString publicLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_public_label"));
  for (qsizetype i = 0; i < channels_->size(); ++i) {
    const ChannelModel& channel = channels_->at(i);
    QString subtitle = channel.parseGroupPrivacy() == GroupPrivacy::privateGroup ? privateLabel : publicLabel;
    const bool hasLocation = channel.locationId().has_value() || channel.locationAddress().has_value() ||
                             channel.locationCountry().has_value();
    if (hasLocation) subtitle += QStringLiteral(" • ") + channel.locationCountry().value_or(QString());
    const std::optional<ImageModel>& avatar = channel.avatarImage();
    const std::optional<ImageModel>& cover = channel.coverImage();
    // The picture is the avatar, else the cover, else an empty id.
    rows.append(QVariantMap{{QStringLiteral("id"), channel.id()},
                            {QStringLiteral("name"), channel.name()},
                            {QStringLiteral("subtitle"), subtitle},
                            {QStringLiteral("initial"), invite_which_channels::firstGrapheme(channel.name())},
                            {QStringLiteral("pictureId"), avatar ? avatar->id() : cover ? cover->id() : QString()},
                            {QStringLiteral("checked"), checkedFlags_.at(i)}});
  }
  return rows;
}

void InviteWhichChannelsState::setChecked(int index, bool checked) {
  core::ProviderContainer* c = container();
  if (!c || writing_ || loading() || index < 0 || index >= checkedFlags_.size()) return;
  // Raised before the coroutine starts, so a second tap during the write is dropped, not queued.
  writing_ = true;
  runGuarded(writeOne(this, c, index, checked));
}

void InviteWhichChannelsState::toggle(int index) {
  if (index >= 0 && index < checkedFlags_.size()) setChecked(index, !checkedFlags_.at(index));
}

QCoro::Task<void> InviteWhichChannelsState::writeOne(QPointer<InviteWhichChannelsState> self,
                                                     core::ProviderContainer* container, int index, bool checked) {
  // Also runs when the write throws, so later changes are accepted again; the flag on screen then
  // keeps its old value, as it is set only after the wait.
  auto done = qScopeGuard([self] {
    if (self) self->writing_ = false;
  });
  // Read before the wait, because the page and its list may be gone after it.
  const QString id = self->channels_->at(index).id();
  std::shared_ptr<UserInviteChannelService> selections = container->read(userInviteChannelServiceProvider);
  auto writing = selections->setChannelChecked(id, checked);
  co_await std::move(writing);
  if (!self || index >= self->checkedFlags_.size()) co_return;
  self->checkedFlags_[index] = checked;
  if (checked) {
    // A newly ticked id goes to the end, so the ids need not follow the list: unticking A in A, B,
    // C and ticking it again gives B, C, A.
    self->selectedChannelIds_.append(id);
  } else {
    self->selectedChannelIds_.removeAll(id);
  }
  self->recomputeSummary();
  Q_EMIT self->channelsChanged();
}

void InviteWhichChannelsState::chooseEvery(bool checked) {
  core::ProviderContainer* c = container();
  if (!c || writing_ || loading()) return;
  writing_ = true;
  QStringList ids;
  for (const ChannelModel& channel : *channels_) ids.append(channel.id());
  std::fill(checkedFlags_.begin(), checkedFlags_.end(), checked);
  selectedChannelIds_ = checked ? ids : QStringList();
  Q_EMIT channelsChanged();
  runGuarded(writeEvery(this, c, ids, checked));
}

QCoro::Task<void> InviteWhichChannelsState::writeEvery(QPointer<InviteWhichChannelsState> self,
                                                       core::ProviderContainer* container, QStringList ids,
                                                       bool checked) {
  auto done = qScopeGuard([self] {
    if (self) self->writing_ = false;
  });
  std::shared_ptr<UserInviteChannelService> selections = container->read(userInviteChannelServiceProvider);
  // The loop works on its own copy of the ids and touches no page member, so it does not need the
  // page to still exist. Each write is finished before the next begins.
  for (const QString& id : ids) {
    auto writing = selections->setChannelChecked(id, checked);
    co_await std::move(writing);
  }
  if (!self) co_return;
  self->selectionSummary_ = checked ? QStringLiteral("All") : QStringLiteral("None");
  Q_EMIT self->channelsChanged();
}

void InviteWhichChannelsState::continueToQrCode() {
  if (!mounted()) return;
  if (core::ProviderContainer* c = container()) {
    if (std::shared_ptr<AnalyticsService> analytics = c->read(analyticsServiceProvider)) {
      core::unawaited(analytics->logEvent(QStringLiteral("INVITE_OTHERS_SELECT_CHANNELS"),
                                          QStringLiteral("selected channels when inviting others")),
                      QStringLiteral("Invites: event not sent: "));
    }
  }
  pushGuarded(router(), InviteDiscipleMakerRoute(InviteDiscipleMakerRouteArgs{.channels = selectedChannelIds_}));
}

}  // namespace quorvel
