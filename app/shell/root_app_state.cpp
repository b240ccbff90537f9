#include "shell/root_app_state.h"

#include "shell/ui_binding.h"

namespace quorvel {

void RootAppState::setDatabaseReady(bool ready) {
  if (ready == databaseReady_) return;
  databaseReady_ = ready;
  Q_EMIT databaseReadyChanged();
}

void RootAppState::shellMounted() {
  if (shellMounted_) return;
  shellMounted_ = true;
  // The shell's first build lets the window show its first frame.
  removeSplash();
  Q_EMIT shellMountedChanged();
}

}  // namespace quorvel
