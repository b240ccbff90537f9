#pragma once

#include "kit/bottom_sheet_controller.h"
#include "kit/snack_bar_controller.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// The copy action of message and comment menus: puts a text on the clipboard,
// closes the menu or sheet that offered it (unless asked not to) and confirms
// with a snack message. A failed copy is not reported.
class ClipboardAction : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(quorvel::SnackBarController* snackBars READ snackBars WRITE setSnackBars NOTIFY changed)
  // The sheets whose newest one is the route the action closes.
  Q_PROPERTY(quorvel::BottomSheetController* sheets READ sheets WRITE setSheets NOTIFY changed)

 public:
  explicit ClipboardAction(QObject* parent = nullptr) : QObject(parent) {}

  SnackBarController* snackBars() const { return snackBars_; }
  void setSnackBars(SnackBarController* snackBars);
  BottomSheetController* sheets() const { return sheets_; }
  void setSheets(BottomSheetController* sheets);

  // `message` is the snack bar's text, already translated.
  Q_INVOKABLE void copyTextToClipboard(const QString& text, const QString& message, bool popRoute = true);

 Q_SIGNALS:
  void changed();

 private:
  QPointer<SnackBarController> snackBars_;
  QPointer<BottomSheetController> sheets_;
};

}  // namespace quorvel
