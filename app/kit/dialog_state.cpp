/*
 * Presses, Escape and outside taps all pass through one open flag, so once a dialog has closed
 * they do nothing, while confirm_ holding a value marks the confirm kind and presses meant for the
 * other kind are ignored.
 */
#include "kit/dialog_state.h"

namespace quorvel {

DialogState::DialogState(Info info, QObject* parent) : QObject(parent), info_(std::move(info)) {}

DialogState::DialogState(Confirm confirm, QObject* parent)
    : QObject(parent), confirm_(std::move(confirm)) {}

void DialogState::pressPrimary() {
  if (!open_ || confirm_) return;
  if (info_.onPrimary) info_.onPrimary(*this);
}

void DialogState::pressSecondary() {
  if (!open_ || confirm_) return;
  if (info_.onSecondary) {
    info_.onSecondary(*this);
  } else {
    close();
  }
}

void DialogState::pressCancel() {
  if (!open_ || !confirm_) return;
  close();
}

void DialogState::pressConfirm() {
  if (!open_ || !confirm_) return;
  if (confirm_->onConfirm) confirm_->onConfirm(*this);
}

void DialogState::escape() {
  if (confirm_) {
    pressCancel();
  } else {
    // Escape does what the secondary button does, shown or not.
    pressSecondary();
  }
}

void DialogState::tapOutside() { close(); }

void DialogState::close() {
  if (!open_) return;
  // The flag drops before the signal, so a slot that calls close() again stops at the guard.
  open_ = false;
  Q_EMIT closed();
}

}  // namespace quorvel
