#include "features/compose/post_create_step2_state.h"

#include "core/async/unawaited.h"
#include "data/services/analytics_service.h"
#include "env/navigation/app_routes.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace quorvel {

const core::Provider<std::shared_ptr<FilePicker>> filePickerProvider(
    QStringLiteral("filePickerProvider"), [](const core::Ref&) { return std::shared_ptr<FilePicker>(); });

// The application has no video probe yet: the media engine is loaded by the
// shell at its first use. Tests provide one.
const core::Provider<std::shared_ptr<VideoProbe>> videoProbeProvider(
    QStringLiteral("videoProbeProvider"), [](const core::Ref&) { return std::shared_ptr<VideoProbe>(); });

const QString PostCreateStep2State::videoTooLongText =
    QStringLiteral("The video is too long. Please select a video that is 90 seconds or less.");

namespace {

QString fileSizeText(qint64 bytes) {
  return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

struct ScopedBusy {
  QPointer<PostCreateStep2State> state;
  std::function<void(bool)> set;
  ~ScopedBusy() {
    if (state) set(false);
  }
};

}  // namespace

PostCreateStep2State::PostCreateStep2State(QObject* parent) : ComposePageState(parent) {}

QString PostCreateStep2State::typeTitleKey(PostType type) {
  switch (type) {
    case PostType::prayer: return QStringLiteral("5_0_share_and_edit_posts_post_types_postType_prayer_label");
    case PostType::praise: return QStringLiteral("5_0_share_and_edit_posts_post_types_postType_thanks_label");
    case PostType::obedience: return QStringLiteral("5_0_share_and_edit_posts_post_types_postType_obedience_label");
    case PostType::salvation: return QStringLiteral("5_0_share_and_edit_posts_post_types_postType_salvation_label");
    case PostType::baptism: return QStringLiteral("5_0_share_and_edit_posts_post_types_postType_baptism_label");
    case PostType::post: break;
  }
  return QStringLiteral("5_0_share_and_edit_posts_post_types_postType_somethingElse_label");
}

QString PostCreateStep2State::typeHelpKey(PostType type) {
  switch (type) {
    case PostType::prayer: return QStringLiteral("5_1_select_channel_compose_post_share_prayerRequest_label");
    case PostType::praise: return QStringLiteral("5_1_select_channel_compose_post_share_givingThanks_label");
    case PostType::obedience: return QStringLiteral("5_1_select_channel_compose_post_share_storyOfObdedience_label");
    case PostType::salvation: return QStringLiteral("5_1_select_channel_compose_post_share_storyOfSalvation_label");
    case PostType::baptism: return QStringLiteral("5_1_select_channel_compose_post_share_baptism_label");
    case PostType::post: break;
  }
  return QStringLiteral("5_1_select_channel_compose_post_share_somethingElse_label");
}

QUrl PostCreateStep2State::startFolder() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return QUrl::fromLocalFile(QDir(pictures).exists() ? pictures : QDir::homePath());
}

int PostCreateStep2State::nextOrder(const QList<int>& orders) {
  if (orders.isEmpty()) return 0;
  return *std::max_element(orders.begin(), orders.end()) + 1;
}

QString PostCreateStep2State::typeTitle() const { return draft() ? AccountPageState::tr(typeTitleKey(draft()->postType)) : QString(); }
QString PostCreateStep2State::typeHelpText() const { return draft() ? AccountPageState::tr(typeHelpKey(draft()->postType)) : QString(); }
QString PostCreateStep2State::initialText() const { return draft() ? draft()->body : QString(); }

QVariantList PostCreateStep2State::media() const {
  QVariantList list;
  if (!draft()) return list;
  for (const PendingAttachmentModel& item : draft()->pendingAttachments) {
    const QString picture = item.type() == QLatin1String("video") ? item.thumbnailPath().value_or(QString()) : item.path();
    list.append(QVariantMap{{QStringLiteral("type"), item.type()},
                            {QStringLiteral("source"), QUrl::fromLocalFile(picture)},
                            {QStringLiteral("name"), item.name().value_or(QString())},
                            {QStringLiteral("sizeText"), QStringLiteral("PDF ") + fileSizeText(item.size())},
                            {QStringLiteral("order"), item.order()}});
  }
  return list;
}

void PostCreateStep2State::onAttached() {
  followDraft([this] { Q_EMIT draftChanged(); });
  // New media follow the ones already picked: orders stay unique when the
  // member comes back to this step.
  QList<int> orders;
  if (draft()) {
    for (const PendingAttachmentModel& item : draft()->pendingAttachments) orders.append(item.order());
  }
  order_ = nextOrder(orders);
  setText(initialText());
  Q_EMIT draftChanged();
}

void PostCreateStep2State::setText(const QString& text) {
  if (draft()) draft()->setBody(text);
  // A text of blanks is no post.
  const bool next = !text.trimmed().isEmpty();
  if (next != canContinue_) {
    canContinue_ = next;
    Q_EMIT canContinueChanged();
  }
}

void PostCreateStep2State::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  Q_EMIT busyChanged();
}

void PostCreateStep2State::chooseFiles(const QList<QUrl>& urls) { Q_EMIT filesChosen(urls); }

QCoro::Task<QList<QUrl>> PostCreateStep2State::pick(QStringList extensions, bool multiple, QString filterName) {
  core::ProviderContainer* c = container();
  std::shared_ptr<FilePicker> picker = c ? c->read(filePickerProvider) : nullptr;
  if (picker) {
    auto choose = picker->pickFiles(extensions, multiple);
    co_return co_await std::move(choose);
  }
  QStringList patterns;
  for (const QString& extension : extensions) patterns.append(QStringLiteral("*.") + extension);
  QPointer<PostCreateStep2State> self(this);
  Q_EMIT filesRequested({filterName + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")")},
                        multiple);
  auto answer = qCoro(this, &PostCreateStep2State::filesChosen);
  const QList<QUrl> urls = co_await std::move(answer);
  co_return urls;
}

void PostCreateStep2State::append(QList<PendingAttachmentModel> items) {
  if (items.isEmpty() || !draft()) return;
  QList<PendingAttachmentModel> list = draft()->pendingAttachments;
  list.append(items);
  draft()->setPendingAttachments(std::move(list));
  Q_EMIT scrollToEndRequested();
}

void PostCreateStep2State::pickImages() {
  if (busy_) return;
  core::unawaited(runPickImages(), QStringLiteral("Compose: "));
}
void PostCreateStep2State::pickVideo() {
  if (busy_) return;
  core::unawaited(runPickVideo(), QStringLiteral("Compose: "));
}
void PostCreateStep2State::pickPdfFiles() {
  if (busy_) return;
  core::unawaited(runPickPdfFiles(), QStringLiteral("Compose: "));
}

QCoro::Task<void> PostCreateStep2State::runPickImages() {
  QPointer<PostCreateStep2State> self(this);
  setBusy(true);
  ScopedBusy busy{self, [self](bool b) { self->setBusy(b); }};
  auto choose = pick({QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("heic"),
                      QStringLiteral("webp")},
                     true, QStringLiteral("Images"));
  const QList<QUrl> urls = co_await std::move(choose);
  if (!self) co_return;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (!info.exists()) throw std::runtime_error("cannot read the length of " + path.toStdString());
    append({PendingAttachmentModel{.order = takeOrder(), .type = QStringLiteral("image"), .path = path,
                                   .size = info.size()}});
  }
}

QCoro::Task<void> PostCreateStep2State::runPickPdfFiles() {
  QPointer<PostCreateStep2State> self(this);
  clearFocus();
  if (core::ProviderContainer* c = container()) {
    core::unawaited(c->read(analyticsServiceProvider)->logEvent(QStringLiteral("BROWSE_FILES"),
                                                                QStringLiteral("browsed files")),
                    QStringLiteral("Analytics: "));
  }
  setBusy(true);
  ScopedBusy busy{self, [self](bool b) { self->setBusy(b); }};
  auto choose = pick({QStringLiteral("pdf")}, true, QStringLiteral("PDF"));
  const QList<QUrl> urls = co_await std::move(choose);
  if (!self || urls.isEmpty()) co_return;
  QList<PendingAttachmentModel> kept;
  bool dropped = false;
  for (const QUrl& url : urls) {
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    const qint64 size = info.exists() ? info.size() : 0;
    if (size > maxPdfBytes) {
      dropped = true;
      continue;
    }
    kept.append(PendingAttachmentModel{.order = takeOrder(), .type = QStringLiteral("file"), .path = path,
                                       .size = size, .name = info.fileName()});
  }
  if (dropped && mounted()) {
    showInfoDialog(
        QStringLiteral("fileSize"),
        DialogState::Info{.iconName = QStringLiteral("error"),
                          .title = AccountPageState::tr(QStringLiteral("9_0_view_messages_message_thread_message_file_size_error_title")),
                          .text = AccountPageState::tr(QStringLiteral("9_0_view_messages_message_thread_message_file_size_error_helpText")),
                          .primaryLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_OK_button_label")),
                          .onPrimary = [](DialogState& dialog) { dialog.close(); }});
  }
  append(kept);
}

QCoro::Task<void> PostCreateStep2State::runPickVideo() {
  QPointer<PostCreateStep2State> self(this);
  core::ProviderContainer* c = container();
  std::shared_ptr<VideoProbe> probe = c ? c->read(videoProbeProvider) : nullptr;
  if (!probe) co_return;
  setBusy(true);
  ScopedBusy busy{self, [self](bool b) { self->setBusy(b); }};
  auto choose = pick({QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"), QStringLiteral("webm"),
                      QStringLiteral("mkv")},
                     false, QStringLiteral("Videos"));
  const QList<QUrl> urls = co_await std::move(choose);
  if (!self || urls.isEmpty() || !probe) co_return;
  const QString path = urls.first().toLocalFile();
  auto measure = probe->durationMicros(path);
  const std::optional<qint64> duration = co_await std::move(measure);
  if (!self) co_return;
  if (!duration) throw std::runtime_error("cannot read the length of the video " + path.toStdString());
  if (videoTooLong(*duration)) {
    if (mounted()) snackBars()->showToastMessage(videoTooLongText);
    co_return;
  }
  QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/videoThumb_XXXXXX"));
  folder.setAutoRemove(false);
  const QString thumbnail = folder.path() + QStringLiteral("/thumbnail.jpg");
  auto still = probe->createThumbnail(path, thumbnail, 300, 300, 90);
  co_await std::move(still);
  if (!self) co_return;
  append({PendingAttachmentModel{.order = takeOrder(), .type = QStringLiteral("video"), .path = path,
                                 .size = QFileInfo(path).size(), .thumbnailPath = thumbnail}});
}

void PostCreateStep2State::removeMedium(int index) {
  if (!draft() || index < 0 || index >= draft()->pendingAttachments.size()) return;
  QList<PendingAttachmentModel> list = draft()->pendingAttachments;
  list.removeAt(index);
  draft()->setPendingAttachments(std::move(list));
}

void PostCreateStep2State::next() {
  if (!canContinue_ || !router()) return;
  core::unawaited(router()->push(PostCreateStep3Route()), QStringLiteral("Compose: "));
}

}  // namespace quorvel
