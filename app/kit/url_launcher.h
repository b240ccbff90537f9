#pragma once

#include <QUrl>

namespace quorvel {

// The platform's way of opening an address in another application (the
// browser, the mail program).
class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  virtual bool canLaunch(const QUrl& url) = 0;
  // Hands the address over; false when nothing opened it.
  virtual bool launch(const QUrl& url) = 0;
};

// Opens addresses through the desktop's services.
class SystemUrlLauncher final : public UrlLauncher {
 public:
  bool canLaunch(const QUrl& url) override;
  bool launch(const QUrl& url) override;
};

}  // namespace quorvel
