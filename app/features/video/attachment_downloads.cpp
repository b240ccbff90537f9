#include "features/video/attachment_downloads.h"

#include "core/http/http_client.h"
#include "core/log/log.h"
#include "data/services/messaging_attachment_store.h"
#include "data/services/messaging_service.h"
#include "features/video/media_downloads.h"

#include <QFile>
#include <QUrl>
#include <QUrlQuery>

namespace quorvel {

QCoro::Task<bool> saveAttachmentToDownloads(MessagingAttachmentModel attachment, std::shared_ptr<MessagingService> service,
                                            std::function<std::optional<QString>()> folder) {
  try {
    QByteArray bytes;
    const std::optional<QString> local = attachment.localPath();
    if (local && QFile::exists(*local)) {
      QFile file(*local);
      if (!file.open(QIODevice::ReadOnly)) co_return false;
      bytes = file.readAll();
    } else {
      auto fetching = service->fetchAttachmentUrl(attachment.id(), false);
      const MessagingAttachmentUrlModel address = co_await std::move(fetching);
      const QUrl url(address.url());
      if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        co_return false;
      }
      // A plain client of the address's origin: no token, no default headers.
      auto client = std::make_shared<core::HttpClient>(
          url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString());
      QList<core::HttpClient::QueryItem> query;
      for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) query.append({key, value});
      auto request = client->get(url.path(), std::move(query));
      const core::HttpReply reply = co_await std::move(request);
      if (!reply.isSuccess()) co_return false;
      bytes = reply.body;
    }
    const std::optional<QString> downloads = folder ? folder() : downloadsFolder();
    if (!downloads) co_return false;
    const QString extension = messagingExtensionForMime(attachment.mimeType());
    QString name = fileNameOfPath(attachment.fileName());
    if (safeBaseName(name).isEmpty()) name = attachment.id() + (extension.isEmpty() ? QStringLiteral(".jpg") : extension);
    saveBytesInto(*downloads, name, bytes);
    co_return true;
  } catch (...) {
    core::debugPrint(QStringLiteral("saveAttachmentToDownloads: ") + core::errorText(std::current_exception()));
    co_return false;
  }
}

}  // namespace quorvel
