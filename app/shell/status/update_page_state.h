#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class ShellScope;

// The forced update page: logs that it was shown, and its button opens the
// download page. The page stays: it is the only route of the stack.
class UpdatePageState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by ShellScope")

 public:
  explicit UpdatePageState(ShellScope& scope, QObject* parent = nullptr);

  Q_INVOKABLE void getUpdate();

 private:
  ShellScope& scope_;
};

}  // namespace quorvel
