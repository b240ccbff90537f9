#pragma once

#include "../api/api_fixture.h"

#include "core/async/fake_clock.h"
#include "core/net/connectivity.h"
#include "data/database/messaging_dao.h"
#include "data/database/messaging_database_provider.h"
#include "data/database/messaging_json.h"
#include "data/services/messaging_service.h"
#include "devserver/messaging_routes.h"

#include <QFile>
#include <QImage>
#include <QTest>

namespace quorvel::testing {

// Signed in against the local backend with its seeded conversations, the
// encrypted messaging database on disk in the test's folder, and the
// messaging service kept for the test.
class MessagingServiceFixture : public ApiFixture {
 protected:
  void SetUp() override {
    ApiFixture::SetUp();
    ASSERT_TRUE(files.isValid());
    store = std::make_shared<devserver::MessagingStore>();
    devserver::installMessagingRoutes(server, store, [s = store](const devserver::HttpRequest& request) {
      return request.header("Authorization").startsWith("Bearer ") ? s->member : QString();
    });
    connectivity = std::make_shared<core::ManualConnectivity>(core::ConnectivityResult::wifi);
    auto& c = make({connectivityProvider.overrideWithValue(std::static_pointer_cast<core::Connectivity>(connectivity))});
    signIn(c);
    wait(c.future(messagingDriftDatabaseProvider));
    keepService = c.listen(messagingServiceProvider, [](auto, auto&) {}, false);
    service()->signedInUserId = store->member;
  }
  void TearDown() override {
    // Let a drain still under way finish before the database closes.
    QTest::qWaitFor([&] { return !service()->isDraining(); }, 5000);
    keepService = {};
    const auto value = container->read(messagingDriftDatabaseProvider);
    if (value.hasValue() && !value.hasError()) wait((*value.valueOrNull())->close());
    ApiFixture::TearDown();
  }

  std::shared_ptr<MessagingService> service() { return container->read(messagingServiceProvider); }
  MessagingDao& dao() { return service()->local().dao(); }

  // A seeded thread, stored locally with every page of its messages.
  QString loadThread(int index) {
    const QString id = store->threads.at(index).id;
    auto svc = service();
    wait(svc->applyThreadEnvelopeResponse(wait(svc->remote().getThread(id))));
    std::optional<QString> cursor;
    do {
      const QJsonObject page = wait(svc->remote().getThreadMessages(id, cursor));
      wait(svc->local().storeMessagesPage(page, nullptr));
      const QJsonValue next = page.value(QStringLiteral("meta")).toObject().value(QStringLiteral("next_cursor"));
      cursor = next.isString() ? std::optional(next.toString()) : std::nullopt;
    } while (cursor);
    return id;
  }

  // Waits until the drain started by an operation has ended.
  void settle() {
    QCoreApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service()->isDraining(); }, 10000));
  }

  QString picture(const QString& name, const char* format = "PNG") {
    const QString path = files.filePath(name);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path, format);
    return path;
  }
  QString textFile(const QString& name, const QByteArray& bytes) {
    const QString path = files.filePath(name);
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    return path;
  }

  // The outbox as "type:state" entries in run order.
  QStringList outbox() {
    QStringList entries;
    for (const auto& op : wait(dao().listAllOutboxOps())) {
      entries.append(messagingName(op.opType()) + QLatin1Char(':') + messagingName(op.state()));
    }
    return entries;
  }

  QTemporaryDir files;
  std::shared_ptr<devserver::MessagingStore> store;
  std::shared_ptr<core::ManualConnectivity> connectivity;
  core::ProviderSubscription keepService;
};

}  // namespace quorvel::testing
