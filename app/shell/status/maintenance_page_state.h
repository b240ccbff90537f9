#pragma once

#include "core/async/timer_handle.h"
#include "core/providers/provider_container.h"
#include "core/router/stack_router.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvel {

// Ends maintenance: when the flag is up, lowers it and removes every
// maintenance page from the route stack; otherwise does nothing.
void endMaintenance(core::ProviderContainer& container, core::StackRouter& router);

// The maintenance page's poll: every 5 seconds it asks the core API for its
// version; the first answer ends maintenance. Failures are silent and the next
// tick tries again; ticks do not wait for each other.
class MaintenancePageState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by ShellScope")
  Q_PROPERTY(bool polling READ polling NOTIFY pollingChanged)

 public:
  static constexpr std::chrono::seconds kPollInterval{5};

  MaintenancePageState(core::ProviderContainer& container, core::StackRouter& router, QObject* parent = nullptr);
  ~MaintenancePageState() override;

  bool polling() const { return timer_.isActive(); }

 Q_SIGNALS:
  void pollingChanged();

 private:
  void tick();

  core::ProviderContainer& container_;
  QPointer<core::StackRouter> router_;
  core::TimerHandle timer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
