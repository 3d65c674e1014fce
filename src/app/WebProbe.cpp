/*
 * Answers the web page's text queries about the running game with one line of JSON. ExposeForTests
 * stores the engine, and ffProbe, exported to JavaScript, picks state or button from the query's
 * text. Both look the manager up afresh on each call, so only the engine pointer and the last
 * answer are held between queries. Until ExposeForTests has run, the answer is an empty object, so
 * the page may ask before the scene is built.
 */
#include "app/WebProbe.h"

#include "core/Manager.h"
#include "interaction/SystemButton.h"
#include "interaction/SystemText.h"
#include "platform/core/Engine.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Ui.h"
#include "scene/SampleScene.h"
#include "tiles/Tile.h"
#include "units/Player.h"
#include "world/CreateMap.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Not owned: the engine must outlive the last query.
pf::Engine* probed = nullptr;

// Every tile's altitude folded into one number (FNV-1a), so two loads of the
// same world compare in one value.
std::string altitudes(const CreateMap& map, int& tiles) {
    uint64_t hash = 1469598103934665603ull;
    tiles = 0;
    for (const auto& row : map.ArrayTileAll)
        for (const auto& ref : row) {
            const Tile* tile = ref.get();
            const int a = tile ? tile->intAltitude : -1;
            // A whole altitude goes in at each step, and the multiplication makes the order of the
            // tiles count. An empty slot is folded in as -1 and still adds to tiles.
            hash = (hash ^ static_cast<uint32_t>(a)) * 1099511628211ull;
            ++tiles;
        }
    // Sixteen hex digits and the terminator take 17 bytes. The hash travels as text because a
    // JavaScript number holds only 53 bits exactly and would lose the low ones.
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string state(pf::Engine& engine) {
    const Manager* manager = FindManager(engine);
    const CreateMap* map = manager ? manager->CreateMap.get() : nullptr;
    const Player* player = manager ? manager->Player.get() : nullptr;
    int tiles = 0, people = 0;
    const std::string hash = map ? altitudes(*map, tiles) : "";
    if (map)
        for (const auto& continent : map->ListListPeopleContinent)
            people += static_cast<int>(continent.size());
    const glm::vec3 at = player ? player->node().position() : glm::vec3(0.0f);
    char text[400];
    // Without a manager, map or player the keys stay the same and hold zeros, false or an empty
    // text, so the reader need not test for missing keys.
    std::snprintf(text, sizeof text,
                  R"({"frame":%ld,"started":%s,"avatar":[%.3f,%.3f,%.3f],"continents":%d,"tiles":%d,)"
                  R"("altitudes":"%s","people":%d,"width":%d,"height":%d})",
                  static_cast<long>(engine.time().frameCount),
                  manager && manager->boolStartGame ? "true" : "false", static_cast<double>(at.x),
                  static_cast<double>(at.y), static_cast<double>(at.z), map ? map->int大陸数 : 0, tiles,
                  hash.c_str(), people, pf::Screen::width(), pf::Screen::height());
    return text;
}

std::string button(const pf::Engine& engine, std::string_view name) {
    const Manager* manager = FindManager(engine);
    const pf::Node* found = nullptr;
    if (manager) {
        if (name == "Check" && manager->ButtonCheck) found = &manager->ButtonCheck->node();
        if (name == "System" && manager->ButtonSystem) found = &manager->ButtonSystem->node();
        if (name == "Save" && manager->ButtonSave) found = &manager->ButtonSave->node();
        if (const Player* player = manager->Player.get(); name == "Stick" && player && player->Joystick)
            found = &player->Joystick->node();
        // The message box's confirm button (はい).
        if (const SystemText* text = manager->SystemText.get(); name == "Confirm" && text && text->ButtonDis)
            found = &text->ButtonDis->node();
    }
    // An unknown name and a button that is not there give the same short answer. It has no
    // rectangle, so the caller must look at shown before it reads x or y.
    if (!found) return R"({"shown":false})";
    const pf::Node& node = *found;
    const pf::Rect r = pf::Ui::ScreenRect(node);
    // An active node may still be faded out, hence the test of its alpha. The rectangle is
    // reported even when shown is false.
    const bool shown = node.activeInHierarchy() && pf::Ui::EffectiveAlpha(node) > 0.01f;
    char text[200];
    std::snprintf(text, sizeof text, R"({"shown":%s,"x":%.1f,"y":%.1f,"w":%.1f,"h":%.1f})",
                  shown ? "true" : "false", static_cast<double>(r.x), static_cast<double>(r.y),
                  static_cast<double>(r.width), static_cast<double>(r.height));
    return text;
}

} // namespace

void ExposeForTests(pf::Engine& engine) {
    probed = &engine;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* ffProbe(const char* what) {
    // Static, so that the returned pointer stays valid after the call. The next query overwrites
    // the text, so the page must copy it first.
    static std::string answer;
    const std::string_view query = what ? what : "";
    if (!probed) {
        answer = "{}";
    } else if (query == "state") {
        answer = state(*probed);
    } else if (query.substr(0, 7) == "button ") {
        // The prefix with its space is seven characters long: "button Save" passes on "Save".
        answer = button(*probed, query.substr(7));
    } else {
        answer = R"({"error":"unknown query"})";
    }
    return answer.c_str();
}
