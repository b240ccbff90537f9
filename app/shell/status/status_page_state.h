#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class ShellScope;

// The layout rules and actions shared by the status pages (maintenance,
// update, not found, account unavailable).
class StatusPageState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by ShellScope")

 public:
  explicit StatusPageState(ShellScope& scope, QObject* parent = nullptr);

  // Not-found page: goes back until the dashboard is the top route; never
  // leaves the stack empty.
  Q_INVOKABLE void closeNotFound();
  // Account-unavailable page: the router's ordinary back.
  Q_INVOKABLE void leave();
  // Opens a new e-mail to the support address, whatever the link's target.
  Q_INVOKABLE void writeToSupport();

 private:
  ShellScope& scope_;
};

}  // namespace quorvel
