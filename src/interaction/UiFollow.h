#pragma once
// A screen marker that follows a world node or another on-screen node.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Image;
class Label;
class Node;
} // namespace pf
class Manager;

class UiFollow : public pf::Component {
public:
    pf::Ref<pf::Image> ThisImage;
    pf::Ref<pf::Image> ThisIcon;
    pf::Ref<pf::Image> ThisBadge;
    pf::Ref<pf::Label> ThisText;
    pf::Ref<pf::Node> SlotTransformFollow;
    pf::Ref<pf::Node> SlotRectTransformFollow;
    pf::Ref<pf::Node> ThisRectTransform;
    pf::Ref<::Manager> Manager;

    // After every frame's updates, so it sits over where its target ended up.
    void LateUpdate();
    // Only where a marker shows: a headless run never places it.
    static constexpr bool kScreenOnly = true;
    // Pins the marker to the screen edge on the side of its world node.
    void Arrow画面外();
    // Places the marker once over a point just above its world node.
    void Set初期位置();
};
