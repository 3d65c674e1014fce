#pragma once
// The selection outline: the objects on the "Outline" layer are drawn flat
// into a mask, the mask is blurred (vertical, then horizontal), and the
// outline colour is laid over the scene where the blur reaches beyond the
// silhouettes. With nothing on that layer the picture passes unchanged.

#include "platform/render/Camera.h"
#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderTarget.h"

#include <glm/glm.hpp>

#include <memory>

class OutlinePostEffect : public pf::Component {
  private:
    pf::Ref<pf::Camera> _mainCamera;
    pf::Ref<pf::Camera> _maskCamera;
    std::shared_ptr<pf::RenderTarget> _maskRT;
    std::shared_ptr<pf::RenderTarget> _blurRT;

  public:
    pf::Shader Post_Outline;
    pf::Shader DrawSimple;
    glm::vec4 outlineColor{1.0f, 1.0f, 1.0f, 1.0f};

  private:
    pf::Material _postMaterial;

  public:
    void Start();
    void OnRenderImage(pf::RenderTarget& source, pf::RenderTarget& destination);

    // For tests and the renderer's checks.
    const pf::Camera* maskCamera() const { return _maskCamera.get(); }
    const pf::RenderTarget* maskTarget() const { return _maskRT.get(); }
    const pf::RenderTarget* blurTarget() const { return _blurRT.get(); }
    const pf::Material& postMaterial() const { return _postMaterial; }

  private:
    void createTargets();
};
