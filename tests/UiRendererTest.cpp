/*
 * Checks that a box, ring or shadow quad can be cut into rim pieces and a middle without changing
 * the picture. A CPU copy of the coverage formulas serves as the reference. Each case grows its
 * box by a margin, clips it to an area and passes that to Cut; the test then walks a fine grid
 * over the area. It counts points that do not lie in exactly one piece, and middle points where
 * the reference coverage differs from the flat value expected there.
 */
#include "platform/gles/UiRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace {

using pf::Rect;
using pf::gles::UiRenderer;

// The screen interface's fragment programs, sum for sum: what a pixel at p
// (from the shape's centre) covers of a shape of half size h.
float roundedBox(glm::vec2 p, glm::vec2 h, float r) {
    // Taking abs(p) folds the shape into one quadrant, and q is then measured from the centre of
    // that quadrant's corner circle. The result is a signed distance, negative inside. With h =
    // (220, 117.5), r = 14 and p = (220, 0), q is (14, -103.5), so the distance is 14 + 0 - 14 =
    // 0: on the edge.
    const glm::vec2 q = glm::abs(p) - h + glm::vec2(r);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float coverage(UiRenderer::Kind kind, glm::vec2 p, glm::vec2 h, float r, float param) {
    const float d = roundedBox(p, h, r);
    switch (kind) {
    case UiRenderer::kBox:
        // The edge is softened over one pixel: half covered at d = 0, full from d = -0.5 inward,
        // nothing from d = 0.5 outward.
        return std::clamp(0.5f - d, 0.0f, 1.0f);
    case UiRenderer::kRing:
        // The ring lies inside the edge, from d = -param to d = 0. With param 3, d = -1.5 is fully
        // covered, d = -3 is half covered, and from d = -3.5 inward there is nothing.
        return std::clamp(0.5f - (std::abs(d + param * 0.5f) - param * 0.5f), 0.0f, 1.0f);
    case UiRenderer::kShadow: {
        // The shadow fades on both sides of the edge: full at d = -param, half at d = 0, none at d
        // = param. The division needs param above zero.
        const float t = std::clamp((d + param) / (2.0f * param), 0.0f, 1.0f);
        return 1.0f - t * t * (3.0f - 2.0f * t);
    }
    default:
        return 1.0f;
    }
}

// The far edges are left out, so a point on the border between two adjoining pieces counts for one
// of them only.
bool holds(const Rect& r, glm::vec2 p) {
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

struct CutCase {
    std::string name;
    UiRenderer::Kind kind;
    Rect box;
    float radius, param;
    Rect clip; // the quad is the box and its rim, within this
    bool cutsAMiddle;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

class UiRendererCutTest : public ::testing::TestWithParam<CutCase> {};

// Every point of the quad lies in exactly one piece, and in the middle the
// coverage the program would work out is exactly what the middle stands for.
TEST_P(UiRendererCutTest, PiecesTileTheQuadAndTheMiddleIsSettled) {
    const CutCase& c = GetParam();
    // Coverage of a box or ring ends half a pixel outside the edge, and a shadow reaches param
    // further, so this margin holds every pixel that can be touched.
    const float margin = 1.0f + (c.kind == UiRenderer::kShadow ? c.param : 0.0f);
    const Rect grown{c.box.x - margin, c.box.y - margin, c.box.width + 2 * margin, c.box.height + 2 * margin};
    const float x0 = std::max(grown.x, c.clip.x), y0 = std::max(grown.y, c.clip.y);
    const float x1 = std::min(grown.x + grown.width, c.clip.x + c.clip.width);
    const float y1 = std::min(grown.y + grown.height, c.clip.y + c.clip.height);
    const Rect area{x0, y0, x1 - x0, y1 - y0};
    const UiRenderer::Pieces pieces = UiRenderer::Cut(c.kind, area, c.box, c.radius, c.param);
    // A single rim piece means the quad was left whole; the middle is then not looked at below.
    EXPECT_EQ(pieces.rimCount > 1, c.cutsAMiddle);
    // A ring's middle is empty, so it is cut out but not drawn.
    EXPECT_EQ(pieces.drawMiddle, c.cutsAMiddle && c.kind != UiRenderer::kRing);

    const glm::vec2 centre = c.box.center();
    const glm::vec2 half{c.box.width * 0.5f, c.box.height * 0.5f};
    // The exact comparison below works because clamping gives exactly 0 or 1 away from the edge,
    // and the shadow's curve is exactly 1 at t = 0.
    const float settled = c.kind == UiRenderer::kRing ? 0.0f : 1.0f;
    int wrong = 0, unsettled = 0;
    // Quarter pixels: wherever the quad lands, pixel centres fall anywhere in it.
    for (float y = area.y + 0.125f; y < y1; y += 0.25f) {
        for (float x = area.x + 0.125f; x < x1; x += 0.25f) {
            const glm::vec2 p{x, y};
            int in = 0;
            for (int i = 0; i < pieces.rimCount; ++i)
                in += holds(pieces.rims[i], p);
            const bool middle = pieces.rimCount > 1 && holds(pieces.middle, p);
            // The sum is compared with 1 before it is added, so a gap and an overlap each count as
            // one wrong point.
            wrong += in + (middle ? 1 : 0) != 1;
            if (middle && coverage(c.kind, p - centre, half, c.radius, c.param) != settled) ++unsettled;
        }
    }
    EXPECT_EQ(wrong, 0) << "points drawn twice or not at all";
    EXPECT_EQ(unsettled, 0) << "middle points whose coverage is not " << settled;
}

// RingAllRim shows the limit: its centre has d = -5, and a ring of 4.5 only fades to nothing at d
// = -5, so no empty area is left to cut out. BoxFilledToAThird clips 252 to 84, so its area stops
// inside the box.
INSTANTIATE_TEST_SUITE_P(
    Shapes, UiRendererCutTest,
    ::testing::Values(
        CutCase{"DescriptionBox",
                UiRenderer::kBox,
                {420.3f, 28.6f, 440.0f, 235.0f},
                14.0f,
                0.0f,
                {0, 0, 1280, 720},
                true},
        CutCase{"PillShapedBox",
                UiRenderer::kBox,
                {100.5f, 100.5f, 300.0f, 40.0f},
                20.0f,
                0.0f,
                {0, 0, 1280, 720},
                true},
        CutCase{
            "SquareBox", UiRenderer::kBox, {10.0f, 10.0f, 64.0f, 64.0f}, 0.0f, 0.0f, {0, 0, 1280, 720}, true},
        CutCase{"BoxFilledToAThird",
                UiRenderer::kBox,
                {34.0f, 200.0f, 252.0f, 20.0f},
                10.0f,
                0.0f,
                {34.0f, 200.0f, 84.0f, 20.0f},
                true},
        CutCase{"BoxTooSmallToCut",
                UiRenderer::kBox,
                {5.0f, 5.0f, 2.0f, 2.0f},
                1.0f,
                0.0f,
                {0, 0, 1280, 720},
                false},
        CutCase{"ShadowUnderABox",
                UiRenderer::kShadow,
                {20.0f, 397.0f, 280.0f, 175.0f},
                14.0f,
                5.0f,
                {12.0f, 392.0f, 296.0f, 191.0f},
                true},
        CutCase{"ShadowSofterThanItsCorners",
                UiRenderer::kShadow,
                {600.0f, 300.0f, 80.0f, 60.0f},
                4.0f,
                12.0f,
                {0, 0, 1280, 720},
                true},
        CutCase{"JoystickRing",
                UiRenderer::kRing,
                {48.25f, 452.75f, 220.0f, 220.0f},
                110.0f,
                3.0f,
                {0, 0, 1280, 720},
                true},
        CutCase{"MarkerRing",
                UiRenderer::kRing,
                {600.0f, 330.0f, 60.0f, 60.0f},
                30.0f,
                4.8f,
                {0, 0, 1280, 720},
                true},
        CutCase{"RingAllRim",
                UiRenderer::kRing,
                {600.0f, 330.0f, 10.0f, 10.0f},
                5.0f,
                4.5f,
                {0, 0, 1280, 720},
                false}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });

} // namespace
