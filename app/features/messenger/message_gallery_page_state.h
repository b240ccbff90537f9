#pragma once

#include "core/providers/providers.h"
#include "features/account/account_page_state.h"

#include <QCoroTask>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class MessengerRemoteRepository;

// Where the gallery saves pictures: the member's Downloads folder, none
// where the platform has none.
extern const core::Provider<std::function<std::optional<QString>()>> messengerDownloadsFolderProvider;

// Saves a messenger attachment's picture into the folder, named by its id
// (made safe) and its type's extension, next to any file of that name
// rather than over it. Yields the path; any failure is none.
QCoro::Task<std::optional<QString>> downloadMessengerImage(std::shared_ptr<MessengerRemoteRepository> remote,
                                                           std::optional<QString> folder, QString attachmentId);

// The attachments of one messenger message as full-screen pictures, one
// page each, and the menu that saves the shown one into Downloads.
class MessageGalleryPageState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QStringList attachmentIds READ attachmentIds NOTIFY attached)
  Q_PROPERTY(QString title READ title NOTIFY attached)
  Q_PROPERTY(int initialIndex READ initialIndex NOTIFY attached)
  Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
  Q_PROPERTY(QString counter READ counter NOTIFY currentIndexChanged)
  Q_PROPERTY(bool downloading READ downloading NOTIFY downloadingChanged)

 public:
  explicit MessageGalleryPageState(QObject* parent = nullptr);
  ~MessageGalleryPageState() override;

  QStringList attachmentIds() const;
  QString title() const;
  int initialIndex() const;
  int currentIndex() const { return current_; }
  void setCurrentIndex(int index);
  QString counter() const;
  bool downloading() const { return downloading_; }

  // The menu's download row: asks first, then saves the shown picture.
  Q_INVOKABLE void download();
  Q_INVOKABLE void close() { goBack(); }

 Q_SIGNALS:
  void currentIndexChanged();
  void downloadingChanged();

 protected:
  void onAttached() override;

 private:
  void startDownload();
  QCoro::Task<void> runDownload(QString attachmentId);

  int current_ = 0;
  bool downloading_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
