/*
 * Counts the holds on the first frame and signals when the last one is released; the splash
 * functions place and release one such hold.
 */
#include "shell/ui_binding.h"

#include <QPointer>

namespace quorvel {

namespace {
QPointer<UiBinding>& splashHold() {
  static QPointer<UiBinding> binding;
  return binding;
}
}  // namespace

UiBinding& UiBinding::ensureInitialized() {
  static UiBinding* binding = new UiBinding();  // lives as long as the process
  return *binding;
}

void UiBinding::deferFirstFrame() {
  ++deferrals_;
  everDeferred_ = true;
}

// A release with nothing held is ignored, so the count never goes negative.
void UiBinding::allowFirstFrame() {
  if (deferrals_ == 0) return;
  if (--deferrals_ == 0) Q_EMIT firstFrameReleased();
}

void preserveSplash(UiBinding& binding) {
  splashHold() = &binding;
  binding.deferFirstFrame();
}

void removeSplash() {
  QPointer<UiBinding> binding = splashHold();
  // The pointer is cleared before the release, so a repeated call finds no hold.
  splashHold().clear();
  if (binding) binding->allowFirstFrame();
}

}  // namespace quorvel
