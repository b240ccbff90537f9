#pragma once

#include "core/http/http_client.h"
#include "core/providers/providers.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvel {

// The addresses of pictures by image id and width, asked of the core API
// (GET /api/images/{id}/url, which answers with the picture's address) with
// the member's token and kept for the session. The pictures themselves are
// then loaded without the token.
class ImageAddressCache : public QObject {
  Q_OBJECT

 public:
  explicit ImageAddressCache(std::shared_ptr<core::HttpClient> client) : client_(std::move(client)) {}

  // The address once known, else empty (and it is asked for once).
  QString address(const QString& imageId, int width);

 Q_SIGNALS:
  void resolved();

 private:
  static QCoro::Task<void> resolve(QPointer<ImageAddressCache> self, std::shared_ptr<core::HttpClient> client,
                                   QString imageId, int width, QString key);

  std::shared_ptr<core::HttpClient> client_;
  QHash<QString, QString> addresses_;
  QSet<QString> asked_;
};

extern const core::Provider<std::shared_ptr<ImageAddressCache>> imageAddressCacheProvider;

// The cache for QML: `revision` changes when an address arrives, so that a
// binding reading it and `address()` follows.
class ImageAddresses : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("given by a page's state")
  Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

 public:
  explicit ImageAddresses(QObject* parent = nullptr) : QObject(parent) {}
  void setCache(std::shared_ptr<ImageAddressCache> cache);

  int revision() const { return revision_; }
  // Empty for an empty id or while the address is asked for.
  Q_INVOKABLE QString address(const QString& imageId, int width = 0);

 Q_SIGNALS:
  void revisionChanged();

 private:
  std::shared_ptr<ImageAddressCache> cache_;
  int revision_ = 0;
};

}  // namespace quorvel
