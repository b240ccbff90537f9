/*
 * Keeps the texts and the scratch folder of message notifications behind one keep-alive provider.
 * ensureInitialized() updates the texts on every call but sets up the plugin once, and cancelAll()
 * builds on it: initialise, cancel the notifications, then delete the folder.
 */
#include "data/services/messaging_push_renderer.h"

#include "core/log/log.h"

#include <QDir>
#include <QStandardPaths>

namespace quorvel {

const core::Provider<std::shared_ptr<MessagingPushRenderer>> messagingPushRendererProvider(
    QStringLiteral("messagingPushRendererProvider"),
    [](const core::Ref&) {
      return std::make_shared<MessagingPushRenderer>(
          QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    },
    {.keepAlive = true});

QString PushBufferDirectory::take() {
  if (!folder_) {
    const QString path = QDir(parent_).filePath(QStringLiteral("messaging_push_buffer"));
    if (!QDir().mkpath(path)) throw std::runtime_error(("Cannot create " + path).toStdString());
    folder_ = path;
  }
  return *folder_;
}

void PushBufferDirectory::clear() {
  // Going through take() creates a missing folder only to remove it again, but it also reaches a
  // folder left by an earlier run, of which folder_ knows nothing.
  QDir folder(take());
  if (folder.exists() && !folder.removeRecursively()) {
    throw std::runtime_error(("Cannot delete " + folder.path()).toStdString());
  }
  // Forgotten only after a successful removal, so the next take() creates the folder anew instead
  // of returning a deleted path.
  folder_.reset();
}

MessagingPushRenderer::MessagingPushRenderer(QString supportDirectory, std::shared_ptr<LocalNotificationPlugin> plugin)
    : plugin_(std::move(plugin)),
      buffer_(std::make_shared<PushBufferDirectory>(supportDirectory)),
      avatarDirectory_(QDir(supportDirectory).filePath(QStringLiteral("messaging_push_avatars"))) {}

QCoro::Task<void> MessagingPushRenderer::ensureInitialized(std::optional<QString> channelName,
                                                           std::optional<QString> channelDescription,
                                                           std::optional<QString> ownMessageLabel,
                                                           std::function<void(const QString&)> onTap) {
  if (channelName) channelName_ = *channelName;
  if (channelDescription) channelDescription_ = *channelDescription;
  if (ownMessageLabel) ownMessageLabel_ = *ownMessageLabel;
  std::shared_ptr<LocalNotificationPlugin> plugin = plugin_;
  initialization_->run([this, &plugin, &onTap] {
    onTap_ = std::move(onTap);
    plugin->initialize();
    plugin->mobileImplementation();
  });
  co_return;
}

QCoro::Task<void> MessagingPushRenderer::cancelAll() {
  std::shared_ptr<LocalNotificationPlugin> plugin = plugin_;
  std::shared_ptr<PushBufferDirectory> buffer = buffer_;
  try {
    // The order matters on failure: when initialising throws, neither the cancel nor the clear
    // runs and the folder stays.
    co_await ensureInitialized();
    plugin->cancelAll();
    buffer->clear();
  } catch (...) {
    core::debugPrint(QStringLiteral("MessagingPushRenderer.cancelAll: ") + core::errorText(std::current_exception()));
  }
}

}  // namespace quorvel
