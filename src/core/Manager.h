#pragma once
// The hub: every component reaches every other system through the manager,
// which also holds the currency, the cleared-world count and the start-up.

#include "core/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Tween.h"
#include "platform/ui/Sprite.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace pf {
class Image;
class Label;
class Node;
class UiGroup;
} // namespace pf
class Admob;
class CreateMap;
class Data;
class Effect;
class Player;
class Save;
class SystemAudio;
class SystemButton;
class SystemCamera;
class SystemText;
class Tile;
class UiFollow;

class Manager : public pf::Component {
public:
    // The title fades out over the first seconds of play.
    static constexpr float kTitleSeconds = 4.0f;

    int intCost = 0;
    int intReward = 0;
    bool boolStartGame = false;
    pf::Ref<::Player> Player;
    pf::Ref<pf::Node> TransformMarkerWorld;
    pf::TweenHandle TweenMarkerWorld;
    pf::Ref<pf::Node> FolderOriginal;
    pf::Ref<SystemButton> Button干渉;
    pf::Sprite IconWeatherRotation;
    pf::Sprite IconAnimalChase;
    pf::Sprite IconRoleChange;
    pf::Ref<SystemButton> ButtonSpecial;
    pf::Ref<pf::Node> TransformBoxSpecialMenu;
    pf::Sprite IconClose;
    pf::Sprite IconSpecial;
    pf::Sprite IconLock;
    pf::Sprite IconImpossible;
    pf::Sprite IconCollectPeople;
    pf::Sprite IconAltitude;
    pf::Sprite IconCost;
    pf::Ref<SystemButton> ButtonCollectPeople;
    pf::Ref<SystemButton> ButtonAltitude;
    pf::Ref<SystemButton> ButtonReward;
    pf::Ref<SystemButton> ButtonSystem;
    pf::Ref<pf::Node> TransformBoxSystemMenu;
    pf::Sprite IconSystem;
    pf::Ref<SystemButton> ButtonSave;
    pf::Ref<pf::Image> ImageGaugeVillage;
    pf::Ref<pf::Image> ImageGaugeVillageLv1;
    pf::Ref<pf::Label> NumVillageLv;
    pf::Ref<pf::UiGroup> CanvasGroupTitle;
    pf::Ref<::UiFollow> FollowOutcast;
    pf::Ref<SystemButton> ButtonCheck;
    pf::Sprite IconCheck;
    pf::Sprite IconPeople;
    pf::Ref<::SystemAudio> SystemAudio;
    pf::Ref<::SystemCamera> SystemCamera;
    pf::Ref<::CreateMap> CreateMap;
    pf::Ref<::Effect> Effect;
    pf::Ref<::Data> Data;
    pf::Ref<::SystemText> SystemText;
    pf::Ref<::Save> Save;
    pf::Ref<::Admob> Admob;
    float floatWait = 0.0f;

    // The start-up sequence, once when the scene starts.
    void Start();

    // A tile's edge neighbours inside the grid, in the order -X, +X, -Z, +Z.
    std::vector<Tile*> ListTile隣接(const Tile& TILE);
    // Every weather unit of the continent gains one step of strength.
    void WeatherContinentAll(int INT大陸, const std::string& CASE);

    // The interaction button takes the mode of the unit the avatar touches.
    void SetButton干渉(EnumButton ENUM);
    // The priced buttons of the special menu, from the fruits left: the two
    // paid actions while any remain, the advert offer once none do.
    void CheckButtonSpecial();
    // Shows the village of the avatar's continent, or puts the box away when there is none.
    void CheckShowVillageBox();
    void ResetVillageBox();
    // The pulsing world marker over a node, and its removal.
    void SetMarkerWorld(pf::Node& TRASN対象);
    void HideMarkerWorld();

    // The world of this scene came from the save (false: generated, also
    // when a save was there but could not be loaded).
    bool WorldLoaded() const { return worldLoaded_; }

private:
    void showTitleFadingOut();
    void tellStartStopped();
    void tellStoreTrouble(bool refusedSave);

    bool worldLoaded_ = false;

    void layMarkerOnGround(pf::Node& marker);

    // The marker's mesh as built, before it was laid on any ground.
    std::vector<glm::vec3> markerFlat_;
};
