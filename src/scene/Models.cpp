// The game's models, built in code.
//
// Index
//   palette and helpers
//   terrain     Stone, Grass, Tree, TreeDead, Oasis, ClayLayer, Wheat, Forest, Log, Cold, Desert
//   villages    the shared ground, Bonfire, ClayHouse, LogHouse
//   weather     the cloud every weather unit shows, Wind, Rain, ThunderStorm
//   animals     Bison, Camel, Bear, Deer, Mammoth (sized before their kind's scale)
//   figures     people, the avatar
//   items       the eight carried items
//   marker      the world marker
//   attaching   AttachModels
//
// Sizes: a tile is 5 units across; a figure stands about 1.7 tall with its
// right hand and the overhead point where the figure's anchors are. Terrain
// keeps the middle of its tile fairly clear, since an animal stands there.

#include "scene/Models.h"

#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "scene/LoopingEmitter.h"
#include "scene/ModelBuilder.h"
#include "units/ColliderCheck.h"
#include "world/CreateMap.h"

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

// ---------------------------------------------------------------------------
// palette and helpers

// Tones picked to sit on the ground palette: a little lighter or warmer than
// the ground under them, so each object reads against its tile.
constexpr vec4 kBark{0.45f, 0.31f, 0.20f, 1.0f};
constexpr vec4 kBarkDark{0.34f, 0.23f, 0.15f, 1.0f};
constexpr vec4 kWoodCut{0.86f, 0.72f, 0.50f, 1.0f};
constexpr vec4 kDeadWood{0.58f, 0.50f, 0.42f, 1.0f};
constexpr vec4 kLeaf{0.36f, 0.62f, 0.27f, 1.0f};
constexpr vec4 kLeafLight{0.45f, 0.70f, 0.30f, 1.0f};
constexpr vec4 kGrass{0.47f, 0.72f, 0.31f, 1.0f};
constexpr vec4 kGrassLight{0.58f, 0.80f, 0.34f, 1.0f};
constexpr vec4 kPine{0.19f, 0.40f, 0.29f, 1.0f};
constexpr vec4 kPalm{0.35f, 0.62f, 0.25f, 1.0f};
constexpr vec4 kSnow{0.94f, 0.96f, 0.98f, 1.0f};
constexpr vec4 kIce{0.76f, 0.89f, 0.97f, 1.0f};
constexpr vec4 kIceDeep{0.62f, 0.82f, 0.94f, 1.0f};
constexpr vec4 kStone{0.60f, 0.60f, 0.57f, 1.0f};
constexpr vec4 kStoneDark{0.48f, 0.48f, 0.47f, 1.0f};
constexpr vec4 kSandstone{0.80f, 0.56f, 0.40f, 1.0f};
constexpr vec4 kDune{0.95f, 0.76f, 0.48f, 1.0f};
constexpr vec4 kWater{0.30f, 0.63f, 0.84f, 1.0f};
constexpr vec4 kSandLight{0.96f, 0.88f, 0.66f, 1.0f};
constexpr vec4 kClay{0.76f, 0.46f, 0.30f, 1.0f};
constexpr vec4 kClayLight{0.86f, 0.62f, 0.42f, 1.0f};
constexpr vec4 kClayDark{0.62f, 0.34f, 0.22f, 1.0f};
constexpr vec4 kStraw{0.80f, 0.68f, 0.30f, 1.0f};
constexpr vec4 kWheatHead{0.96f, 0.80f, 0.36f, 1.0f};
constexpr vec4 kHide{0.78f, 0.64f, 0.46f, 1.0f};
constexpr vec4 kDoorway{0.24f, 0.17f, 0.12f, 1.0f};
constexpr vec4 kFlame{1.0f, 0.52f, 0.14f, 1.0f};
constexpr vec4 kFlameCore{1.0f, 0.86f, 0.32f, 1.0f};
constexpr vec4 kCloud{0.97f, 0.98f, 1.0f, 1.0f};
constexpr vec4 kWind{0.84f, 0.93f, 1.0f, 1.0f};
constexpr vec4 kRainCloud{0.62f, 0.66f, 0.73f, 1.0f};
constexpr vec4 kStormCloud{0.33f, 0.35f, 0.44f, 1.0f};
constexpr vec4 kHorn{0.88f, 0.83f, 0.72f, 1.0f};
constexpr vec4 kHoof{0.16f, 0.13f, 0.11f, 1.0f};
constexpr vec4 kEye{0.08f, 0.07f, 0.07f, 1.0f};
constexpr vec4 kSkin{0.82f, 0.60f, 0.43f, 1.0f};
constexpr vec4 kHair{0.20f, 0.14f, 0.10f, 1.0f};
constexpr vec4 kTunic{0.58f, 0.42f, 0.26f, 1.0f};
constexpr vec4 kLeather{0.36f, 0.25f, 0.17f, 1.0f};
constexpr vec4 kAvatarTunic{0.72f, 0.24f, 0.17f, 1.0f};
constexpr vec4 kHeadband{0.95f, 0.80f, 0.30f, 1.0f};
constexpr vec4 kFeather{0.97f, 0.96f, 0.92f, 1.0f};
constexpr vec4 kMeat{0.72f, 0.27f, 0.22f, 1.0f};
constexpr vec4 kBone{0.94f, 0.91f, 0.83f, 1.0f};
constexpr vec4 kFlint{0.33f, 0.34f, 0.40f, 1.0f};
constexpr vec4 kTwine{0.78f, 0.68f, 0.46f, 1.0f};
constexpr vec4 kMarker{1.0f, 0.84f, 0.30f, 1.0f};
constexpr vec4 kMarkerArrow{1.0f, 0.66f, 0.22f, 1.0f};

// These three build the matrices given to Push and at(). In a product the rightmost acts first:
// move(p) * turn(a, kY) turns a shape about its own origin and then carries it to p, while the
// other order would swing it round the parent's origin.
glm::mat4 move(vec3 p) {
    return glm::translate(glm::mat4(1.0f), p);
}
glm::mat4 turn(float degrees, vec3 axis) {
    return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), axis);
}
glm::mat4 stretch(vec3 s) {
    return glm::scale(glm::mat4(1.0f), s);
}
constexpr vec3 kX{1, 0, 0};
constexpr vec3 kY{0, 1, 0};
constexpr vec3 kZ{0, 0, 1};

// Takes vectors so that a call can list its points and radii in braces, which a span parameter
// does not accept. Tube uses only as many points as both lists have, so a radius left out silently
// shortens the tube.
void tube(ModelBuilder& b, const std::vector<vec3>& path, const std::vector<float>& radii, int sides,
          vec4 c) {
    b.Tube(path, radii, sides, c);
}

void lathe(ModelBuilder& b, const std::vector<vec2>& profile, int sides, vec4 c) {
    b.Lathe(profile, sides, c);
}

// The loop is closed from the last point back to the first, so the first is not repeated. Listed
// clockwise, its faces would point inward.
void loop(ModelBuilder& b, const std::vector<vec2>& profile, int sides, vec4 c) {
    b.LatheLoop(profile, sides, c);
}

// A smooth ellipsoid in few facets: `bands` bands of latitude, each of
// `sides` quads, pointed at both poles. Cheaper than a subdivided blob and
// round enough for bodies and heads.
void ball(ModelBuilder& b, vec3 centre, vec3 radii, int sides, int bands, vec4 c) {
    std::vector<vec2> profile;
    for (int i = 0; i <= bands; ++i) {
        // The angle runs from −90° to 90° in equal steps. With 4 bands the profile is (0, −1),
        // (0.71, −0.71), (1, 0), (0.71, 0.71), (0, 1).
        const float a = glm::pi<float>() * (static_cast<float>(i) / static_cast<float>(bands) - 0.5f);
        // The poles are set to exactly 0 because a rounded cosine could come out a hair above it,
        // and Lathe would then make a tiny capped ring there in place of a point.
        profile.emplace_back(i == 0 || i == bands ? 0.0f : std::cos(a), std::sin(a));
    }
    // The profile is a unit sphere about the origin, so it is stretched first and moved second;
    // the other way round the centre would be scaled too.
    b.Push(move(centre) * stretch(radii));
    b.Lathe(profile, sides, c);
    b.Pop();
}

// A four-sided double point: an eye, an ear, a grain head.
void gem(ModelBuilder& b, vec3 centre, vec3 radii, vec4 c) {
    // Two bands leave one ring of four corners between the poles: eight triangles in all.
    ball(b, centre, radii, 4, 2, c);
}

// Draws f as placed, then mirrored across x = 0: left and right halves of a figure.
void mirrored(ModelBuilder& b, const std::function<void()>& f) {
    // f runs twice and must draw one side only, as a shape lying across x = 0 would be doubled.
    // The builder's noise runs on between the two calls, so rough blobs come out slightly
    // different on each side.
    f();
    b.Push(stretch({-1, 1, 1}));
    f();
    b.Pop();
}

// Places nest: an at() inside f works in the space set here. f has to pop whatever it pushes
// itself, or the Pop here takes off the wrong transform.
void at(ModelBuilder& b, const glm::mat4& place, const std::function<void()>& f) {
    b.Push(place);
    f();
    b.Pop();
}

// A log lying along X with pale cut ends.
void log(ModelBuilder& b, vec3 centre, float length, float radius) {
    // For length 1.7 and radius 0.22 the bark ends at ±0.85 along X, and each pale face has radius
    // 0.18, leaving a rim of bark about 0.04 wide around it.
    const vec3 h(length * 0.5f, 0, 0);
    b.Cylinder(centre - h, centre + h, radius, radius, 7, kBark);
    // Each cut face a low cone over the bark's end: from outside it reads as a flat ring of wood.
    b.Cylinder(centre + h, centre + h + vec3(0.02f, 0, 0), radius * 0.82f, 0.0f, 7, kWoodCut);
    b.Cylinder(centre - h, centre - h - vec3(0.02f, 0, 0), radius * 0.82f, 0.0f, 7, kWoodCut);
}

// A terrain object stands at its tile's height, and near the tile's middle
// the ground never lies lower, since a tile's edges take the higher of the two
// heights they join: faces wholly under the ground there are never seen.
// Farther out, towards a lower neighbour's corner, the ground may dip.
constexpr float kGroundedRadius = 1.6f;

// Faces inside another shape of the model are never seen from outside it.
std::shared_ptr<pf::Mesh> finished(ModelBuilder& b, std::string name) {
    // Runs after the last shape is added, since a triangle can be hidden by a shape made later
    // than its own. Only triangles are taken out; the vertices stay, so the remaining indices
    // still hold.
    b.DropInside();
    return b.Build(std::move(name));
}

// Only for models that stand on y = 0. An item hanging below its origin, such as the pot with its
// base at −0.36, would lose most of its faces here, so items, animals, figures and clouds go
// through finished() alone.
std::shared_ptr<pf::Mesh> grounded(ModelBuilder& b, std::string name) {
    // Done first because it is the cheap test and leaves fewer triangles for DropInside. The order
    // does not change the result: DropInside tests against each shape's whole surface, including
    // what was dropped here.
    b.DropUnderGround(kGroundedRadius);
    return finished(b, std::move(name));
}

// ---------------------------------------------------------------------------
// terrain

std::shared_ptr<pf::Mesh> stone() {
    // Each model starts a builder of its own and so the same noise sequence, which is why its
    // lumps are alike every run. A blob added in the middle shifts the bumps of every later blob
    // in that model.
    ModelBuilder b;
    // One subdivision gives 80 triangles and none gives 20, so the small stones below make do
    // without. The centres lie low enough to bury the undersides: here the bottom is near 0.25 −
    // 0.62 = −0.37.
    b.Blob({0.9f, 0.25f, 0.7f}, {0.8f, 0.62f, 0.7f}, 1, 0.16f, kStone);
    b.Blob({-0.75f, 0.15f, 1.0f}, {0.52f, 0.42f, 0.48f}, 1, 0.18f, kStoneDark);
    b.Blob({1.05f, 0.05f, -0.75f}, {0.34f, 0.26f, 0.3f}, 0, 0.15f, kStone);
    b.Blob({-1.1f, 0.0f, -0.5f}, {0.22f, 0.18f, 0.2f}, 0, 0.2f, kStoneDark);
    return grounded(b, "Stone");
}

// The parameter `at` hides the function of that name inside this body.
void grassTuft(ModelBuilder& b, vec3 at, float height, vec4 c) {
    for (int i = 0; i < 5; ++i) {
        // Five blades 72° apart. The tuft's own x, taken as radians, turns the whole fan, so tufts
        // at different x do not look like copies.
        const float a = glm::two_pi<float>() * static_cast<float>(i) / 5.0f + at.x;
        // Blades grow from 0.8 to 1.0 of the height: a tuft of 0.55 has tips from 0.44 to 0.55.
        const vec3 lean(std::cos(a) * 0.22f, height * (0.8f + 0.05f * static_cast<float>(i)),
                        std::sin(a) * 0.22f);
        b.Cylinder(at + vec3(0, -0.15f, 0), at + lean, 0.07f, 0.0f, 3, c);
    }
}

std::shared_ptr<pf::Mesh> grass() {
    ModelBuilder b;
    const vec3 tufts[] = {{1.2f, 0, 0.6f},   {0.5f, 0, 1.5f},  {-0.8f, 0, 1.2f}, {-1.5f, 0, 0.1f},
                          {-1.0f, 0, -1.2f}, {0.3f, 0, -1.5f}, {1.4f, 0, -0.8f}, {1.9f, 0, 1.6f}};
    int i = 0;
    for (const vec3& t : tufts) {
        // Heights go 0.55, 0.67, 0.79 and round again while the two greens alternate, so a pairing
        // of height and colour returns only after six tufts.
        grassTuft(b, t, 0.55f + 0.12f * static_cast<float>(i % 3), i % 2 ? kGrassLight : kGrass);
        ++i;
    }
    return grounded(b, "Grass");
}

void leafyTree(ModelBuilder& b, vec3 base, float s) {
    // The scale covers the buried foot as well: at 0.62 the trunk starts at −0.19 instead of −0.3,
    // still below the ground.
    at(b, move(base) * stretch(vec3(s)), [&] {
        // The trunk ends at 1.7, inside the main crown, whose underside is near 2.35 − 0.8 = 1.55.
        // Raising the crown alone would open a gap between them.
        b.Cylinder({0, -0.3f, 0}, {0, 1.7f, 0}, 0.2f, 0.13f, 6, kBark);
        b.Cylinder({0, 1.2f, 0}, {0.45f, 1.75f, 0.1f}, 0.08f, 0.04f, 5, kBark);
        b.Blob({0, 2.35f, 0}, {0.95f, 0.8f, 0.95f}, 1, 0.1f, kLeaf);
        b.Blob({0.55f, 1.95f, 0.25f}, {0.62f, 0.55f, 0.6f}, 1, 0.1f, kLeafLight);
        b.Blob({-0.5f, 2.0f, -0.2f}, {0.65f, 0.55f, 0.6f}, 1, 0.1f, kLeafLight);
        b.Blob({0.1f, 2.05f, -0.6f}, {0.5f, 0.45f, 0.5f}, 0, 0.1f, kLeaf);
    });
}

std::shared_ptr<pf::Mesh> tree() {
    ModelBuilder b;
    leafyTree(b, {0.9f, 0, 0.8f}, 1.0f);
    leafyTree(b, {-1.1f, 0, -0.7f}, 0.62f);
    grassTuft(b, {-1.0f, 0, 1.2f}, 0.45f, kGrassLight);
    return grounded(b, "Tree");
}

std::shared_ptr<pf::Mesh> treeDead() {
    ModelBuilder b;
    at(b, move({0.8f, 0, 0.7f}), [&] {
        b.Cylinder({0, -0.3f, 0}, {0.1f, 2.1f, 0}, 0.24f, 0.07f, 5, kDeadWood);
        // Each branch starts close to the trunk's axis, with a radius smaller than the trunk's at
        // that height, so its flat start is buried in the wood. At y = 1.1 the leaning trunk's
        // axis is at x ≈ 0.06 and its radius is about 0.14, against the branch's 0.09.
        tube(b, {{0.05f, 1.1f, 0}, {0.55f, 1.6f, 0.15f}, {0.8f, 2.0f, 0.05f}}, {0.09f, 0.055f, 0.0f}, 4,
             kDeadWood);
        tube(b, {{0.07f, 1.45f, 0}, {-0.45f, 1.9f, -0.1f}, {-0.55f, 2.35f, 0.05f}}, {0.08f, 0.05f, 0.0f}, 4,
             kDeadWood);
        tube(b, {{0.06f, 1.7f, 0}, {0.2f, 2.0f, 0.45f}}, {0.05f, 0.0f}, 4, kDeadWood);
        // Roots spreading into the ground.
        for (int i = 0; i < 4; ++i) {
            // A quarter turn apart, with 0.4 radians added so that the roots do not line up with
            // the axes.
            const float a = glm::half_pi<float>() * static_cast<float>(i) + 0.4f;
            b.Cylinder({0, 0.25f, 0}, {std::cos(a) * 0.55f, -0.15f, std::sin(a) * 0.55f}, 0.1f, 0.02f, 4,
                       kDeadWood);
        }
    });
    log(b, {-0.9f, 0.1f, -0.9f}, 1.2f, 0.13f);
    b.Blob({-1.2f, 0.05f, 0.9f}, {0.3f, 0.22f, 0.26f}, 0, 0.15f, kStone);
    return grounded(b, "TreeDead");
}

// A positive bend leans the palm towards +X, a negative one towards −X.
void palm(ModelBuilder& b, vec3 base, float height, float bend) {
    std::vector<vec3> trunk;
    std::vector<float> radii;
    for (int i = 0; i <= 4; ++i) {
        const float t = static_cast<float>(i) / 4.0f;
        // The offset grows with t squared, so the trunk leaves the ground upright and curves more
        // towards the top. For height 2.5 and bend 0.45 the middle point is moved 0.11 at y = 1.05
        // and the top 0.45 at y = 2.3.
        trunk.push_back(base + vec3(bend * t * t, -0.2f + height * t, 0));
        radii.push_back(0.13f - 0.05f * t);
    }
    tube(b, trunk, radii, 5, kBark);
    const vec3 top = trunk.back();
    for (int i = 0; i < 6; ++i) {
        // Right to left: the frond is tipped 28° downward while it lies along +Z, then swung to
        // its place round the trunk, then lifted to the top. Tipping it first gives all six the
        // same droop. A frond reaches 1.15 along its length, so its tip hangs about 0.54 below the
        // top and 1.0 out.
        at(b, move(top) * turn(60.0f * static_cast<float>(i) + 15.0f, kY) * turn(28.0f, kX), [&] {
            // A flat diamond, a little wider than a round frond so the crown stays as full.
            gem(b, {0, 0, 0.55f}, {0.19f, 0.04f, 0.6f}, kPalm);
        });
    }
    b.Blob(top + vec3(0, -0.12f, 0), {0.14f, 0.12f, 0.14f}, 0, 0.1f, kBarkDark);
}

std::shared_ptr<pf::Mesh> oasis() {
    ModelBuilder b;
    at(b, move({0.6f, 0, 0.6f}), [&] {
        // Both ends have a radius, so Lathe caps them, and the upper cap at y = 0.06 is the
        // water's surface.
        lathe(b, {{1.25f, -0.25f}, {1.25f, 0.06f}}, 9, kWater);
        // The inner side of the sand lies just within the water's edge of 1.25, and both have nine
        // sides, so their corners fall at the same angles and no gap opens. Change the two side
        // counts together.
        loop(b, {{1.2f, -0.12f}, {1.6f, -0.12f}, {1.5f, 0.12f}, {1.25f, 0.1f}}, 9, kSandLight);
        for (int i = 0; i < 4; ++i) {
            // The reeds stand together on one side, at 2.2, 2.5, 2.8 and 3.1 radians, on a radius
            // of 1.35 that runs through the sand ring.
            const float a = 2.2f + 0.3f * static_cast<float>(i);
            const vec3 p(std::cos(a) * 1.35f, -0.1f, std::sin(a) * 1.35f);
            b.Cylinder(p, p + vec3(0.05f * static_cast<float>(i % 2), 0.7f + 0.1f * static_cast<float>(i), 0),
                       0.04f, 0.0f, 3, kGrass);
        }
    });
    palm(b, {-0.9f, 0, 1.4f}, 2.5f, 0.45f);
    palm(b, {1.7f, 0, -0.9f}, 1.9f, -0.35f);
    return grounded(b, "Oasis");
}

std::shared_ptr<pf::Mesh> clayLayer() {
    ModelBuilder b;
    // Bands of clay laid down one on the other: each layer a little smaller and turned.
    at(b, move({0.5f, 0, 0.6f}), [&] {
        // Each layer starts at the height where the one below ends, 0.25 and then 0.6, with a
        // radius 0.1 less than that layer's top: 1.3 to 1.2, then 1.0 to 0.9. A side of a
        // seven-sided shape spans about 51°, so turns of 20° and 40° keep the edges from lining
        // up.
        at(b, turn(0, kY), [&] { lathe(b, {{1.45f, -0.3f}, {1.3f, 0.25f}}, 7, kClay); });
        at(b, turn(20, kY), [&] { lathe(b, {{1.2f, 0.25f}, {1.0f, 0.6f}}, 7, kClayLight); });
        at(b, turn(40, kY), [&] { lathe(b, {{0.9f, 0.6f}, {0.62f, 0.92f}}, 7, kClayDark); });
    });
    b.Blob({-1.3f, 0.05f, -0.6f}, {0.35f, 0.25f, 0.3f}, 0, 0.15f, kClay);
    b.Blob({-0.7f, 0.0f, -1.3f}, {0.25f, 0.18f, 0.22f}, 0, 0.15f, kClayLight);
    return grounded(b, "ClayLayer");
}

std::shared_ptr<pf::Mesh> wheat() {
    ModelBuilder b;
    // Rows of bunches, set a little off the grid so the field looks sown by hand.
    for (int row = 0; row < 4; ++row) {
        // Twenty bunches of three stalks, each stalk four triangles and its ear eight, make 720
        // triangles before any are dropped. One more side on either part is multiplied by sixty.
        for (int col = 0; col < 5; ++col) {
            // The bunch at row 1, column 2 stands at x = −1.6 + 1.6 + 0.24 = 0.24 and z = −1.5 +
            // 1.0 + 0.2 = −0.3.
            const float x =
                -1.6f + 0.8f * static_cast<float>(col) + 0.12f * static_cast<float>((row * 3 + col) % 3);
            const float z =
                -1.5f + 1.0f * static_cast<float>(row) + 0.1f * static_cast<float>((col * 2 + row) % 3);
            for (int s = 0; s < 3; ++s) {
                // 2.1 radians is about a third of a turn, which spreads the three stalks round the
                // bunch; adding the row turns each row's bunches differently.
                const float a = 2.1f * static_cast<float>(s) + static_cast<float>(row);
                const vec3 foot(x + 0.08f * std::cos(a), -0.15f, z + 0.08f * std::sin(a));
                // The tip leans out in the same direction as the foot, from 0.08 to 0.2 off the
                // bunch's middle, so the stalks spread without crossing.
                const vec3 tip = foot + vec3(0.12f * std::cos(a), 1.0f + 0.08f * static_cast<float>(s),
                                             0.12f * std::sin(a));
                // The stalk narrows to its end inside the ear.
                b.Cylinder(foot, tip + vec3(0, 0.05f, 0), 0.025f, 0.0f, 3, kStraw);
                // Wider than the round ear it replaces, which its four sides would otherwise undercut.
                gem(b, tip + vec3(0, 0.1f, 0), {0.075f, 0.17f, 0.075f}, kWheatHead);
            }
        }
    }
    return grounded(b, "Wheat");
}

void conifer(ModelBuilder& b, vec3 base, float height) {
    // Everything but the trunk's thickness and buried foot scales by this. At height 3.2 it is 1:
    // the tiers start at 0.45, 1.30 and 2.15 with radii 0.95, 0.73 and 0.51, each 1.15 tall, so
    // each tip is hidden in the tier above and the top one reaches 3.30.
    const float tier = height / 3.2f;
    b.Cylinder(base + vec3(0, -0.3f, 0), base + vec3(0, 0.6f * tier, 0), 0.14f, 0.11f, 5, kBarkDark);
    for (int i = 0; i < 3; ++i) {
        const float y = (0.45f + 0.85f * static_cast<float>(i)) * tier;
        const float r = (0.95f - 0.22f * static_cast<float>(i)) * tier;
        const float h = 1.15f * tier;
        // A lathe turns about the current Y axis, so the tiers take only the height of base. The
        // caller places the tree through at() and passes a base on that axis; otherwise the trunk
        // would stand apart from its tiers.
        lathe(b, {{r, base.y + y}, {0.0f, base.y + y + h}}, 7, kPine);
        // Snow lies on the upper part of each tier.
        const float capY = y + h * 0.6f;
        // At 0.6 of its height the green cone has narrowed to 0.4 of its radius. The snow starts
        // at 0.42 and ends 0.03 higher, so it lies just outside the green all the way up and the
        // two surfaces do not coincide.
        lathe(b, {{r * 0.42f, base.y + capY}, {0.0f, base.y + y + h + 0.03f}}, 7, kSnow);
    }
}

std::shared_ptr<pf::Mesh> forest() {
    ModelBuilder b;
    const struct {
        vec3 at;
        float height;
    } trees[] = {{{1.1f, 0, 0.9f}, 3.4f},
                 {{-1.0f, 0, 1.2f}, 2.8f},
                 {{-1.3f, 0, -0.8f}, 3.1f},
                 {{1.2f, 0, -1.1f}, 2.4f}};
    for (const auto& t : trees) {
        at(b, move(t.at), [&] { conifer(b, vec3(0.0f), t.height); });
    }
    b.Blob({0.1f, -0.05f, 1.7f}, {0.6f, 0.2f, 0.4f}, 1, 0.05f, kSnow);
    return grounded(b, "Forest");
}

std::shared_ptr<pf::Mesh> logPile() {
    ModelBuilder b;
    // Turned about the pile's own middle before it is moved out, so the angle can be changed
    // without shifting the pile.
    at(b, move({0.4f, 0, 0.9f}) * turn(-15, kY), [&] {
        // The lower two logs lie 0.48 apart, a little over two radii of 0.22, and sink 0.1 into
        // the ground. The third is about 0.43 from each, slightly under two radii, so it rests on
        // both without a gap.
        log(b, {0, 0.12f, -0.24f}, 1.7f, 0.22f);
        log(b, {0.05f, 0.12f, 0.24f}, 1.6f, 0.22f);
        log(b, {-0.05f, 0.48f, 0.0f}, 1.65f, 0.22f);
        b.Blob({0, 0.7f, 0}, {0.65f, 0.08f, 0.18f}, 0, 0.05f, kSnow);
    });
    // A stump with its cut face, where the logs came from.
    at(b, move({-1.1f, 0, -0.6f}), [&] {
        // The same arrangement as a log's end, stood upright: a low pale cone, 0.02 high, on a
        // bark cylinder that tapers to 0.3.
        b.Cylinder({0, -0.3f, 0}, {0, 0.35f, 0}, 0.34f, 0.3f, 7, kBark);
        b.Cylinder({0, 0.35f, 0}, {0, 0.37f, 0}, 0.26f, 0.0f, 7, kWoodCut);
    });
    log(b, {1.2f, 0.08f, -1.0f}, 0.9f, 0.14f);
    return grounded(b, "Log");
}

std::shared_ptr<pf::Mesh> cold() {
    ModelBuilder b;
    const struct {
        vec3 at;
        float radius, yaw, tilt;
    } slabs[] = {{{1.0f, 0.0f, 0.8f}, 0.8f, 10, 4},
                 {{-1.1f, 0.0f, 0.6f}, 0.6f, 35, -5},
                 {{0.2f, 0.0f, -1.3f}, 0.7f, 0, 6}};
    for (const auto& s : slabs) {
        // The slab is tilted first, so the yaw also turns the direction in which it slopes. Even
        // at the steepest, 6° on the slab of radius 0.7, the low side of the top stays about 0.03
        // above y = 0.
        at(b, move(s.at) * turn(s.yaw, kY) * turn(s.tilt, kX), [&] {
            lathe(b, {{s.radius, -0.2f}, {s.radius * 0.92f, 0.1f}}, 6, kIce);
        });
    }
    b.Blob({-0.9f, 0.0f, -0.9f}, {0.7f, 0.28f, 0.5f}, 1, 0.06f, kSnow);
    b.Blob({1.5f, 0.0f, -0.4f}, {0.5f, 0.22f, 0.4f}, 1, 0.06f, kSnow);
    // Frost crystals standing up through the crust.
    const vec3 spikes[] = {{1.2f, 0, 1.1f}, {0.85f, 0, 0.55f}, {-1.2f, 0, 0.9f}, {0.4f, 0, -1.5f}};
    int i = 0;
    for (const vec3& p : spikes) {
        // Spikes lean by −0.15 and +0.15 in turn and grow from 0.55 to 0.85 down the list.
        const float lean = 0.15f * static_cast<float>(i % 2 ? 1 : -1);
        b.Cylinder(p, p + vec3(lean, 0.55f + 0.1f * static_cast<float>(i), 0.1f), 0.09f, 0.0f, 4, kIceDeep);
        ++i;
    }
    return grounded(b, "Cold");
}

std::shared_ptr<pf::Mesh> desert() {
    ModelBuilder b;
    // A blob's radii follow the axes, so a long dune is made at the origin and turned by its
    // place. Roughness 0 keeps it smooth, yet each corner still draws a noise value, so the
    // stones' shapes depend on the dunes made before them.
    at(b, move({0.9f, 0.0f, 0.9f}) * turn(25, kY), [&] { b.Blob({}, {1.3f, 0.4f, 0.55f}, 1, 0.0f, kDune); });
    at(b, move({-1.0f, 0.0f, -0.6f}) * turn(-20, kY), [&] {
        b.Blob({}, {1.0f, 0.32f, 0.45f}, 1, 0.0f, kDune);
    });
    b.Blob({-1.2f, 0.1f, 1.0f}, {0.3f, 0.25f, 0.28f}, 0, 0.18f, kSandstone);
    b.Blob({1.3f, 0.05f, -1.1f}, {0.22f, 0.18f, 0.2f}, 0, 0.18f, kSandstone);
    // A dry thorn bush.
    at(b, move({0.2f, 0, -1.3f}), [&] {
        for (int i = 0; i < 5; ++i) {
            // 1.3 radians is about 74°, a little over a fifth of a turn, so the five twigs are not
            // quite evenly spaced.
            const float a = 1.3f * static_cast<float>(i);
            b.Cylinder({0, -0.1f, 0},
                       {std::cos(a) * 0.35f, 0.45f + 0.05f * static_cast<float>(i), std::sin(a) * 0.35f},
                       0.04f, 0.0f, 3, kDeadWood);
        }
    });
    return grounded(b, "Desert");
}

// ---------------------------------------------------------------------------
// villages

// What every village shares whatever its kind: a palisade arc behind the camp.
std::shared_ptr<pf::Mesh> villageGround() {
    ModelBuilder b;
    for (int i = 0; i < 9; ++i) {
        // Nine posts from 25° to 25 + 8 × 16.25 = 155°, an arc on the +Z side. At 2.15 from the
        // middle they stand outside kGroundedRadius, so their buried parts are kept and still show
        // where the ground dips.
        const float a = glm::radians(25.0f + 16.25f * static_cast<float>(i));
        const vec3 p(std::cos(a) * 2.15f, 0, std::sin(a) * 2.15f);
        const float h = 0.65f + 0.08f * static_cast<float>(i % 3);
        // The post and its point share the height h and the radius 0.08; change them together or a
        // step appears at the joint.
        b.Cylinder(p + vec3(0, -0.3f, 0), p + vec3(0, h, 0), 0.08f, 0.08f, 5, kBark);
        b.Cylinder(p + vec3(0, h, 0), p + vec3(0, h + 0.16f, 0), 0.08f, 0.0f, 5, kBark);
    }
    b.Blob({-1.9f, 0.05f, -1.0f}, {0.25f, 0.2f, 0.22f}, 0, 0.15f, kStone);
    return grounded(b, "VillageGround");
}

void firePit(ModelBuilder& b, vec3 centre) {
    at(b, move(centre), [&] {
        for (int i = 0; i < 8; ++i) {
            // An even number of stones lets the two greys alternate all the way round.
            const float a = glm::two_pi<float>() * static_cast<float>(i) / 8.0f;
            b.Blob({std::cos(a) * 0.5f, 0.05f, std::sin(a) * 0.5f}, {0.14f, 0.11f, 0.13f}, 0, 0.15f,
                   i % 2 ? kStone : kStoneDark);
        }
        for (int i = 0; i < 4; ++i) {
            const float a = glm::half_pi<float>() * static_cast<float>(i) + 0.3f;
            // The sticks slope inward from the ring of stones and meet over the middle at 0.45,
            // inside the flame.
            b.Cylinder({std::cos(a) * 0.4f, 0.0f, std::sin(a) * 0.4f}, {0, 0.45f, 0}, 0.06f, 0.04f, 5, kBark);
        }
        lathe(b, {{0.26f, 0.05f}, {0.0f, 0.85f}}, 5, kFlame);
        // The core is narrower but taller than the outer flame, so it is hidden low down and
        // breaks out at about y = 0.68. Its 36° turn is half of a five-sided shape's step, which
        // puts its corners between those of the outer flame.
        at(b, turn(36, kY), [&] { lathe(b, {{0.15f, 0.05f}, {0.0f, 1.05f}}, 5, kFlameCore); });
    });
}

std::shared_ptr<pf::Mesh> bonfire() {
    ModelBuilder b;
    firePit(b, {0.5f, 0, -0.2f});
    // A hide tent with its poles crossing above the smoke hole.
    at(b, move({-1.0f, 0, 0.9f}), [&] {
        lathe(b, {{1.0f, -0.2f}, {0.0f, 1.9f}}, 7, kHide);
        for (int i = 0; i < 3; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / 3.0f;
            // The poles spread upward from one point on the axis, inside the tent. They come
            // through the hide at about y = 1.75, and only that upper part shows.
            b.Cylinder({0, 1.4f, 0}, {std::cos(a) * 0.18f, 2.25f, std::sin(a) * 0.18f}, 0.035f, 0.025f, 4,
                       kBarkDark);
        }
        at(b, move({0, 0, 0.62f}) * turn(-28, kX), [&] {
            const vec2 door[] = {{-0.28f, -0.2f}, {0.28f, -0.2f}, {0.0f, 0.75f}};
            b.Extrude(door, 0.06f, kDoorway);
        });
    });
    log(b, {1.3f, 0.1f, 0.6f}, 0.9f, 0.13f);
    return grounded(b, "Bonfire");
}

std::shared_ptr<pf::Mesh> clayHouse() {
    ModelBuilder b;
    at(b, move({-0.3f, 0, 0.45f}), [&] {
        // The walls run from −0.3 to 1.2 and the roof slab starts at 1.19, so the two overlap
        // slightly and no light shows between them.
        b.Box({0, 0.45f, 0}, {1.9f, 1.5f, 1.6f}, kClayLight);
        b.Box({0, 1.27f, 0}, {2.05f, 0.16f, 1.75f}, kClay);
        for (int i = 0; i < 4; ++i) {
            // Four beams at x = −0.7, −0.23, 0.24 and 0.71, longer than the house is deep: they
            // stand out 0.15 behind the walls and 0.18 in front.
            const float x = -0.7f + 0.47f * static_cast<float>(i);
            b.Cylinder({x, 1.12f, -0.95f}, {x, 1.12f, 0.98f}, 0.05f, 0.05f, 4, kBark);
        }
        // The dark panel is centred on the wall's front plane at z = 0.8, so half its 0.06
        // thickness stands clear. Flush with the wall, the two faces would flicker. The window
        // below is set the same way.
        b.Box({0.25f, 0.3f, 0.8f}, {0.48f, 0.9f, 0.06f}, kDoorway);
        b.Box({-0.5f, 0.7f, 0.8f}, {0.26f, 0.22f, 0.06f}, kDoorway);
    });
    // A domed oven beside the house.
    at(b, move({1.15f, 0, -0.8f}), [&] {
        // The last radius is 0, which closes the dome in a point.
        lathe(b, {{0.65f, -0.2f}, {0.63f, 0.2f}, {0.5f, 0.5f}, {0.28f, 0.7f}, {0.0f, 0.78f}}, 7, kClay);
        b.Box({0, 0.12f, 0.6f}, {0.3f, 0.3f, 0.1f}, kDoorway);
    });
    at(b, move({0.95f, 0, 0.95f}), [&] {
        // The last radius is 0.15, so the jar's mouth is closed with a flat cap.
        lathe(b, {{0.12f, -0.05f}, {0.2f, 0.12f}, {0.22f, 0.28f}, {0.14f, 0.45f}, {0.15f, 0.5f}}, 7, kClay);
    });
    return grounded(b, "ClayHouse");
}

std::shared_ptr<pf::Mesh> logHouse() {
    ModelBuilder b;
    at(b, move({-0.2f, 0, 0.4f}), [&] {
        b.Box({0, 0.35f, 0}, {1.9f, 1.3f, 1.5f}, kBark);
        // Log courses crossing at the corners.
        for (int i = 0; i < 4; ++i) {
            const float y = -0.1f + 0.28f * static_cast<float>(i);
            // Courses are 0.28 apart, twice the log radius, so each rests on the one below. The
            // side walls' logs sit 0.14 higher, half a course, and so pass between the front and
            // back ones where they cross at the corners.
            b.Cylinder({-1.1f, y, 0.78f}, {1.1f, y, 0.78f}, 0.14f, 0.14f, 6, kBarkDark);
            b.Cylinder({-1.1f, y, -0.78f}, {1.1f, y, -0.78f}, 0.14f, 0.14f, 6, kBarkDark);
            b.Cylinder({0.98f, y + 0.14f, -0.92f}, {0.98f, y + 0.14f, 0.92f}, 0.14f, 0.14f, 6, kBarkDark);
            b.Cylinder({-0.98f, y + 0.14f, -0.92f}, {-0.98f, y + 0.14f, 0.92f}, 0.14f, 0.14f, 6, kBarkDark);
        }
        // Listed counter-clockwise, as Extrude needs for its faces to point outward.
        const vec2 gable[] = {{-1.3f, 0.95f}, {1.3f, 0.95f}, {0.0f, 1.85f}};
        b.Extrude(gable, 2.0f, kBarkDark);
        // Snow on both slopes of the roof.
        const float slope = glm::degrees(std::atan2(0.9f, 1.3f));
        // The angle comes from the gable's rise of 0.9 over a run of 1.3, about 34.7°, and has to
        // follow any change to the gable. The slope's midpoint is (0.65, 1.40); the slab's centre
        // is set about 0.06 out from it, which with half a thickness of 0.05 leaves the snow just
        // above the roof.
        b.Push(move({-0.68f, 1.45f, 0}) * turn(slope, kZ));
        b.Box({}, {1.6f, 0.1f, 2.08f}, kSnow);
        b.Pop();
        b.Push(move({0.68f, 1.45f, 0}) * turn(-slope, kZ));
        b.Box({}, {1.6f, 0.1f, 2.08f}, kSnow);
        b.Pop();
        // The chimney's foot at 1.35 lies just under the roof even at its outer edge, x = 0.71,
        // where the slope has come down to about 1.36. Moved farther out, it would hang in the
        // air.
        b.Box({0.55f, 1.75f, -0.35f}, {0.32f, 0.8f, 0.32f}, kStoneDark);
        // Set in front of the log courses, which reach z = 0.92, and not on the box behind them,
        // whose front is at 0.75.
        b.Box({0.2f, 0.25f, 0.93f}, {0.45f, 0.8f, 0.06f}, kDoorway);
    });
    at(b, move({1.3f, 0, -0.9f}) * turn(80, kY), [&] {
        log(b, {0, 0.12f, -0.15f}, 0.9f, 0.13f);
        log(b, {0, 0.12f, 0.15f}, 0.9f, 0.13f);
        log(b, {0, 0.36f, 0.0f}, 0.9f, 0.13f);
    });
    return grounded(b, "LogHouse");
}

// ---------------------------------------------------------------------------
// weather

// Every weather unit shows this fair-weather cloud; a kind adds its own parts
// around it (swirls, or a grey or dark underside that hides its lower half).
std::shared_ptr<pf::Mesh> cloudCore() {
    ModelBuilder b;
    // The blobs overlap widely to read as one cloud, and finished() then takes out the faces
    // buried in a neighbour.
    b.Blob({0, 3.75f, 0}, {1.0f, 0.7f, 0.9f}, 1, 0.06f, kCloud);
    b.Blob({0.85f, 3.55f, 0.2f}, {0.7f, 0.55f, 0.65f}, 1, 0.06f, kCloud);
    b.Blob({-0.85f, 3.55f, -0.1f}, {0.75f, 0.5f, 0.6f}, 1, 0.06f, kCloud);
    b.Blob({0.15f, 4.25f, -0.1f}, {0.65f, 0.5f, 0.6f}, 1, 0.06f, kCloud);
    return finished(b, "Cloud");
}

// A streak trailing behind the cloud (it drifts towards +Z) that ends in a curl.
void swirl(ModelBuilder& b, vec3 start, float length, float curl) {
    std::vector<vec3> path;
    std::vector<float> radii;
    const int straight = 3, turns = 9;
    for (int i = 0; i < straight; ++i) {
        // The straight part has points at 0, a third and two thirds of the length; the point at
        // the full length is the curl's first, so it is not added twice.
        path.push_back(start - vec3(0, 0, length * static_cast<float>(i) / straight));
        radii.push_back(0.03f + 0.025f * static_cast<float>(i));
    }
    const vec3 end = start - vec3(0, 0, length);
    const vec3 centre = end + vec3(0, curl, 0);
    for (int i = 0; i <= turns; ++i) {
        // The curl covers 306°, starting straight below its centre. It sets off towards −Z, the
        // way the streak was already going, so there is no kink at the join.
        const float a = 1.7f * glm::pi<float>() * static_cast<float>(i) / turns;
        // The radius shrinks to 0.45 of the curl, which winds the end inward: 0.32 becomes about
        // 0.14.
        const float r = curl * (1.0f - 0.55f * static_cast<float>(i) / turns);
        path.push_back(centre + vec3(0, -r * std::cos(a), -r * std::sin(a)));
        // The streak thickens up to the curl and thins along it; the exact 0 at the last step ends
        // it in a point instead of a flat cap.
        radii.push_back(i == turns ? 0.0f : 0.09f - 0.05f * static_cast<float>(i) / turns);
    }
    tube(b, path, radii, 4, kWind);
}

std::shared_ptr<pf::Mesh> wind() {
    ModelBuilder b;
    swirl(b, {-0.7f, 3.0f, 0.6f}, 1.6f, 0.32f);
    swirl(b, {0.6f, 3.3f, 0.9f}, 1.9f, 0.28f);
    swirl(b, {0.0f, 4.55f, 0.3f}, 1.3f, 0.24f);
    swirl(b, {1.3f, 2.6f, 0.2f}, 1.1f, 0.2f);
    return finished(b, "Wind");
}

std::shared_ptr<pf::Mesh> rainCloud() {
    ModelBuilder b;
    // The white cloud is a separate mesh, so DropInside knows nothing of it here: its covered
    // faces are still drawn, and hidden by depth alone. These blobs reach below and beyond its
    // lower half to cover it.
    b.Blob({0, 3.25f, 0}, {1.3f, 0.5f, 1.1f}, 1, 0.07f, kRainCloud);
    b.Blob({0.95f, 3.2f, 0.3f}, {0.8f, 0.45f, 0.65f}, 1, 0.07f, kRainCloud);
    b.Blob({-0.95f, 3.25f, -0.2f}, {0.85f, 0.47f, 0.7f}, 1, 0.07f, kRainCloud);
    return finished(b, "Rain");
}

// The main dark blob tops out near 3.45 + 0.85 = 4.30, while the white cloud reaches about 4.75,
// so a white crest shows above it.
std::shared_ptr<pf::Mesh> stormCloud() {
    ModelBuilder b;
    // Dark all round, up to the white top of the shared cloud.
    b.Blob({0, 3.45f, 0}, {1.45f, 0.85f, 1.25f}, 1, 0.07f, kStormCloud);
    b.Blob({1.05f, 3.35f, 0.3f}, {0.95f, 0.65f, 0.8f}, 1, 0.07f, kStormCloud);
    b.Blob({-1.05f, 3.4f, -0.2f}, {1.0f, 0.7f, 0.85f}, 1, 0.07f, kStormCloud);
    b.Blob({0.2f, 3.2f, -0.75f}, {0.85f, 0.5f, 0.65f}, 1, 0.07f, kStormCloud);
    return finished(b, "ThunderStorm");
}

// ---------------------------------------------------------------------------
// animals (bison at its kind's scale of 1, the others before their 0.75)

void leg(ModelBuilder& b, vec3 foot, float length, float radius, vec4 c) {
    // The leg starts 0.02 below the hoof's top, so the joint stays closed. For a radius of 0.11
    // the leg is 0.094 wide there and the hoof 0.099, widening to 0.116 at the ground.
    b.Cylinder(foot + vec3(0, 0.08f, 0), foot + vec3(0, length, 0), radius * 0.85f, radius, 5, c);
    b.Cylinder(foot, foot + vec3(0, 0.1f, 0), radius * 1.05f, radius * 0.9f, 5, kHoof);
}

void eyes(ModelBuilder& b, vec3 right, float size) {
    // The caller gives the eye on the +X side; the other is its mirror image. This must not be
    // called from within another mirrored(), or both eyes would be drawn twice.
    mirrored(b, [&] { gem(b, right, vec3(size), kEye); });
}

std::shared_ptr<pf::Mesh> bison() {
    ModelBuilder b;
    constexpr vec4 coat{0.45f, 0.30f, 0.18f, 1.0f};
    constexpr vec4 mane{0.30f, 0.20f, 0.12f, 1.0f};
    // Animals face +Z: here the body is centred at −0.2, the shoulder hump at 0.35, the head at
    // 0.95 and the muzzle at 1.2.
    b.Blob({0, 0.95f, -0.2f}, {0.55f, 0.5f, 0.85f}, 1, 0.06f, coat);
    b.Blob({0, 1.15f, 0.35f}, {0.62f, 0.62f, 0.55f}, 1, 0.12f, mane);
    b.Blob({0, 0.85f, 0.95f}, {0.3f, 0.32f, 0.3f}, 1, 0.06f, mane);
    b.Blob({0, 0.55f, 0.95f}, {0.16f, 0.22f, 0.14f}, 0, 0.1f, mane);
    b.Blob({0, 0.74f, 1.2f}, {0.18f, 0.15f, 0.13f}, 0, 0.05f, {0.24f, 0.17f, 0.12f, 1.0f});
    eyes(b, {0.2f, 0.95f, 1.12f}, 0.04f);
    mirrored(b, [&] {
        tube(b, {{0.22f, 1.05f, 1.0f}, {0.42f, 1.1f, 1.02f}, {0.46f, 1.3f, 1.06f}}, {0.06f, 0.045f, 0.0f}, 5,
             kHorn);
        // A leg's length runs from the ground into the body. The body's underside is near 0.45, so
        // tops at 0.8 and 0.75 are well buried.
        leg(b, {0.28f, 0, 0.45f}, 0.8f, 0.11f, mane);
        leg(b, {0.28f, 0, -0.65f}, 0.75f, 0.1f, coat);
    });
    tube(b, {{0, 1.1f, -0.98f}, {0, 0.8f, -1.12f}, {0, 0.55f, -1.08f}}, {0.05f, 0.035f, 0.0f}, 4, mane);
    return finished(b, "Bison");
}

std::shared_ptr<pf::Mesh> camel() {
    ModelBuilder b;
    constexpr vec4 coat{0.82f, 0.66f, 0.42f, 1.0f};
    constexpr vec4 coatDark{0.70f, 0.54f, 0.33f, 1.0f};
    // A ball of 7 sides and 4 bands has 42 triangles and one of 6 and 3 has 24, against 80 for a
    // blob subdivided once. It draws no noise, so the camel's coat is smooth.
    ball(b, {0, 1.65f, -0.1f}, {0.45f, 0.42f, 0.9f}, 7, 4, coat);
    ball(b, {0, 2.05f, -0.38f}, {0.32f, 0.4f, 0.34f}, 6, 3, coatDark);
    ball(b, {0, 2.05f, 0.25f}, {0.3f, 0.36f, 0.32f}, 6, 3, coatDark);
    // Each point has its own radius, four of each; the neck first runs forward and then rises to
    // the head.
    tube(b, {{0, 1.7f, 0.65f}, {0, 1.75f, 1.0f}, {0, 2.15f, 1.2f}, {0, 2.45f, 1.25f}},
         {0.2f, 0.17f, 0.15f, 0.14f}, 6, coat);
    ball(b, {0, 2.5f, 1.45f}, {0.16f, 0.16f, 0.32f}, 6, 3, coat);
    eyes(b, {0.14f, 2.58f, 1.45f}, 0.035f);
    mirrored(b, [&] {
        gem(b, {0.12f, 2.7f, 1.28f}, {0.04f, 0.08f, 0.04f}, coatDark);
        leg(b, {0.24f, 0, 0.55f}, 1.45f, 0.09f, coat);
        leg(b, {0.24f, 0, -0.7f}, 1.45f, 0.09f, coat);
    });
    tube(b, {{0, 1.75f, -0.98f}, {0, 1.4f, -1.08f}}, {0.04f, 0.0f}, 4, coatDark);
    return finished(b, "Camel");
}

std::shared_ptr<pf::Mesh> bear() {
    ModelBuilder b;
    constexpr vec4 fur{0.40f, 0.26f, 0.16f, 1.0f};
    constexpr vec4 muzzle{0.58f, 0.42f, 0.28f, 1.0f};
    b.Blob({0, 0.95f, -0.1f}, {0.6f, 0.6f, 0.95f}, 1, 0.05f, fur);
    b.Blob({0, 1.2f, 0.35f}, {0.56f, 0.52f, 0.5f}, 1, 0.05f, fur);
    b.Blob({0, 1.05f, 0.95f}, {0.35f, 0.33f, 0.35f}, 1, 0.03f, fur);
    b.Blob({0, 0.95f, 1.28f}, {0.17f, 0.15f, 0.2f}, 1, 0.0f, muzzle);
    // Borrows the eye's near-black for the nose.
    b.Blob({0, 0.99f, 1.46f}, {0.06f, 0.05f, 0.04f}, 0, 0.0f, kEye);
    eyes(b, {0.15f, 1.15f, 1.22f}, 0.04f);
    mirrored(b, [&] {
        b.Blob({0.22f, 1.35f, 0.9f}, {0.1f, 0.1f, 0.06f}, 0, 0.0f, fur);
        leg(b, {0.32f, 0, 0.5f}, 0.75f, 0.17f, fur);
        leg(b, {0.32f, 0, -0.6f}, 0.7f, 0.17f, fur);
    });
    b.Blob({0, 1.0f, -1.05f}, {0.1f, 0.1f, 0.08f}, 0, 0.0f, fur);
    return finished(b, "Bear");
}

std::shared_ptr<pf::Mesh> deer() {
    ModelBuilder b;
    constexpr vec4 coat{0.72f, 0.50f, 0.31f, 1.0f};
    constexpr vec4 coatDark{0.55f, 0.37f, 0.23f, 1.0f};
    b.Blob({0, 1.2f, -0.05f}, {0.32f, 0.33f, 0.7f}, 1, 0.03f, coat);
    b.Blob({0, 1.35f, -0.75f}, {0.1f, 0.13f, 0.08f}, 0, 0.0f, kFeather);
    tube(b, {{0, 1.3f, 0.45f}, {0, 1.6f, 0.72f}, {0, 1.85f, 0.8f}}, {0.15f, 0.12f, 0.11f}, 6, coat);
    b.Blob({0, 1.92f, 0.98f}, {0.13f, 0.13f, 0.25f}, 1, 0.0f, coat);
    b.Blob({0, 1.9f, 1.22f}, {0.05f, 0.04f, 0.04f}, 0, 0.0f, kEye);
    eyes(b, {0.11f, 1.98f, 1.02f}, 0.03f);
    mirrored(b, [&] {
        b.Blob({0.16f, 2.02f, 0.86f}, {0.1f, 0.05f, 0.04f}, 0, 0.0f, coatDark);
        tube(b, {{0.07f, 2.02f, 0.88f}, {0.25f, 2.3f, 0.8f}, {0.38f, 2.55f, 0.72f}, {0.42f, 2.78f, 0.8f}},
             {0.035f, 0.03f, 0.025f, 0.0f}, 4, kHorn);
        // The two tines start exactly at the second and third points of the antler above. Moving
        // one of those points means moving the tine's first point with it.
        tube(b, {{0.25f, 2.3f, 0.8f}, {0.3f, 2.52f, 1.0f}}, {0.025f, 0.0f}, 4, kHorn);
        tube(b, {{0.38f, 2.55f, 0.72f}, {0.56f, 2.7f, 0.62f}}, {0.022f, 0.0f}, 4, kHorn);
        leg(b, {0.17f, 0, 0.45f}, 1.0f, 0.065f, coatDark);
        leg(b, {0.17f, 0, -0.5f}, 1.0f, 0.065f, coatDark);
    });
    return finished(b, "Deer");
}

std::shared_ptr<pf::Mesh> mammoth() {
    ModelBuilder b;
    constexpr vec4 fur{0.47f, 0.28f, 0.16f, 1.0f};
    constexpr vec4 furDark{0.35f, 0.20f, 0.12f, 1.0f};
    constexpr vec4 ivory{0.94f, 0.90f, 0.78f, 1.0f};
    b.Blob({0, 2.0f, -0.2f}, {1.0f, 1.0f, 1.45f}, 1, 0.08f, fur);
    // Slightly wider than the body and three times as rough in relation to the head, the darker
    // coat hangs round the lower half like a shaggy fringe.
    b.Blob({0, 1.45f, -0.2f}, {1.05f, 0.6f, 1.4f}, 1, 0.18f, furDark);
    b.Blob({0, 2.75f, 1.1f}, {0.62f, 0.72f, 0.6f}, 1, 0.06f, fur);
    b.Blob({0, 3.3f, 0.95f}, {0.36f, 0.3f, 0.36f}, 1, 0.12f, furDark);
    eyes(b, {0.36f, 2.8f, 1.55f}, 0.05f);
    // The last radius is 0.1, not 0, so the trunk ends in a flat cap.
    tube(b, {{0, 2.5f, 1.55f}, {0, 2.0f, 1.85f}, {0, 1.3f, 1.92f}, {0, 0.8f, 1.78f}, {0, 0.6f, 1.92f}},
         {0.27f, 0.22f, 0.17f, 0.13f, 0.1f}, 6, fur);
    mirrored(b, [&] {
        b.Blob({0.56f, 2.6f, 1.0f}, {0.12f, 0.3f, 0.22f}, 0, 0.05f, furDark);
        // The tusk swings out to x = 0.5 and back in to 0.15, so with its mirror image the two
        // tips end 0.3 apart in front of the trunk.
        tube(b,
             {{0.28f, 2.15f, 1.55f},
              {0.45f, 1.6f, 1.95f},
              {0.5f, 1.35f, 2.35f},
              {0.35f, 1.5f, 2.7f},
              {0.15f, 1.85f, 2.78f}},
             {0.11f, 0.1f, 0.08f, 0.06f, 0.0f}, 6, ivory);
        leg(b, {0.5f, 0, 0.65f}, 1.55f, 0.3f, furDark);
        leg(b, {0.5f, 0, -0.95f}, 1.5f, 0.3f, furDark);
    });
    tube(b, {{0, 2.3f, -1.6f}, {0, 1.8f, -1.75f}, {0, 1.5f, -1.7f}}, {0.07f, 0.05f, 0.0f}, 4, furDark);
    return finished(b, "Mammoth");
}

// ---------------------------------------------------------------------------
// figures

// The body without its arms, which are their own nodes (see Arm below); the
// head stops below the overhead point at 2.1, so bulky goods ride on it.
void figure(ModelBuilder& b, vec4 tunic) {
    mirrored(b, [&] {
        b.Cylinder({0.1f, 0.06f, 0}, {0.1f, 0.75f, 0}, 0.08f, 0.095f, 5, kSkin);
        // The boot reaches from y = 0 to 0.08, over the leg's lower end at 0.06, and is set
        // forward so that the toe points to +Z.
        b.Box({0.1f, 0.04f, 0.05f}, {0.14f, 0.08f, 0.26f}, kLeather);
        gem(b, {0.06f, 1.53f, 0.15f}, vec3(0.025f), kEye);
    });
    lathe(b, {{0.27f, 0.55f}, {0.23f, 0.9f}, {0.27f, 1.22f}, {0.16f, 1.33f}}, 6, tunic);
    b.Cylinder({0, 0.62f, 0}, {0, 0.7f, 0}, 0.275f, 0.27f, 6, kLeather);
    b.Cylinder({0, 1.28f, 0}, {0, 1.4f, 0}, 0.07f, 0.07f, 5, kSkin);
    ball(b, {0, 1.5f, 0.01f}, {0.16f, 0.18f, 0.16f}, 6, 4, kSkin);
    // A ball much like the head's, moved up and back. It covers the crown and the nape and leaves
    // the front of the face, with the eyes, uncovered. Its top at 1.72 is the figure's highest
    // point.
    ball(b, {0, 1.57f, -0.035f}, {0.17f, 0.15f, 0.16f}, 6, 4, kHair);
}

// An arm hangs from its shoulder, in the shoulder's own space: bowed a little
// outward at the elbow, so that raised it keeps its elbows out beside the head.
// Its length matches the reach from the shoulder to the raised-hand anchors
// (±0.27, 1.76, 0.02), and the right hand rests, a little forward, where the
// hand anchor is, (0.33, 0.77, 0.2).
struct Arm {
    // Names both the pivot node and the mesh.
    const char* name;
    pf::IKGoal goal;
    vec3 shoulder; // in the figure's space
    // The elbow and the hand are measured from the shoulder, not from the figure's feet.
    vec3 elbow;
    vec3 hand;
};

// The right hand rests at 0.23 + 0.1, 1.24 − 0.47 and 0.2, the hand anchor itself. Its two bones
// measure about 0.28 and 0.25, together 0.53, and the raised anchor is 0.52 from the shoulder, so
// the arm gets there almost straight. Shortening either bone would leave the hand short of it.
constexpr Arm kArms[] = {
    {"ArmRight", pf::IKGoal::RightHand, {0.23f, 1.24f, 0.0f}, {0.105f, -0.25f, 0.085f}, {0.1f, -0.47f, 0.2f}},
    {"ArmLeft",
     pf::IKGoal::LeftHand,
     {-0.23f, 1.24f, 0.0f},
     {-0.105f, -0.26f, 0.01f},
     {-0.09f, -0.51f, 0.06f}},
};

std::shared_ptr<pf::Mesh> arm(const Arm& a) {
    ModelBuilder b;
    // Modelled about the shoulder as origin, so turning the pivot swings the arm from the right
    // place. The small blobs round off the two ends.
    b.Blob({}, vec3(0.075f), 0, 0.0f, kSkin);
    tube(b, {{0, 0, 0}, a.elbow, a.hand}, {0.07f, 0.055f, 0.05f}, 5, kSkin);
    b.Blob(a.hand, vec3(0.065f), 0, 0.0f, kSkin);
    return finished(b, a.name);
}

std::shared_ptr<pf::Mesh> people() {
    ModelBuilder b;
    figure(b, kTunic);
    return finished(b, "People");
}

// The avatar: dyed red, with a headband and feathers standing above the crowd.
std::shared_ptr<pf::Mesh> avatar() {
    ModelBuilder b;
    figure(b, kAvatarTunic);
    // Counter-clockwise in (radius, y): along the bottom outward, up the outside and back along
    // the top.
    loop(b, {{0.165f, 1.5f}, {0.195f, 1.5f}, {0.195f, 1.57f}, {0.165f, 1.57f}}, 8, kHeadband);
    mirrored(b, [&] {
        // Right to left: the feather is tipped back 18°, leaned outward 14°, then moved to the
        // back of the head. With the mirrored one it forms a V. The tips reach about 1.99, still
        // under the overhead point.
        at(b, move({0.05f, 1.66f, -0.12f}) * turn(-14, kZ) * turn(-18, kX), [&] {
            b.Blob({0, 0.16f, 0}, {0.035f, 0.17f, 0.06f}, 0, 0.0f, kFeather);
            b.Blob({0, 0.31f, 0}, {0.03f, 0.05f, 0.045f}, 0, 0.0f, kAvatarTunic);
        });
    });
    auto mesh = finished(b, "Player");
    // Always in the middle of the view, so never far: its feathers would go first.
    mesh->farCopies = false;
    return mesh;
}

// ---------------------------------------------------------------------------
// items: the hand items grip at their origin; the overhead items hang below it
// onto the head.

std::shared_ptr<pf::Mesh> itemStone() {
    ModelBuilder b;
    b.Blob({0, 0, 0.02f}, {0.13f, 0.11f, 0.12f}, 0, 0.15f, kStone);
    return finished(b, "StoneItem");
}

std::shared_ptr<pf::Mesh> itemSpear() {
    ModelBuilder b;
    // Tips the upper end towards +Z, turning about the grip at the origin, so the hand's place on
    // the shaft is unaffected.
    at(b, turn(15, kX), [&] {
        b.Cylinder({0, -0.55f, 0}, {0, 1.0f, 0}, 0.03f, 0.03f, 5, {0.62f, 0.45f, 0.28f, 1.0f});
        b.Cylinder({0, 0.94f, 0}, {0, 1.06f, 0}, 0.042f, 0.042f, 5, kTwine);
        // The stretch acts before the move and about the head's own axis: it flattens the flint to
        // 0.45 of its thickness. Both ends of the profile have radius 0, so it is pointed at each.
        at(b, move({0, 1.05f, 0}) * stretch({1, 1, 0.45f}), [&] {
            lathe(b, {{0.0f, 0.0f}, {0.075f, 0.1f}, {0.0f, 0.34f}}, 4, kFlint);
        });
    });
    return finished(b, "Spear");
}

std::shared_ptr<pf::Mesh> itemWood() {
    ModelBuilder b;
    const vec2 sticks[] = {{-0.3f, -0.08f}, {-0.3f, 0.0f}, {-0.3f, 0.08f}, {-0.22f, -0.04f}, {-0.22f, 0.04f}};
    int i = 0;
    // Each pair holds height and depth, y and z, despite its x and y members. Three sticks lie
    // below and two above, over the gaps between them.
    for (const vec2& s : sticks) {
        // Shifts of −0.05, 0 and 0.05 along the bundle keep the stick ends uneven.
        const float shift = 0.05f * static_cast<float>(i % 3) - 0.05f;
        b.Cylinder({-0.45f + shift, s.x, s.y}, {0.45f + shift, s.x, s.y}, 0.045f, 0.04f, 5,
                   i % 2 ? kBark : kBarkDark);
        ++i;
    }
    for (float x : {-0.25f, 0.25f})
        b.Cylinder({x - 0.03f, -0.27f, 0}, {x + 0.03f, -0.27f, 0}, 0.12f, 0.12f, 6, kTwine);
    return finished(b, "Wood");
}

std::shared_ptr<pf::Mesh> itemMeat() {
    ModelBuilder b;
    b.Blob({0.08f, -0.18f, 0}, {0.24f, 0.17f, 0.18f}, 1, 0.05f, kMeat);
    // The bone starts at x = −0.1, inside the meat, which reaches to about −0.16, so its inner end
    // is hidden.
    b.Cylinder({-0.1f, -0.18f, 0}, {-0.36f, -0.18f, 0}, 0.045f, 0.045f, 5, kBone);
    b.Blob({-0.38f, -0.15f, 0}, vec3(0.06f), 0, 0.0f, kBone);
    b.Blob({-0.38f, -0.21f, 0}, vec3(0.06f), 0, 0.0f, kBone);
    return finished(b, "Meat");
}

std::shared_ptr<pf::Mesh> itemClay() {
    ModelBuilder b;
    b.Blob({0, -0.2f, 0}, {0.22f, 0.14f, 0.2f}, 1, 0.12f, kClay);
    b.Blob({0.05f, -0.08f, 0.02f}, {0.12f, 0.08f, 0.11f}, 0, 0.12f, kClayDark);
    return finished(b, "Clay");
}

// Shared by the empty pot and the one with wheat, so that the two match. With the overhead point
// at 2.1 the base comes to 1.74, just above the hair's top at 1.72.
void pot(ModelBuilder& b) {
    lathe(b,
          {{0.1f, -0.36f}, {0.18f, -0.28f}, {0.21f, -0.16f}, {0.17f, -0.03f}, {0.12f, 0.03f}, {0.14f, 0.07f}},
          8, kClay);
    // The band's inner side at 0.2 lies in the pot's wall, which is 0.21 at its widest, and its
    // outer side stands about 0.015 clear of it. Both have eight sides, so their corners line up.
    loop(b, {{0.2f, -0.2f}, {0.225f, -0.2f}, {0.225f, -0.13f}, {0.2f, -0.13f}}, 8, kClayDark);
}

std::shared_ptr<pf::Mesh> itemPot() {
    ModelBuilder b;
    pot(b);
    return finished(b, "Pot");
}

std::shared_ptr<pf::Mesh> itemPotWheat() {
    ModelBuilder b;
    pot(b);
    for (int i = 0; i < 6; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / 6.0f;
        // The stalks start at y = 0, below the cap that closes the pot's mouth at 0.07, and so
        // appear to grow out of it.
        const vec3 foot(std::cos(a) * 0.04f, 0.0f, std::sin(a) * 0.04f);
        const vec3 tip(std::cos(a) * 0.14f, 0.32f + 0.03f * static_cast<float>(i % 2), std::sin(a) * 0.14f);
        b.Cylinder(foot, tip, 0.015f, 0.012f, 3, kStraw);
        b.Blob(tip + vec3(0, 0.06f, 0), {0.03f, 0.07f, 0.03f}, 0, 0.0f, kWheatHead);
    }
    return finished(b, "PotWheat");
}

std::shared_ptr<pf::Mesh> itemLog() {
    ModelBuilder b;
    // The underside is at −0.37, so like the pot it comes to rest just about at the top of the
    // head.
    log(b, {0, -0.2f, 0}, 1.1f, 0.17f);
    return finished(b, "LogItem");
}

// ---------------------------------------------------------------------------
// attaching

void attach(pf::Node* node, std::shared_ptr<pf::Mesh> mesh) {
    // A missing node means its model is left out without an error. Callers rely on this and pass
    // on whatever modelOf() or a reference gives them.
    if (!node) return;
    // An existing filter is reused, so attaching again replaces the mesh.
    pf::MeshFilter* filter = node->Get<pf::MeshFilter>();
    if (!filter) filter = &node->Add<pf::MeshFilter>();
    filter->mesh = std::move(mesh);
}

// The model node of a placed object's template.
pf::Node* modelOf(const pf::Ref<pf::Node>& root) {
    // The template's child "ColliderCheck" refers to the node that shows the model. If the root,
    // the child, its component or the reference is missing, the result is null, which attach()
    // ignores.
    if (!root) return nullptr;
    pf::Node* check = root->Find("ColliderCheck");
    ColliderCheck* c = check ? check->Get<ColliderCheck>() : nullptr;
    return c ? c->TransformObject.get() : nullptr;
}

// A figure's arms: a pivot at each shoulder that the figure's animation
// controller turns toward its hand goals, and under it the arm's mesh, one
// per side for every figure.
void arms(pf::Engine& engine, pf::Node* model, const std::shared_ptr<pf::Mesh> (&meshes)[2]) {
    if (!model) return;
    // Without an animator the arms are still made, but they hang in their resting pose.
    pf::Animator* animator = model->Get<pf::Animator>();
    for (size_t i = 0; i < 2; ++i) {
        const Arm& a = kArms[i];
        // Nodes are created here, not looked up, so this is to run once for each figure.
        pf::Node& pivot = engine.CreateNode(a.name, model);
        pivot.SetLocalPosition(a.shoulder);
        // The mesh sits on a child and not on the pivot, which leaves the pivot's own transform to
        // the shoulder alone.
        attach(&engine.CreateNode(std::string("Model") + a.name, &pivot), meshes[i]);
        // The limb is given the same elbow and hand as the mesh was built from; if they differed,
        // the drawn hand would miss its goal.
        if (animator) animator->SetLimb(a.goal, pivot, a.elbow, a.hand);
    }
}

// Emitters that belong to a model, on the model's node when the scene has it.
void particles(pf::Engine& engine, pf::Node* parent, const char* name, const LoopingEmitter& e) {
    if (parent) AddLoopingEmitter(engine, *parent, name, e);
}

} // namespace

std::shared_ptr<pf::Mesh> MarkerMesh() {
    ModelBuilder b;
    loop(b, {{1.3f, 0.05f}, {1.6f, 0.05f}, {1.6f, 0.2f}, {1.3f, 0.2f}}, 16, kMarker);
    // The profile starts at radius 0, so the arrow points down, with its tip at 2.8. The shaft
    // below starts at 3.55, a little under the head's flat top at 3.6, to close the joint.
    lathe(b, {{0.0f, 2.8f}, {0.45f, 3.6f}}, 6, kMarkerArrow);
    b.Cylinder({0, 3.55f, 0}, {0, 4.4f, 0}, 0.15f, 0.15f, 6, kMarkerArrow);
    return finished(b, "MarkerWorld");
}

// Builds each mesh and hangs it on the node the map refers to, so the map's references have to be
// set by then. Calling it again would replace the meshes but add the emitters and arms a second
// time.
void AttachModels(pf::Engine& engine, CreateMap& map) {
    attach(modelOf(map.TransformTerrainStone), stone());
    attach(modelOf(map.TransformTerrainGrass), grass());
    attach(modelOf(map.TransformTerrainTree), tree());
    attach(modelOf(map.TransformTerrainTreeDead), treeDead());
    attach(modelOf(map.TransformTerrainOasis), oasis());
    attach(modelOf(map.TransformTerrainClayLayer), clayLayer());
    attach(modelOf(map.TransformTerrainWheat), wheat());
    attach(modelOf(map.TransformTerrainForest), forest());
    attach(modelOf(map.TransformTerrainLog), logPile());
    attach(modelOf(map.TransformTerrainCold), cold());
    attach(modelOf(map.TransformTerrainDesert), desert());

    // The ground shared by the villages goes on the template's model node, while each kind's
    // buildings go on that kind's own node.
    attach(modelOf(map.TransformVillage), villageGround());
    attach(map.TransformVillageBonfire.get(), bonfire());
    attach(map.TransformVillageClayHouse.get(), clayHouse());
    attach(map.TransformVillageLogHouse.get(), logHouse());
    // colour, rate, lifetime, speed, size, gravity, radius, max, seed
    particles(engine, map.TransformVillageBonfire.get(), "Sparks",
              {{0.5f, 1.0f, -0.2f}, {1.0f, 0.62f, 0.25f, 0.85f}, 7, 1.3f, 0.25f, 0.22f, 1.4f, 0.15f, 40, 31});

    // The shared cloud stays on the weather's model node, which is what the
    // selection outline and hiding act on whatever the kind.
    attach(modelOf(map.TransformWeatherCloud), cloudCore());
    attach(map.TransformWeatherWind.get(), wind());
    attach(map.TransformWeatherRain.get(), rainCloud());
    attach(map.TransformWeatherThunderStorm.get(), stormCloud());
    // In its lifetime a drop falls about ½ × 18 × 0.55² ≈ 2.7, so from 2.9 it vanishes just above
    // the ground. About 50 × 0.55 ≈ 28 are alive at once, well under the limit of 160.
    particles(engine, map.TransformWeatherRain.get(), "Drops",
              {{0, 2.9f, 0}, {0.55f, 0.72f, 1.0f, 0.9f}, 50, 0.55f, 0.2f, 0.2f, -18.0f, 1.1f, 160, 32});
    // Heavier rain by the same sum: a fall of ½ × 20 × 0.5² = 2.5 from 2.7, with about 35 drops
    // alive.
    particles(engine, map.TransformWeatherThunderStorm.get(), "Drops",
              {{0, 2.7f, 0}, {0.5f, 0.62f, 0.92f, 0.9f}, 70, 0.5f, 0.3f, 0.2f, -20.0f, 1.3f, 200, 33});
    // Rate times lifetime is 1.5 × 0.14 = 0.21, so most of the time there is no flash at all.
    // Speed and gravity are 0, so each one stays where it appears.
    particles(engine, map.TransformWeatherThunderStorm.get(), "Flash",
              {{0, 3.0f, 0}, {1.0f, 0.97f, 0.7f, 0.95f}, 1.5f, 0.14f, 0.0f, 2.4f, 0.0f, 1.2f, 4, 34});

    // An animal's mesh goes on the node that carries its animator. The test comes first because
    // node() is called through the reference.
    if (map.AnimatorAnimalBison) attach(&map.AnimatorAnimalBison->node(), bison());
    if (map.AnimatorAnimalCamel) attach(&map.AnimatorAnimalCamel->node(), camel());
    if (map.AnimatorAnimalBear) attach(&map.AnimatorAnimalBear->node(), bear());
    if (map.AnimatorAnimalDeer) attach(&map.AnimatorAnimalDeer->node(), deer());
    if (map.AnimatorAnimalMammoth) attach(&map.AnimatorAnimalMammoth->node(), mammoth());

    pf::Node* person = modelOf(map.TransformPeople);
    // The avatar's model is found by its child's name, not through modelOf(); renaming that child
    // would leave it without a body and arms.
    pf::Node* player = map.TransformUnitPlayer ? map.TransformUnitPlayer->Find("ModelPlayer") : nullptr;
    attach(person, people());
    attach(player, avatar());
    // One pair of meshes serves every figure made from this template.
    const std::shared_ptr<pf::Mesh> armMeshes[2] = {arm(kArms[0]), arm(kArms[1])};
    arms(engine, person, armMeshes);
    // The avatar's own, drawn as they are like its body.
    const std::shared_ptr<pf::Mesh> avatarArms[2] = {arm(kArms[0]), arm(kArms[1])};
    for (const auto& mesh : avatarArms)
        mesh->farCopies = false;
    // A separate pair is needed because farCopies belongs to the mesh: clearing it on the shared
    // arms would change the other figures too.
    arms(engine, player, avatarArms);

    attach(map.TransformItemStone.get(), itemStone());
    attach(map.TransformItemWood.get(), itemWood());
    attach(map.TransformItemSpear.get(), itemSpear());
    attach(map.TransformItemMeat.get(), itemMeat());
    attach(map.TransformItemClay.get(), itemClay());
    attach(map.TransformItemPot.get(), itemPot());
    attach(map.TransformItemPotWheat.get(), itemPotWheat());
    attach(map.TransformItemLog.get(), itemLog());
}
