#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/provider_subscription.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// What one expanding action button watches: every new token of
// actionFabResetProvider asks it to replay its expansion. It keeps the
// provider alive while the button exists.
class ActionFabWatcher : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by ShellScope")

 public:
  ActionFabWatcher(core::ProviderContainer& container, QObject* parent = nullptr);

 Q_SIGNALS:
  void reset();

 private:
  core::ProviderSubscription subscription_;
};

}  // namespace quorvel
