#include "interaction/OutlinePostEffect.h"

#include "platform/core/Engine.h"
#include "platform/render/Graphics.h"
#include "platform/core/Node.h"
#include "platform/render/Screen.h"

void OutlinePostEffect::Start() {
    createTargets();
    if (pf::Camera* own = node().Get<pf::Camera>()) _mainCamera = *own;
    pf::Camera& mask = pf::Engine::Current().CreateNode("MaskCamera").Add<pf::Camera>();
    mask.enabled = false;
    _maskCamera = mask;
    _postMaterial = pf::Material(Post_Outline);
}

// Screen-sized, no depth. Made again when the window changes size, as a
// mask of the old size would no longer line up with the picture.
void OutlinePostEffect::createTargets() {
    const int w = pf::Screen::width();
    const int h = pf::Screen::height();
    _blurRT = std::make_shared<pf::RenderTarget>(w, h, 0);
    _maskRT = std::make_shared<pf::RenderTarget>(w, h, 0);
}

void OutlinePostEffect::OnRenderImage(pf::RenderTarget& source, pf::RenderTarget& destination) {
    if (_maskRT->width() != pf::Screen::width() || _maskRT->height() != pf::Screen::height()) createTargets();

    // A camera gone from the scene must not take the picture with it.
    if (!_mainCamera || !_maskCamera) {
        pf::Graphics::Blit(source, destination);
        return;
    }
    pf::Camera& mask = *_maskCamera;
    const pf::Camera& main = *_mainCamera;
    mask.node().SetPosition(main.node().position());
    mask.node().SetRotation(main.node().rotation());
    mask.fieldOfView = main.fieldOfView;
    mask.nearClip = main.nearClip;
    mask.farClip = main.farClip;
    mask.depthTextureEnabled = main.depthTextureEnabled;
    // A copy of the main camera must never become the main camera.
    mask.isMain = false;
    mask.clearColor = {0.0f, 0.0f, 0.0f, 1.0f};

    pf::RenderTarget* previous = pf::Graphics::activeTarget();
    pf::Graphics::SetActiveTarget(_maskRT.get());
    pf::Graphics::Clear(true, true, {0.0f, 0.0f, 0.0f, 0.0f});
    pf::Graphics::SetActiveTarget(previous);

    mask.cullingMask = 1u << pf::Layer::FromName("Outline");
    pf::Graphics::RenderWithShader(mask, *_maskRT, DrawSimple, "");

    _postMaterial.SetVector("_BlurDirection", {0.0f, 1.0f, 0.0f, 0.0f});
    pf::Graphics::Blit(*_maskRT, *_blurRT, _postMaterial, 0);
    _postMaterial.SetVector("_BlurDirection", {1.0f, 0.0f, 0.0f, 0.0f});
    pf::Graphics::Blit(*_blurRT, *_maskRT, _postMaterial, 0);

    pf::Graphics::SetGlobalColor("_OutlineColor", outlineColor);
    pf::Graphics::Blit(source, destination);
    pf::Graphics::Blit(*_maskRT, destination, _postMaterial, 1);

    _maskRT->DiscardContents();
    _blurRT->DiscardContents();
}
