/*
 * Both entry points run through one wrapper, which builds a short-lived ExternalLinks on the
 * current launcher for each call. A LinkLaunchError ends there: it is emitted as failed() and then
 * handed to the top-level error guard, while other exceptions pass on to the caller.
 */
#include "kit/link_opener.h"

#include "env/error_guard.h"
#include "kit/external_links.h"
#include "kit/link_launch_error.h"

namespace quorvel {

LinkOpener::LinkOpener(QObject* parent) : QObject(parent) {}

void LinkOpener::setGeneralErrorText(const QString& text) {
  if (text == generalErrorText_) return;
  generalErrorText_ = text;
  Q_EMIT generalErrorTextChanged();
}

template <class F>
void LinkOpener::guarded(F&& action) {
  ExternalLinks links(*launcher_, [this] { return generalErrorText_; });
  try {
    action(links);
  } catch (const LinkLaunchError& error) {
    Q_EMIT failed(error.text());
    onZoneError(std::current_exception(), core::StackTrace());
  }
}

void LinkOpener::openLink(const QString& address, const QString& shownText) {
  guarded([&](ExternalLinks& links) {
    links.openLinkExternally({TextRun::Kind::webLink, shownText, address});
  });
}

void LinkOpener::launchUrl(const QString& address) {
  guarded([&](ExternalLinks& links) { links.launchExternalUrlOrThrow(address); });
}

}  // namespace quorvel
