/*
 * Logs what a member does on the support page and opens the help asked for. Each event is sent
 * without waiting, so a slow or failed log does not hold up the link or the chat.
 */
#include "features/messenger/contact_support_state.h"

#include "core/async/unawaited.h"
#include "data/services/analytics_service.h"
#include "env/app_config.h"
#include "features/account/page_work.h"
#include "features/messenger/support_chat.h"
#include "kit/link_opener.h"

namespace quorvel {

namespace contact_support_detail {

void logSupportEvent(core::ProviderContainer* container, const QString& name, const QString& description) {
  if (!container) return;
  core::unawaited(container->read(analyticsServiceProvider)->logEvent(name, description),
                  QStringLiteral("Contact support event: "));
}

}  // namespace contact_support_detail

using namespace contact_support_detail;

void ContactSupportState::onAttached() {
  // The page's entry keeps the mark with its route: a view built again for
  // the same route logs nothing more.
  if (recall("helpLogged").toBool()) return;
  remember("helpLogged", true);
  logSupportEvent(container(), QStringLiteral("GET_HELP"), QStringLiteral("viewed the \"Contact support\" page"));
}

void ContactSupportState::openFaq() {
  logSupportEvent(container(), QStringLiteral("OPEN_FAQ"), QStringLiteral("viewed the \"FAQ\" page"));
  // Runs even without a container, since only the logging depends on one.
  links()->launchUrl(appConfig().websiteUrl() + QStringLiteral("/support/faq"));
}

void ContactSupportState::chatWithSupport() {
  core::ProviderContainer* c = container();
  if (!c) return;
  logSupportEvent(c, QStringLiteral("CHAT_WITH_SUPPORT"), QStringLiteral("pressed the \"Chat with support\" button"));
  // The container and router are parameters, not captures: a coroutine keeps its parameters, while
  // the closure is gone after this statement. The QPointer turns null if the router is destroyed
  // meanwhile.
  runGuarded([](core::ProviderContainer* container, QPointer<core::StackRouter> router) -> QCoro::Task<void> {
    // Qualified, because the plain name would find this class's own method.
    auto open = quorvel::chatWithSupport(container, router, true);
    co_await std::move(open);
  }(c, router()));
}

}  // namespace quorvel
