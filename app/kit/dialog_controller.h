#pragma once

#include "kit/dialog_state.h"

#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace quorvel {

// The dialogs open over a window, newest last. DialogHost shows them; each
// closes on its own (a button, Escape, a tap outside) and then leaves the list.
class DialogController : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(QList<QObject*> dialogs READ dialogs NOTIFY dialogsChanged)

 public:
  explicit DialogController(QObject* parent = nullptr);

  // Opens an information dialog; completes when it has closed. Throws
  // core::Cancelled when the controller is destroyed first.
  QCoro::Task<void> showInfoDialog(DialogState::Info info);
  // Opens a confirmation dialog; callers do not wait for it.
  DialogState* showConfirmDialog(DialogState::Confirm confirm);

  // Forms for the views. The map holds the texts under the parameter names
  // (title, text, primaryLabel, showSecondary, secondaryLabel, iconSource,
  // iconName; cancelLabel, confirmLabel, destructive); callbacks receive the
  // dialog.
  Q_INVOKABLE QObject* openInfoDialog(const QVariantMap& texts, const QJSValue& onPrimary,
                                      const QJSValue& onSecondary = QJSValue());
  Q_INVOKABLE QObject* openConfirmDialog(const QVariantMap& texts, const QJSValue& onConfirm);

  QList<QObject*> dialogs() const;
  int openCount() const { return static_cast<int>(dialogs_.size()); }
  DialogState* top() const { return dialogs_.empty() ? nullptr : dialogs_.back(); }

 Q_SIGNALS:
  void dialogsChanged();

 private:
  DialogState* add(DialogState* dialog);

  std::vector<DialogState*> dialogs_;
};

}  // namespace quorvel
