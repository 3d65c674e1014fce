#pragma once
// Draws the on-screen layer over the 3D picture: every node of the draw list
// (UiDrawList: below a Canvas, active, parents first, later on top) with its
// Image, its Joystick and its Label, in that order, each scaled by the node's
// and its ancestors' scales about their pivots and faded by the effective
// alpha of its groups. Images without a sprite are rounded boxes with a soft
// shadow; a sprite is an icon from the icon font or a drawn shape, looked up
// by name (the table is in docs/platform-models.md); an unknown name draws a
// neutral dot and is logged once. One batch, one texture (the glyph atlas).
// It only reads the scene.

#include "platform/gles/FontAtlas.h"
#include "platform/gles/GlShader.h"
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

private:
    struct Vertex {
        float x, y; // screen pixels
        float u, v; // atlas, for glyphs
        float r, g, b, a;
        float lx, ly;       // from the shape's centre, pixels
        float hw, hh;       // the shape's half size
        float radius, kind; // corner radius; what the fragment draws
        float param;        // ring width, shadow softness
    };
    enum Kind { kBox = 0, kGlyph = 1, kRing = 2, kShadow = 3, kPanel = 4 };

    void build(Engine& engine);
    void drawImage(const UiItem& item, const Image& image);
    void drawIcon(const UiItem& item, const Rect& clip, char32_t codepoint, const glm::vec4& colour);
    void drawJoystick(const UiItem& item, const Joystick& stick);
    void drawLabel(const UiItem& item, const Label& label);
    void shape(const UiTransform& t, const Rect& box, const Rect& clip, const glm::vec4& colour, float radius,
               Kind kind, float param = 0.0f);
    void glyph(const UiTransform& t, const Rect& quad, const gles::Glyph& g, const Rect& clip,
               const glm::vec4& colour);
    void push(const Vertex& corner00, const Vertex& corner11);

    FontAtlas atlas_;
    GlShader shader_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<Vertex> vertices_;
    std::set<std::string> toldSprites_;
    bool ready_ = false;
};

} // namespace pf::gles
