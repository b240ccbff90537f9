#pragma once

#include "kit/text_run.h"
#include "kit/url_launcher.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace quorvel {

// Opening addresses outside the application. Only https, http and mailto
// addresses ever reach the launcher: any other scheme (file, javascript, data,
// custom handlers, none), an http(s) address with a user name or password, and
// a mailto address with fields other than to, cc, bcc, subject and body fail
// like an address that cannot be opened, and nothing is launched. Failures are LinkLaunchError with the general error
// text (already translated) followed by a space and the address.
class ExternalLinks {
 public:
  ExternalLinks(UrlLauncher& launcher, std::function<QString()> generalErrorText);

  // True for the addresses that may be opened outside (see above).
  static bool isSafeExternalUrl(const QUrl& url);

  // The tapped link of LinkifiedText: asks first whether it can be opened.
  void openLinkExternally(const TextRun& link);
  // An address of the application's own choice, opened without asking first.
  void launchExternalUrlOrThrow(const QString& address);

 private:
  [[noreturn]] void fail(const QString& what) const;

  UrlLauncher& launcher_;
  std::function<QString()> generalErrorText_;
};

}  // namespace quorvel
