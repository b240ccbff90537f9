#include "kit/standard_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace quorvel {

QUrl StandardFolders::pictures() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  return QUrl::fromLocalFile(folder);
}

}  // namespace quorvel
