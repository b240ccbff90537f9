/*
 * Keeps the open dialogs of a window and turns calls from C++ and QML into DialogState objects.
 * Each one goes through add(), whose closed handler takes it off the list, announces the change
 * and deletes it. showInfoDialog waits for that, while the other calls return the dialog at once.
 * The open calls build their data from a map of texts and wrap script functions with fromView().
 */
#include "kit/dialog_controller.h"

#include "core/async/signal_wait.h"

#include <QJSEngine>
#include <QPointer>

#include <algorithm>

namespace quorvel {

namespace {

// Anything that is not a function, such as undefined, gives an empty callback. The engine is
// looked up through the owner when the callback runs, so the owner must still exist then; without
// an engine the function gets undefined instead of the dialog.
DialogState::Callback fromView(const QJSValue& callback, QObject* owner) {
  if (!callback.isCallable()) return {};
  return [callback, owner](DialogState& dialog) mutable {
    QJSValue fn = callback;
    auto* engine = qjsEngine(owner);
    fn.call({engine ? engine->toScriptValue(static_cast<QObject*>(&dialog)) : QJSValue()});
  };
}

}  // namespace

DialogController::DialogController(QObject* parent) : QObject(parent) {}

DialogState* DialogController::add(DialogState* dialog) {
  dialogs_.push_back(dialog);
  connect(dialog, &DialogState::closed, this, [this, dialog] {
    // Off the list before the signal, so a waiting showInfoDialog finds the dialog gone. Deletion
    // is deferred because the dialog is still emitting closed.
    dialogs_.erase(std::remove(dialogs_.begin(), dialogs_.end(), dialog), dialogs_.end());
    Q_EMIT dialogsChanged();
    dialog->deleteLater();
  });
  Q_EMIT dialogsChanged();
  return dialog;
}

QCoro::Task<void> DialogController::showInfoDialog(DialogState::Info info) {
  DialogState* dialog = add(new DialogState(std::move(info), this));
  // The wait is on the controller, not on the dialog: the dialog is deleted
  // once it has closed, which would drop a wake-up still queued on it. A
  // controller destroyed with the dialog open (its window went away) ends the
  // wait with Cancelled.
  while (std::find(dialogs_.begin(), dialogs_.end(), dialog) != dialogs_.end()) {
    // The signal also fires when another dialog opens or closes, so the loop checks the list again
    // after each wake-up.
    const bool alive = co_await core::nextSignal(this, &DialogController::dialogsChanged);
    if (!alive) throw core::Cancelled("the dialog's window was closed");
  }
}

DialogState* DialogController::showConfirmDialog(DialogState::Confirm confirm) {
  return add(new DialogState(std::move(confirm), this));
}

QObject* DialogController::openInfoDialog(const QVariantMap& texts, const QJSValue& onPrimary,
                                          const QJSValue& onSecondary) {
  // A key missing from the map gives an empty text or url, or false for a flag.
  DialogState::Info info{
      .iconSource = texts.value(QStringLiteral("iconSource")).toUrl(),
      .iconName = texts.value(QStringLiteral("iconName")).toString(),
      .title = texts.value(QStringLiteral("title")).toString(),
      .text = texts.value(QStringLiteral("text")).toString(),
      .primaryLabel = texts.value(QStringLiteral("primaryLabel")).toString(),
      .onPrimary = fromView(onPrimary, this),
      .showSecondary = texts.value(QStringLiteral("showSecondary")).toBool(),
      .onSecondary = fromView(onSecondary, this),
  };
  // Set only when given and not null, so that otherwise the default of Info stays in place instead
  // of being replaced by an empty label.
  if (texts.contains(QStringLiteral("secondaryLabel")) && !texts.value(QStringLiteral("secondaryLabel")).isNull()) {
    info.secondaryLabel = texts.value(QStringLiteral("secondaryLabel")).toString();
  }
  return add(new DialogState(std::move(info), this));
}

QObject* DialogController::openConfirmDialog(const QVariantMap& texts, const QJSValue& onConfirm) {
  return showConfirmDialog({
      .title = texts.value(QStringLiteral("title")).toString(),
      .text = texts.value(QStringLiteral("text")).toString(),
      .cancelLabel = texts.value(QStringLiteral("cancelLabel")).toString(),
      .confirmLabel = texts.value(QStringLiteral("confirmLabel")).toString(),
      .onConfirm = fromView(onConfirm, this),
      .destructive = texts.value(QStringLiteral("destructive")).toBool(),
  });
}

// Builds a new list of base pointers, oldest dialog first, so changing it does not touch dialogs_.
QList<QObject*> DialogController::dialogs() const {
  QList<QObject*> list;
  for (auto* dialog : dialogs_) list.append(dialog);
  return list;
}

}  // namespace quorvel
