/*
 * Holds the start-up state the root view binds to. Setters signal only on a real change, and
 * either a mounted shell or a start-up error removes the splash.
 */
#include "shell/root_app_state.h"

#include "shell/ui_binding.h"

namespace quorvel {

void RootAppState::setDatabaseReady(bool ready) {
  if (ready == databaseReady_) return;
  databaseReady_ = ready;
  Q_EMIT databaseReadyChanged();
}

void RootAppState::setStartupError(const QString& text) {
  // An empty string means "no error" here, so a failure without text needs a substitute to be
  // seen.
  const QString shown = text.isEmpty() ? QStringLiteral("Unknown error") : text;
  if (shown != startupError_) {
    startupError_ = shown;
    Q_EMIT startupErrorChanged();
  }
  removeSplash();
}

void RootAppState::clearStartupError() {
  if (startupError_.isEmpty()) return;
  startupError_.clear();
  Q_EMIT startupErrorChanged();
}

void RootAppState::shellMounted() {
  if (shellMounted_) return;
  shellMounted_ = true;
  // The shell's first build lets the window show its first frame.
  removeSplash();
  Q_EMIT shellMountedChanged();
}

}  // namespace quorvel
