#include "scene/CameraScene.h"

#include "core/Manager.h"
#include "interaction/DepthTextureEnable.h"
#include "interaction/OutlinePostEffect.h"
#include "interaction/SystemCamera.h"
#include "platform/render/Camera.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshFilter.h"
#include "platform/core/Rotation.h"
#include "scene/LoopingEmitter.h"
#include "scene/Models.h"
#include "units/Player.h"

#include <glm/glm.hpp>

#include <string>

namespace {

// A three-quarter view from behind and above the avatar: the pivot is at its
// feet, the camera sits back and up and looks down on it.
constexpr glm::vec3 kCameraOffset{0.0f, 20.0f, -16.0f};
constexpr float kCameraPitch = 50.0f;
constexpr float kFieldOfView = 70.0f;
constexpr glm::vec4 kSky{0.56f, 0.78f, 0.93f, 1.0f};
// A bright cyan that no ground, sea, figure or the yellow world marker wears, so the selected unit stands out
// in a crowd.
constexpr glm::vec4 kOutline{0.35f, 0.95f, 1.0f, 1.0f};

pf::Node& child(pf::Engine& engine, std::string name, pf::Node& parent, glm::vec3 local = glm::vec3(0.0f)) {
    pf::Node& n = engine.CreateNode(std::move(name), &parent);
    n.SetLocalPosition(local);
    return n;
}

// Screen-wide weather rides in front of the camera; its particles stay where
// they are born, so walking moves through the fall rather than dragging it.
constexpr glm::vec3 kScreenWeatherAt{0.0f, 2.0f, 9.0f};
constexpr int kScreenWeatherMax = 600;

} // namespace

void BuildCamera(pf::Engine& engine, Manager& manager) {
    pf::Node& rig = engine.CreateNode("SystemCamera");
    SystemCamera& system = rig.Add<SystemCamera>();
    system.Manager = manager;
    manager.SystemCamera = system;
    ::Player& player = *manager.Player;
    system.SlotTransformTarget = player.node();

    pf::Node& axis = child(engine, "Axis", rig);
    system.TransformAxis = axis;
    pf::Node& cameraNode = child(engine, "Main Camera", axis, kCameraOffset);
    cameraNode.SetLocalRotation(pf::Euler(kCameraPitch, 0.0f, 0.0f));
    pf::Camera& camera = cameraNode.Add<pf::Camera>();
    camera.isMain = true;
    camera.fieldOfView = kFieldOfView;
    camera.clearColor = kSky;
    camera.farClip = 400.0f;
    system.TransformCamera = cameraNode;
    // The selected unit (on the "Outline" layer) is outlined after the scene is drawn.
    cameraNode.Add<DepthTextureEnable>();
    OutlinePostEffect& outline = cameraNode.Add<OutlinePostEffect>();
    outline.Post_Outline = {"Post_Outline"};
    outline.DrawSimple = {"DrawSimple"};
    outline.outlineColor = kOutline;

    // place, colour, rate, lifetime, speed, size, gravity, radius, max, seed
    system.TransformSnow = AddLoopingEmitter(engine, cameraNode, "Snow",
                                             {kScreenWeatherAt,
                                              {1.0f, 1.0f, 1.0f, 0.9f},
                                              90,
                                              4.5f,
                                              0.4f,
                                              0.18f,
                                              -1.2f,
                                              11,
                                              kScreenWeatherMax,
                                              31});
    system.TransformDust = AddLoopingEmitter(engine, cameraNode, "Dust",
                                             {kScreenWeatherAt,
                                              {0.86f, 0.72f, 0.50f, 0.35f},
                                              45,
                                              3.0f,
                                              1.6f,
                                              0.7f,
                                              0.15f,
                                              11,
                                              kScreenWeatherMax,
                                              32});

    pf::Node& marker = engine.CreateNode("MarkerWorld");
    marker.Add<pf::MeshFilter>().mesh = MarkerMesh();
    marker.SetActive(false);
    manager.TransformMarkerWorld = marker;
}
