#pragma once
// Makes the camera render a depth texture, for shaders that read scene depth.

#include "platform/render/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class DepthTextureEnable : public pf::Component {
  public:
    pf::Ref<pf::Camera> mainCam;

    // The engine has no enable callback; the camera is switched once, when the component starts.
    void Start();
};
