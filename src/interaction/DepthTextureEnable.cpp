#include "interaction/DepthTextureEnable.h"

#include "platform/core/Node.h"

void DepthTextureEnable::Start() {
    if (!mainCam) {
        if (pf::Camera* own = node().Get<pf::Camera>())
            mainCam = *own;
        else if (pf::Camera* main = pf::Camera::Main())
            mainCam = *main;
    }
    // Nothing to switch in a scene without a camera.
    if (!mainCam) return;
    if (!mainCam->depthTextureEnabled) mainCam->depthTextureEnabled = true;
}
