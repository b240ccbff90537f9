/*
 * Finds the address of an attachment's picture by watching the store and asking for it only when
 * the store has none. Changing the page state, the attachment or the picture flag leads to
 * start(), which drops the running subscriptions and begins again. An empty result from the watch
 * leads to resolve(), and the address it obtains comes back through the same watch. openFile()
 * stands apart from this and leaves url_ untouched.
 */
#include "features/messenger/messenger_image_source.h"

#include "core/async/unawaited.h"
#include "core/providers/provider_container.h"
#include "data/services/messenger_providers.h"
#include "features/account/page_work.h"

namespace quorvel {

MessengerImageSource::~MessengerImageSource() {
  *alive_ = false;
  // The listener captures this, so it must not be called once destruction has begun.
  subscription_.cancel();
}

void MessengerImageSource::setPageState(AccountPageState* state) {
  if (pageState_ == state) return;
  if (pageState_) disconnect(pageState_, nullptr, this, nullptr);
  pageState_ = state;
  // The page state may not have a container yet; start() then returns early, and the attached
  // signal runs it again.
  if (state) connect(state, &AccountPageState::attached, this, &MessengerImageSource::start);
  Q_EMIT changed();
  start();
}

void MessengerImageSource::setAttachmentId(const QString& id) {
  if (attachmentId_ == id) return;
  attachmentId_ = id;
  Q_EMIT changed();
  start();
}

void MessengerImageSource::start() {
  // Both subscriptions belong to the previous inputs and are ended before any early return, so
  // clearing the id or the picture flag also stops the watching.
  subscription_.cancel();
  resolution_.close();
  resolving_ = false;
  core::ProviderContainer* c = pageState_ ? pageState_->container() : nullptr;
  if (!c || attachmentId_.isEmpty() || !picture_) return;
  std::shared_ptr<MessengerService> service = c->read(messengerServiceProvider);
  stored_ = false;
  subscription_ = service->watchResolvedUrl(attachmentId_).listen(
      [this](const std::optional<QString>& address) {
        stored_ = address.has_value();
        failed_ = false;
        url_ = address ? QUrl(*address) : QUrl();
        Q_EMIT urlChanged();
        if (!stored_) resolve();
      },
      [this](const std::exception_ptr&) {
        failed_ = true;
        Q_EMIT urlChanged();
      });
}

void MessengerImageSource::resolve() {
  core::ProviderContainer* c = pageState_ ? pageState_->container() : nullptr;
  // resolving_ keeps repeated empty results from the watch from opening a second request.
  if (!c || resolving_ || stored_) return;
  resolving_ = true;
  // The provider asks the API, stores the address (which the watch above
  // then delivers) and asks again after a growing pause while that fails;
  // it lives as long as this view listens.
  resolution_ = c->listen(messengerImageUrlProvider(attachmentId_), [](const auto*, const auto&) {}, false);
}

void MessengerImageSource::openFile() {
  core::ProviderContainer* c = pageState_ ? pageState_->container() : nullptr;
  if (!c || attachmentId_.isEmpty()) return;
  std::shared_ptr<MessengerService> service = c->read(messengerServiceProvider);
  // The page may close while the address is being fetched; the QPointer then turns null and
  // nothing is opened.
  QPointer<AccountPageState> state = pageState_;
  core::unawaited(
      [](QPointer<AccountPageState> state, std::shared_ptr<MessengerService> service,
         QString id) -> QCoro::Task<void> {
        auto task = service->resolveMessengerFileUrl(id);
        const QString address = co_await std::move(task);
        if (state && state->links()) state->links()->openLink(address, address);
      }(state, service, attachmentId_),
      QStringLiteral("Messenger file: "));
}

}  // namespace quorvel
