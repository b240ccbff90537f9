#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {

// What decides how the window is drawn on Linux: where the device nodes are,
// and what the environment says of OpenGL and of Qt Quick's renderer.
struct RendererEnvironment {
  QString devicesPath = QStringLiteral("/dev");
  // Mesa's LIBGL_ALWAYS_SOFTWARE, as set (empty when not set).
  QByteArray glAlwaysSoftware;
  // QT_QUICK_BACKEND or QSG_RHI_BACKEND is set: the renderer is named.
  bool rendererNamed = false;
};

// The environment of this process.
RendererEnvironment currentRendererEnvironment();

enum class Renderer {
  // Qt Quick's default: OpenGL through its hardware interface.
  kDefault,
  // Qt Quick's own software renderer.
  kSoftware,
};

// The renderer for a machine whose OpenGL would run on the processor: no
// graphics device the drivers could open (no DRM node, no proprietary NVIDIA
// device, no GPU lent by Windows), or software rendering asked of Mesa. An
// emulated GPU compiles each kind of scene-graph material into machine code
// and keeps every program, glyph atlas and texture in the process; Qt Quick's
// software renderer paints the same scenes, only where they changed, with none
// of that. Where a device might accelerate, or a renderer is named, Qt Quick
// chooses as usual.
Renderer chooseRenderer(const RendererEnvironment& environment);

}  // namespace quorvel
