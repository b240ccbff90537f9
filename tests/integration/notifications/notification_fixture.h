#pragma once

#include "../feed/feed_fixture.h"

#include "core/reactive/first.h"
#include "data/database/notification_providers.h"
#include "data/services/notification_service.h"
#include "devserver/notification_routes.h"

#include <QJsonDocument>
#include <QTest>

namespace quorvel::testing {

// Signed in against the local backend with its seeded feed and
// notifications, the main database on disk.
class NotificationFixture : public FeedFixture {
 protected:
  void SetUp() override {
    FeedFixture::SetUp();
    notes = std::make_shared<devserver::NotificationStore>(*store, QDateTime::currentDateTimeUtc());
    devserver::installNotificationRoutes(server, notes, [](const devserver::HttpRequest& request) {
      return request.header("Authorization").startsWith("Bearer ");
    });
  }

  std::shared_ptr<NotificationService> service() { return keep(notificationServiceProvider); }

  // The mirror as it stands once the table has been read.
  QList<NotificationModel> mirror() {
    std::optional<QList<NotificationModel>> value;
    auto subscription = service()->offline()->watchLocalNotifications().listen(
        [&](const QList<NotificationModel>& list) { value = list; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return value.has_value(); }, 5000));
    return value.value_or(QList<NotificationModel>{});
  }

  // The stored last-read text, read behind every write issued before.
  std::optional<QString> storedLastReadAt() {
    const auto row = wait(container->read(supportDaoProvider)->getConfig(QStringLiteral("lastReadAt")));
    return row && row->value ? std::optional<QString>(*row->value) : std::nullopt;
  }

  static QJsonObject notificationJson(const QString& id, const QString& type, const QJsonValue& data,
                                      const QDateTime& createdAt) {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("data"), data},
                       {QStringLiteral("created_at"), createdAt.toUTC().toString(Qt::ISODateWithMs)}};
  }

  std::shared_ptr<devserver::NotificationStore> notes;
};

}  // namespace quorvel::testing
