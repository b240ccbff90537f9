/*
 * Supplies NoCamera by default, so openBackCamera returns null unless the provider is overridden.
 */
#include "env/camera.h"

namespace quorvel {

const core::Provider<std::shared_ptr<Camera>> cameraProvider(
    QStringLiteral("cameraProvider"),
    [](const core::Ref&) -> std::shared_ptr<Camera> { return std::make_shared<NoCamera>(); }, {.keepAlive = true});

}  // namespace quorvel
