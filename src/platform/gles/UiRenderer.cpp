// Contents:
//   [sprites]   the sprite names the renderer draws, and what each shows
//   [shader]    a program per kind: rounded boxes, rings and soft shadows by distance, glyphs from the atlas,
//   panels [frame]     Init, Draw, the pass over the draw list [images]    boxes, icons, shapes, fill amounts
//   [joystick]  base and knob
//   [labels]    laid-out runs with per-character alpha
//   [quads]     clipping, the known middles of shapes, the vertex batch in runs by kind
#include "platform/gles/UiRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gles/GlState.h"
#include "platform/render/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace pf::gles {
namespace {

// ---- [sprites]

enum class Picture { Icon, Box, Circle, Ring, JoystickBase, JoystickKnob };

struct SpriteEntry {
    std::string_view name;
    Picture picture;
    char32_t icon; // FontAwesome 4 code point
};

constexpr SpriteEntry kSprites[] = {
    {"icon-people", Picture::Icon, 0xF234},           // user-plus: place a person
    {"icon-animal-chase", Picture::Icon, 0xF1B0},     // paw
    {"icon-role-change", Picture::Icon, 0xF0EC},      // exchange
    {"icon-weather", Picture::Icon, 0xF0C2},          // cloud
    {"icon-weather-rotation", Picture::Icon, 0xF021}, // refresh: turn the weather's course
    {"icon-special", Picture::Icon, 0xF0D0},          // magic wand
    {"icon-close", Picture::Icon, 0xF00D},            // times
    {"icon-lock", Picture::Icon, 0xF023},             // lock
    {"icon-impossible", Picture::Icon, 0xF05E},       // ban
    {"icon-collect-people", Picture::Icon, 0xF0C0},   // users
    {"icon-altitude", Picture::Icon, 0xF1FE},         // area chart: a hill
    {"icon-cost", Picture::Icon, 0xF094},             // lemon: the fruit
    {"icon-system", Picture::Icon, 0xF013},           // cog
    {"icon-save", Picture::Icon, 0xF0C7},             // floppy disk
    {"icon-new-game", Picture::Icon, 0xF0AC},         // globe
    {"icon-check", Picture::Icon, 0xF00C},            // check
    {"icon-clear", Picture::Icon, 0xF024},            // flag
    {"icon-advert", Picture::Icon, 0xF144},           // play circle
    {"icon-village", Picture::Icon, 0xF015},          // home
    {"icon-climate", Picture::Icon, 0xF06C},          // leaf: reset a continent's climate
    {"box", Picture::Box, 0},
    {"circle", Picture::Circle, 0},
    {"ring", Picture::Ring, 0},
    {"joystick-base", Picture::JoystickBase, 0},
    {"joystick-knob", Picture::JoystickKnob, 0},
};

const SpriteEntry* findSprite(std::string_view name) {
    for (const SpriteEntry& e : kSprites)
        if (e.name == name) return &e;
    return nullptr;
}

// ---- [shader]

constexpr const char* kVertex = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_local;
layout(location = 4) in vec3 a_shape;
layout(location = 5) in float a_param;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_local;
out vec3 v_shape;
out float v_param;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_local = a_local;
    v_shape = a_shape;
    v_param = a_param;
    gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One program per kind of shape, each with its own coverage: software GL
// works out every branch of a shader for every pixel, so one program for all
// kinds paid for the atlas lookup and the rounded box's sums on every pixel
// of every panel and every letter.
constexpr const char* kFragmentHead = R"(
in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;
in vec3 v_shape; // half size, corner radius
in float v_param;
uniform sampler2D u_atlas;
out vec4 o_color;
float roundedBox(vec2 p, vec2 h, float r) {
    vec2 q = abs(p) - h + vec2(r);
    return length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
}
)";

// By Kind: a box's rim is smooth over one pixel, a ring is a box's rim
// v_param wide, a shadow fades over v_param either side of its edge.
constexpr const char* kCoverage[] = {
    "float coverage() { return clamp(0.5 - roundedBox(v_local, v_shape.xy, v_shape.z), 0.0, 1.0); }",
    "float coverage() { return texture(u_atlas, v_uv).r; }",
    R"(float coverage() {
    float d = roundedBox(v_local, v_shape.xy, v_shape.z);
    return clamp(0.5 - (abs(d + v_param * 0.5) - v_param * 0.5), 0.0, 1.0);
})",
    R"(float coverage() {
    return 1.0 - smoothstep(-v_param, v_param, roundedBox(v_local, v_shape.xy, v_shape.z));
})",
    "float coverage() { return 1.0; }",
};

constexpr const char* kFragmentMain = R"(
void main() { o_color = vec4(v_color.rgb, v_color.a * coverage()); }
)";

Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect grow(const Rect& r, float by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

Rect square(const Rect& r, float fraction) {
    const float side = std::min(r.width, r.height) * fraction;
    const glm::vec2 c = r.center();
    return {c.x - side * 0.5f, c.y - side * 0.5f, side, side};
}

// The part of the rectangle the fill amount shows: from the left, or from the bottom.
Rect filled(const Rect& r, const Image& image) {
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (image.fillMethod == FillMethod::Vertical) return {r.x, r.y, r.width, r.height * fill};
    return {r.x, r.y, r.width * fill, r.height};
}

float uniformScale(const UiTransform& t) {
    return std::min(std::fabs(t.scale.x), std::fabs(t.scale.y));
}

Rect inset(const Rect& r, float by) {
    return grow(r, -by);
}

// How far inside a rounded box of corner radius r every point lies at least
// `depth` pixels inside its edge (the box's signed distance at most −depth).
// Beyond the radius the edge is straight; within it the corner's arc lies
// within (r − depth) of the corner's centre, whose square reaches (r − depth) / √2.
float insetForDepth(float r, float depth) {
    return depth >= r ? depth : r - (r - depth) * 0.70710678f;
}

} // namespace

bool UiRenderer::KnowsSprite(std::string_view name) {
    return findSprite(name) != nullptr;
}

// ---- [frame]

UiRenderer::~UiRenderer() {
    if (vbo_) GlState::DeleteBuffer(vbo_);
    if (vao_) GlState::DeleteVertexArray(vao_);
}

bool UiRenderer::Init(const FontFiles& fonts) {
    // A new context holds GL's defaults, whatever was remembered of another.
    GlState::Forget();
    // The GPU compiles the programs while the atlas is drawn (see GlShader::Start).
    static_assert(std::size(kCoverage) == kKinds);
    for (int kind = 0; kind < kKinds; ++kind) {
        const std::string fragment = std::string(kFragmentHead) + kCoverage[kind] + kFragmentMain;
        shaders_[kind].Start("screen interface", kVertex, fragment);
    }
    if (!atlas_.Init(fonts)) return false;
    for (GlShader& shader : shaders_)
        if (!shader.Finish()) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    GlState::BindVertexArray(vao_);
    GlState::BindArrayBuffer(vbo_);
    // position, atlas, colour, from the centre, half size + radius, param
    static_assert(sizeof(Vertex) == (2 + 2 + 4 + 2 + 3 + 1) * sizeof(float));
    LayFloatAttributes({2, 2, 4, 2, 3, 1});
    GlState::BindVertexArray(0);
    ready_ = true;
    return true;
}

void UiRenderer::Draw(Engine& engine, int widthPx, int heightPx) {
    if (!ready_) return;
    // A glyph atlas refilled halfway would leave the earlier glyphs pointing at the wrong cells.
    const int generation = atlas_.generation();
    build(engine);
    if (atlas_.generation() != generation) build(engine);
    if (vertices_.empty()) return;

    const GLboolean depth = GlState::IsEnabled(GL_DEPTH_TEST), cull = GlState::IsEnabled(GL_CULL_FACE),
                    blend = GlState::IsEnabled(GL_BLEND);
    GlState::Viewport(0, 0, widthPx, heightPx);
    GlState::Disable(GL_DEPTH_TEST);
    GlState::Disable(GL_CULL_FACE);
    GlState::Enable(GL_BLEND);
    GlState::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (GlShader& shader : shaders_) {
        shader.Set("u_screen", static_cast<float>(widthPx), static_cast<float>(heightPx));
        shader.Set("u_atlas", 0);
    }
    GlState::ActiveTexture(GL_TEXTURE0);
    GlState::BindTexture2D(atlas_.texture());
    GlState::BindVertexArray(vao_);
    GlState::BindArrayBuffer(vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    // In the draw list's order, one program per run of shapes of a kind.
    for (const Run& run : runs_) {
        shaders_[run.kind].Use();
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
    }
    if (depth) GlState::Enable(GL_DEPTH_TEST);
    if (cull) GlState::Enable(GL_CULL_FACE);
    if (!blend) GlState::Disable(GL_BLEND);
}

void UiRenderer::build(Engine& engine) {
    quads_.clear();
    batch_.Clear();
    for (const UiItem& item : UiDrawList::Build(engine)) {
        if (item.alpha <= 0.001f) continue;
        if (const Image* image = item.node->Get<Image>(); image && image->enabled) drawImage(item, *image);
        if (const Joystick* stick = item.node->Get<Joystick>(); stick && stick->enabled)
            drawJoystick(item, *stick);
        if (const Label* label = item.node->Get<Label>(); label && label->enabled) drawLabel(item, *label);
    }
    vertices_.clear();
    runs_.clear();
    for (size_t i = 0; i < batch_.size(); ++i) {
        const UiRuns::Run& run = batch_[i];
        runs_.push_back({static_cast<Kind>(run.kind), static_cast<GLint>(vertices_.size()),
                         static_cast<GLsizei>(run.quads.size() * 6)});
        for (const uint32_t quad : run.quads)
            vertices_.insert(vertices_.end(), quads_.begin() + quad * 6, quads_.begin() + quad * 6 + 6);
    }
}

// ---- [images]

void UiRenderer::drawImage(const UiItem& item, const Image& image) {
    glm::vec4 colour = image.color;
    colour.a *= item.alpha;
    if (colour.a <= 0.001f || image.fillAmount <= 0.0f) return;
    const Rect& r = item.rect;
    const Rect clip = filled(r, image);
    const float unit = Ui::ScaleFactor(*item.node);

    const SpriteEntry* entry = image.sprite.empty() ? nullptr : findSprite(image.sprite.name);
    if (!image.sprite.empty() && !entry) {
        if (toldSprites_.insert(image.sprite.name).second)
            Log::Info("no picture for the sprite \"" + image.sprite.name + "\"; it is drawn as a dot");
        const Rect dot = square(r, 0.35f);
        shape(item.transform, dot, clip, colour, dot.width * 0.5f, kBox);
        return;
    }
    const Picture picture = entry ? entry->picture : Picture::Box;
    switch (picture) {
    case Picture::Box: {
        // A panel from edge to edge of the screen (a title, a veil) keeps square corners and casts
        // nothing; it covers every pixel, so its pixels skip the rounded box's sums.
        if (r.width >= static_cast<float>(Screen::width()) - 1.0f ||
            r.height >= static_cast<float>(Screen::height()) - 1.0f) {
            shape(item.transform, r, clip, colour, 0.0f, kPanel);
            break;
        }
        const float radius = std::min(14.0f * unit, 0.5f * std::min(r.width, r.height));
        // A soft shadow lifts the box off the world behind it.
        const Rect below{r.x, r.y - 3.0f * unit, r.width, r.height};
        shape(item.transform, below, grow(clip, 8.0f * unit), {0.0f, 0.0f, 0.0f, 0.22f * colour.a}, radius,
              kShadow, 5.0f * unit);
        shape(item.transform, r, clip, colour, radius, kBox);
        break;
    }
    case Picture::Circle: {
        const Rect c = square(r, 1.0f);
        shape(item.transform, c, clip, colour, c.width * 0.5f, kBox);
        break;
    }
    case Picture::Ring: {
        const Rect c = square(r, 1.0f);
        shape(item.transform, c, clip, colour, c.width * 0.5f, kRing, std::max(2.0f, c.width * 0.08f));
        break;
    }
    case Picture::JoystickBase: {
        const Rect c = square(r, 1.0f);
        shape(item.transform, c, clip, colour * glm::vec4(1, 1, 1, 0.25f), c.width * 0.5f, kBox);
        shape(item.transform, c, clip, colour * glm::vec4(1, 1, 1, 0.7f), c.width * 0.5f, kRing,
              std::max(2.0f, c.width * 0.03f));
        break;
    }
    case Picture::JoystickKnob: {
        const Rect c = square(r, 1.0f);
        shape(item.transform, {c.x, c.y - 2.0f * unit, c.width, c.height}, grow(clip, 6.0f * unit),
              {0.0f, 0.0f, 0.0f, 0.25f * colour.a}, c.width * 0.5f, kShadow, 4.0f * unit);
        shape(item.transform, c, clip, colour, c.width * 0.5f, kBox);
        break;
    }
    case Picture::Icon:
        drawIcon(item, clip, entry->icon, colour);
        break;
    }
}

void UiRenderer::drawIcon(const UiItem& item, const Rect& clip, char32_t codepoint, const glm::vec4& colour) {
    const Rect& r = item.rect;
    if (!atlas_.hasIcons()) {
        // Without the icon font a plain mark still says "something to tap here".
        const Rect dot = square(r, 0.35f);
        shape(item.transform, dot, clip, colour, dot.width * 0.5f, kBox);
        return;
    }
    const float target = 0.82f * std::min(r.width, r.height);
    const int px = FontAtlas::PixelSizeFor(target);
    const gles::Glyph& g = atlas_.Get(FontFace::Icons, codepoint, px);
    if (!g.found || g.width <= 0.0f) return;
    // The bitmap's own box is centred, so every icon sits in the middle of its button.
    const float k = std::min(target / static_cast<float>(px), target / std::max(g.width, g.height));
    const glm::vec2 c = r.center();
    const Rect quad{c.x - g.width * k * 0.5f, c.y - g.height * k * 0.5f, g.width * k, g.height * k};
    glyph(item.transform, quad, g, clip, colour);
}

// ---- [joystick]

void UiRenderer::drawJoystick(const UiItem& item, const Joystick& stick) {
    const Rect base = square(item.rect, 1.0f);
    const float radius = base.width * 0.5f;
    const float unit = Ui::ScaleFactor(*item.node);
    const float a = item.alpha;
    const Rect all = grow(base, radius);
    shape(item.transform, base, all, {1.0f, 1.0f, 1.0f, 0.16f * a}, radius, kBox);
    shape(item.transform, base, all, {1.0f, 1.0f, 1.0f, 0.55f * a}, radius, kRing,
          std::max(2.0f, 3.0f * unit));
    const float knob = radius * 0.42f;
    const glm::vec2 c =
        base.center() + glm::vec2(stick.Horizontal(), stick.Vertical()) * (radius - knob * 0.6f);
    const Rect k{c.x - knob, c.y - knob, knob * 2.0f, knob * 2.0f};
    shape(item.transform, {k.x, k.y - 2.0f * unit, k.width, k.height}, all, {0.0f, 0.0f, 0.0f, 0.25f * a},
          knob, kShadow, 4.0f * unit);
    shape(item.transform, k, all, {1.0f, 1.0f, 1.0f, 0.9f * a}, knob, kBox);
}

// ---- [labels]

void UiRenderer::drawLabel(const UiItem& item, const Label& label) {
    const std::vector<TextRun>& runs = label.VisibleRuns();
    if (runs.empty()) return;
    const Rect& r = item.rect;
    TextLayout::Metrics metrics;
    metrics.advance = [this](char32_t c, float size) { return atlas_.Advance(FontFace::Text, c, size); };
    metrics.ascender = atlas_.ascender();
    metrics.descender = atlas_.descender();
    metrics.lineGap = atlas_.lineGap();
    // Lines and sizes come from the unscaled rectangle; the node's scales only move and squeeze the quads.
    const TextLayout::Result laid = TextLayout::LayoutIn(item, label, metrics);
    // Unscaled text lands on whole pixels and stays crisp; moving text may blur.
    const bool snap =
        std::fabs(item.transform.scale.x - 1.0f) < 1e-4f && std::fabs(item.transform.scale.y - 1.0f) < 1e-4f;
    const Rect everywhere = grow(r, std::max(r.width, r.height) + 4096.0f);
    for (const PlacedGlyph& p : laid.glyphs) {
        if (p.codepoint == U' ' || p.codepoint == U'\u3000') continue;
        const float alpha = label.characterAlpha(p.character) * item.alpha;
        if (alpha <= 0.001f) continue;
        const int px = FontAtlas::PixelSizeFor(p.size);
        const gles::Glyph& g = atlas_.Get(FontFace::Text, p.codepoint, px);
        if (!g.found || g.width <= 0.0f) continue;
        const float k = p.size / static_cast<float>(px);
        const glm::vec2 pen = TextLayout::Pen(item, p);
        float x = pen.x + g.left * k;
        float y = pen.y + g.top * k; // the bitmap's top edge
        if (snap) {
            x = std::round(x);
            y = std::round(y);
        }
        const Rect quad{x, y - g.height * k, g.width * k, g.height * k};
        glyph(item.transform, quad, g, everywhere, {label.color.r, label.color.g, label.color.b, alpha});
    }
}

// ---- [quads]

void UiRenderer::shape(const UiTransform& t, const Rect& box, const Rect& clip, const glm::vec4& colour,
                       float radius, Kind kind, float param) {
    const Rect drawnBox = t.Apply(box);
    const float s = uniformScale(t);
    if (drawnBox.width <= 0.0f || drawnBox.height <= 0.0f || s <= 0.0f) return;
    // One pixel beyond the edge for the smooth rim (a panel has none), a shadow's softness beyond
    // that; never past the clip.
    const float margin = kind == kPanel ? 0.0f : 1.0f + (kind == kShadow ? param * s : 0.0f);
    const Rect area = intersect(grow(drawnBox, margin), t.Apply(clip));
    if (area.width <= 0.0f || area.height <= 0.0f) return;
    const glm::vec2 c = drawnBox.center();
    const float hw = drawnBox.width * 0.5f, hh = drawnBox.height * 0.5f;
    const float rr = std::min(radius * s, std::min(hw, hh));
    Vertex v{};
    v.r = colour.r;
    v.g = colour.g;
    v.b = colour.b;
    v.a = colour.a;
    v.hw = hw;
    v.hh = hh;
    v.radius = rr;
    v.param = param * s;
    const auto piece = [&](const Rect& part, Kind as) {
        if (part.width <= 0.0f || part.height <= 0.0f) return;
        Vertex lo = v, hi = v;
        lo.x = part.x;
        lo.y = part.y;
        hi.x = part.x + part.width;
        hi.y = part.y + part.height;
        lo.lx = lo.x - c.x;
        lo.ly = lo.y - c.y;
        hi.lx = hi.x - c.x;
        hi.ly = hi.y - c.y;
        push(lo, hi, as);
    };
    const Pieces pieces = Cut(kind, area, drawnBox, rr, param * s);
    for (int i = 0; i < pieces.rimCount; ++i)
        piece(pieces.rims[i], kind);
    if (pieces.drawMiddle) piece(pieces.middle, kPanel);
}

UiRenderer::Pieces UiRenderer::Cut(Kind kind, const Rect& area, const Rect& box, float radius, float param) {
    Pieces out;
    // How deep inside the edge the coverage is settled; half a pixel to spare
    // keeps rounding on the safe side.
    constexpr float kSpare = 0.5f;
    float depth = -1.0f;
    if (kind == kBox) depth = 0.5f + kSpare;
    if (kind == kShadow) depth = param + kSpare;
    if (kind == kRing) depth = param + 0.5f + kSpare;
    const Rect middle = depth < 0.0f ? Rect{} : intersect(inset(box, insetForDepth(radius, depth)), area);
    if (middle.width <= 0.0f || middle.height <= 0.0f) {
        out.rims[out.rimCount++] = area;
        return out;
    }
    const float x1 = area.x + area.width, y1 = area.y + area.height;
    const float mx1 = middle.x + middle.width, my1 = middle.y + middle.height;
    for (const Rect& band :
         {Rect{area.x, area.y, area.width, middle.y - area.y}, Rect{area.x, my1, area.width, y1 - my1},
          Rect{area.x, middle.y, middle.x - area.x, middle.height},
          Rect{mx1, middle.y, x1 - mx1, middle.height}})
        if (band.width > 0.0f && band.height > 0.0f) out.rims[out.rimCount++] = band;
    out.middle = middle;
    out.drawMiddle = kind != kRing;
    return out;
}

void UiRenderer::glyph(const UiTransform& t, const Rect& quad, const gles::Glyph& g, const Rect& clip,
                       const glm::vec4& colour) {
    const Rect part = intersect(quad, clip);
    if (part.width <= 0.0f || part.height <= 0.0f) return;
    // Texture coordinates follow the clip: v0 is the bitmap's top row.
    const float fx0 = (part.x - quad.x) / quad.width, fx1 = (part.x + part.width - quad.x) / quad.width;
    const float fy0 = (part.y - quad.y) / quad.height, fy1 = (part.y + part.height - quad.y) / quad.height;
    const glm::vec2 a = t.Apply(part.min()), b = t.Apply(part.max());
    if (a.x == b.x || a.y == b.y) return;
    Vertex lo{};
    lo.x = a.x;
    lo.y = a.y;
    lo.u = g.u0 + (g.u1 - g.u0) * fx0;
    lo.v = g.v1 + (g.v0 - g.v1) * fy0;
    lo.r = colour.r;
    lo.g = colour.g;
    lo.b = colour.b;
    lo.a = colour.a;
    Vertex hi = lo;
    hi.x = b.x;
    hi.y = b.y;
    hi.u = g.u0 + (g.u1 - g.u0) * fx1;
    hi.v = g.v1 + (g.v0 - g.v1) * fy1;
    push(lo, hi, kGlyph);
}

void UiRenderer::push(const Vertex& lo, const Vertex& hi, Kind kind) {
    const float x0 = std::min(lo.x, hi.x), y0 = std::min(lo.y, hi.y);
    batch_.Add(kind, {x0, y0, std::max(lo.x, hi.x) - x0, std::max(lo.y, hi.y) - y0},
               static_cast<uint32_t>(quads_.size() / 6));
    Vertex loHi = lo; // x, u, lx from lo; y, v, ly from hi
    loHi.y = hi.y;
    loHi.v = hi.v;
    loHi.ly = hi.ly;
    Vertex hiLo = hi;
    hiLo.y = lo.y;
    hiLo.v = lo.v;
    hiLo.ly = lo.ly;
    quads_.insert(quads_.end(), {lo, hiLo, hi, lo, hi, loHi});
}

} // namespace pf::gles
