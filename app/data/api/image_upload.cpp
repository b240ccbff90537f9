#include "data/api/image_upload.h"

#include "data/api/response_body.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace quorvel {

QCoro::Task<ImageModel> uploadImageFile(std::shared_ptr<core::HttpClient> client, QString path, QString filePath,
                                        core::HttpClient::Progress progress) {
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error(("Cannot read " + filePath + ": " + file.errorString()).toStdString());
  }
  core::MultipartBody body;
  body.addFile(QStringLiteral("file"), file.readAll(), QFileInfo(filePath).fileName());
  file.close();
  auto request = client->postMultipart(path, std::move(body), nullptr, std::move(progress));
  const core::HttpReply reply = co_await std::move(request);
  const QByteArray where = "POST " + path.toUtf8();
  co_return ImageModel::fromJson(dataObject(responseObject(reply, where.constData()), where.constData()));
}

}  // namespace quorvel
