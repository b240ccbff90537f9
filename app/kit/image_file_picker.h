#pragma once

#include "core/providers/providers.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace quorvel {

// Picking one image file from the computer. The page that shows the
// platform's file dialog listens to `requested` and answers with chosen() or
// cancelled(); pickImageFile() waits for that answer. A request while one is
// open takes its place: the open one (left by a page that went away, whose
// dialog can no longer answer) gets none when the next answer comes.
class ImageFilePicker : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("reached through the page's state")

 public:
  using QObject::QObject;

  // The picked file's local path; none when cancelled or not a local file.
  virtual QCoro::Task<std::optional<QString>> pickImageFile();

  Q_INVOKABLE void chosen(const QUrl& file);
  Q_INVOKABLE void cancelled();
  bool open() const { return open_; }

 Q_SIGNALS:
  void requested();
  void answered(const QString& path);

 private:
  bool open_ = false;
  quint64 ticket_ = 0;
};

extern const core::Provider<std::shared_ptr<ImageFilePicker>> imageFilePickerProvider;

}  // namespace quorvel
