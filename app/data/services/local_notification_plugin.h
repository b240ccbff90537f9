#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// The operating system's local notifications as the application reaches
// them. The desktop build registers no platform side: there is no mobile
// implementation, and initialising without settings for the desktop fails.
class LocalNotificationPlugin {
 public:
  virtual ~LocalNotificationPlugin() = default;

  // The implementation for the mobile platforms; none on the desktop.
  class MobileImplementation {
   public:
    virtual ~MobileImplementation() = default;
    virtual bool areNotificationsEnabled() = 0;
    virtual bool requestNotificationsPermission() = 0;
  };
  virtual MobileImplementation* mobileImplementation() { return nullptr; }

  // Initialises with the settings of the mobile platforms only. Fails with
  // std::invalid_argument on the desktop, which has no settings given.
  virtual void initialize();
  virtual void cancelAll() {}

  // The process-wide instance.
  static std::shared_ptr<LocalNotificationPlugin> instance();
};

// An initialisation that runs at most once: the first call runs it, and
// every call ends as that first one did (or fails as it failed).
class InitializeOnce {
 public:
  void run(const std::function<void()>& initialize);

 private:
  bool started_ = false;
  std::exception_ptr failure_;
};

}  // namespace quorvel
