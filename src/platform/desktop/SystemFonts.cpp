/*
 * Builds the lists of font files that the glyph atlas tries in order. Each family or language is
 * looked up through fontconfig, which yields at most one best file per query, and text and icon
 * fonts go into separate lists. A query without a match adds nothing, so the text list may come
 * back empty.
 */
#include "platform/desktop/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <optional>
#include <string>

namespace pf::desktop {
namespace {

using gles::FontFile;

// The best font fontconfig lists for a pattern: a plain weight, a Gothic or
// sans family first, then by path so every run picks the same one.
std::optional<FontFile> listBest(FcPattern* pattern) {
    // Names the properties each listed font will carry; the variadic call needs a typed null
    // pointer to end it.
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_STYLE, FC_FAMILY, static_cast<char*>(nullptr));
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    std::optional<FontFile> best;
    int bestScore = -1;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        // A font without a file cannot be opened later, so it is passed over. The other properties
        // may be missing and then keep their defaults.
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        int index = 0;
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        FcChar8* style = nullptr;
        FcChar8* family = nullptr;
        FcPatternGetString(set->fonts[i], FC_STYLE, 0, &style);
        FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family);
        const std::string s = style ? reinterpret_cast<const char*>(style) : "";
        const std::string f = family ? reinterpret_cast<const char*>(family) : "";
        // A plain weight counts 2 and the family 1, so weight decides first: a regular serif font
        // (2) beats a bold sans (1), and a regular Gothic (3) beats both.
        int score = 0;
        if (s == "Regular" || s == "Book" || s == "Medium" || s.empty()) score += 2;
        if (f.find("Gothic") != std::string::npos || f.find("Sans") != std::string::npos) score += 1;
        const std::string path = reinterpret_cast<const char*>(file);
        // The path and index are copied into best, as the strings fontconfig returned belong to
        // the set and go with it below.
        if (score > bestScore || (score == bestScore && best && path < best->path)) {
            best = FontFile{path, index};
            bestScore = score;
        }
    }
    if (set) FcFontSetDestroy(set);
    return best;
}

// A null family or lang is left out of the pattern and so does not narrow the search.
std::optional<FontFile> findFont(const char* family, const char* lang) {
    FcPattern* pattern = FcPatternCreate();
    if (family) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    if (lang) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    std::optional<FontFile> found = listBest(pattern);
    FcPatternDestroy(pattern);
    return found;
}

} // namespace

gles::FontFiles SystemFonts() {
    FcInit();
    gles::FontFiles files;
    if (auto f = findFont("IPAexGothic", nullptr)) files.text.push_back(*f);
    if (auto f = findFont(nullptr, "ja")) files.text.push_back(*f);
    if (auto f = findFont("FontAwesome", nullptr)) files.icons.push_back(f->path);
    // Added without checking that they exist; FontAtlas::Init skips an icon path that does not
    // open.
    files.icons.push_back("/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf");
    files.icons.push_back("/usr/share/fonts/opentype/font-awesome/FontAwesome.otf");
    return files;
}

} // namespace pf::desktop
