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

 public:
  explicit RootAppState(QObject* parent = nullptr) : QObject(parent) {}

  bool databaseReady() const { return databaseReady_; }
  void setDatabaseReady(bool ready);

  // Called by the application shell once, when it has been built.
  Q_INVOKABLE void shellMounted();
  bool isShellMounted() const { return shellMounted_; }

 Q_SIGNALS:
  void databaseReadyChanged();
  void shellMountedChanged();

 private:
  bool databaseReady_ = false;
  bool shellMounted_ = false;
};

}  // namespace quorvel
