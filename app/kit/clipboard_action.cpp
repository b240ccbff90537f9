/*
 * Copies a text, then dismisses the newest sheet and shows the message; the controllers are held
 * as QPointers, so one that has been destroyed only drops its own step.
 */
#include "kit/clipboard_action.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quorvel {

void ClipboardAction::setSnackBars(SnackBarController* snackBars) {
  if (snackBars == snackBars_) return;
  snackBars_ = snackBars;
  Q_EMIT changed();
}

void ClipboardAction::setSheets(BottomSheetController* sheets) {
  if (sheets == sheets_) return;
  sheets_ = sheets;
  Q_EMIT changed();
}

void ClipboardAction::copyTextToClipboard(const QString& text, const QString& message, bool popRoute) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
  // With no sheet open, dismissTop() does nothing and the message still shows.
  if (popRoute && sheets_) sheets_->dismissTop();
  if (snackBars_) snackBars_->showSnackMessage(message);
}

}  // namespace quorvel
