#pragma once

#include "core/router/stack_router.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// The answers of the notification-permission prompt. It reaches the
// application's services through the router it is given; the sheet that
// shows the prompt closes itself.
class NotificationPromptState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* router READ router WRITE setRouter NOTIFY routerChanged)

 public:
  explicit NotificationPromptState(QObject* parent = nullptr) : QObject(parent) {}

  QObject* router() const { return router_; }
  void setRouter(QObject* router);

  // Records the answer and asks the platform for the permission, without
  // waiting for its answer.
  Q_INVOKABLE void allow();
  // Records the answer; the next prompt follows the once-a-day rule alone.
  Q_INVOKABLE void skip();

 Q_SIGNALS:
  void routerChanged();

 private:
  void logEvent(const QString& event, const QString& description) const;

  QPointer<core::StackRouter> router_;
};

}  // namespace quorvel
