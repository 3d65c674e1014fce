#pragma once
// The backend a new port starts from: copy this folder to src/platform/<port>,
// rename the class, and fill in each service below. As it stands every
// service is the one a platform lacking it gets: a safe value and one log
// line the first time it is missed, so the game runs (unseen, unheard) from
// the first build of a port. docs/platform-api.md says what each service
// must guarantee when it is filled in.
//
// Services, in the order a frame meets them:
//   window         Open: a surface to draw on, its size into pf::Screen
//   input          PollInput: devices into the joystick, taps into buttons
//   sound          PollInput: AudioSource requests and the loop into a Mixer
//   drawing        Render: the 3D pass, post effects, the screen layer, text
//   post effects   a pf::GraphicsDevice for off-screen targets and passes
//   adverts        a pf::RewardedAdService, installed with SetRewardedAds
//   files          a folder for the settings store and the data folder
//   clock          the program's loop: Engine::Frame with the real delta
// The operating system's calls (pf::System) are the build's, not the backend's.

#include "platform/core/Backend.h"

#include <filesystem>
#include <string>

namespace pf::port {

class TemplateBackend : public Backend {
public:
    // Window. Fill in: open the window or canvas, make the drawing context,
    // tell pf::Screen its size in pixels. Lacking: no window; the screen
    // keeps 1280 x 720, and Open still answers true so the game runs.
    bool Open();

    // Input and sound, once a frame before the physics steps. Fill in: read
    // the devices; set the stick with Joystick::SetInput (StickInput turns
    // keys, sticks and drags into axes); a tap on the screen layer goes to
    // pf::Tap on the button under it (UiDrawList::ButtonAt); a new size goes
    // to pf::Screen. Drain every AudioSource's TakeQueued into a Mixer and
    // loop the first active source's loopClip under them. Lacking: the stick
    // rests, nothing is tapped; sound requests wait and each source keeps
    // only its latest few.
    void PollInput(Engine& engine) override;

    // Drawing, once a frame, reading the scene and never changing it. Fill
    // in: the camera's view of every MeshFilter and ParticleSystem (Animator
    // poses, Frustum culling), each OnRenderImage effect through the
    // GraphicsDevice, then the screen layer from UiDrawList::Build with
    // labels laid out by TextLayout in a Japanese font. Lacking: nothing is
    // drawn.
    void Render(Engine& engine) override;

    // Post effects. Fill in: a GraphicsDevice, installed with
    // Graphics::SetDevice once the context exists. Lacking: none is
    // installed; effects still run their steps and keep their targets, and
    // nothing reaches a GPU.
    void InstallGraphicsDevice();

    // Adverts. Fill in: the platform's advert network as a
    // RewardedAdService, installed with SetRewardedAds and kept alive longer
    // than the scene. Lacking: none is installed; no load is ever answered,
    // so no advert is ready, and the engine logs that once.
    void InstallRewardedAds();

    // Files. Fill in: a folder that outlives the program, for the settings
    // store and its log (SettingsStore::ResolveFolder on a desktop), and the
    // data folder (Resources::SetRoot) when it is not beside the program.
    // Lacking: a folder under the system's temporary folder; the game plays,
    // and nothing is kept for the next start.
    std::filesystem::path DataFolder();

private:
    bool toldInput_ = false;
    bool toldRender_ = false;
};

} // namespace pf::port
