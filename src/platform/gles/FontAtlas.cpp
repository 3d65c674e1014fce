/*
 * Renders glyphs with FreeType on demand and packs them into one single-channel texture. Init
 * picks the fonts and creates the texture; Get then looks a glyph up by face, character and pixel
 * size, and on a miss rasterises it, reserves room and uploads it. When the room runs out, the
 * whole cache is dropped and filled afresh, and generation_ moves on so that texture coordinates
 * from before can be told to be out of date.
 */
#include "platform/gles/FontAtlas.h"

#include "platform/core/Log.h"

#include "platform/gles/Gl.h"
#include "platform/gles/GlState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace pf::gles {
namespace {

std::string hex(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(c));
    return text;
}

constexpr int kPad = 2; // room between glyphs, so scaled sampling never bleeds into a neighbour

bool coversJapanese(FT_Face face) {
    // Index 0 is FreeType's missing glyph. The samples cover hiragana, katakana and kanji, so a
    // font with kana alone is refused.
    for (char32_t c : {U'あ', U'ア', U'大', U'陸', U'知'})
        if (FT_Get_Char_Index(face, c) == 0) return false;
    return true;
}

} // namespace

FontAtlas::~FontAtlas() {
    if (texture_) GlState::DeleteTexture(texture_);
    // Faces belong to the library, and FT_Done_FreeType would free them too, so they have to be
    // released before it.
    if (text_) FT_Done_Face(text_);
    if (icons_) FT_Done_Face(icons_);
    if (library_) FT_Done_FreeType(library_);
}

bool FontAtlas::Init(const FontFiles& files) {
    if (FT_Init_FreeType(&library_) != 0) {
        Log::Error("FreeType could not start; no text can be drawn");
        return false;
    }
    // The first file that both opens and covers Japanese wins; a face that fails the test is
    // released before the next is tried.
    for (const FontFile& file : files.text) {
        FT_Face face = nullptr;
        if (FT_New_Face(library_, file.path.c_str(), file.index, &face) != 0) continue;
        if (coversJapanese(face)) {
            text_ = face;
            textPath_ = file.path;
            break;
        }
        FT_Done_Face(face);
    }
    if (!text_) {
        Log::Error("no Japanese font found; install the Debian package fonts-ipaexfont-gothic");
        return false;
    }

    for (const std::string& path : files.icons) {
        if (FT_New_Face(library_, path.c_str(), 0, &icons_) == 0) break;
        icons_ = nullptr;
    }
    if (!icons_)
        Log::Info("no icon font found (install fonts-font-awesome); buttons show plain marks instead");

    // Font units become fractions of the em, to be multiplied by any text size. With 1000 units,
    // ascender 880, descender -120 and height 1000, this gives 0.88, 0.12 and a gap raised from 0
    // to 0.1. A font that states no em size leaves the metrics as they were.
    const float em = static_cast<float>(text_->units_per_EM);
    if (em > 0.0f) {
        ascender_ = static_cast<float>(text_->ascender) / em;
        descender_ = -static_cast<float>(text_->descender) / em;
        lineGap_ = std::max(0.1f, static_cast<float>(text_->height) / em - ascender_ - descender_);
    }

    glGenTextures(1, &texture_);
    GlState::BindTexture2D(texture_);
    const std::vector<unsigned char> zeros(static_cast<size_t>(kSize) * kSize, 0);
    // Rows of one-byte texels need not be multiples of 4 long, as GL assumes by default.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

int FontAtlas::PixelSizeFor(float size) {
    int px = static_cast<int>(std::lround(size));
    // Sizes above 48 are rounded up to a multiple of 4: 49 and 50 become 52, 53 becomes 56. The
    // limit of 200 is itself a multiple, so rounding never passes it.
    px = std::clamp(px, 6, 200);
    // Above 48 px a few pixels more or less do not show; fewer sizes keep the atlas small.
    if (px > 48) px = (px + 3) / 4 * 4;
    return px;
}

FT_Face FontAtlas::faceFor(FontFace face) const {
    return face == FontFace::Icons ? icons_ : text_;
}

void FontAtlas::clear() {
    static bool told = false;
    if (!told) Log::Info("the glyph atlas filled up and is being refilled");
    told = true;
    // Every cached glyph goes, and with it any reference Get has handed out.
    glyphs_.clear();
    shelfX_ = shelfY_ = 1;
    shelfHeight_ = 0;
    ++generation_;
}

FontAtlas::Place FontAtlas::reserve(int w, int h) {
    // Glyphs fill a shelf from left to right, and a new shelf starts below the tallest glyph of
    // the last. A glyph 10 wide placed at x = 1 puts the next at 13, with kPad between them.
    if (shelfX_ + w + kPad > kSize) {
        shelfY_ += shelfHeight_ + kPad;
        shelfX_ = 1;
        shelfHeight_ = 0;
    }
    // An empty Place means no room: either the shelves have reached the bottom or the glyph is too
    // large for the atlas at all.
    if (w + kPad > kSize || shelfY_ + h + kPad > kSize) return {};
    Place p{shelfX_, shelfY_, w, h, true};
    shelfX_ += w + kPad;
    shelfHeight_ = std::max(shelfHeight_, h);
    return p;
}

// The reference is good only until a later call has to clear the atlas, so callers that keep a
// glyph longer should copy it. A current GL context is needed, since a miss may upload.
const Glyph& FontAtlas::Get(FontFace which, char32_t codepoint, int pixelSize) {
    const auto key = std::make_tuple(static_cast<int>(which), codepoint, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    Glyph glyph;
    glyph.pixelSize = pixelSize;
    // A character that cannot be drawn still moves the pen by half its size.
    glyph.advance = 0.5f * static_cast<float>(pixelSize);
    FT_Face face = faceFor(which);
    const FT_UInt index = face ? FT_Get_Char_Index(face, codepoint) : 0;
    // The browser's fonts hold only the characters the game was built with:
    // a stranger shows as nothing, and says so once.
    if (face && index == 0 && missing_.insert({static_cast<int>(which), codepoint}).second)
        Log::Info("no glyph for U+" + hex(codepoint) + (which == FontFace::Icons ? " in the icon font" : "") +
                  "; it is left out");
    if (index != 0 && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0 &&
        FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.found = true;
        // FreeType gives advances in 64ths of a pixel: 832 is 13 pixels.
        glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
        glyph.left = static_cast<float>(slot->bitmap_left);
        glyph.top = static_cast<float>(slot->bitmap_top);
        const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
        // A space has an advance but no bitmap, so it counts as found and takes no room.
        if (w > 0 && h > 0) {
            Place place = reserve(w, h);
            if (!place.ok) {
                // Clearing here is harmless to the glyph in hand, which enters the map only at the
                // end. If it does not fit an empty atlas either, it is cached without a picture.
                clear();
                place = reserve(w, h);
            }
            if (place.ok) {
                std::vector<unsigned char> rows(static_cast<size_t>(w) * h);
                // FreeType's rows can be padded, pitch bytes apart, so they are packed to exactly
                // w bytes for the upload.
                for (int y = 0; y < h; ++y)
                    std::copy_n(bitmap.buffer + static_cast<long>(y) * bitmap.pitch, w,
                                rows.begin() + static_cast<long>(y) * w);
                GlState::BindTexture2D(texture_);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexSubImage2D(GL_TEXTURE_2D, 0, place.x, place.y, w, h, GL_RED, GL_UNSIGNED_BYTE,
                                rows.data());
                const float size = static_cast<float>(kSize);
                glyph.u0 = static_cast<float>(place.x) / size;
                glyph.v0 = static_cast<float>(place.y) / size;
                glyph.u1 = static_cast<float>(place.x + w) / size;
                glyph.v1 = static_cast<float>(place.y + h) / size;
                glyph.width = static_cast<float>(w);
                glyph.height = static_cast<float>(h);
            }
        }
    }
    // Missing glyphs are cached as well, so the font is not searched again for them until the
    // atlas is cleared.
    return glyphs_.emplace(key, glyph).first->second;
}

float FontAtlas::Advance(FontFace face, char32_t codepoint, float size) {
    const int px = PixelSizeFor(size);
    // Scales from the rasterised size back to the one asked for: at size 50 the glyph is made at
    // 52, and an advance of 26 becomes 25. Measuring goes through Get, so it too can fill or clear
    // the atlas.
    return Get(face, codepoint, px).advance * size / static_cast<float>(px);
}

} // namespace pf::gles
