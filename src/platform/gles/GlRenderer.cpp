// GlRenderer: the desktop's 3D pass.
//
// [SECTION] Shaders
// [SECTION] Set-up
// [SECTION] Gathering what to draw (and the figures' poses)
// [SECTION] Mesh upload
// [SECTION] The frame
// [SECTION] Passes: meshes, sea, particles
// [SECTION] GraphicsDevice: targets, clears, replacement draws, full-screen passes

#include "platform/gles/GlRenderer.h"

#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/gles/GlState.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameStats.h"
#include "platform/render/Frustum.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshLod.h"
#include "platform/render/MeshPieces.h"
#include "platform/render/ParticleSystem.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace pf::gles {
namespace {

// ---------------------------------------------------------------------------
// [SECTION] Shaders

// The world: per-vertex colour times the tint, flat shaded. Every face's
// light is worked out at a corner from the face's normal and is the same over
// the face: software GL pays for every pixel's shader, and a light per pixel
// (from the derivatives of the world position) cost a sixth of the frame.
// The normal is turned towards the eye, so a face seen from behind is lit as
// its front.
//
// A mesh whose every face is one colour (every model) is drawn with its
// colour not interpolated (COLOR is "flat"): the face takes it from its last
// corner, the one that carries its normal and colour, and the other two
// corners may be any face's. So a corner is shared by all the faces around
// it, each face owning one, and software GL shades about a third of the
// corners it would with every face's corners apart. A mesh with colours
// blending over a face (the ground's slopes) keeps its corners per face.
//
// Software GL shades every corner on the CPU, so the corner does no more
// than it must: the light and the eye come in the mesh's own space, where
// the normal already is. For the node's matrix M, the world normal is
// N n with N = M⁻ᵀ, and
//   (N n) · (eye − M p) = n · (M⁻¹ eye − p)   (which side the eye is on)
//   (N n) · L           = n · (M⁻¹ L)
//   |N n|²              = n · ((MᵀM)⁻¹ n),
// so one matrix (uLocal: (MᵀM)⁻¹ in its columns' xyz, M⁻¹ L in their w, the
// eye M⁻¹ eye in the last column) stands for the model matrix and the
// normal matrix, and the corner's position goes through M and the view in one.
constexpr const char* kWorldVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aNormal;
// The mesh's two matrices, model-view-projection (0 to 3) and uLocal (4 to 7):
// one upload a mesh instead of two.
uniform vec4 uDraw[8];
uniform vec4 uTint;
uniform float uAmbient;
uniform float uDiffuse;
COLOR out vec4 vColor;
void main() {
    mat4 local = mat4(uDraw[4], uDraw[5], uDraw[6], uDraw[7]);
    vec3 n = aNormal;
    vec3 light = vec3(local[0].w, local[1].w, local[2].w);
    float towards = dot(n, light) * inversesqrt(dot(n, mat3(local) * n));
    if (dot(n, local[3].xyz - aPosition) < 0.0) towards = -towards;
    vec4 c = aColor * uTint;
    vColor = vec4(c.rgb * (uAmbient + uDiffuse * max(towards, 0.0)), c.a);
    gl_Position = mat4(uDraw[0], uDraw[1], uDraw[2], uDraw[3]) * vec4(aPosition, 1.0);
}
)";

constexpr const char* kWorldFs = R"(
COLOR in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The silhouette for the outline mask: every pixel of the object, flat.
constexpr const char* kFlatFs = R"(
COLOR in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The waves' arguments are linear in the position, so they are worked out
// per corner and come to each pixel interpolated.
constexpr const char* kSeaVs = R"(
layout(location = 0) in vec2 aPosition;
uniform mat4 uViewProj;
uniform float uHeight;
uniform vec2 uCentre;
uniform vec2 uPhase;
out vec2 vTurns;
void main() {
    vec2 at = aPosition + uCentre;
    vTurns = vec2(at.x * 0.0557042, at.y * 0.0461549) + uPhase;
    gl_Position = uViewProj * vec4(at.x, uHeight, at.y, 1.0);
}
)";

// A slow shimmer keeps the sea from reading as a flat sheet. The sea covers
// most of the screen, so the shader is kept to a few operations per pixel:
// the light without the shimmer comes in as a uniform, and the waves are
// parabolas in the shape of a sine (at most 0.2 % of brightness off one).
constexpr const char* kSeaFs = R"(
in vec2 vTurns;
uniform vec4 uColor; // lit, without the shimmer
uniform vec3 uShimmer;
out vec4 fragColor;
vec2 wave(vec2 turns) {
    vec2 t = fract(turns) * 2.0 - 1.0;
    return 4.0 * t * (abs(t) - 1.0);
}
void main() {
    vec2 w = wave(vTurns);
    fragColor = vec4(uColor.rgb + uShimmer * (w.x * w.y), uColor.a);
}
)";

constexpr const char* kParticleVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Soft round sprites: full in the middle, fading to nothing at the rim.
constexpr const char* kParticleFs = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    // No discard where a is 0: blending leaves the pixel as it was anyway,
    // and a shader that may discard is slower under software GL.
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.4, 1.0, r)));
}
)";

// One triangle that covers the screen, made from the vertex index alone.
constexpr const char* kFullScreenVs = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kCopyFs = R"(
in vec2 vUv;
uniform sampler2D uSource;
out vec4 fragColor;
void main() { fragColor = texture(uSource, vUv); }
)";

// Pass 0 of the outline: a 9-tap blur along one direction. Red carries the
// silhouette through unblurred, green and alpha the blur, so the composite
// still knows where the object itself lies.
constexpr const char* kBlurFs = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
    const float w[5] = float[5](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
    vec4 centre = texture(uSource, vUv);
    float g = centre.g * w[0];
    for (int i = 1; i < 5; ++i) {
        g += texture(uSource, vUv + uStep * float(i)).g * w[i];
        g += texture(uSource, vUv - uStep * float(i)).g * w[i];
    }
    fragColor = vec4(centre.r, g, 0.0, g);
}
)";

// Pass 1: the outline colour where the blur reaches beyond the silhouette;
// alpha 0 (the picture unchanged) wherever the mask is empty.
constexpr const char* kCompositeFs = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec4 uOutlineColor;
out vec4 fragColor;
void main() {
    vec4 m = texture(uSource, vUv);
    float a = clamp(m.g * 3.0, 0.0, 1.0) * (1.0 - m.r) * uOutlineColor.a;
    fragColor = vec4(uOutlineColor.rgb, a);
}
)";

// How many times wider and taller the scene's viewport is than the window at
// most (a power of two, see GlRenderer::guardBand).
constexpr int kGuardBand = 4;
constexpr float kSeaExtent = 1500.0f; // half the side of the sea plane, around the eye
constexpr float kShimmer = 0.04f;     // the sea's waves, in light
constexpr float kPoseRate = 10.0f;    // how fast a pose eases in and out, per second
constexpr float kDeathRate = 3.0f;    // falling over takes about a third of a second
constexpr size_t kParticleFloats = 9; // position 3, corner 2, colour 4
constexpr size_t kMeshFloats = 10;    // position 3, colour 4, face normal 3
constexpr float kBlurSpacing = 1.2f;  // pixels between blur taps
constexpr int kBlurReach = 6;         // pixels one blur pass spreads the mask: 4 taps of 1.2, rounded up

glm::mat4 rotation(float degrees, const glm::vec3& axis) {
    return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), axis);
}

glm::vec3 faceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 n = glm::cross(b - a, c - a);
    const float length = glm::length(n);
    return length > 1e-12f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
}

// The world shader's light and eye in the mesh's own space (see kWorldVs).
// A node squashed flat has no inverse, and its faces cover no pixels anyway:
// it is lit as if unscaled.
glm::mat4 localLight(const glm::mat4& model, const glm::vec3& light, const glm::vec3& eye) {
    const glm::mat3 m(model);
    if (!(std::abs(glm::determinant(m)) > 1e-12f))
        return {glm::vec4(1, 0, 0, light.x), glm::vec4(0, 1, 0, light.y), glm::vec4(0, 0, 1, light.z),
                glm::vec4(eye, 1)};
    const glm::mat3 inverse = glm::inverse(m);
    const glm::mat3 gram = inverse * glm::transpose(inverse); // (MᵀM)⁻¹
    const glm::vec3 l = inverse * light;
    const glm::vec3 e = glm::vec3(glm::inverse(model) * glm::vec4(eye, 1.0f));
    return {glm::vec4(gram[0], l.x), glm::vec4(gram[1], l.y), glm::vec4(gram[2], l.z), glm::vec4(e, 1.0f)};
}

// A mesh's matrices as the world shader's uDraw takes them, in one upload;
// the silhouette needs only the first.
void uploadDraw(GLint location, const glm::mat4& modelViewProj, const glm::mat4* local) {
    float draw[8 * 4];
    std::copy_n(glm::value_ptr(modelViewProj), 16, draw);
    if (local) std::copy_n(glm::value_ptr(*local), 16, draw + 16);
    glUniform4fv(location, local ? 8 : 4, draw);
}

// A mesh as the world shader takes it: kMeshFloats a corner, three indices a face.
struct Corners {
    std::vector<float> data;
    std::vector<GLuint> indices;
    GLuint add(const glm::vec3& v, const glm::vec4& c, const glm::vec3& n) {
        data.insert(data.end(), {v.x, v.y, v.z, c.r, c.g, c.b, c.a, n.x, n.y, n.z});
        return static_cast<GLuint>(data.size() / kMeshFloats - 1);
    }
    void setFace(GLuint index, const glm::vec4& c, const glm::vec3& n) {
        float* at = data.data() + static_cast<size_t>(index) * kMeshFloats;
        std::copy_n(glm::value_ptr(c), 4, at + 3);
        std::copy_n(glm::value_ptr(n), 3, at + 7);
    }
};

using ColorOf = std::function<glm::vec4(int)>;

// Every face's corners carry its normal and their own colours, blended over
// the face. Which way the normal points does not matter, the shader turns it
// towards the eye. A corner is shared only by faces of the same normal, as
// the two halves of a flat quad are, so software GL shades it once for both.
Corners cornersPerFace(const std::vector<glm::vec3>& vertices, const std::vector<int>& triangles,
                       const ColorOf& colorOf) {
    Corners out;
    out.data.reserve(triangles.size() * kMeshFloats);
    out.indices.reserve(triangles.size());
    // For each of the mesh's vertices, the corners made of it so far: (normal, index).
    std::vector<std::vector<std::pair<glm::vec3, GLuint>>> made(vertices.size());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const glm::vec3 n =
            faceNormal(vertices[triangles[t]], vertices[triangles[t + 1]], vertices[triangles[t + 2]]);
        for (size_t k = 0; k < 3; ++k) {
            const int i = triangles[t + k];
            auto& corners = made[static_cast<size_t>(i)];
            const auto same = std::find_if(corners.begin(), corners.end(),
                                           [&](const auto& corner) { return corner.first == n; });
            if (same != corners.end()) {
                out.indices.push_back(same->second);
                continue;
            }
            const GLuint index = out.add(vertices[i], colorOf(i), n);
            corners.emplace_back(n, index);
            out.indices.push_back(index);
        }
    }
    return out;
}

// For a mesh of one-coloured faces, drawn with the colour not interpolated:
// each face is turned (which keeps its winding) so that its last corner is
// one that carries its normal and colour, a corner already made for a face
// of the same normal and colour, else one no face owns yet; only when every
// corner is owned by other faces is one made for it. Its other two corners
// take any corner made of their vertex.
Corners sharedCorners(const std::vector<glm::vec3>& vertices, const std::vector<int>& triangles,
                      const ColorOf& colorOf) {
    struct Made {
        GLuint index;
        bool owned; // a face takes its normal and colour from it
        glm::vec3 normal;
        glm::vec4 color;
    };
    Corners out;
    out.data.reserve(vertices.size() * 2 * kMeshFloats);
    out.indices.reserve(triangles.size());
    std::vector<std::vector<Made>> made(vertices.size());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int ids[3] = {triangles[t], triangles[t + 1], triangles[t + 2]};
        const glm::vec3 n = faceNormal(vertices[ids[0]], vertices[ids[1]], vertices[ids[2]]);
        const glm::vec4 c = colorOf(ids[0]);
        const auto find = [&](auto&& wanted) -> std::pair<int, Made*> {
            for (int k = 0; k < 3; ++k)
                for (Made& m : made[static_cast<size_t>(ids[k])])
                    if (wanted(m)) return {k, &m};
            return {-1, nullptr};
        };
        auto [last, owner] = find([&](const Made& m) { return m.owned && m.normal == n && m.color == c; });
        if (!owner) {
            std::tie(last, owner) = find([](const Made& m) { return !m.owned; });
            if (owner) {
                *owner = {owner->index, true, n, c};
                out.setFace(owner->index, c, n);
            }
        }
        if (!owner) {
            last = 0;
            auto& at = made[static_cast<size_t>(ids[0])];
            at.push_back({out.add(vertices[ids[0]], c, n), true, n, c});
            owner = &at.back();
        }
        const GLuint lastIndex = owner->index;
        for (int k = 1; k <= 3; ++k) {
            const int corner = (last + k) % 3;
            if (corner == last) {
                out.indices.push_back(lastIndex);
                continue;
            }
            auto& at = made[static_cast<size_t>(ids[corner])];
            if (at.empty()) at.push_back({out.add(vertices[ids[corner]], c, n), false, n, c});
            out.indices.push_back(at.front().index);
        }
    }
    return out;
}

uint64_t key(ObjectId id) {
    return (static_cast<uint64_t>(id.generation) << 32) | id.index;
}

} // namespace

// ---------------------------------------------------------------------------
// [SECTION] Set-up

GlRenderer::~GlRenderer() {
    if (!initialised_) return;
    if (Graphics::device() == this) Graphics::SetDevice(nullptr);
    window_.reset();
    for (auto& [mesh, gpu] : meshes_) {
        release(gpu.buffers);
        releaseFar(gpu);
    }
    for (auto& [handle, t] : targets_) {
        GlState::DeleteFramebuffer(t.fbo);
        GlState::DeleteTexture(t.color);
        GlState::DeleteTexture(t.depth);
    }
    GlState::DeleteVertexArray(emptyVao_);
    GlState::DeleteVertexArray(seaVao_);
    GlState::DeleteBuffer(seaVbo_);
    GlState::DeleteVertexArray(particleVao_);
    GlState::DeleteBuffer(particleVbo_);
}

bool GlRenderer::Init() {
    // A new context holds GL's defaults, whatever was remembered of another.
    GlState::Forget();
    // All handed to the GL before any is asked about (see GlShader::Start).
    const auto colored = [](const char* qualifier, const char* source) {
        return std::string("#define COLOR ") + qualifier + "\n" + source;
    };
    world_.Start("world", colored("", kWorldVs), colored("", kWorldFs));
    worldFlat_.Start("world", colored("flat", kWorldVs), colored("flat", kWorldFs));
    flat_.Start("silhouette", colored("", kWorldVs), colored("", kFlatFs));
    sea_.Start("sea", kSeaVs, kSeaFs);
    particle_.Start("particle", kParticleVs, kParticleFs);
    copy_.Start("copy", kFullScreenVs, kCopyFs);
    blur_.Start("blur", kFullScreenVs, kBlurFs);
    composite_.Start("outline", kFullScreenVs, kCompositeFs);
    if (!world_.Finish() || !worldFlat_.Finish() || !flat_.Finish() || !sea_.Finish() ||
        !particle_.Finish() || !copy_.Finish() || !blur_.Finish() || !composite_.Finish())
        return false;

    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport_);
    glGenVertexArrays(1, &emptyVao_);

    const float s = kSeaExtent;
    const float sea[] = {-s, -s, -s, s, s, s, -s, -s, s, s, s, -s};
    glGenVertexArrays(1, &seaVao_);
    glGenBuffers(1, &seaVbo_);
    GlState::BindVertexArray(seaVao_);
    GlState::BindArrayBuffer(seaVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof sea, sea, GL_STATIC_DRAW);
    LayFloatAttributes({2});

    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    GlState::BindVertexArray(particleVao_);
    GlState::BindArrayBuffer(particleVbo_);
    static_assert(kParticleFloats == 3 + 2 + 4);
    LayFloatAttributes({3, 2, 4}); // position, corner, colour
    GlState::BindVertexArray(0);

#ifdef __EMSCRIPTEN__
    // Core in OpenGL ES 3.0, and worth it on a phone's tiled GPU. A desktop
    // keeps its images in memory either way, and a kept image lets the next
    // clear touch only where the ring was.
    canInvalidate_ = true;
#endif
    initialised_ = true;
    Graphics::SetDevice(this);
    return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Gathering what to draw (and the figures' poses)

void GlRenderer::gather(Engine& engine) {
    draws_.clear();
    particles_.clear();
    const double time = engine.time().time;
    const float dt = static_cast<float>(std::clamp(time - lastTime_, 0.0, 0.25));
    lastTime_ = time;
    for (auto& [k, pose] : poses_)
        pose.seen = false;
    for (const auto& root : engine.roots())
        if (root->activeSelf()) gatherNode(*root, glm::mat4(1.0f), dt, time);
    std::erase_if(poses_, [](const auto& entry) { return !entry.second.seen; });
}

// `correction` carries the poses of the animators above: what is drawn is
// correction × the node's world matrix, the scene's own transforms untouched.
void GlRenderer::gatherNode(const Node& node, const glm::mat4& correction, float dt, double time) {
    glm::mat4 drawn = correction * node.localToWorld();
    glm::mat4 below = correction;
    if (const Animator* animator = node.Get<Animator>(); animator && animator->enabled) {
        const glm::mat4 pose = poseOf(node, dt, time);
        const glm::mat4 world = node.localToWorld();
        // A figure scaled to nothing shows nothing, posed or not.
        if (std::abs(glm::determinant(world)) > 1e-12f) {
            drawn = drawn * pose;
            below = drawn * glm::inverse(world);
        }
    }
    if (const MeshFilter* filter = node.Get<MeshFilter>(); filter && filter->enabled && filter->mesh) {
        if (GpuMesh* gpu = upload(filter->mesh); gpu && gpu->buffers.vertexCount > 0)
            draws_.push_back({gpu, drawn, filter->color, node.layer()});
    }
    if (const ParticleSystem* system = node.Get<ParticleSystem>();
        system && system->enabled && system->particleCount() > 0)
        particles_.push_back(system);
    for (size_t i = 0; i < node.childCount(); ++i) {
        const Node& c = node.child(i);
        if (c.activeSelf()) gatherNode(c, below, dt, time);
    }
}

// The figure's pose in its own space, its feet at the origin: each bool eases
// a weight in and out, so poses blend instead of snapping.
glm::mat4 GlRenderer::poseOf(const Node& node, float dt, double time) {
    const Animator& animator = *node.Get<Animator>();
    Pose& p = poses_[key(animator.objectId())];
    p.seen = true;
    const auto ease = [dt](float& weight, bool on, float rate) {
        const float target = on ? 1.0f : 0.0f;
        weight += (target - weight) * std::min(1.0f, rate * dt);
        if (std::abs(target - weight) < 1e-3f) weight = target;
    };
    ease(p.move, animator.GetBool("移動中"), kPoseRate);
    ease(p.dash, animator.GetBool("ダッシュ中"), kPoseRate);
    ease(p.threat, animator.GetBool("威嚇中"), kPoseRate);
    ease(p.action, animator.GetBool("Action"), kPoseRate);
    ease(p.death, animator.GetBool("Death"), kDeathRate);

    // Each figure keeps its own phase, so a herd does not bob in step.
    const float t = static_cast<float>(time) * std::max(animator.speed, 0.0f) +
                    static_cast<float>(animator.objectId().index % 97) * 0.37f;
    const float stride = t * glm::two_pi<float>() * (1.8f + 0.9f * p.dash);
    const float bob = p.move * std::abs(std::sin(stride)) * (0.12f + 0.08f * p.dash);
    const float sway = p.move * std::sin(stride) * 4.0f;
    // Seen from the high camera a lean reads about twice as steep as it is.
    const float lean = p.dash * 8.0f;
    const float rear = p.threat * 12.0f;
    const float shake = p.threat * std::sin(t * 28.0f) * 3.0f;
    // The work swing is a standing gesture: on the move it would add to the
    // lean until the figure seems to lie on the ground.
    const float swing =
        p.action * (1.0f - 0.8f * p.move) * (0.5f + 0.5f * std::sin(t * glm::two_pi<float>() * 2.5f)) * 28.0f;
    const float fall = p.death * 90.0f;
    const float lift = p.threat * 0.25f;

    return glm::translate(glm::mat4(1.0f), {0.0f, bob + lift, 0.0f}) * rotation(fall + sway, {0, 0, 1}) *
           rotation(lean + swing - rear, {1, 0, 0}) * rotation(shake, {0, 1, 0});
}

// ---------------------------------------------------------------------------
// [SECTION] Mesh upload

// Taken again only when the mesh's version moves on.
GlRenderer::GpuMesh* GlRenderer::upload(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh& gpu = meshes_[mesh.get()];
    gpu.seen = true;
    if (gpu.owner.lock() != mesh) {
        // A new mesh at the address of a freed one: start over.
        gpu.owner = mesh;
        gpu.version = ~0ull;
    }
    if (gpu.version == mesh->version()) return &gpu;
    fill(gpu.buffers, *mesh);
    // The far copies are made again when first wanted (the ground never is).
    releaseFar(gpu);
    gpu.bounds = mesh->bounds();
    gpu.version = mesh->version();
    return &gpu;
}

// A level that saves too little is empty (pf::MeshLod::Levels): the finer one is drawn.
const GlRenderer::Buffers& GlRenderer::levelOf(GpuMesh& gpu, size_t level) {
    if (level > 0 && !gpu.farKnown) {
        gpu.farKnown = true;
        if (const std::shared_ptr<Mesh> mesh = gpu.owner.lock()) {
            const std::vector<Mesh> levels = MeshLod::Levels(*mesh);
            for (size_t k = 0; k < levels.size(); ++k)
                if (!levels[k].triangles().empty()) fill(gpu.far[k], levels[k]);
        }
    }
    for (; level > 0; --level)
        if (gpu.far[level - 1].vertexCount > 0) return gpu.far[level - 1];
    return gpu.buffers;
}

void GlRenderer::releaseFar(GpuMesh& gpu) {
    for (Buffers& far : gpu.far)
        release(far);
    gpu.farKnown = false;
}

void GlRenderer::release(Buffers& gpu) {
    if (gpu.vao) GlState::DeleteVertexArray(gpu.vao);
    if (gpu.vbo) GlState::DeleteBuffer(gpu.vbo);
    if (gpu.ebo) GlState::DeleteBuffer(gpu.ebo);
    gpu = {};
}

void GlRenderer::fill(Buffers& gpu, const Mesh& mesh) {
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
    }
    const auto& colors = mesh.colors();
    MeshPieces::Cut cut = MeshPieces::Of(mesh);
    const auto& triangles = cut.pieces.empty() ? mesh.triangles() : cut.triangles;
    const auto colorOf = [&](int i) {
        return colors.empty() ? glm::vec4(1.0f) : colors[static_cast<size_t>(i)];
    };
    bool flat = true;
    for (size_t t = 0; flat && t + 2 < triangles.size(); t += 3)
        flat = colorOf(triangles[t]) == colorOf(triangles[t + 1]) &&
               colorOf(triangles[t]) == colorOf(triangles[t + 2]);
    Corners corners = flat ? sharedCorners(mesh.vertices(), triangles, colorOf)
                           : cornersPerFace(mesh.vertices(), triangles, colorOf);
    GlState::BindVertexArray(gpu.vao);
    GlState::BindArrayBuffer(gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.data.size() * sizeof(float)),
                 corners.data.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.indices.size() * sizeof(GLuint)),
                 corners.indices.data(), GL_DYNAMIC_DRAW);
    static_assert(kMeshFloats == 3 + 4 + 3);
    LayFloatAttributes({3, 4, 3}); // position, colour, normal
    GlState::BindVertexArray(0);
    gpu.vertexCount = static_cast<GLsizei>(corners.indices.size());
    gpu.flat = flat;
    gpu.pieces = std::move(cut.pieces);
}

// Buffers of meshes no longer drawn (the world was rebuilt, a figure went) are freed.
void GlRenderer::sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (!it->second.seen || it->second.owner.expired()) {
            release(it->second.buffers);
            releaseFar(it->second);
            it = meshes_.erase(it);
        } else {
            it->second.seen = false;
            ++it;
        }
    }
}

// ---------------------------------------------------------------------------
// [SECTION] The frame

void GlRenderer::RenderFrame(Engine& engine, int widthPx, int heightPx) {
    screenWidth_ = std::max(widthPx, 1);
    screenHeight_ = std::max(heightPx, 1);
    const auto screen = RenderTarget::ForScreen(screenWidth_, screenHeight_);
    Camera* camera = Camera::Main();
    if (!camera) {
        Clear(screen.get(), true, true, {0.0f, 0.0f, 0.0f, 1.0f});
        return;
    }
    gather(engine);
    sweep();

    // The scene goes straight into the window; the camera's image effect (the
    // selection outline) then turns the window's picture into itself. It only
    // adds the ring, so it is called only while something on the outline layer
    // is in view: otherwise it would give the picture back unchanged.
    //
    // It is called before the scene is drawn, and its passes into its own
    // images run then; the first pass that touches the window, and all after
    // it, run once the scene is in (later). Each pass that reads an image
    // just drawn waits for software GL to finish drawing it: before the scene
    // those are the mask's few pixels, where after it every wait held the
    // whole scene's pixels up, once per pass.
    const glm::mat4 viewProj = camera->projection() * camera->view();
    if (outlineInView(viewProj)) {
        beforeScene_ = true;
        engine.RenderImage(camera->node(), *screen, *screen);
        beforeScene_ = false;
    }
    Clear(screen.get(), true, true, {glm::vec3(camera->clearColor), 1.0f});
    bindTarget(screen.get());

    const glm::vec3 eye = camera->node().position();
    GlState::Enable(GL_DEPTH_TEST);
    GlState::DepthFunc(GL_LESS);
    GlState::DepthMask(GL_TRUE);
    // The world's faces wind clockwise seen from their front (the ground's
    // top faces wind clockwise seen from above), as the left-handed view sees them.
    GlState::Enable(GL_CULL_FACE);
    GlState::FrontFace(GL_CW);
    GlState::CullFace(GL_BACK);
    GlState::Disable(GL_BLEND);
    // Software GL clips every triangle of a draw that reaches past the view's
    // sides, on the CPU, and sends the whole draw down its slow path: with
    // the viewport k times the window's size around it, and the clip space
    // shrunk by k to match, only what reaches k times as far is clipped. The
    // pixels outside the window are never drawn, and as k is a power of two
    // every corner lands on the same pixel position to the bit.
    const int k = guardBand();
    const glm::mat4 toClip =
        glm::scale(glm::mat4(1.0f), {1.0f / static_cast<float>(k), 1.0f / static_cast<float>(k), 1.0f}) *
        viewProj;
    GlState::Viewport(-(k - 1) * screenWidth_ / 2, -(k - 1) * screenHeight_ / 2, k * screenWidth_,
                      k * screenHeight_);
    drawMeshes(viewProj, toClip, pixelsPerUnit(*camera), eye, camera->cullingMask, false);
    // The sea's two triangles and the particles' small ones gain nothing by it.
    GlState::Viewport(0, 0, screenWidth_, screenHeight_);

    GlState::Enable(GL_BLEND);
    GlState::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GlState::DepthMask(GL_FALSE);
    if (camera->cullingMask & (1u << Layer::Default)) drawSea(viewProj, eye);
    drawParticles(viewProj, *camera, camera->cullingMask);
    GlState::DepthMask(GL_TRUE);
    GlState::Disable(GL_BLEND);
    GlState::Disable(GL_DEPTH_TEST);
    GlState::Disable(GL_CULL_FACE);

    for (const auto& pass : afterScene_)
        pass();
    afterScene_.clear();
    bindTarget(screen.get());
    FrameStats::EndFrame();
}

void GlRenderer::WaitUntilDrawn() {
    unsigned char pixel[4];
    GlState::BindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

// ---------------------------------------------------------------------------
// [SECTION] Passes: meshes, sea, particles

float GlRenderer::pixelsPerUnit(const Camera& camera) const {
    return camera.projection()[1][1] * 0.5f * static_cast<float>(screenHeight_);
}

bool GlRenderer::outlineInView(const glm::mat4& viewProj) const {
    const Frustum frustum(viewProj);
    return std::any_of(draws_.begin(), draws_.end(),
                       [&](const Draw& d) { return drawn(d, 1u << Layer::Outline, frustum); });
}

bool GlRenderer::drawn(const Draw& d, uint32_t mask, const Frustum& frustum) {
    if (d.layer < 0 || d.layer > 31 || !(mask & (1u << d.layer))) return false;
    return frustum.Intersects(d.mesh->bounds, d.model);
}

// How big the mesh's bounding ball is on screen, in pixels across its radius.
float GlRenderer::pixelRadius(const Draw& d, const glm::mat4& viewProj, float pixelsPerUnit) {
    const Bounds& b = d.mesh->bounds;
    const glm::vec4 centre = d.model * glm::vec4(b.center(), 1.0f);
    const float depth = (viewProj * centre).w;
    const glm::mat3 m(d.model);
    const float scale = std::max({glm::length(m[0]), glm::length(m[1]), glm::length(m[2])});
    const float radius = 0.5f * glm::length(b.size()) * scale;
    if (depth <= radius) return std::numeric_limits<float>::infinity();
    return radius * pixelsPerUnit / depth;
}

int GlRenderer::guardBand() const {
    // The viewport's corner must be a whole pixel: an odd side cannot be centred.
    if (screenWidth_ % 2 || screenHeight_ % 2) return 1;
    int k = kGuardBand;
    while (k > 1 && (k * screenWidth_ > maxViewport_[0] || k * screenHeight_ > maxViewport_[1]))
        k /= 2;
    return k;
}

void GlRenderer::drawMeshes(const glm::mat4& viewProj, const glm::mat4& toClip, float pixelsPerUnit,
                            const glm::vec3& eye, uint32_t mask, bool silhouette) {
    const glm::vec3 light = glm::normalize(lightDirection);
    // Meshes wholly outside the view are skipped: in a lived-in world they are
    // most of the meshes, and software GL pays for every triangle it is given.
    const Frustum frustum(viewProj);
    // The meshes of one-coloured faces with one program, then the rest with
    // the other: one switch a pass. The silhouette ignores the colour.
    GlShader* shader = nullptr;
    GLint draw = -1, tint = -1;
    std::optional<glm::vec4> setTint;
    const auto use = [&](GlShader& next) {
        if (shader == &next) return;
        shader = &next;
        next.Use();
        if (!silhouette) {
            next.Set("uAmbient", ambient);
            next.Set("uDiffuse", diffuse);
        }
        draw = next.Uniform("uDraw");
        tint = next.Uniform("uTint");
        setTint.reset();
    };
    const auto one = [&](const Draw& d, const Buffers& buffers) {
        if (silhouette) {
            uploadDraw(draw, toClip * d.model, nullptr);
        } else {
            const glm::mat4 local = localLight(d.model, light, eye);
            uploadDraw(draw, toClip * d.model, &local);
        }
        if (setTint != d.tint) {
            glUniform4fv(tint, 1, glm::value_ptr(d.tint));
            setTint = d.tint;
        }
        // GlState skips a bind of what is bound; a far copy made in levelOf binds its own.
        GlState::BindVertexArray(buffers.vao);
        drawBuffers(buffers, d.model, frustum, !silhouette);
    };
    blended_.clear();
    if (silhouette) use(flat_);
    for (const Draw& d : draws_) {
        if (!drawn(d, mask, frustum)) continue;
        const Buffers& buffers =
            levelOf(*d.mesh, MeshLod::LevelFor(pixelRadius(d, viewProj, pixelsPerUnit), d.mesh->bounds));
        if (!silhouette && !buffers.flat) {
            blended_.emplace_back(&d, &buffers);
            continue;
        }
        if (!silhouette) use(worldFlat_);
        one(d, buffers);
    }
    for (const auto& [d, buffers] : blended_) {
        use(world_);
        one(*d, *buffers);
    }
}

// Pieces lie one after another in the indices, so neighbours in view are drawn by one call.
void GlRenderer::drawBuffers(const Buffers& buffers, const glm::mat4& model, const Frustum& frustum,
                             bool count) {
    const auto draw = [count](size_t first, size_t corners) {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(corners), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(first * sizeof(GLuint)));
        if (count) FrameStats::CountDraw(corners / 3);
    };
    if (buffers.pieces.empty()) {
        draw(0, static_cast<size_t>(buffers.vertexCount));
        return;
    }
    size_t first = 0, corners = 0;
    for (const MeshPieces::Piece& piece : buffers.pieces) {
        if (!frustum.Intersects(piece.bounds, model)) continue;
        if (corners > 0 && first + corners == piece.first) {
            corners += piece.count;
            continue;
        }
        if (corners > 0) draw(first, corners);
        first = piece.first;
        corners = piece.count;
    }
    if (corners > 0) draw(first, corners);
}

void GlRenderer::drawSea(const glm::mat4& viewProj, const glm::vec3& eye) {
    sea_.Use();
    sea_.SetMatrix4("uViewProj", glm::value_ptr(viewProj));
    sea_.Set("uHeight", seaHeight);
    sea_.Set("uCentre", eye.x, eye.z);
    const glm::vec3 light = glm::normalize(lightDirection);
    const float lit = ambient + diffuse * std::max(light.y, 0.0f);
    sea_.Set("uColor", seaColor.r * lit, seaColor.g * lit, seaColor.b * lit, seaColor.a);
    sea_.SetVec3("uShimmer", glm::value_ptr(glm::vec3(seaColor) * kShimmer));
    // The waves' phases in turns, kept small so the shader's float keeps its precision.
    const double turns = lastTime_ / glm::two_pi<double>();
    sea_.Set("uPhase", static_cast<float>(std::fmod(turns * 0.8, 1.0)),
             static_cast<float>(std::fmod(-turns * 0.6, 1.0)));
    // Seen from below (a camera under the sea) it should still show.
    GlState::Disable(GL_CULL_FACE);
    GlState::BindVertexArray(seaVao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    GlState::Enable(GL_CULL_FACE);
}

void GlRenderer::drawParticles(const glm::mat4& viewProj, const Camera& camera, uint32_t mask) {
    particleData_.clear();
    const glm::vec3 right = camera.node().right();
    const glm::vec3 up = camera.node().up();
    static constexpr float kCorners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    const Frustum frustum(viewProj);
    for (const ParticleSystem* system : particles_) {
        const int layer = system->node().layer();
        if (layer < 0 || layer > 31 || !(mask & (1u << layer))) continue;
        for (const Particle& p : system->particles()) {
            const float half = p.size * 0.5f;
            // The quad's corners lie within half a diagonal of its centre;
            // leaving out a quad that covers nothing keeps the others' order.
            if (!frustum.IntersectsSphere(p.position, std::abs(half) * 1.4143f)) continue;
            // In quickly, out over the last part of the life: effects dissolve instead of blinking out.
            const float life = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
            const float fade =
                std::clamp(life / 0.1f, 0.0f, 1.0f) * std::clamp((1.0f - life) / 0.4f, 0.0f, 1.0f);
            const float alpha = p.color.a * fade;
            for (const auto& c : kCorners) {
                const glm::vec3 at = p.position + right * (c[0] * half) + up * (c[1] * half);
                particleData_.insert(particleData_.end(),
                                     {at.x, at.y, at.z, c[0], c[1], p.color.r, p.color.g, p.color.b, alpha});
            }
        }
    }
    if (particleData_.empty()) return;
    particle_.Use();
    particle_.SetMatrix4("uViewProj", glm::value_ptr(viewProj));
    GlState::Disable(GL_CULL_FACE);
    GlState::BindVertexArray(particleVao_);
    GlState::BindArrayBuffer(particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)),
                 particleData_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleData_.size() / kParticleFloats));
    GlState::Enable(GL_CULL_FACE);
}

// ---------------------------------------------------------------------------
// [SECTION] GraphicsDevice: targets, clears, replacement draws, full-screen passes

uint32_t GlRenderer::CreateTarget(int width, int height, int depthBits) {
    Target t;
    t.width = width;
    t.height = height;
    glGenFramebuffers(1, &t.fbo);
    GlState::BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenTextures(1, &t.color);
    GlState::BindTexture2D(t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (depthBits > 0) {
        // A texture rather than a renderbuffer, so the scene's depth can be read by a later pass.
        glGenTextures(1, &t.depth);
        GlState::BindTexture2D(t.depth);
        const bool deep = depthBits > 16;
        glTexImage2D(GL_TEXTURE_2D, 0, deep ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, width, height, 0,
                     GL_DEPTH_COMPONENT, deep ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    GlState::BindTexture2D(0);
    GlState::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("an off-screen image of " + std::to_string(width) + " x " + std::to_string(height) +
                   " cannot be made");
        GlState::DeleteFramebuffer(t.fbo);
        GlState::DeleteTexture(t.color);
        GlState::DeleteTexture(t.depth);
        return 0;
    }
    // A new image holds whatever the driver gives it.
    t.ink = Ink{0, 0, width, height};
    const uint32_t handle = nextTarget_++;
    targets_[handle] = t;
    return handle;
}

void GlRenderer::ReleaseTarget(uint32_t handle) {
    auto it = targets_.find(handle);
    if (it == targets_.end()) return;
    GlState::DeleteFramebuffer(it->second.fbo);
    GlState::DeleteTexture(it->second.color);
    GlState::DeleteTexture(it->second.depth);
    targets_.erase(it);
}

// Binds the target and sets the viewport to it; the screen (or an image the
// device could not make) is the window's picture.
void GlRenderer::bindTarget(const RenderTarget* target) {
    if (target && !target->isScreen()) {
        if (auto it = targets_.find(target->handle()); it != targets_.end()) {
            GlState::BindFramebuffer(GL_FRAMEBUFFER, it->second.fbo);
            GlState::Viewport(0, 0, it->second.width, it->second.height);
            return;
        }
    }
    GlState::BindFramebuffer(GL_FRAMEBUFFER, 0);
    GlState::Viewport(0, 0, screenWidth_, screenHeight_);
}

// Only while the effect runs before the scene: what touches the window, and all after it.
bool GlRenderer::later(const RenderTarget* touched) const {
    return beforeScene_ && (!afterScene_.empty() || !touched || touched->isScreen());
}

void GlRenderer::Clear(RenderTarget* target, bool depth, bool color, const glm::vec4& value) {
    if (later(target)) {
        afterScene_.emplace_back([=, this] { Clear(target, depth, color, value); });
        return;
    }
    bindTarget(target);
    Target* t = nullptr;
    if (target && !target->isScreen())
        if (auto it = targets_.find(target->handle()); it != targets_.end()) t = &it->second;
    GlState::ClearColor(value.r, value.g, value.b, value.a);
    GlState::DepthMask(GL_TRUE);
    // Clearing an image of no depth to transparent black need only touch
    // where it may hold something else: the mask is cleared every frame, and
    // its ring covers a few hundred pixels of a screen-sized image.
    const bool toBlack = color && value == glm::vec4(0.0f) && t && (!depth || !t->depth);
    if (toBlack) {
        if (t->ink.empty()) return;
        GlState::Enable(GL_SCISSOR_TEST);
        GlState::Scissor(t->ink.x0, t->ink.y0, t->ink.x1 - t->ink.x0, t->ink.y1 - t->ink.y0);
    }
    glClear((depth ? GL_DEPTH_BUFFER_BIT : 0) | (color ? GL_COLOR_BUFFER_BIT : 0));
    GlState::Disable(GL_SCISSOR_TEST);
    if (color && t) t->ink = toBlack ? Ink{} : Ink{0, 0, t->width, t->height};
}

// The pixels the objects on the mask's layers can cover, from their bounds;
// the whole target when one reaches behind the eye.
GlRenderer::Ink GlRenderer::inkOf(const glm::mat4& viewProj, uint32_t mask, int width, int height) const {
    Ink ink{width, height, 0, 0};
    // Only what was drawn: a culled mesh behind the eye no longer widens the ink to the whole target.
    const Frustum frustum(viewProj);
    for (const Draw& d : draws_) {
        if (!drawn(d, mask, frustum)) continue;
        const glm::mat4 m = viewProj * d.model;
        const Bounds& b = d.mesh->bounds;
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 p{corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y,
                              corner & 4 ? b.max.z : b.min.z};
            const glm::vec4 clip = m * glm::vec4(p, 1.0f);
            if (clip.w <= 1e-4f) return Ink{0, 0, width, height};
            const float x = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width);
            const float y = (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(height);
            ink.x0 = std::min(ink.x0, static_cast<int>(std::floor(x)) - 1);
            ink.y0 = std::min(ink.y0, static_cast<int>(std::floor(y)) - 1);
            ink.x1 = std::max(ink.x1, static_cast<int>(std::ceil(x)) + 1);
            ink.y1 = std::max(ink.y1, static_cast<int>(std::ceil(y)) + 1);
        }
    }
    ink.x0 = std::max(ink.x0, 0);
    ink.y0 = std::max(ink.y0, 0);
    ink.x1 = std::min(ink.x1, width);
    ink.y1 = std::min(ink.y1, height);
    return ink;
}

// Every replacement shader draws flat silhouettes: that is all the scene asks of one.
void GlRenderer::RenderWithShader(const Camera& camera, RenderTarget& target, const Shader& shader,
                                  std::string_view replacementTag) {
    if (later(&target)) {
        afterScene_.emplace_back([this, &camera, &target, shader, tag = std::string(replacementTag)] {
            RenderWithShader(camera, target, shader, tag);
        });
        return;
    }
    bindTarget(&target);
    GlState::Disable(GL_BLEND);
    GlState::Disable(GL_CULL_FACE);
    if (target.depthBits() > 0) {
        GlState::Enable(GL_DEPTH_TEST);
    } else {
        GlState::Disable(GL_DEPTH_TEST);
    }
    const glm::mat4 viewProj = camera.projection() * camera.view();
    drawMeshes(viewProj, viewProj, pixelsPerUnit(camera), camera.node().position(), camera.cullingMask, true);
    GlState::Disable(GL_DEPTH_TEST);
    if (auto it = targets_.find(target.handle()); it != targets_.end()) {
        Target& t = it->second;
        const Ink drawn = inkOf(viewProj, camera.cullingMask, t.width, t.height);
        if (!drawn.empty())
            t.ink = t.ink.empty() ? drawn
                                  : Ink{std::min(t.ink.x0, drawn.x0), std::min(t.ink.y0, drawn.y0),
                                        std::max(t.ink.x1, drawn.x1), std::max(t.ink.y1, drawn.y1)};
    }
}

void GlRenderer::fullScreen() {
    GlState::BindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlRenderer::Blit(RenderTarget& source, RenderTarget& destination, const Material* material, int pass) {
    // The window copied onto itself is already there; any other pass reads a
    // copy of the window's picture.
    if (source.isScreen() && !material && destination.isScreen()) return;
    // The material as it is now: the effect goes on to change its values.
    if (later(&destination) || (source.isScreen() && later(&source))) {
        afterScene_.emplace_back([this, &source, &destination, pass,
                                  kept = material ? std::optional<Material>(*material) : std::nullopt] {
            Blit(source, destination, kept ? &*kept : nullptr, pass);
        });
        return;
    }
    const Target* found = source.isScreen() ? windowCopy() : nullptr;
    if (!source.isScreen()) {
        auto it = targets_.find(source.handle());
        if (it != targets_.end()) found = &it->second;
    }
    if (!found) return;
    const Target& src = *found;
    Target* dst = nullptr;
    if (auto d = targets_.find(destination.handle()); !destination.isScreen() && d != targets_.end())
        dst = &d->second;
    const bool blur = material && pass == 0;
    const bool composite = material && pass == 1;
    // An empty mask blurs to an empty mask and composites to no change at all.
    if (composite && src.ink.empty()) return;
    if (blur) {
        Clear(&destination, false, true, glm::vec4(0.0f));
        if (src.ink.empty()) return;
    }

    if (!material && src.width == destination.width() && src.height == destination.height()) {
        // A plain copy of the same size needs no shader.
        GlState::BindFramebuffer(GL_READ_FRAMEBUFFER, src.fbo);
        GlState::BindFramebuffer(GL_DRAW_FRAMEBUFFER, dst ? dst->fbo : 0);
        glBlitFramebuffer(0, 0, src.width, src.height, 0, 0, src.width, src.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        GlState::BindFramebuffer(GL_FRAMEBUFFER, 0);
        if (dst) dst->ink = Ink{0, 0, dst->width, dst->height};
        return;
    }
    bindTarget(&destination);
    GlState::Disable(GL_DEPTH_TEST);
    GlState::Disable(GL_CULL_FACE);
    GlState::ActiveTexture(GL_TEXTURE0);
    GlState::BindTexture2D(src.color);
    GlShader* shader = &copy_;
    Ink area{0, 0, destination.width(), destination.height()};
    if (blur) {
        shader = &blur_;
        shader->Use();
        const glm::vec4 dir = material->GetVector("_BlurDirection");
        // The taps spread a little over one pixel each, so the outline is about four pixels wide.
        shader->Set("uStep", dir.x * kBlurSpacing / static_cast<float>(src.width),
                    dir.y * kBlurSpacing / static_cast<float>(src.height));
        GlState::Disable(GL_BLEND);
        area = {src.ink.x0 - kBlurReach, src.ink.y0 - kBlurReach, src.ink.x1 + kBlurReach,
                src.ink.y1 + kBlurReach};
    } else if (composite) {
        shader = &composite_;
        shader->Use();
        const glm::vec4 color = Graphics::GlobalColor("_OutlineColor");
        shader->SetVec4("uOutlineColor", glm::value_ptr(color));
        GlState::Enable(GL_BLEND);
        GlState::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        area = src.ink;
    } else {
        shader->Use();
        GlState::Disable(GL_BLEND);
    }
    area.x0 = std::max(area.x0, 0);
    area.y0 = std::max(area.y0, 0);
    area.x1 = std::min(area.x1, destination.width());
    area.y1 = std::min(area.y1, destination.height());
    GlState::Enable(GL_SCISSOR_TEST);
    GlState::Scissor(area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
    shader->Set("uSource", 0);
    fullScreen();
    GlState::Disable(GL_SCISSOR_TEST);
    GlState::Disable(GL_BLEND);
    GlState::BindTexture2D(0);
    if (dst && !composite) dst->ink = blur ? area : Ink{0, 0, dst->width, dst->height};
}

const GlRenderer::Target* GlRenderer::windowCopy() {
    if (!window_ || window_->width() != screenWidth_ || window_->height() != screenHeight_) {
        window_.reset();
        window_ = std::make_unique<RenderTarget>(screenWidth_, screenHeight_, 0);
    }
    auto it = targets_.find(window_->handle());
    if (it == targets_.end()) return nullptr;
    Target& t = it->second;
    GlState::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    GlState::BindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
    glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    GlState::BindFramebuffer(GL_FRAMEBUFFER, 0);
    t.ink = Ink{0, 0, t.width, t.height};
    return &t;
}

void GlRenderer::Discard(RenderTarget& target) {
    if (!canInvalidate_ || target.isScreen()) return;
    if (later(&target)) {
        afterScene_.emplace_back([this, &target] { Discard(target); });
        return;
    }
    auto it = targets_.find(target.handle());
    if (it == targets_.end()) return;
    GlState::BindFramebuffer(GL_FRAMEBUFFER, it->second.fbo);
    const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    glInvalidateFramebuffer(GL_FRAMEBUFFER, it->second.depth ? 2 : 1, attachments);
    GlState::BindFramebuffer(GL_FRAMEBUFFER, 0);
    // From now on it may hold anything.
    it->second.ink = Ink{0, 0, it->second.width, it->second.height};
}

} // namespace pf::gles
