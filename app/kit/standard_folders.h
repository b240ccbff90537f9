#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// The member's usual folders, for the file dialogs to start in.
class StandardFolders : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  // The pictures folder (on Windows the Pictures known folder); the home
  // folder when the system names none or it does not exist.
  Q_PROPERTY(QUrl pictures READ pictures CONSTANT)

 public:
  using QObject::QObject;
  static QUrl pictures();
};

}  // namespace quorvel
