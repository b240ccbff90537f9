#pragma once

#include "../feed/feed_fixture.h"

#include "data/services/post_publish_service.h"
#include "devserver/compose_routes.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace quorvel::testing {

// The feed fixture with the compose routes of the local backend, and files
// to attach in the test's folder.
class ComposeFixture : public FeedFixture {
 protected:
  void SetUp() override {
    FeedFixture::SetUp();
    compose = std::make_shared<devserver::ComposeStore>();
    devserver::installComposeRoutes(server, store, compose, [](const devserver::HttpRequest& request) {
      return request.header("Authorization").startsWith("Bearer ");
    });
  }

  std::shared_ptr<PostPublishService> publisher() { return keep(postPublishServiceProvider); }
  std::shared_ptr<PostUploadTracker> tracker() { return keep(postUploadTrackerProvider); }

  // A picture of the given size in bytes at least (a PNG padded with a
  // trailing comment would change its bytes; a larger picture is simpler).
  QString picture(const QString& name, int width = 64, int height = 48) {
    const QString path = files.filePath(name);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path);
    return path;
  }
  QString file(const QString& name, qint64 size) {
    const QString path = files.filePath(name);
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(QByteArray(size, 'x'));
    return path;
  }
  static PendingAttachmentModel attachment(const QString& type, const QString& path, int order) {
    return PendingAttachmentModel{.order = order, .type = type, .path = path, .size = QFileInfo(path).size(),
                                  .name = type == QLatin1String("file") ? std::optional(QFileInfo(path).fileName())
                                                                        : std::nullopt};
  }
  QString postingChannel() const { return store->myChannels().at(1).value(QStringLiteral("id")).toString(); }

  QTemporaryDir files;
  std::shared_ptr<devserver::ComposeStore> compose;
};

}  // namespace quorvel::testing
