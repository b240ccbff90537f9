/*
 * Gives file dialogs a starting folder as a local file URL, checking the disk on each call.
 */
#include "kit/standard_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace quorvel {

QUrl StandardFolders::pictures() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return QUrl::fromLocalFile(!folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath());
}

}  // namespace quorvel
