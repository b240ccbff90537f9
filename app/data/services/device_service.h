#pragma once

#include "data/services/device_remote_repository.h"

#include <functional>
#include <optional>

namespace quorvel {

// The device remote repository and a getter of the device locale, for the
// cloud-messaging service (inert on the desktop).
class DeviceService {
 public:
  using LocaleGetter = std::function<std::optional<QString>()>;
  DeviceService(std::shared_ptr<DeviceRemoteRepository> repository, LocaleGetter locale)
      : repository_(std::move(repository)), locale_(std::move(locale)) {}
  std::optional<QString> locale() const { return locale_ ? locale_() : std::nullopt; }
  const std::shared_ptr<DeviceRemoteRepository>& repository() const { return repository_; }

 private:
  std::shared_ptr<DeviceRemoteRepository> repository_;
  LocaleGetter locale_;
};

extern const core::Provider<std::shared_ptr<DeviceService>> deviceServiceProvider;

}  // namespace quorvel
