/*
 * Finds the address of a picture by image id and width and remembers it.
 * ImageAddressCache::address answers from its table, or starts one request and returns an empty
 * string for now. Once the answer is stored, the resolved signal raises the revision in
 * ImageAddresses, so that QML bindings ask again.
 */
#include "features/post/image_addresses.h"

#include "core/async/unawaited.h"
#include "core/log/log.h"
#include "data/api/api_client.h"

#include <QPointer>
#include <QUrl>

namespace quorvel {

const core::Provider<std::shared_ptr<ImageAddressCache>> imageAddressCacheProvider(
    QStringLiteral("imageAddressCacheProvider"),
    [](const core::Ref& ref) { return std::make_shared<ImageAddressCache>(ref.watch(apiClientProvider)); });

QString ImageAddressCache::address(const QString& imageId, int width) {
  if (imageId.isEmpty()) return {};
  // The width is part of the key: "ab@0" and "ab@200" are asked for and stored separately.
  const QString key = imageId + QLatin1Char('@') + QString::number(width);
  const auto found = addresses_.constFind(key);
  if (found != addresses_.cend()) return *found;
  if (!asked_.contains(key)) {
    // Marked before resolve starts, since that runs at once and removes the key again on failure.
    // After a success the key stays.
    asked_.insert(key);
    core::unawaited(resolve(QPointer<ImageAddressCache>(this), client_, imageId, width, key),
                    QStringLiteral("Image address: "));
  }
  return {};
}

// Static, with its own hold on the client, so the request can outlast the cache; self is checked
// after the wait, before any member is used.
QCoro::Task<void> ImageAddressCache::resolve(QPointer<ImageAddressCache> self,
                                             std::shared_ptr<core::HttpClient> client, QString imageId, int width,
                                             QString key) {
  QList<core::HttpClient::QueryItem> query;
  if (width > 0) query.append({QStringLiteral("width"), QString::number(width)});
  QString address;
  try {
    auto request =
        client->get(QStringLiteral("/api/images/") + core::pathSegment(imageId) + QStringLiteral("/url"), query);
    const core::HttpReply reply = co_await std::move(request);
    const QUrl url(reply.object().value(QStringLiteral("url")).toString());
    // Only web addresses are loaded; a relative one is on the API's host.
    const QUrl resolved = QUrl(client->baseUrl()).resolved(url);
    if (resolved.scheme() == QLatin1String("https") || resolved.scheme() == QLatin1String("http")) {
      address = resolved.toString();
    }
  } catch (...) {
    core::debugPrint(QStringLiteral("Image address: ") + core::errorText(std::current_exception()));
  }
  if (!self) co_return;
  if (address.isEmpty()) {
    // Asked again by the next view that needs it.
    self->asked_.remove(key);
    co_return;
  }
  self->addresses_.insert(key, address);
  Q_EMIT self->resolved();
}

void ImageAddresses::setCache(std::shared_ptr<ImageAddressCache> cache) {
  // The former cache may live on elsewhere, and its answers must no longer raise the revision
  // here.
  if (cache_) disconnect(cache_.get(), nullptr, this, nullptr);
  cache_ = std::move(cache);
  if (cache_) {
    connect(cache_.get(), &ImageAddressCache::resolved, this, [this] {
      ++revision_;
      Q_EMIT revisionChanged();
    });
  }
  ++revision_;
  Q_EMIT revisionChanged();
}

QString ImageAddresses::address(const QString& imageId, int width) {
  return cache_ ? cache_->address(imageId, width) : QString();
}

}  // namespace quorvel
