/*
 * Builds SDL events by hand and checks, case by case, whether the static predicate counts each one
 * as leaving; nothing here initialises SDL or opens a window.
 */
#include "platform/desktop/SdlBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// The game saves on these: after any of them it may never run again.
TEST(SdlBackendTest, LeavingIsClosingHidingMinimisingOrGoingToTheBackground) {
    struct Case {
        Uint32 type;
        Uint8 window;
        bool leaves;
    } cases[] = {
        {SDL_QUIT, 0, true},
        {SDL_APP_WILLENTERBACKGROUND, 0, true},
        {SDL_APP_TERMINATING, 0, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, false},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED, false},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, false},
        {SDL_APP_DIDENTERFOREGROUND, 0, false},
        {SDL_KEYDOWN, 0, false},
    };
    for (const Case& k : cases) {
        SDL_Event event{};
        event.type = k.type;
        // SDL_Event is a union: writing the window member of a key event would overwrite that
        // event's own bytes, so the subtype is set for window events only.
        if (k.type == SDL_WINDOWEVENT) event.window.event = k.window;
        EXPECT_EQ(pf::desktop::SdlBackend::Leaves(event), k.leaves) << k.type << " " << int(k.window);
    }
}

} // namespace
