/*
 * Answers each service with a harmless result so the game loop can run unchanged. PollInput and
 * Render, called once a frame, each hold a flag so their message is logged only once.
 */
#include "platform/template/TemplateBackend.h"

#include "platform/core/Log.h"
#include "platform/core/Program.h"

namespace pf::port {

bool TemplateBackend::Open() {
    Log::Info("no window on this platform: nothing is shown");
    return true;
}

void TemplateBackend::PollInput(Engine&) {
    if (toldInput_) return;
    toldInput_ = true;
    Log::Info("no input or sound devices on this platform: the stick rests and the game is silent");
}

void TemplateBackend::Render(Engine&) {
    if (toldRender_) return;
    toldRender_ = true;
    Log::Info("no renderer on this platform: nothing is drawn");
}

void TemplateBackend::InstallGraphicsDevice() {
    Log::Info("no graphics device on this platform: post effects reach no GPU");
}

void TemplateBackend::InstallRewardedAds() {}

// Only builds the path and creates nothing; without a temporary folder it is relative to the
// working directory.
std::filesystem::path TemplateBackend::DataFolder() {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec) folder = ".";
    Log::Info("no lasting folder on this platform: nothing is kept for the next start");
    return folder / Program::Name();
}

} // namespace pf::port
