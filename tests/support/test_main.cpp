// Entry of every test program: the Qt application object exists before any
// test, and each test process has folders of its own for settings, data and
// caches, so tests running in parallel never share files.
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include "kit/theme/control_style.h"
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(QuorvelPlugin)

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  if (!home.isValid()) return 2;
  for (const auto& [variable, folder] : {std::pair{"XDG_CONFIG_HOME", "config"},
                                         std::pair{"XDG_DATA_HOME", "data"},
                                         std::pair{"XDG_CACHE_HOME", "cache"},
                                         std::pair{"XDG_RUNTIME_DIR", "runtime"}}) {
    const QString path = home.filePath(QString::fromLatin1(folder));
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv(variable, path.toLocal8Bit());
  }
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  // Views in tests draw their controls as members see them.
  quorvel::useAppControlsStyle();
  QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
  QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
  return RUN_ALL_TESTS();
}
