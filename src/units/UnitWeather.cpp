#include "units/UnitWeather.h"

#include "core/Manager.h"
#include "interaction/Effect.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Rotation.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "world/CreateMap.h"

void UnitWeather::SetType(EnumWeather ENUM) {
    if (SlotTransformWeather) pf::Destroy(*SlotTransformWeather);
    const ::CreateMap& map = *Manager->CreateMap;
    const pf::Ref<pf::Node>* original = nullptr;
    switch (ENUM) {
    case EnumWeather::Wind:
        original = &map.TransformWeatherWind;
        break;
    case EnumWeather::Rain:
        original = &map.TransformWeatherRain;
        break;
    case EnumWeather::ThunderStorm:
        original = &map.TransformWeatherThunderStorm;
        break;
    default:
        return;
    }
    if (!*original) return;
    pf::Node& cloud = pf::Instantiate(**original, ThisColliderCheck->ThisTransform.get());
    cloud.SetLocalPosition({0.0f, 0.0f, 0.0f});
    cloud.SetLocalScale({1.0f, 1.0f, 1.0f});
    cloud.SetLocalRotation(pf::Euler(0.0f, 0.0f, 0.0f));
    cloud.SetName(std::string(pf::EnumName(ENUM)));
    SlotTransformWeather = cloud;
    SlotEnumWeather = ENUM;
}

void UnitWeather::ShiftWeather(const std::string& CASE) {
    const EnumClimate climate = ThisColliderCheck->ThisTile->SlotEnumClimate;
    EnumWeather next = SlotEnumWeather;
    bool shown = false;
    if (CASE == "UP") {
        // Cold air turns wind straight into storm; dry air never lets rain grow.
        if (SlotEnumWeather == EnumWeather::Wind) {
            next = climate == EnumClimate::Cold ? EnumWeather::ThunderStorm : EnumWeather::Rain;
            shown = true;
        } else if (SlotEnumWeather == EnumWeather::Rain && climate != EnumClimate::Desert) {
            next = EnumWeather::ThunderStorm;
            shown = true;
        }
    } else if (CASE == "DOWN") {
        if (SlotEnumWeather == EnumWeather::ThunderStorm)
            next = climate == EnumClimate::Cold ? EnumWeather::Wind : EnumWeather::Rain;
        else if (SlotEnumWeather == EnumWeather::Rain)
            next = EnumWeather::Wind;
    }
    if (next == SlotEnumWeather) return;
    SetType(next);
    ::Manager& manager = *Manager;
    if (shown && manager.Effect && SlotTransformWeather)
        manager.Effect->SetEffect(SlotTransformWeather->position(), manager.Effect->TransformEffectWeather,
                                  0.0f);
}
