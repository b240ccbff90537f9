/*
 * Supplies the provider and the inert bodies of the push-message service: starting and stopping
 * finish without doing work, and the background handler returns before it builds any text while
 * its compile-time switch is false.
 */
#include "data/services/cloud_messaging_service.h"

#include "core/log/log.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quorvel {

namespace {
// The background entry's diagnostic line.
constexpr bool kLogBackgroundMessages = false;
}  // namespace

const core::Provider<std::shared_ptr<CloudMessagingService>> cloudMessagingServiceProvider(
    QStringLiteral("cloudMessagingServiceProvider"),
    [](const core::Ref& ref) { return std::make_shared<CloudMessagingService>(ref); });

// Calling an empty std::function throws, so it is tested first; with no subscription set there is
// nothing to cancel.
CloudMessagingService::~CloudMessagingService() {
  if (cancelSubscription_) cancelSubscription_();
}

QCoro::Task<void> CloudMessagingService::start() { co_return; }

QCoro::Task<void> CloudMessagingService::stop() { co_return; }

void handleBackgroundMessage(const QVariantMap& message) {
  if (!kLogBackgroundMessages) return;
  core::debugPrint(QStringLiteral("handleBackgroundMessage: ") +
                   QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(message)).toJson(QJsonDocument::Compact)));
}

}  // namespace quorvel
