#include "engine/renderer_choice.h"

#include <QDir>
#include <QFileInfo>

namespace quorvel {

namespace {

// Mesa's reading of a boolean variable.
bool mesaTrue(const QByteArray& value) {
  const QByteArray v = value.trimmed().toLower();
  return v == "1" || v == "true" || v == "yes" || v == "y";
}

// Whether this process may open the node for reading and writing.
bool openable(const QString& path) {
  const QFileInfo node(path);
  return node.exists() && node.isReadable() && node.isWritable();
}

// A device node the OpenGL drivers could render with: a DRM card or render
// node (a virtual card without 3D counts too: when in doubt, the default
// stays), the proprietary NVIDIA driver's control device, or the GPU that
// Windows lends to its Linux subsystem.
bool hasGraphicsDevice(const QString& devicesPath) {
  const QDir dev(devicesPath);
  for (const QString& device : {QStringLiteral("nvidiactl"), QStringLiteral("dxg")}) {
    if (openable(dev.filePath(device))) return true;
  }
  const QDir dri(dev.filePath(QStringLiteral("dri")));
  const QStringList nodes =
      dri.entryList({QStringLiteral("renderD*"), QStringLiteral("card*")}, QDir::System | QDir::Files);
  for (const QString& node : nodes) {
    if (openable(dri.filePath(node))) return true;
  }
  return false;
}

}  // namespace

RendererEnvironment currentRendererEnvironment() {
  RendererEnvironment environment;
  environment.glAlwaysSoftware = qgetenv("LIBGL_ALWAYS_SOFTWARE");
  environment.rendererNamed =
      qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
  return environment;
}

Renderer chooseRenderer(const RendererEnvironment& environment) {
  if (environment.rendererNamed) return Renderer::kDefault;
  if (mesaTrue(environment.glAlwaysSoftware)) return Renderer::kSoftware;
  return hasGraphicsDevice(environment.devicesPath) ? Renderer::kDefault : Renderer::kSoftware;
}

}  // namespace quorvel
