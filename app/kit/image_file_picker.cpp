#include "kit/image_file_picker.h"

#include <QCoroSignal>

namespace quorvel {

QCoro::Task<std::optional<QString>> ImageFilePicker::pickImageFile() {
  // A request still open was left by a page that went away: this one takes
  // its place, and the old one gets none with the next answer.
  open_ = true;
  const quint64 ticket = ++ticket_;
  QPointer<ImageFilePicker> self(this);
  Q_EMIT requested();
  const std::optional<QString> path = co_await qCoro(this, &ImageFilePicker::answered);
  if (!self || self->ticket_ != ticket) co_return std::nullopt;
  self->open_ = false;
  if (!path || path->isEmpty()) co_return std::nullopt;
  co_return path;
}

void ImageFilePicker::chosen(const QUrl& file) {
  if (!open_) return;
  Q_EMIT answered(file.isLocalFile() ? file.toLocalFile() : QString());
}

void ImageFilePicker::cancelled() {
  if (!open_) return;
  Q_EMIT answered(QString());
}

const core::Provider<std::shared_ptr<ImageFilePicker>> imageFilePickerProvider(
    QStringLiteral("imageFilePickerProvider"), [](const core::Ref&) { return std::make_shared<ImageFilePicker>(); },
    {.keepAlive = true});

}  // namespace quorvel
