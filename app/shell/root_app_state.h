#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quorvel {

// What the root view shows: a blank placeholder until the main database is
// open, then the application shell, whose first build releases the first frame.
class RootAppState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("provided by the application")
  Q_PROPERTY(bool databaseReady READ databaseReady NOTIFY databaseReadyChanged)
  // The theme, the router and the localisation layer the shell shows, set
  // before the database is reported open.
  Q_PROPERTY(QObject* theme READ theme NOTIFY databaseReadyChanged)
  Q_PROPERTY(QObject* router READ router NOTIFY databaseReadyChanged)
  Q_PROPERTY(QObject* localization READ localization NOTIFY databaseReadyChanged)

 public:
  explicit RootAppState(QObject* parent = nullptr) : QObject(parent) {}

  bool databaseReady() const { return databaseReady_; }
  QObject* theme() const { return theme_; }
  QObject* router() const { return router_; }
  QObject* localization() const { return localization_; }
  void setShellObjects(QObject* theme, QObject* router, QObject* localization) {
    theme_ = theme;
    router_ = router;
    localization_ = localization;
  }
  void setDatabaseReady(bool ready);

  // Called by the application shell once, when it has been built.
  Q_INVOKABLE void shellMounted();
  bool isShellMounted() const { return shellMounted_; }

 Q_SIGNALS:
  void databaseReadyChanged();
  void shellMountedChanged();

 private:
  bool databaseReady_ = false;
  QObject* theme_ = nullptr;
  QObject* router_ = nullptr;
  QObject* localization_ = nullptr;
  bool shellMounted_ = false;
};

}  // namespace quorvel
