#pragma once
// Draws the scene with OpenGL 3.3 core (inside what OpenGL ES 3.0 offers):
// every active MeshFilter on the main camera's layers that is not wholly
// outside its view (pf::Frustum), lit flat by one directional light with
// ambient, a sea surface, the particles as soft billboards, and the figures'
// poses from their animators' bools. It is also the GraphicsDevice the post
// effects use. It only reads the scene.

#include "platform/gles/GlShader.h"
#include "platform/render/Graphics.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshLod.h"
#include "platform/render/MeshPieces.h"
#include "platform/render/RenderTarget.h"

#include "platform/gles/Gl.h"
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pf {
class Camera;
class Engine;
class Frustum;
class Node;
class ParticleSystem;
} // namespace pf

namespace pf::gles {

class GlRenderer : public GraphicsDevice {
public:
    GlRenderer() = default;
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current GL context; false with one error line.
    bool Init();
    // The 3D pass and the main camera's post effect, into the window's picture of that size.
    void RenderFrame(Engine& engine, int widthPx, int heightPx);
    // Returns once the GPU has finished everything drawn so far (a bench's
    // wait): one pixel of the window's picture is read back, which no GL can
    // answer early, where WebGL's finish returns at once.
    static void WaitUntilDrawn();

    // The sea surface: a gentle blue plane at this height, a little transparent.
    float seaHeight = 0.6f;
    glm::vec4 seaColor{0.30f, 0.58f, 0.86f, 0.55f};
    // Towards the light, in world space.
    glm::vec3 lightDirection{0.35f, 1.0f, 0.25f};
    float ambient = 0.55f;
    float diffuse = 0.5f;

    // GraphicsDevice
    uint32_t CreateTarget(int width, int height, int depthBits) override;
    void ReleaseTarget(uint32_t handle) override;
    void Clear(RenderTarget* target, bool depth, bool color, const glm::vec4& value) override;
    void RenderWithShader(const Camera& camera, RenderTarget& target, const Shader& shader,
                          std::string_view replacementTag) override;
    void Blit(RenderTarget& source, RenderTarget& destination, const Material* material, int pass) override;
    void Discard(RenderTarget& target) override;

private:
    struct Buffers {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei vertexCount = 0; // corners drawn (indices), three per triangle
        // Each face one colour, taken from its last corner (see the world shader)
        bool flat = false;
        // A mesh as wide as the world is drawn by the pieces in view
        // (pf::MeshPieces), each a run of the indices; none: drawn whole.
        std::vector<MeshPieces::Piece> pieces;
    };
    struct GpuMesh {
        std::weak_ptr<Mesh> owner;
        uint64_t version = ~0ull;
        Buffers buffers;
        // pf::MeshLod's copies for a model a few pixels big, one per far level; none when empty
        std::array<Buffers, MeshLod::kLevels.size()> far;
        bool farKnown = false; // whether `far` has been made for this version
        Bounds bounds;
        bool seen = false;
    };
    struct Draw {
        GpuMesh* mesh;
        glm::mat4 model;
        glm::vec4 tint;
        int layer;
    };
    struct Pose {
        float move = 0, dash = 0, threat = 0, action = 0, death = 0;
        bool seen = false;
    };
    // Where a target may hold anything but transparent black, in pixels
    // [x0, x1) × [y0, y1); empty when x0 >= x1. The outline passes work only
    // there, which gives the same picture at a fraction of the cost.
    struct Ink {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
    };
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        Ink ink;
    };

    void gather(Engine& engine);
    void gatherNode(const Node& node, const glm::mat4& correction, float dt, double time);
    glm::mat4 poseOf(const Node& node, float dt, double time);
    GpuMesh* upload(const std::shared_ptr<Mesh>& mesh);
    void fill(Buffers& gpu, const Mesh& mesh);
    static void release(Buffers& gpu);
    const Buffers& levelOf(GpuMesh& gpu, size_t level); // 0 is the mesh itself
    static void releaseFar(GpuMesh& gpu);
    void bindTarget(const RenderTarget* target);
    // On one of the mask's layers and not wholly outside the frustum.
    static bool drawn(const Draw& d, uint32_t mask, const Frustum& frustum);
    // Something on the "Outline" layer is in this view.
    bool outlineInView(const glm::mat4& viewProj) const;
    float pixelsPerUnit(const Camera& camera) const; // on screen, at a distance of one along the view
    static float pixelRadius(const Draw& d, const glm::mat4& viewProj, float pixelsPerUnit);
    // The whole mesh, or the runs of its pieces that are not wholly outside the frustum.
    static void drawBuffers(const Buffers& buffers, const glm::mat4& model, const Frustum& frustum,
                            bool count);
    // How many times the window's width and height the scene's viewport is:
    // the largest power of two up to kGuardBand the GL takes, 1 for a side of
    // odd pixels.
    int guardBand() const;
    // viewProj culls and picks the far copies; toClip (viewProj, or the guard
    // band's) is what the corners go through.
    void drawMeshes(const glm::mat4& viewProj, const glm::mat4& toClip, float pixelsPerUnit,
                    const glm::vec3& eye, uint32_t mask, bool silhouette);
    void drawSea(const glm::mat4& viewProj, const glm::vec3& eye);
    void drawParticles(const glm::mat4& viewProj, const Camera& camera, uint32_t mask);
    void fullScreen();
    Ink inkOf(const glm::mat4& viewProj, uint32_t mask, int width, int height) const;
    void sweep();
    // The window's picture copied into window_ (made at the window's size); null if it cannot be made.
    const Target* windowCopy();
    // While the camera's effect runs before the scene is drawn, a pass that
    // touches the window (a null target is the window), and every pass after
    // it, is kept in afterScene_ for after the scene.
    bool later(const RenderTarget* touched) const;

    // world_ blends a face's corner colours, worldFlat_ takes its last corner's
    GlShader world_, worldFlat_, flat_, sea_, particle_, copy_, blur_, composite_;
    GLuint emptyVao_ = 0;
    GLuint seaVao_ = 0, seaVbo_ = 0;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    std::vector<float> particleData_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<uint64_t, Pose> poses_;
    std::unordered_map<uint32_t, Target> targets_;
    uint32_t nextTarget_ = 1;
    std::vector<Draw> draws_;
    std::vector<std::pair<const Draw*, const Buffers*>> blended_; // drawMeshes' second program's draws
    std::vector<const ParticleSystem*> particles_;
    std::unique_ptr<RenderTarget> window_; // a copy of the window's picture, for a pass that reads it
    bool beforeScene_ = false;
    std::vector<std::function<void()>> afterScene_;
    bool canInvalidate_ = false; // discarded images are invalidated (the browser only)
    int screenWidth_ = 1, screenHeight_ = 1;
    GLint maxViewport_[2] = {1, 1};
    double lastTime_ = 0.0;
    bool initialised_ = false;
};

} // namespace pf::gles
