/*
 * Backs the tabbed edit page, its Info tab and the page that edits one text of a channel. The text
 * page takes its start value from the first cached channel it sees, compares the typed text with
 * it, and saves by sending an edit built from the whole channel. saving_ blocks a second save
 * while the request runs. Leaving pops the route, directly or after a dialog when there is a
 * change to lose.
 */
#include "features/channel_admin/channel_edit_states.h"

#include "data/services/channel_service.h"
#include "env/app_state_providers.h"
#include "env/navigation/app_routes.h"

namespace quorvel {

QStringList ChannelEditState::tabLabels() const {
  return {QStringLiteral("Info"), QStringLiteral("Photos"), QStringLiteral("Location"), QStringLiteral("Settings")};
}

bool ChannelEditState::busy() const {
  core::ProviderContainer* c = container();
  return c && c->read(backdropVisibilityProvider);
}

void ChannelEditState::onAttached() {
  if (core::ProviderContainer* c = container()) {
    // The listener ignores the values it is given, because busy() reads the provider afresh when
    // the signal makes the page ask.
    backdrop_ = c->listen(backdropVisibilityProvider, [this](const bool*, const bool&) { Q_EMIT busyChanged(); });
  }
  if (const auto* a = args<ChannelEditRouteArgs>(); a && a->channel().hasValue()) {
    setChannel(a->channel().get());
    watchChannel(a->channel().get().id());
  }
}

void ChannelEditState::openInvite() {
  if (cachedChannel()) push(ChannelInviteRoute({.channel = *cachedChannel()}));
}

void ChannelEditState::openMembers() {
  if (cachedChannel()) push(ChannelMembersRoute({.channel = *cachedChannel()}));
}

void ChannelEditInfoState::onAttached() {
  if (const auto* a = args<ChannelEditInfoRouteArgs>()) {
    channelId_ = a->channelId();
    watchChannel(channelId_);
  }
}

void ChannelEditInfoState::editName() { push(ChannelEditInfoNameRoute({.channelId = channelId_})); }
void ChannelEditInfoState::editAbout() { push(ChannelEditInfoAboutRoute({.channelId = channelId_})); }

void ChannelEditTextState::setField(const QString& field) {
  if (field == field_) return;
  field_ = field;
  Q_EMIT fieldChanged();
  // With a channel already cached, the text starts over from the newly chosen field; otherwise the
  // first channelChanged does it.
  if (cachedChannel()) startFrom(*cachedChannel());
}

void ChannelEditTextState::setText(const QString& text) {
  const QString next = isName() ? text : text.left(kMaxDescription);
  if (next == text_) return;
  text_ = next;
  Q_EMIT textChanged();
  Q_EMIT stateChanged();
}

void ChannelEditTextState::onAttached() {
  QString channelId;
  if (const auto* a = args<ChannelEditInfoNameRouteArgs>()) channelId = a->channelId();
  if (const auto* a = args<ChannelEditInfoAboutRouteArgs>()) channelId = a->channelId();
  // Connected before watchChannel(), so a channel reported during that call is not missed.
  // started_ lets only the first channel fill the text; a later update must not overwrite what the
  // user has typed.
  connect(this, &ChannelAdminPageState::channelChanged, this, [this] {
    if (!started_ && cachedChannel()) startFrom(*cachedChannel());
  });
  watchChannel(channelId);
}

void ChannelEditTextState::startFrom(const ChannelModel& channel) {
  start_ = isName() ? channel.name() : channel.description();
  started_ = true;
  // Cleared first so that setText() sees a difference for a non-empty value. For an empty one it
  // returns early, and the two signals below still tell the page that count and isChanged() may
  // differ.
  text_.clear();
  setText(start_);
  Q_EMIT textChanged();
  Q_EMIT stateChanged();
}

void ChannelEditTextState::setSaving(bool saving) {
  saving_ = saving;
  Q_EMIT savingChanged();
  Q_EMIT stateChanged();
}

void ChannelEditTextState::save() {
  core::ProviderContainer* c = container();
  if (!canSave() || !c || !cachedChannel()) return;
  setSaving(true);
  // The coroutine gets copies of the channel, the text and the field choice, so edits made during
  // the request do not alter what is sent.
  run(saveText(this, c, *cachedChannel(), text_, isName()));
}

QCoro::Task<void> ChannelEditTextState::saveText(QPointer<ChannelEditTextState> self,
                                                 core::ProviderContainer* container, ChannelModel channel,
                                                 QString text, bool name) {
  std::shared_ptr<ChannelService> service = container->read(channelServiceProvider);
  ChannelEdit edit = ChannelEdit::of(channel);
  (name ? edit.name : edit.description) = text;
  try {
    auto request = service->updateChannel(channel.id(), std::move(edit));
    co_await std::move(request);
  } catch (...) {
    // The page stays open with the typed text, and canSave() can be true again for another try.
    if (self) self->setSaving(false);
    throw;
  }
  if (!self) co_return;
  self->setSaving(false);
  self->leave();
}

void ChannelEditTextState::leave() {
  if (router() && router()->canPop()) router()->pop();
}

void ChannelEditTextState::cancel() { leave(); }

void ChannelEditTextState::back() {
  if (!isChanged()) {
    leave();
    return;
  }
  // Guarded, because the dialog's answer may come after this object is gone.
  QPointer<ChannelEditTextState> self(this);
  showConfirmDialog(QStringLiteral("unsaved"),
                    DialogState::Confirm{
                        .title = ChannelAdminPageState::text(QStringLiteral("4_1_common_labels_and_buttons_common_updated_label")),
                        .text = ChannelAdminPageState::text(QStringLiteral("4_1_common_labels_and_buttons_common_notSavePrompt_helpText")),
                        .cancelLabel = ChannelAdminPageState::text(QStringLiteral("4_1_common_labels_and_buttons_common_no_label")),
                        .confirmLabel = ChannelAdminPageState::text(QStringLiteral("4_1_common_labels_and_buttons_common_yes_label")),
                        .onConfirm =
                            [self](DialogState& dialog) {
                              dialog.close();
                              if (self) self->leave();
                            },
                    });
}

}  // namespace quorvel
