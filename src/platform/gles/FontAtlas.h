#pragma once
// Glyphs of two fonts in one OpenGL texture (one 8-bit channel of coverage):
// the text font, which must cover Japanese (the first of the backend's
// candidates that does), and the icon font (FontAwesome), which is optional. Glyphs are rasterised by
// FreeType when first asked for, at whole pixel sizes rounded so a few sizes serve every label; the renderer
// scales them the rest of the way. When the texture is full it is cleared and refilled, and generation()
// tells the renderer to lay its frame out again.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace pf::gles {

enum class FontFace { Text, Icons };

struct FontFile {
    std::string path;
    int index = 0; // the face within a collection
};

// Where the backend's fonts are, best first.
struct FontFiles {
    std::vector<FontFile> text;
    std::vector<std::string> icons;
};

struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0; // texture coordinates, v0 at the glyph's top
    float width = 0, height = 0;          // bitmap size in pixels
    float left = 0, top = 0;              // bitmap offset from the pen, y up
    float advance = 0;
    int pixelSize = 0;
    bool found = false; // the font has the code point
};

class FontAtlas {
public:
    FontAtlas() = default;
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Needs a current GL context. Fails, with one error line naming the
    // package to install, when no font covers Japanese.
    bool Init(const FontFiles& files);

    const Glyph& Get(FontFace face, char32_t codepoint, int pixelSize);
    // The advance of a code point at any size, from the glyph at its rounded size.
    float Advance(FontFace face, char32_t codepoint, float size);
    static int PixelSizeFor(float size);

    // Vertical metrics of the text font per pixel of size.
    float ascender() const { return ascender_; }
    float descender() const { return descender_; }
    float lineGap() const { return lineGap_; }

    bool hasIcons() const { return icons_ != nullptr; }
    uint32_t texture() const { return texture_; }
    int generation() const { return generation_; }
    const std::string& textFontPath() const { return textPath_; }

private:
    struct Place {
        int x = 0, y = 0, w = 0, h = 0;
        bool ok = false;
    };
    Place reserve(int w, int h);
    void clear();
    FT_Face faceFor(FontFace face) const;

    static constexpr int kSize = 2048;
    FT_Library library_ = nullptr;
    FT_Face text_ = nullptr;
    FT_Face icons_ = nullptr;
    std::string textPath_;
    uint32_t texture_ = 0;
    std::map<std::tuple<int, char32_t, int>, Glyph> glyphs_;
    std::set<std::pair<int, char32_t>> missing_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    int generation_ = 0;
    float ascender_ = 0.88f, descender_ = 0.12f, lineGap_ = 0.1f;
};

} // namespace pf::gles
