#pragma once

#include "core/async/timer_handle.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// The picture behind a prayer card: the address it loads (none for a missing,
// placeholder or non-web address), whether it has loaded, and its retries.
// A failed load is tried again 2 s, 4 s and 8 s after the first, second and
// third failure on the application's clock, then given up; a load that
// succeeds, or the card going away, ends the waits.
class PrayerCoverState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString coverUrl READ coverUrl WRITE setCoverUrl NOTIFY coverUrlChanged)
  // What the image shows: the cover address with the retry count as its
  // fragment (so that each retry is a new load), or empty.
  Q_PROPERTY(QUrl source READ source NOTIFY sourceChanged)
  Q_PROPERTY(bool real READ real NOTIFY coverUrlChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
  Q_PROPERTY(int nonce READ nonce NOTIFY sourceChanged)
  Q_PROPERTY(int retryCount READ retryCount NOTIFY retryCountChanged)

 public:
  static constexpr int kRetryLimit = 3;

  explicit PrayerCoverState(QObject* parent = nullptr);

  QString coverUrl() const { return coverUrl_; }
  void setCoverUrl(const QString& url);
  QUrl source() const;
  bool real() const;
  bool loaded() const { return loaded_; }
  int nonce() const { return nonce_; }
  int retryCount() const { return retryCount_; }

  // The image's status changed (QML Image.status: 1 ready, 3 error).
  Q_INVOKABLE void imageStatus(int status);
  Q_INVOKABLE void markLoaded();
  Q_INVOKABLE void markFailed();

 Q_SIGNALS:
  void coverUrlChanged();
  void sourceChanged();
  void loadedChanged();
  void retryCountChanged();

 private:
  QString coverUrl_;
  bool loaded_ = false;
  int nonce_ = 0;
  int retryCount_ = 0;
  core::TimerHandle retry_;
};

}  // namespace quorvel
