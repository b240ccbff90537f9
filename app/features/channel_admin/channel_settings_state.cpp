/*
 * Reads the four access settings from the cached channel and saves each pick through a queue that
 * one coroutine empties. pick() checks the value, appends it and starts drain() if none is
 * running; drain() sends the requests in turn and carries the returned channel from one to the
 * next. Deleting is a separate flow that leaves the page before it calls the service.
 */
#include "features/channel_admin/channel_settings_state.h"

#include "core/value/enum_names.h"
#include "data/services/channel_service.h"
#include "env/event_provider.h"
#include "env/navigation/app_routes.h"

namespace quorvel {

namespace {
template <class E>
bool parseInto(E& target, const QString& value) {
  // A name that does not parse leaves the target as it was, so a rejected pick changes nothing.
  const std::optional<E> parsed = core::enumFromName<E>(value);
  if (!parsed) return false;
  target = *parsed;
  return true;
}
}  // namespace

bool applyChannelPick(ChannelEdit& edit, const QString& section, const QString& value) {
  if (section == QLatin1String("privacy")) return parseInto(edit.privacy, value);
  if (section == QLatin1String("posterType")) return parseInto(edit.posterType, value);
  if (section == QLatin1String("visibility")) return parseInto(edit.visibility, value);
  if (section == QLatin1String("commenterType")) return parseInto(edit.commenterType, value);
  return false;
}

void ChannelSettingsState::onAttached() {
  if (const auto* a = args<ChannelSettingsRouteArgs>()) {
    channelId_ = a->channelId();
    watchChannel(channelId_);
  }
}

QString ChannelSettingsState::privacy() const {
  return cachedChannel() ? core::enumValueName(cachedChannel()->parseGroupPrivacy()) : QString();
}
QString ChannelSettingsState::posterType() const {
  return cachedChannel() ? core::enumValueName(cachedChannel()->posterType()) : QString();
}
QString ChannelSettingsState::visibility() const {
  if (!cachedChannel()) return {};
  if (!visibilityEnabled()) return core::enumValueName(GroupVisibility::visible);
  return core::enumValueName(cachedChannel()->visibility());
}
QString ChannelSettingsState::commenterType() const {
  return cachedChannel() ? core::enumValueName(cachedChannel()->commenterType()) : QString();
}
bool ChannelSettingsState::visibilityEnabled() const {
  return cachedChannel() && cachedChannel()->parseGroupPrivacy() == GroupPrivacy::privateGroup;
}

void ChannelSettingsState::pick(const QString& section, const QString& value) {
  core::ProviderContainer* c = container();
  if (!c || !cachedChannel() || value.isEmpty()) return;
  if (section == QLatin1String("visibility") && !visibilityEnabled()) return;
  // A trial run on an empty edit keeps unknown sections and values out of the queue, which is why
  // drain() can ignore the result of the same call.
  ChannelEdit probe;
  if (!applyChannelPick(probe, section, value)) return;
  queue_->picks.append(Pick{section, value});
  // The running drain will take this pick too. A second one would start from the cached channel
  // and could send an old value back.
  if (queue_->running) return;
  queue_->running = true;
  run(drain(queue_, c->read(channelServiceProvider), *cachedChannel()));
}

QCoro::Task<void> ChannelSettingsState::drain(std::shared_ptr<SaveQueue> queue,
                                              std::shared_ptr<ChannelService> service, ChannelModel channel) {
  while (!queue->picks.isEmpty()) {
    // The pick leaves the queue before the wait, so picks appended meanwhile are found by the next
    // loop test. With privacy and then posterType queued, the second edit starts from the channel
    // that the privacy save returned.
    const Pick next = queue->picks.takeFirst();
    ChannelEdit edit = ChannelEdit::of(channel);
    applyChannelPick(edit, next.section, next.value);
    try {
      auto request = service->updateChannel(channel.id(), edit);
      channel = co_await std::move(request);
    } catch (...) {
      // The page shows the cached values; the failure is reported and the
      // later picks still go out, each built from the last saved channel.
      passToErrorGuard(std::current_exception());
    }
  }
  // There is no suspension between the last empty test and this line, so a pick made on the same
  // thread is either seen by the loop or starts a new drain.
  queue->running = false;
}

void ChannelSettingsState::deleteChannel() {
  // The router, container and id are copied for the callback, which then needs nothing from the
  // page.
  QPointer<core::StackRouter> router = this->router();
  core::ProviderContainer* c = container();
  const QString channelId = channelId_;
  showConfirmDialog(QStringLiteral("deleteChannel"),
                    DialogState::Confirm{.title = QStringLiteral("Are you sure ?"),
                                         .text = QStringLiteral("The channel will be completely deleted."),
                                         .cancelLabel = QStringLiteral("No"),
                                         .confirmLabel = QStringLiteral("Yes"),
                                         .onConfirm =
                                             [router, c, channelId](DialogState&) {
                                               if (router && c) run(deleteFlow(router, c, channelId));
                                             },
                                         .destructive = true});
}

QCoro::Task<void> ChannelSettingsState::deleteFlow(QPointer<core::StackRouter> router,
                                                   core::ProviderContainer* container, QString channelId) {
  std::shared_ptr<ChannelService> service = container->read(channelServiceProvider);
  auto home = router->replaceAll({DashboardRoute()});
  // The dashboard replaces the stack before the delete is sent, so a failed delete leaves the
  // member there, and the exception skips the event below.
  co_await std::move(home);
  auto remove = service->deleteChannel(channelId);
  co_await std::move(remove);
  container->notifier(eventProvider).emitAppEvent(EventType::deleteChannel);
}

}  // namespace quorvel
