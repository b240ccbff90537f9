/*
 * Turns the files a user picks into attachments for a post. Each picker coroutine raises the busy
 * flag, awaits pick() for the file addresses, checks them by kind, and hands the resulting items
 * to addMedia() with numbers from takeOrder(). pick() gets its answer either from a provided
 * FilePicker or by a signal exchange with the page. The state can be destroyed while a picker is
 * suspended, so the pickers hold a QPointer to it and test that before touching members again.
 */
#include "features/compose/compose_media_state.h"

#include "core/async/unawaited.h"
#include "core/log/log.h"
#include "data/services/analytics_service.h"
#include "features/compose/media_engine_video_probe.h"
#include "kit/media_playback.h"
#include "kit/standard_folders.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>

namespace quorvel {

// Holds a null picker unless overridden, which sends pick() down its signal path; an override that
// supplies a picker bypasses the page's dialog.
const core::Provider<std::shared_ptr<FilePicker>> filePickerProvider(
    QStringLiteral("filePickerProvider"), [](const core::Ref&) { return std::shared_ptr<FilePicker>(); });

const core::Provider<std::shared_ptr<VideoProbe>> videoProbeProvider(
    QStringLiteral("videoProbeProvider"),
    [](const core::Ref&) -> std::shared_ptr<VideoProbe> { return std::make_shared<MediaEngineVideoProbe>(); });

const QString ComposeMediaState::videoTooLongText =
    QStringLiteral("The video is too long. Please select a video that is 90 seconds or less.");
const QString ComposeMediaState::videoEngineUnavailableText =
    QStringLiteral("Videos cannot be added: the video player of this computer could not be started.");

namespace {

// Runs `done` from its destructor, so the busy flag drops on every way out of a picker: the normal
// end, an early co_return or an exception. The QPointer makes it do nothing once the state is
// gone.
struct ScopedBusy {
  QPointer<ComposeMediaState> state;
  std::function<void(ComposeMediaState&)> done;
  ~ScopedBusy() {
    if (state) done(*state);
  }
};

}  // namespace

ComposeMediaState::ComposeMediaState(QObject* parent) : ComposePageState(parent) {}

QUrl ComposeMediaState::startFolder() { return StandardFolders::pictures(); }

// One past the highest order, so gaps are not filled: {0, 3, 1} gives 4, and an empty list starts
// at 0.
int ComposeMediaState::nextOrder(const QList<int>& orders) {
  if (orders.isEmpty()) return 0;
  return *std::max_element(orders.begin(), orders.end()) + 1;
}

// The C locale keeps the text the same whatever the user's language, and the traditional format
// divides by 1024: 1572864 bytes gives "PDF 1.5 MB".
QString ComposeMediaState::pdfSizeText(qint64 bytes) {
  return QStringLiteral("PDF ") + QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// Discards the items; a page that wants to keep its picks has to override this.
void ComposeMediaState::addMedia(QList<PendingAttachmentModel>) {}

void ComposeMediaState::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  Q_EMIT busyChanged();
}

void ComposeMediaState::chooseFiles(const QList<QUrl>& urls) { Q_EMIT filesChosen(urls); }

void ComposeMediaState::logBrowseFiles() {
  if (core::ProviderContainer* c = container()) {
    core::unawaited(c->read(analyticsServiceProvider)->logEvent(QStringLiteral("BROWSE_FILES"),
                                                                QStringLiteral("browsed files")),
                    QStringLiteral("Analytics: "));
  }
}

QList<QUrl> ComposeMediaState::withExtensions(const QList<QUrl>& urls, const QStringList& extensions) {
  QList<QUrl> kept;
  for (const QUrl& url : urls) {
    // Only the file's side is lower-cased, so `extensions` must be given in lower case and without
    // the dot: "Photo.JPG" yields "jpg" and matches.
    const QString suffix = QFileInfo(url.path()).suffix().toLower();
    if (extensions.contains(suffix)) kept.append(url);
  }
  return kept;
}

QCoro::Task<QList<QUrl>> ComposeMediaState::pick(QStringList extensions, bool multiple, QString filterName) {
  core::ProviderContainer* c = container();
  std::shared_ptr<FilePicker> picker = c ? c->read(filePickerProvider) : nullptr;
  if (picker) {
    auto choose = picker->pickFiles(extensions, multiple);
    const QList<QUrl> chosen = co_await std::move(choose);
    co_return withExtensions(chosen, extensions);
  }
  QStringList patterns;
  for (const QString& extension : extensions) patterns.append(QStringLiteral("*.") + extension);
  // Builds one filter entry, such as "PDF (*.pdf)", with the patterns separated by spaces.
  Q_EMIT filesRequested({filterName + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")")},
                        multiple);
  // Waiting starts only after filesRequested has been emitted, so the page must answer through
  // chooseFiles() later, not from inside its handler. A cancelled dialog must answer too, with an
  // empty list, or the picker stays suspended and busy stays on.
  auto answer = qCoro(this, &ComposeMediaState::filesChosen);
  const QList<QUrl> urls = co_await std::move(answer);
  // The file dialog can hand back a file its filter does not show (one
  // selected in an earlier pick): only the asked kinds of file count.
  co_return withExtensions(urls, extensions);
}

QCoro::Task<void> ComposeMediaState::runPickImages() {
  QPointer<ComposeMediaState> self(this);
  setBusy(true);
  ScopedBusy busy{self, [](ComposeMediaState& s) { s.setBusy(false); }};
  auto choose = pick({QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("heic"),
                      QStringLiteral("webp")},
                     true, QStringLiteral("Images"));
  const QList<QUrl> urls = co_await std::move(choose);
  if (!self) co_return;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    // Throwing ends the whole pick, but pictures handled earlier in the loop stay added, since
    // each goes to addMedia() on its own.
    if (!info.exists()) throw std::runtime_error("cannot read the length of " + path.toStdString());
    addMedia({PendingAttachmentModel{.order = takeOrder(), .type = QStringLiteral("image"), .path = path,
                                     .size = info.size()}});
  }
}

QCoro::Task<void> ComposeMediaState::runPickPdfFiles() {
  QPointer<ComposeMediaState> self(this);
  setBusy(true);
  ScopedBusy busy{self, [](ComposeMediaState& s) { s.setBusy(false); }};
  auto choose = pick({QStringLiteral("pdf")}, true, QStringLiteral("PDF"));
  const QList<QUrl> urls = co_await std::move(choose);
  // An empty list means the dialog was cancelled or no file had the right extension; addMedia() is
  // then not called.
  if (!self || urls.isEmpty()) co_return;
  QList<PendingAttachmentModel> kept;
  bool dropped = false;
  for (const QUrl& url : urls) {
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    const qint64 size = info.exists() ? info.size() : 0;
    // The limit itself is allowed: 52428800 bytes pass, 52428801 do not. A dropped file takes no
    // order number, so the kept ones stay consecutive.
    if (size > maxPdfBytes) {
      dropped = true;
      continue;
    }
    kept.append(PendingAttachmentModel{.order = takeOrder(), .type = QStringLiteral("file"), .path = path,
                                       .size = size, .name = info.fileName()});
  }
  // One dialog covers the whole pick, however many files were dropped, and the kept files are
  // added without waiting for it to be closed.
  if (dropped && mounted()) {
    showInfoDialog(
        QStringLiteral("fileSize"),
        DialogState::Info{.iconName = QStringLiteral("error"),
                          .title = AccountPageState::tr(QStringLiteral("9_0_view_messages_message_thread_message_file_size_error_title")),
                          .text = AccountPageState::tr(QStringLiteral("9_0_view_messages_message_thread_message_file_size_error_helpText")),
                          .primaryLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_OK_button_label")),
                          .onPrimary = [](DialogState& dialog) { dialog.close(); }});
  }
  addMedia(kept);
}

QCoro::Task<void> ComposeMediaState::runPickVideo() {
  QPointer<ComposeMediaState> self(this);
  core::ProviderContainer* c = container();
  std::shared_ptr<VideoProbe> probe = c ? c->read(videoProbeProvider) : nullptr;
  if (!probe) co_return;
  setBusy(true);
  ScopedBusy busy{self, [](ComposeMediaState& s) { s.setBusy(false); }};
  // Without a working media engine no length can be measured: the pick is
  // refused before a file is chosen.
  try {
    auto ready = probe->prepare();
    co_await std::move(ready);
  } catch (const MediaEngineError& error) {
    core::debugPrint(QStringLiteral("Compose: no video pick: ") + QString::fromUtf8(error.what()));
    // The toast needs a mounted page, whereas the log line above is written either way. Other
    // exception types are not caught here and leave the coroutine.
    if (self && self->mounted()) self->snackBars()->showToastMessage(videoEngineUnavailableText);
    co_return;
  }
  if (!self) co_return;
  auto choose = pick({QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"), QStringLiteral("webm"),
                      QStringLiteral("mkv")},
                     false, QStringLiteral("Videos"));
  const QList<QUrl> urls = co_await std::move(choose);
  if (!self || urls.isEmpty()) co_return;
  const QString path = urls.first().toLocalFile();
  auto measure = probe->durationMicros(path);
  const std::optional<qint64> duration = co_await std::move(measure);
  if (!self) co_return;
  if (!duration) throw std::runtime_error("cannot read the length of the video " + path.toStdString());
  // The length is cut to whole seconds before comparing: 90999999 microseconds count as 90 and
  // pass, 91000000 count as 91 and are refused.
  if (videoTooLong(*duration)) {
    if (mounted()) snackBars()->showToastMessage(videoTooLongText);
    co_return;
  }
  QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/videoThumb_XXXXXX"));
  if (!folder.isValid()) throw std::runtime_error("cannot create a folder for the video's still");
  // The attachment refers to the still by path, so the folder must outlive this local object,
  // whose destructor would otherwise delete it when the coroutine ends.
  folder.setAutoRemove(false);
  const QString thumbnail = folder.path() + QStringLiteral("/thumbnail.jpg");
  auto still = probe->createThumbnail(path, thumbnail, 300, 300, 90);
  co_await std::move(still);
  if (!self) co_return;
  // The order is taken only here, so a refused or failed video uses up no number.
  addMedia({PendingAttachmentModel{.order = takeOrder(), .type = QStringLiteral("video"), .path = path,
                                   .size = QFileInfo(path).size(), .thumbnailPath = thumbnail}});
}

}  // namespace quorvel
