#pragma once
// Draws the on-screen layer over the 3D picture: every node of the draw list
// (UiDrawList: below a Canvas, active, parents first, later on top) with its
// Image, its Joystick and its Label, in that order, each scaled by the node's
// and its ancestors' scales about their pivots and faded by the effective
// alpha of its groups. Images without a sprite are rounded boxes with a soft
// shadow; a sprite is an icon from the icon font or a drawn shape, looked up
// by name (the table is in docs/platform-models.md); an unknown name draws a
// neutral dot and is logged once. One vertex batch, one texture (the glyph
// atlas), drawn in runs by kind of shape.
// It only reads the scene.

#include "platform/gles/FontAtlas.h"
#include "platform/gles/GlShader.h"
#include "platform/gles/UiRuns.h"
#include "platform/ui/UiDrawList.h"

#include "platform/gles/Gl.h"
#include <glm/glm.hpp>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class Engine;
class Image;
class Joystick;
class Label;
} // namespace pf

namespace pf::gles {

class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Needs a current GL context. Fails with one clear line when no font covers Japanese.
    bool Init(const FontFiles& fonts);
    void Draw(Engine& engine, int widthPx, int heightPx);

    // Whether a sprite name draws a picture of its own (an icon or a shape).
    static bool KnowsSprite(std::string_view name);

    // What a quad's pixels draw; each kind has its program.
    enum Kind { kBox = 0, kGlyph = 1, kRing = 2, kShadow = 3, kPanel = 4, kKinds = 5 };
    // A box, ring or shadow's quad `area` (screen pixels) cut where its coverage
    // is known without the distance sums: deep inside a box or a shadow it is
    // 1, deep inside a ring 0. The rim bands keep the kind; the middle is a
    // plain panel, or is not drawn at all inside a ring. Shared edges are the
    // same numbers, so every pixel is drawn once. `box` is the shape, `radius`
    // its corner radius and `param` its ring width or shadow softness, all
    // in pixels.
    struct Pieces {
        Rect rims[4];
        int rimCount = 0;
        Rect middle;
        bool drawMiddle = false;
    };
    static Pieces Cut(Kind kind, const Rect& area, const Rect& box, float radius, float param);

private:
    struct Vertex {
        float x, y; // screen pixels
        float u, v; // atlas, for glyphs
        float r, g, b, a;
        float lx, ly; // from the shape's centre, pixels
        float hw, hh; // the shape's half size
        float radius; // corner radius
        float param;  // ring width, shadow softness
    };
    // Quads of one kind drawn in one go, in vertices.
    struct Run {
        Kind kind;
        GLint first;
        GLsizei count;
    };

    void build(Engine& engine);
    void drawImage(const UiItem& item, const Image& image);
    void drawIcon(const UiItem& item, const Rect& clip, char32_t codepoint, const glm::vec4& colour);
    void drawJoystick(const UiItem& item, const Joystick& stick);
    void drawLabel(const UiItem& item, const Label& label);
    void shape(const UiTransform& t, const Rect& box, const Rect& clip, const glm::vec4& colour, float radius,
               Kind kind, float param = 0.0f);
    void glyph(const UiTransform& t, const Rect& quad, const gles::Glyph& g, const Rect& clip,
               const glm::vec4& colour);
    void push(const Vertex& corner00, const Vertex& corner11, Kind kind);

    FontAtlas atlas_;
    GlShader shaders_[kKinds];
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<Vertex> quads_; // six corners a quad, in the order they were made
    UiRuns batch_;              // the quads by run
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    std::set<std::string> toldSprites_;
    bool ready_ = false;
};

} // namespace pf::gles
