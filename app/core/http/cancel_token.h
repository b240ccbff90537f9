#pragma once

#include <QObject>

namespace quorvel::core {

// Cancels the requests it is handed to. A cancelled request fails with a
// RequestError of kind `cancelled`; a request started with a token that is
// already cancelled fails at once.
class CancelToken : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  void cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    Q_EMIT cancelledChanged();
  }
  bool isCancelled() const { return cancelled_; }

 Q_SIGNALS:
  void cancelledChanged();

 private:
  bool cancelled_ = false;
};

}  // namespace quorvel::core
