#pragma once

#include "core/reactive/stream.h"
#include "core/reactive/stream_controller.h"

#include <QCoroTask>
#include <QObject>

namespace quorvel::core {

// The kind of network the device is on; none means offline.
enum class ConnectivityResult { none, ethernet, wifi, mobile, other };

inline bool isConnectivityNone(ConnectivityResult result) { return result == ConnectivityResult::none; }

// The platform's network-status facility: the current result and its changes.
class Connectivity {
 public:
  virtual ~Connectivity() = default;
  virtual QCoro::Task<ConnectivityResult> checkConnectivity() = 0;
  virtual Stream<ConnectivityResult> onConnectivityChanged() = 0;
};

// Connectivity from Qt's network information backend. Where the platform has
// no backend, the device counts as online ("other"): the requests themselves
// then tell whether the network answers.
class SystemConnectivity final : public QObject, public Connectivity {
  Q_OBJECT

 public:
  SystemConnectivity();
  QCoro::Task<ConnectivityResult> checkConnectivity() override;
  Stream<ConnectivityResult> onConnectivityChanged() override { return changes_.stream(); }

  ConnectivityResult current() const;

 private:
  StreamController<ConnectivityResult> changes_;
};

// A connectivity whose result is set by hand (tests, previews).
class ManualConnectivity final : public Connectivity {
 public:
  explicit ManualConnectivity(ConnectivityResult initial = ConnectivityResult::wifi) : result_(initial) {}
  QCoro::Task<ConnectivityResult> checkConnectivity() override { co_return result_; }
  Stream<ConnectivityResult> onConnectivityChanged() override { return changes_.stream(); }
  void set(ConnectivityResult result) {
    if (result == result_) return;
    result_ = result;
    changes_.add(result);
  }

 private:
  ConnectivityResult result_;
  StreamController<ConnectivityResult> changes_;
};

}  // namespace quorvel::core
