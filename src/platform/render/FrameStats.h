#pragma once
// What the 3D pass hands the GPU, for the bench's line: the renderer counts
// each mesh it draws and each frame it ends; the bench resets the count after
// its warm-up and reads the means. Software GL pays by the triangle, so this
// is the figure a model's cost shows in, whatever the machine's load.

#include <cstdint>

namespace pf {

class FrameStats {
public:
    struct Totals {
        uint64_t frames = 0;
        uint64_t draws = 0;
        uint64_t triangles = 0;
    };

    static void CountDraw(uint64_t triangles);
    static void EndFrame();
    static void Reset();
    static const Totals& totals();
};

} // namespace pf
