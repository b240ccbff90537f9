#pragma once

namespace quorvel {

// The popups of the controls (menus, drawers, popup dialogs) shown in the
// application's windows: a drawer that is sliding in or out counts, a closed
// one does not.
int openPopupCount();

}  // namespace quorvel
