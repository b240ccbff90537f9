// How the window is drawn, from a device folder of the test's own making and
// the environment's values.
#include "engine/renderer_choice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

using namespace quorvel;

namespace {

// One row: the device folder to build, the environment to pretend, and the renderer that must come
// out.
struct Case {
  const char* name;
  std::vector<const char*> devices;  // files made under the device folder
  const char* glAlwaysSoftware;
  bool rendererNamed;
  Renderer expected;
};

// The rows fix an order of precedence. A renderer named by the environment wins even with no
// device and software asked for (last row). Next comes Mesa's switch, which "1" and "true" turn
// on. "false" does not force the default: without a device the result is still software.
const Case kCases[] = {
    {"no graphics device at all", {}, "", false, Renderer::kSoftware},
    {"an empty DRM folder", {"dri/"}, "", false, Renderer::kSoftware},
    {"a render node", {"dri/renderD128"}, "", false, Renderer::kDefault},
    {"a card without a render node", {"dri/card0"}, "", false, Renderer::kDefault},
    {"the NVIDIA driver's control device", {"nvidiactl"}, "", false, Renderer::kDefault},
    {"a GPU lent by Windows", {"dxg"}, "", false, Renderer::kDefault},
    {"other device nodes only", {"null", "dri/by-path/"}, "", false, Renderer::kSoftware},
    {"Mesa told to render in software", {"dri/renderD128"}, "1", false, Renderer::kSoftware},
    {"Mesa told so in words", {"dri/renderD128"}, "true", false, Renderer::kSoftware},
    {"Mesa told not to", {"dri/renderD128"}, "0", false, Renderer::kDefault},
    {"Mesa told not to, without a device", {}, "false", false, Renderer::kSoftware},
    {"a renderer named by the environment", {}, "1", true, Renderer::kDefault},
};

class RendererChoiceTest : public ::testing::TestWithParam<Case> {};

TEST_P(RendererChoiceTest, FollowsTheDevicesAndTheEnvironment) {
  const Case& c = GetParam();
  QTemporaryDir dev;
  ASSERT_TRUE(dev.isValid());
  for (const char* device : c.devices) {
    const QString path = dev.filePath(QString::fromLatin1(device));
    // A trailing slash in the table marks a folder to make; other names become files.
    if (path.endsWith(QLatin1Char('/'))) {
      ASSERT_TRUE(QDir().mkpath(path));
      continue;
    }
    // Opening a file does not create its folders, so "dri" must exist before "dri/card0" can be
    // made.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    // Opening for writing creates an ordinary empty file, closed at the end of the pass. The
    // choice must therefore work from the names found, as these are no real devices.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const RendererEnvironment environment{
      .devicesPath = dev.path(), .glAlwaysSoftware = c.glAlwaysSoftware, .rendererNamed = c.rendererNamed};
  EXPECT_EQ(chooseRenderer(environment), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, RendererChoiceTest, ::testing::ValuesIn(kCases));

}  // namespace
