#pragma once

#include "core/async/timer_handle.h"
#include "features/account/account_page_state.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvel {

// Where the picture of one conversation attachment comes from: the file
// this device sent, while it can be read; nothing while no server copy
// exists; else the server's copy, kept in the image cache under a key of the
// attachment's own ("msg-att-" id "-t" or "-f"), so that a picture seen once
// shows offline and after its signed address expired. A failed load retries
// by itself after 3, 8, 20 and 45 s, then waits for a tap.
class MessagingAttachmentImageSource : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quorvel::AccountPageState* pageState READ pageState WRITE setPageState NOTIFY inputChanged)
  Q_PROPERTY(QString attachmentId READ attachmentId WRITE setAttachmentId NOTIFY inputChanged)
  Q_PROPERTY(QString localPath READ localPath WRITE setLocalPath NOTIFY inputChanged)
  Q_PROPERTY(bool uploaded READ uploaded WRITE setUploaded NOTIFY inputChanged)
  // The thumbnail variant (only when the attachment has one).
  Q_PROPERTY(bool thumbnail READ thumbnail WRITE setThumbnail NOTIFY inputChanged)
  // "local", "placeholder", "network" (loading or shown) or "retry".
  Q_PROPERTY(QString mode READ mode NOTIFY changed)
  Q_PROPERTY(QUrl source READ source NOTIFY changed)
  Q_PROPERTY(int attempt READ attempt NOTIFY changed)

 public:
  explicit MessagingAttachmentImageSource(QObject* parent = nullptr);
  ~MessagingAttachmentImageSource() override;

  AccountPageState* pageState() const { return pageState_; }
  void setPageState(AccountPageState* state);
  QString attachmentId() const { return attachmentId_; }
  void setAttachmentId(const QString& id);
  QString localPath() const { return localPath_; }
  void setLocalPath(const QString& path);
  bool uploaded() const { return uploaded_; }
  void setUploaded(bool on);
  bool thumbnail() const { return thumbnail_; }
  void setThumbnail(bool on);
  QString mode() const { return mode_; }
  QUrl source() const { return source_; }
  int attempt() const { return attempt_; }

  static QString cacheKey(const QString& attachmentId, bool thumbnail);
  // The pauses before the automatic retries, by attempt.
  static std::optional<std::chrono::milliseconds> retryDelay(int attempt);

  // The local file could not be read.
  Q_INVOKABLE void localFailed();
  // The cached picture could not be decoded: fetch it again.
  Q_INVOKABLE void networkFailed();
  // A tap on the retry view, or its timer: a fresh signed address and a new attempt.
  Q_INVOKABLE void retry();

 Q_SIGNALS:
  void inputChanged();
  void changed();

 private:
  void update();
  void load();
  QCoro::Task<void> fetch(int generation);
  void fail(int generation);
  void set(const QString& mode, const QUrl& source);

  QPointer<AccountPageState> pageState_;
  QString attachmentId_;
  QString localPath_;
  bool uploaded_ = false;
  bool thumbnail_ = false;
  bool localFailed_ = false;
  QString mode_ = QStringLiteral("placeholder");
  QUrl source_;
  int attempt_ = 0;
  int generation_ = 0;
  core::TimerHandle retryTimer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
