/*
 * Takes the conversation's id from the route's arguments and, on request, moves that conversation
 * into the inbox. The selection is made first, then the stack decides whether to go back to an
 * inbox or swap one in.
 */
#include "features/conversations/messaging_thread_page_state.h"

#include "core/async/unawaited.h"
#include "data/services/messaging_view_state.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/args/messaging_thread_route_args.h"
#include "features/account/page_work.h"

namespace quorvel {

QString MessagingThreadPageState::threadId() const {
  const auto* a = args<MessagingThreadRouteArgs>();
  return a ? a->threadId() : QString();
}

void MessagingThreadPageState::moveToInbox() {
  core::StackRouter* r = router();
  core::ProviderContainer* c = container();
  if (!mounted() || !r || !c || threadId().isEmpty()) return;
  // Selecting comes before navigating, so the inbox already knows its conversation when it
  // appears.
  c->notifier(messagingSelectedThreadProvider).selectThread(threadId(), true);
  bool inboxOnStack = false;
  for (const core::RouteNode* node : r->stack()) {
    if (node->name() == QLatin1String("MessagingInboxRoute")) inboxOnStack = true;
  }
  // Going back to an inbox already on the stack avoids having a second one.
  if (inboxOnStack) {
    popUntilNamed(r, QStringLiteral("MessagingInboxRoute"));
  } else {
    core::unawaited(r->replace(core::RouteValue{.name = QStringLiteral("MessagingInboxRoute")}),
                    QStringLiteral("messaging thread page: "));
  }
}

}  // namespace quorvel
