#pragma once

#include "core/providers/providers.h"
#include "data/services/local_notification_plugin.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// The scratch folder of message notifications under the application-support
// directory: created on first use and remembered, deleted with its contents
// when cleared. Its operations run one after another on the event loop.
class PushBufferDirectory {
 public:
  explicit PushBufferDirectory(QString parent) : parent_(std::move(parent)) {}
  // The folder, created (with its parents) when needed.
  QString take();
  // Deletes the folder when it exists and forgets it.
  void clear();

 private:
  QString parent_;
  std::optional<QString> folder_;
};

// The channel texts and scratch folders of message notifications, cleared at
// sign-out. On the desktop the plugin refuses to initialise without desktop
// settings, so every operation after it only logs.
class MessagingPushRenderer {
 public:
  explicit MessagingPushRenderer(QString supportDirectory,
                                 std::shared_ptr<LocalNotificationPlugin> plugin = LocalNotificationPlugin::instance());

  // Replaces the texts that are given; the first call initialises with its
  // tap callback, every call completes with that outcome.
  QCoro::Task<void> ensureInitialized(std::optional<QString> channelName = std::nullopt,
                                      std::optional<QString> channelDescription = std::nullopt,
                                      std::optional<QString> ownMessageLabel = std::nullopt,
                                      std::function<void(const QString&)> onTap = {});
  // Removes every notification of the application and the scratch folder;
  // never fails (a failure is logged).
  QCoro::Task<void> cancelAll();

  const QString& channelName() const { return channelName_; }
  const QString& channelDescription() const { return channelDescription_; }
  const QString& ownMessageLabel() const { return ownMessageLabel_; }
  QString avatarDirectory() const { return avatarDirectory_; }
  PushBufferDirectory& buffer() { return *buffer_; }

 private:
  std::shared_ptr<LocalNotificationPlugin> plugin_;
  std::shared_ptr<PushBufferDirectory> buffer_;
  QString avatarDirectory_;
  QString channelName_ = QStringLiteral("Messages");
  QString channelDescription_ = QStringLiteral("New messages in your conversations");
  QString ownMessageLabel_ = QStringLiteral("You");
  std::function<void(const QString&)> onTap_;
  std::shared_ptr<InitializeOnce> initialization_ = std::make_shared<InitializeOnce>();
};

// Kept alive once created; its folders are under the application-support
// directory.
extern const core::Provider<std::shared_ptr<MessagingPushRenderer>> messagingPushRendererProvider;

}  // namespace quorvel
