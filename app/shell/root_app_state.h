#pragma once

#include "kit/bottom_sheet_controller.h"
#include "kit/dialog_controller.h"
#include "kit/snack_bar_controller.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quorvel {

// What the root view shows: a blank placeholder until the main database is
// open, then the application shell, whose first build releases the first frame.
// When start-up fails (the database cannot open, the first page cannot be
// shown) it shows an error page with the failure's text instead, never a
// blank window.
class RootAppState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("provided by the application")
  Q_PROPERTY(bool databaseReady READ databaseReady NOTIFY databaseReadyChanged)
  // Empty while start-up goes well; else what failed.
  Q_PROPERTY(QString startupError READ startupError NOTIFY startupErrorChanged)
  // The theme, the router and the localisation layer the shell shows, set
  // before the database is reported open.
  Q_PROPERTY(QObject* theme READ theme NOTIFY databaseReadyChanged)
  Q_PROPERTY(QObject* router READ router NOTIFY databaseReadyChanged)
  Q_PROPERTY(QObject* localization READ localization NOTIFY databaseReadyChanged)
  // The window's snack bars, dialogs and bottom sheets, shown by the shell
  // over every page.
  Q_PROPERTY(quorvel::SnackBarController* snackBars READ snackBars CONSTANT)
  Q_PROPERTY(quorvel::DialogController* dialogs READ dialogs CONSTANT)
  Q_PROPERTY(quorvel::BottomSheetController* sheets READ sheets CONSTANT)

 public:
  explicit RootAppState(QObject* parent = nullptr) : QObject(parent) {}

  bool databaseReady() const { return databaseReady_; }
  QObject* theme() const { return theme_; }
  QObject* router() const { return router_; }
  QObject* localization() const { return localization_; }
  SnackBarController* snackBars() const { return snackBars_; }
  DialogController* dialogs() const { return dialogs_; }
  BottomSheetController* sheets() const { return sheets_; }
  void setShellObjects(QObject* theme, QObject* router, QObject* localization) {
    theme_ = theme;
    router_ = router;
    localization_ = localization;
  }
  void setDatabaseReady(bool ready);
  QString startupError() const { return startupError_; }
  // Shows the error page with the text and lets the window show.
  void setStartupError(const QString& text);
  void clearStartupError();

  // Called by the application shell once, when it has been built.
  Q_INVOKABLE void shellMounted();
  bool isShellMounted() const { return shellMounted_; }

 Q_SIGNALS:
  void databaseReadyChanged();
  void shellMountedChanged();
  void startupErrorChanged();

 private:
  bool databaseReady_ = false;
  QObject* theme_ = nullptr;
  QObject* router_ = nullptr;
  QObject* localization_ = nullptr;
  bool shellMounted_ = false;
  QString startupError_;
  SnackBarController* snackBars_ = new SnackBarController(this);
  DialogController* dialogs_ = new DialogController(this);
  BottomSheetController* sheets_ = new BottomSheetController(this);
};

}  // namespace quorvel
