/*
 * Pages through the attachments given in the route's arguments and saves the current one. Saving
 * runs from download, which asks, through startDownload, which marks the page as downloading, to
 * runDownload, which waits for downloadMessengerImage and reports the outcome. That function turns
 * every failure into an empty result, so the page has one failure case, and its retry leads back
 * to startDownload. The attachments are read from the arguments on each call; only the current
 * index and the downloading flag are kept here.
 */
#include "features/messenger/message_gallery_page_state.h"

#include "core/http/http_client.h"
#include "data/services/messenger_remote_repository.h"
#include "env/navigation/args/message_gallery_route_args.h"
#include "features/account/page_work.h"
#include "features/video/media_downloads.h"

#include <QUrl>
#include <QUrlQuery>

namespace quorvel {

// Yields the lookup function and not its result, so each download asks for the folder anew.
const core::Provider<std::function<std::optional<QString>()>> messengerDownloadsFolderProvider(
    QStringLiteral("messengerDownloadsFolderProvider"),
    [](const core::Ref&) -> std::function<std::optional<QString>()> { return downloadsFolder; });

// Everything is taken by value because the coroutine goes on after the caller's arguments may be
// gone; the shared pointer keeps the repository alive across the waits.
QCoro::Task<std::optional<QString>> downloadMessengerImage(std::shared_ptr<MessengerRemoteRepository> remote,
                                                           std::optional<QString> folder, QString attachmentId) {
  try {
    auto ask = remote->getMessengerImageUrl(attachmentId);
    const QString address = co_await std::move(ask);
    const QUrl url(address);
    // Only web addresses are fetched; a file address, for instance, ends here without a request.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
      co_return std::nullopt;
    }
    // A plain client of the address's origin: no token, no app headers.
    auto client = std::make_shared<core::HttpClient>(
        url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString());
    core::HttpRequestOptions request = client->prepare("GET", url.path(QUrl::FullyEncoded));
    // The client was given only the origin, so the query has to be carried over pair by pair, in
    // order and with repeated keys kept.
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) request.query.append({key, value});
    auto fetch = client->fetch(std::move(request));
    const core::HttpReply reply = co_await std::move(fetch);
    if (!reply.isSuccess() || !folder) co_return std::nullopt;
    const std::optional<QByteArray> type = reply.header("content-type");
    const QString extension =
        imageExtensionForMime(type ? std::optional<QString>(QString::fromLatin1(*type)) : std::nullopt);
    // The id comes from the server: it names a file only once made safe.
    const QString base = safeBaseName(attachmentId);
    // Without this check, an id of which nothing remains would give a file name made of just a dot
    // and an extension.
    if (base.isEmpty()) co_return std::nullopt;
    co_return saveBytesInto(*folder, base + QLatin1Char('.') + extension, reply.body);
  } catch (...) {
    // Covers the address request as well as the fetch, so exceptions and unsuccessful replies look
    // the same to the caller.
    co_return std::nullopt;
  }
}

MessageGalleryPageState::MessageGalleryPageState(QObject* parent) : AccountPageState(parent) {}

// Tells a download still waiting in runDownload that the page's members must no longer be touched.
MessageGalleryPageState::~MessageGalleryPageState() { *alive_ = false; }

// Empty when the arguments or their attachments are missing, which makes the range checks in
// setCurrentIndex and startDownload refuse every index.
QStringList MessageGalleryPageState::attachmentIds() const {
  QStringList ids;
  const auto* a = args<MessageGalleryRouteArgs>();
  if (!a || !a->attachments().hasValue()) return ids;
  for (const MessageAttachmentModel& attachment : a->attachments().get()) ids.append(attachment.id());
  return ids;
}

QString MessageGalleryPageState::title() const {
  const auto* a = args<MessageGalleryRouteArgs>();
  return a && a->title() ? *a->title() : QString();
}

int MessageGalleryPageState::initialIndex() const {
  const auto* a = args<MessageGalleryRouteArgs>();
  return a ? a->initialIndex() : 0;
}

void MessageGalleryPageState::onAttached() {
  // With three attachments an initial index of 7 becomes 2 and -1 becomes 0. With none, the inner
  // max keeps the upper bound at 0, since std::clamp requires it not to lie below the lower one.
  current_ = std::clamp(initialIndex(), 0, std::max(0, int(attachmentIds().size()) - 1));
  Q_EMIT currentIndexChanged();
}

void MessageGalleryPageState::setCurrentIndex(int index) {
  // An index out of range is ignored here, not clamped as on attaching.
  if (index == current_ || index < 0 || index >= attachmentIds().size()) return;
  current_ = index;
  Q_EMIT currentIndexChanged();
}

QString MessageGalleryPageState::counter() const {
  // The index counts from 0 and the text from 1: the first of three pictures gives x = 1 and y =
  // 3.
  return AccountPageState::tr(QStringLiteral("4_4_view_posts_common_image_many"),
            {{QStringLiteral("x"), current_ + 1}, {QStringLiteral("y"), int(attachmentIds().size())}});
}

void MessageGalleryPageState::download() {
  if (!mounted()) return;
  // The dialog may be confirmed after the page is gone, so the closure holds a guarded pointer;
  // the dialog closes in either case.
  QPointer<MessageGalleryPageState> self(this);
  showConfirmDialog(QStringLiteral("download"),
                    DialogState::Confirm{
                        .title = AccountPageState::tr(QStringLiteral("4_7_view_a_post_post_downloadImage_menuItem")),
                        .text = AccountPageState::tr(QStringLiteral("4_7_view_a_post_image_imageDownloaded_helpText")),
                        .cancelLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_cancel_buttonText")),
                        .confirmLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_save_buttonText")),
                        .onConfirm =
                            [self](DialogState& dialog) {
                              dialog.close();
                              if (self) self->startDownload();
                            },
                    });
}

void MessageGalleryPageState::startDownload() {
  const QStringList ids = attachmentIds();
  // Must stay ahead of runDownload, which uses the container without checking it.
  if (current_ < 0 || current_ >= ids.size() || !container()) return;
  downloading_ = true;
  Q_EMIT downloadingChanged();
  runGuarded(runDownload(ids.at(current_)));
}

QCoro::Task<void> MessageGalleryPageState::runDownload(QString attachmentId) {
  // Taken before the wait, together with everything needed from the container, so that nothing of
  // the page is read until the flag has been checked.
  std::shared_ptr<bool> alive = alive_;
  core::ProviderContainer* c = container();
  std::shared_ptr<MessengerRemoteRepository> remote = c->read(messengerRemoteRepositoryProvider);
  const std::optional<QString> folder = c->read(messengerDownloadsFolderProvider)();
  auto task = downloadMessengerImage(remote, folder, attachmentId);
  const std::optional<QString> saved = co_await std::move(task);
  // A download that ends after the page went shows nothing.
  if (!*alive) co_return;
  downloading_ = false;
  Q_EMIT downloadingChanged();
  // A page that still exists may have been unmounted: its downloading flag is cleared above, but
  // it shows no message.
  if (!mounted()) co_return;
  if (saved) {
    snackBars()->showActionSnackBar(AccountPageState::tr(QStringLiteral("4_7_view_a_post_image_imageDownloaded_label")));
  } else {
    QPointer<MessageGalleryPageState> self(this);
    snackBars()->showActionSnackBar(AccountPageState::tr(QStringLiteral("3_1_error_general_helptext")),
                                    AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_retry_buttonText")),
                                    [self] {
                                      if (self) self->startDownload();
                                    });
  }
}

}  // namespace quorvel
