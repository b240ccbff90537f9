#include "features/conversations/messaging_gallery_page_state.h"

#include "core/async/unawaited.h"
#include "data/services/messaging_service.h"
#include "env/navigation/args/messaging_gallery_route_args.h"
#include "features/account/page_work.h"
#include "features/messenger/message_gallery_page_state.h"
#include "features/video/attachment_downloads.h"

#include <QFileInfo>
#include <QUrl>

#include <cmath>

namespace quorvel {

namespace {
namespace messaging_gallery_detail {

// Turns of the pictures on either side of the opened one: far more than
// anyone swipes, few enough for the list view to place the page at once.
constexpr int kLoopTurns = 100;

}  // namespace messaging_gallery_detail
}  // namespace

using namespace messaging_gallery_detail;

int galleryLoopBase(int count, int index) { return count * kLoopTurns + index; }

std::optional<double> galleryWheelScale(double scale, double dx, double dy) {
  if (std::abs(dy) <= std::abs(dx)) return std::nullopt;
  const double next = scale * std::exp(-dy * 0.002);
  return next > 1.0 ? next : 1.0;
}

MessagingGalleryPageState::MessagingGalleryPageState(QObject* parent) : AccountPageState(parent) {}

MessagingGalleryPageState::~MessagingGalleryPageState() { *alive_ = false; }

QList<MessagingAttachmentModel> MessagingGalleryPageState::attachments() const {
  const auto* a = args<MessagingGalleryRouteArgs>();
  return a && a->attachments().hasValue() ? a->attachments().get() : QList<MessagingAttachmentModel>();
}

int MessagingGalleryPageState::pageCount() const { return looping() ? 2 * kLoopTurns * count() : count(); }

int MessagingGalleryPageState::initialPage() const {
  const auto* a = args<MessagingGalleryRouteArgs>();
  const int n = count();
  const int index = a ? std::clamp(int(a->initialIndex()), 0, std::max(0, n - 1)) : 0;
  return looping() ? galleryLoopBase(n, index) : index;
}

QString MessagingGalleryPageState::title() const {
  const auto* a = args<MessagingGalleryRouteArgs>();
  return a && a->title() ? *a->title() : QString();
}

void MessagingGalleryPageState::onAttached() {
  current_ = attachmentIndexOf(initialPage());
  Q_EMIT currentIndexChanged();
}

int MessagingGalleryPageState::attachmentIndexOf(int page) const {
  const int n = count();
  if (n < 1) return 0;
  return ((page % n) + n) % n;
}

QString MessagingGalleryPageState::counter() const {
  return AccountPageState::tr(QStringLiteral("4_4_view_posts_common_image_many"),
                              {{QStringLiteral("x"), QString::number(current_ + 1)},
                               {QStringLiteral("y"), QString::number(count())}});
}

QString MessagingGalleryPageState::sourceOf(int page) {
  const QList<MessagingAttachmentModel> all = attachments();
  if (all.isEmpty()) return {};
  const MessagingAttachmentModel& attachment = all.at(attachmentIndexOf(page));
  if (attachment.localPath() && QFileInfo(*attachment.localPath()).isReadable()) {
    return QUrl::fromLocalFile(*attachment.localPath()).toString();
  }
  if (attachment.uploadState() != MessagingUploadState::uploaded) return {};
  const auto found = sources_.constFind(attachment.id());
  if (found != sources_.cend()) return *found;
  sources_.insert(attachment.id(), QString());
  core::unawaited(resolve(attachment.id()), QStringLiteral("messaging gallery picture: "));
  return {};
}

QCoro::Task<void> MessagingGalleryPageState::resolve(QString attachmentId) {
  std::shared_ptr<bool> alive = alive_;
  core::ProviderContainer* c = container();
  if (!c) co_return;
  auto future = c->future(messagingAttachmentUrlProvider({attachmentId, false}));
  const MessagingAttachmentUrlModel url = co_await std::move(future);
  if (!*alive) co_return;
  sources_.insert(attachmentId, url.url());
  ++revision_;
  Q_EMIT sourcesChanged();
}

void MessagingGalleryPageState::pageChanged(int page) {
  const int index = attachmentIndexOf(page);
  if (index == current_) return;
  current_ = index;
  Q_EMIT currentIndexChanged();
}

int MessagingGalleryPageState::stepTarget(double currentPage, int delta) const {
  const int target = int(std::lround(currentPage)) + delta;
  if (looping() || (target >= 0 && target < count())) return target;
  return -1;
}

double MessagingGalleryPageState::wheelScale(double scale, double dx, double dy) const {
  return galleryWheelScale(scale, dx, dy).value_or(-1);
}

void MessagingGalleryPageState::save() {
  if (!mounted()) return;
  QPointer<MessagingGalleryPageState> self(this);
  showConfirmDialog(
      QStringLiteral("save"),
      DialogState::Confirm{
          .title = AccountPageState::tr(QStringLiteral("4_7_view_a_post_post_downloadImage_menuItem")),
          .text = AccountPageState::tr(QStringLiteral("4_7_view_a_post_image_imageDownloaded_helpText")),
          .cancelLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_cancel_buttonText")),
          .confirmLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_save_buttonText")),
          .onConfirm =
              [self](DialogState& dialog) {
                dialog.close();
                if (self) self->startSave();
              },
      });
}

void MessagingGalleryPageState::startSave() {
  const QList<MessagingAttachmentModel> all = attachments();
  if (current_ < 0 || current_ >= all.size() || !container()) return;
  runGuarded(runSave(all.at(current_)));
}

QCoro::Task<void> MessagingGalleryPageState::runSave(MessagingAttachmentModel attachment) {
  std::shared_ptr<bool> alive = alive_;
  core::ProviderContainer* c = container();
  auto task = saveAttachmentToDownloads(attachment, c->read(messagingServiceProvider),
                                        c->read(messengerDownloadsFolderProvider));
  const bool saved = co_await std::move(task);
  if (!*alive || !mounted()) co_return;
  if (saved) {
    snackBars()->showActionSnackBar(AccountPageState::tr(QStringLiteral("4_7_view_a_post_image_imageDownloaded_label")));
    co_return;
  }
  QPointer<MessagingGalleryPageState> self(this);
  snackBars()->showActionSnackBar(
      AccountPageState::tr(QStringLiteral("3_1_error_general_helptext")),
      AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_retry_buttonText")), [self] {
        if (self) self->startSave();
      });
}

}  // namespace quorvel
