/*
 * Logs the forced update page and its button through the shell scope, and opens the download page
 * on request.
 */
#include "shell/status/update_page_state.h"

#include "shell/dashboard/optional_update.h"
#include "shell/dashboard/shell_scope.h"

namespace quorvel {

// The display event is logged on construction, so each instance counts as one showing.
UpdatePageState::UpdatePageState(ShellScope& scope, QObject* parent) : QObject(parent), scope_(scope) {
  scope_.logEvent(QStringLiteral("FORCE_UPDATE_PAGE_DISPLAYED"), QStringLiteral("viewed force update page"));
}

void UpdatePageState::getUpdate() {
  scope_.logEvent(QStringLiteral("FORCE_UPDATE_BUTTON_PRESSED"), QStringLiteral("pressed \"Get it now\" button"));
  openDownloadPage(scope_.launcher(), scope_.links());
}

}  // namespace quorvel
