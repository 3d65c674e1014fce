#include "platform/core/Engine.h"
#include "platform/core/Tween.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTweens.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

using pf::Collider;
using pf::Node;
using pf::Rigidbody;

namespace {

using Log = std::vector<std::string>;

// Writes "<own node>:<what>:<other collider's node>" into a log shared by the test,
// so entries survive the node; a hook may act on the contact.
struct Recorder : pf::Component {
    std::shared_ptr<Log> log;
    std::function<void(Collider&)> onEnter, onHit;

    void note(const char* what, Collider& other) {
        log->push_back(node().name() + ":" + what + ":" + other.node().name());
    }
    void OnTriggerEnter(Collider& other) {
        note("enter", other);
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) { note("exit", other); }
    void OnCollisionEnter(Collider& other) {
        note("hit", other);
        if (onHit) onHit(other);
    }
};

// Moves its body along +X by `step` units at every physics step, as people walk.
struct Walker : pf::Component {
    float step = 0.0f;
    void FixedUpdate() {
        Rigidbody& body = *node().Get<Rigidbody>();
        body.MovePosition(body.position() + glm::vec3(step, 0.0f, 0.0f));
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    pf::Engine engine;
    pf::PhysicsWorld physics{engine};
    std::shared_ptr<Log> log = std::make_shared<Log>();

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(0.02f);
    }

    Recorder& record(Node& n) {
        Recorder& r = n.Add<Recorder>();
        r.log = log;
        return r;
    }

    Collider& box(Node& n, glm::vec3 size, bool trigger) {
        Collider& c = n.Add<Collider>();
        c.shape = Collider::Shape::Box;
        c.size = size;
        c.isTrigger = trigger;
        return c;
    }

    Collider& sphere(Node& n, float radius, bool trigger) {
        Collider& c = n.Add<Collider>();
        c.shape = Collider::Shape::Sphere;
        c.radius = radius;
        c.isTrigger = trigger;
        return c;
    }

    // A tile's trigger volume, as the tile template has it.
    Node& tile(const std::string& name, glm::vec3 at) {
        Node& n = engine.CreateNode(name);
        n.SetPosition(at);
        box(n, {5.0f, 4.0f, 5.0f}, true);
        record(n);
        return n;
    }

    // A unit: a kinematic body with a small trigger on its root node.
    Rigidbody& unit(const std::string& name, glm::vec3 at, bool kinematic = true) {
        Node& n = engine.CreateNode(name);
        n.SetPosition(at);
        Rigidbody& b = n.Add<Rigidbody>();
        b.isKinematic = kinematic;
        sphere(n, 0.5f, true);
        record(n);
        return b;
    }

    // Two triangles over [0, 10] x [0, 10] with corner heights 0, 2, 4 and 1:
    // the heights are not coplanar, so each triangle has its own plane.
    Node& slope(glm::vec3 at = glm::vec3(0.0f)) {
        auto mesh = std::make_shared<pf::Mesh>();
        mesh->SetVertices({{0, 0, 0}, {10, 2, 0}, {0, 4, 10}, {10, 1, 10}});
        mesh->SetTriangles({0, 2, 1, 1, 2, 3});
        Node& n = engine.CreateNode("World");
        n.SetPosition(at);
        Collider& c = n.Add<Collider>();
        c.shape = Collider::Shape::Mesh;
        c.SetMesh(mesh);
        return n;
    }
};

TEST_F(PhysicsTest, BodyCrossingABoxTriggerEntersOnceAndLeavesOnce) {
    tile("Tile", {0, 0, 0});
    Rigidbody& body = unit("UnitPlayer", {-6, 0, 0});
    std::vector<int> changedAt;
    for (int k = 1; k <= 30; ++k) {
        const size_t before = log->size();
        body.MovePosition({-6.0f + 0.5f * static_cast<float>(k), 0.0f, 0.0f});
        frames(1);
        if (log->size() != before) changedAt.push_back(k);
    }
    // The ball of radius 0.5 first overlaps the box's face at x = -2.5 at step 7 (x = -2.5)
    // and stops overlapping at step 18 (x = 3); touching alone is no overlap.
    EXPECT_EQ(*log, (Log{"Tile:enter:UnitPlayer", "UnitPlayer:enter:Tile", "Tile:exit:UnitPlayer",
                         "UnitPlayer:exit:Tile"}));
    EXPECT_EQ(changedAt, (std::vector<int>{7, 18}));
}

TEST_F(PhysicsTest, TouchRangesMeetWhenABodyIsOnAnAncestor) {
    // A stone's touch range, with no body anywhere on the stone.
    Node& stone = engine.CreateNode("Stone");
    Node& stoneRange = engine.CreateNode("ColliderCheck", &stone);
    sphere(stoneRange, 1.0f, true);
    record(stoneRange);
    // The avatar: a body on its root, its touch range on a child.
    Node& avatar = engine.CreateNode("UnitPlayer");
    avatar.SetPosition({10, 0, 0});
    Rigidbody& body = avatar.Add<Rigidbody>();
    body.isKinematic = true;
    Node& avatarRange = engine.CreateNode("ColliderCheck", &avatar);
    sphere(avatarRange, 1.0f, true);
    Recorder& avatarSide = record(avatarRange);
    std::string parentSeen;
    avatarSide.onEnter = [&](Collider& other) { parentSeen += other.node().parent()->name() + ";"; };
    stoneRange.Get<Recorder>()->onEnter = [&](Collider& other) {
        parentSeen += other.node().parent()->name() + ";";
    };

    frames(2);
    EXPECT_TRUE(log->empty());
    body.MovePosition({1.5f, 0, 0});
    frames(1);
    EXPECT_EQ(*log, (Log{"ColliderCheck:enter:ColliderCheck", "ColliderCheck:enter:ColliderCheck"}));
    // The stone joined first, so it hears first; each side sees the other's parent.
    EXPECT_EQ(parentSeen, "UnitPlayer;Stone;");
    EXPECT_EQ(body.node().Find("ColliderCheck")->Get<Collider>()->attachedRigidbody(), &body);
}

TEST_F(PhysicsTest, NothingIsReportedWithoutABodyOrWithinOneBody) {
    // Two static triggers brought together by moving a node.
    Node& a = tile("A", {0, 0, 0});
    tile("B", {20, 0, 0});
    // A static solid box and a static trigger, overlapping from the start.
    Node& wall = engine.CreateNode("Wall");
    wall.SetPosition({40, 0, 0});
    box(wall, {2, 2, 2}, false);
    record(wall);
    tile("C", {40, 0, 0});
    // The two triggers of one body: its root volume and its child touch range.
    Rigidbody& body = unit("UnitPlayer", {60, 0, 0});
    Node& range = engine.CreateNode("Range", &body.node());
    sphere(range, 1.0f, true);
    record(range);
    // Its solid part against its own trigger.
    box(body.node(), {1, 1, 1}, false);

    frames(2);
    a.SetPosition({19, 0, 0});
    body.MovePosition({61, 0, 0});
    frames(3);
    EXPECT_TRUE(log->empty()) << log->front();
}

TEST_F(PhysicsTest, TheWorldsCollidersAreSeenWhenTheyMoveArriveOrLeave) {
    for (int x = 0; x < 4; ++x)
        tile("Tile" + std::to_string(x), {5.0f * x, 0.0f, 0.0f});
    Rigidbody& body = unit("People", {0, 0, 20});
    frames(2);
    ASSERT_TRUE(log->empty());
    // A tile moved under a unit that stands still (a tile changing altitude moves its node).
    engine.Find("Tile2")->SetPosition({0, 0, 20});
    frames(1);
    EXPECT_EQ(*log, (Log{"Tile2:enter:People", "People:enter:Tile2"}));
    // An object placed onto it, then removed.
    log->clear();
    Node& stone = tile("Stone", {0, 0, 20});
    frames(1);
    EXPECT_EQ(*log, (Log{"People:enter:Stone", "Stone:enter:People"}));
    log->clear();
    engine.Destroy(stone); // leaves silently
    engine.Find("Tile2")->SetPosition({10, 0, 0});
    frames(1);
    EXPECT_EQ(*log, (Log{"Tile2:exit:People", "People:exit:Tile2"}));
    EXPECT_EQ(body.position(), glm::vec3(0, 0, 20));
}

// A node set again to the same bits keeps its cached matrices, but the
// physics must hear exactly what a real change would have told it: its
// resting colliders' nodes, once each until they are read again. Two folders
// alike, one set to new values, one to its own; the test listens in place
// of the world from the moment the world watches them.
enum class Setter { Position, Rotation, Scale };
class PhysicsSameValueTest : public PhysicsTest, public ::testing::WithParamInterface<Setter> {
protected:
    void set(Node& n, bool same) {
        switch (GetParam()) {
        case Setter::Position:
            n.SetLocalPosition(n.localPosition() + glm::vec3(same ? 0.0f : 1.0f));
            break;
        case Setter::Rotation:
            n.SetLocalRotation(same ? n.localRotation() : glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
            break;
        case Setter::Scale:
            n.SetLocalScale(n.localScale() * (same ? 1.0f : 2.0f));
            break;
        }
    }
};

TEST_P(PhysicsSameValueTest, SettingANodeToItsOwnValueTellsTheWorldWhatAChangeWould) {
    Node* folders[2];
    for (int i = 0; i < 2; ++i) {
        const std::string tag = i == 0 ? "same" : "moved";
        Node& folder = engine.CreateNode(tag);
        Node& part = engine.CreateNode(tag + "Part", &folder);
        engine.CreateNode(tag + "Plain", &part);
        box(engine.CreateNode(tag + "Resting", &part), glm::vec3(1.0f), true);
        folders[i] = &folder;
    }
    frames(1);
    std::vector<std::string> heard;
    engine.SetWatchHook([&](Node& n) { heard.push_back(n.name()); });
    auto both = [&] {
        heard.clear();
        for (int i = 0; i < 2; ++i)
            set(*folders[i], i == 0);
        return heard;
    };
    auto readBoth = [&] {
        for (Node* f : folders)
            f->FindDeep(f->name() + "Resting")->localToWorld();
    };
    const std::vector<std::string> resting{"sameResting", "movedResting"};
    readBoth();
    EXPECT_EQ(both(), resting);
    EXPECT_TRUE(both().empty()); // not read since: nothing more to tell
    readBoth();
    EXPECT_EQ(both(), resting);
}

INSTANTIATE_TEST_SUITE_P(Setters, PhysicsSameValueTest,
                         ::testing::Values(Setter::Position, Setter::Rotation, Setter::Scale));

TEST_F(PhysicsTest, MovePositionLandsAtTheStepAndAStepMoveEntersAtOnce) {
    Rigidbody& body = unit("UnitPlayer", {0, 0, 0});
    body.MovePosition({2, 0, 0});
    body.MovePosition({3, 0, 0}); // the later call wins
    EXPECT_EQ(body.position(), glm::vec3(0, 0, 0));
    frames(1);
    EXPECT_EQ(body.position(), glm::vec3(3, 0, 0));

    // A move made in FixedUpdate lands in the same step and its trigger reports in that step.
    tile("Tile", {8, 0, 0});
    body.node().Add<Walker>().step = 1.0f;
    frames(2); // at 5 the ball only touches the tile's face at 5.5
    EXPECT_EQ(body.position(), glm::vec3(5, 0, 0));
    EXPECT_TRUE(log->empty());
    frames(1);
    EXPECT_EQ(body.position(), glm::vec3(6, 0, 0));
    // The unit joined the world before the tile, so it hears first.
    EXPECT_EQ(*log, (Log{"UnitPlayer:enter:Tile", "Tile:enter:UnitPlayer"}));
}

TEST_F(PhysicsTest, TimeScaleZeroRunsNoStepsAndReportsNothing) {
    tile("Tile", {0, 0, 0});
    Rigidbody& body = unit("UnitPlayer", {0, 0, 0});
    body.MovePosition({1, 0, 0});
    pf::Time::SetTimeScale(0.0f);
    frames(20);
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(body.position(), glm::vec3(0, 0, 0));
    pf::Time::SetTimeScale(1.0f);
    frames(1);
    EXPECT_EQ(body.position(), glm::vec3(1, 0, 0));
    EXPECT_EQ(*log, (Log{"Tile:enter:UnitPlayer", "UnitPlayer:enter:Tile"}));
}

struct BodyCase {
    const char* name;
    bool kinematic;
    bool gravity;
    pf::RigidbodyConstraints constraints;
    glm::vec3 velocity;
    glm::vec3 after; // where it is after one second from the origin
};

class PhysicsBodyMotionTest : public PhysicsTest, public ::testing::WithParamInterface<BodyCase> {};

// 50 steps of 0.02 s: v_k = -9.81 * 0.02 k, so y = -9.81 * 0.02^2 * (1 + ... + 50).
constexpr float kFallOneSecond = -9.81f * 0.0004f * 1275.0f;

TEST_P(PhysicsBodyMotionTest, MovesByVelocityAndGravityAsConfigured) {
    const BodyCase& c = GetParam();
    Node& n = engine.CreateNode("Body");
    Rigidbody& b = n.Add<Rigidbody>();
    b.isKinematic = c.kinematic;
    b.useGravity = c.gravity;
    b.constraints = c.constraints;
    b.velocity = c.velocity;
    frames(50);
    EXPECT_NEAR(n.position().x, c.after.x, 1e-3);
    EXPECT_NEAR(n.position().y, c.after.y, 1e-3);
    EXPECT_NEAR(n.position().z, c.after.z, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsBodyMotionTest,
    ::testing::Values(
        BodyCase{"Falls", false, true, pf::RigidbodyConstraints::None, {0, 0, 0}, {0, kFallOneSecond, 0}},
        BodyCase{"KinematicIgnoresGravityAndVelocity",
                 true,
                 true,
                 pf::RigidbodyConstraints::None,
                 {1, 0, 0},
                 {0, 0, 0}},
        BodyCase{"WithoutGravityKeepsItsVelocity",
                 false,
                 false,
                 pf::RigidbodyConstraints::None,
                 {1, 0, 2},
                 {1, 0, 2}},
        BodyCase{"FrozenYStaysUp",
                 false,
                 true,
                 pf::RigidbodyConstraints::FreezePositionY | pf::RigidbodyConstraints::FreezeRotation,
                 {1, 0, 0},
                 {1, 0, 0}},
        BodyCase{"FrozenXFallsStraight",
                 false,
                 true,
                 pf::RigidbodyConstraints::FreezePositionX,
                 {3, 0, 0},
                 {0, kFallOneSecond, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct GroundCase {
    const char* name;
    glm::vec3 meshAt;
    glm::vec2 drop; // world X, Z
    float height;   // world height of the triangle under it
};

class PhysicsGroundTest : public PhysicsTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(PhysicsGroundTest, AFallingBodyRestsOnTheTriangleUnderIt) {
    const GroundCase& c = GetParam();
    slope(c.meshAt);
    Rigidbody& b = engine.CreateNode("Body").Add<Rigidbody>();
    b.node().SetPosition({c.drop.x, 12.0f, c.drop.y});
    frames(150);
    EXPECT_NEAR(b.position().y, c.height, 1e-4);
    EXPECT_EQ(b.velocity.y, 0.0f);
    EXPECT_NEAR(b.position().x, c.drop.x, 1e-6);
}

// Triangle (0,0,0) (0,4,10) (10,2,0) is the plane h = 0.2x + 0.4z; triangle
// (10,2,0) (0,4,10) (10,1,10) is h = 5 - 0.3x - 0.1z; they agree on the diagonal.
INSTANTIATE_TEST_SUITE_P(Cases, PhysicsGroundTest,
                         ::testing::Values(GroundCase{"FirstTriangle", {0, 0, 0}, {2, 3}, 1.6f},
                                           GroundCase{"SecondTriangle", {0, 0, 0}, {8, 7}, 1.9f},
                                           GroundCase{"OnTheSharedEdge", {0, 0, 0}, {5, 5}, 3.0f},
                                           GroundCase{"AtACorner", {0, 0, 0}, {10, 10}, 1.0f},
                                           GroundCase{"MeshNodeMoved", {100, 1, 0}, {102, 3}, 2.6f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ChangingTheMeshLiftsTheBodiesOnIt) {
    Node& world = slope();
    Rigidbody& b = engine.CreateNode("Body").Add<Rigidbody>();
    b.node().SetPosition({2, 1.6f, 3});
    frames(5);
    ASSERT_NEAR(b.position().y, 1.6f, 1e-4);

    // Raise everything by one altitude step and hand the mesh over again.
    auto raised = std::make_shared<pf::Mesh>(*world.Get<Collider>()->mesh());
    std::vector<glm::vec3> v = raised->vertices();
    for (glm::vec3& p : v)
        p.y += 1.6666666f;
    raised->SetVertices(v);
    world.Get<Collider>()->SetMesh(raised);
    frames(1);
    EXPECT_NEAR(b.position().y, 1.6f + 1.6666666f, 1e-4);
}

TEST_F(PhysicsTest, OffTheMeshABodyFallsAndHitsTheCatcherOnce) {
    slope();
    Node& floor = engine.CreateNode("Catcher");
    floor.SetPosition({0, -30, 0});
    box(floor, {1000, 2, 1000}, false);
    record(floor);
    Rigidbody& falling = engine.CreateNode("Animal").Add<Rigidbody>();
    falling.node().SetPosition({20, 1, 5});
    box(falling.node(), {1, 1, 1}, false);
    record(falling.node());
    Rigidbody& standing = engine.CreateNode("People").Add<Rigidbody>();
    standing.node().SetPosition({2, 3, 3});
    box(standing.node(), {1, 1, 1}, false);
    record(standing.node());

    frames(200); // 4 s: far enough to fall through and past the catcher
    EXPECT_EQ(*log, (Log{"Catcher:hit:Animal", "Animal:hit:Catcher"}));
    EXPECT_LT(falling.position().y, -40.0f); // contacts are reported, not resolved
    EXPECT_NEAR(standing.position().y, 1.6f, 1e-4);
}

TEST_F(PhysicsTest, ACatcherHandlerPutsTheBodyBackOnTheGround) {
    slope();
    Node& floor = engine.CreateNode("Catcher");
    floor.SetPosition({0, -30, 0});
    box(floor, {1000, 2, 1000}, false);
    record(floor).onHit = [](Collider& other) { other.attachedRigidbody()->node().SetPosition({8, 5, 7}); };
    Rigidbody& falling = engine.CreateNode("Animal").Add<Rigidbody>();
    falling.node().SetPosition({-5, 0, 5});
    box(falling.node(), {1, 1, 1}, false);

    frames(200);
    EXPECT_EQ(*log, (Log{"Catcher:hit:Animal"}));
    EXPECT_NEAR(falling.position().y, 1.9f, 1e-4);
}

TEST_F(PhysicsTest, AHandlerThatPushesTheBodyBackGivesOneEntryAndOneLeave) {
    Node& t = tile("Tile", {0, 0, 0});
    t.Get<Recorder>()->onEnter = [](Collider& other) {
        other.attachedRigidbody()->MovePosition({-10, 0, 0});
    };
    Rigidbody& body = unit("People", {-10, 0, 0});
    body.MovePosition({0, 0, 0});
    frames(5);
    EXPECT_EQ(body.position(), glm::vec3(-10, 0, 0));
    EXPECT_EQ(*log, (Log{"Tile:enter:People", "People:enter:Tile", "Tile:exit:People", "People:exit:Tile"}));
}

class PhysicsDestroyInHandlerTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PhysicsDestroyInHandlerTest, DestroyingTheEnteringUnitsIsSafe) {
    const bool immediate = GetParam();
    Node& t = tile("Tile", {0, 0, 0});
    t.Get<Recorder>()->onEnter = [&](Collider& other) {
        Node& unitNode = other.attachedRigidbody()->node();
        if (immediate) {
            engine.DestroyImmediate(unitNode);
        } else {
            engine.Destroy(unitNode);
        }
    };
    // Two units enter in the same step; the first one's end must not disturb the second's entry.
    Rigidbody& a = unit("A", {-10, 0, 0});
    Rigidbody& b = unit("B", {10, 0, 0});
    a.MovePosition({-1, 0, 0});
    b.MovePosition({1, 0, 0});
    frames(1);
    // The units never hear of it: they are gone, or on their way out, when their turn comes.
    EXPECT_EQ(*log, (Log{"Tile:enter:A", "Tile:enter:B"}));
    frames(3);
    EXPECT_EQ(log->size(), 2u);
    EXPECT_EQ(engine.Find("A"), nullptr);
    EXPECT_EQ(engine.Find("B"), nullptr);
    EXPECT_EQ(physics.contactCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsDestroyInHandlerTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "DestroyImmediate" : "Destroy"; });

struct EndCase {
    const char* name;
    std::function<void(pf::Engine&, Node&)> end;
    Log after;
};

class PhysicsEndOfContactTest : public PhysicsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(PhysicsEndOfContactTest, LeavesOnDeactivationButNotOnDestruction) {
    tile("Tile", {0, 0, 0});
    Rigidbody& body = unit("People", {0, 0, 0});
    frames(2);
    ASSERT_EQ(log->size(), 2u);
    log->clear();
    GetParam().end(engine, body.node());
    frames(3);
    EXPECT_EQ(*log, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsEndOfContactTest,
    ::testing::Values(
        // The inactive side hears nothing; the tile still learns the unit left.
        EndCase{"Deactivated", [](pf::Engine&, Node& n) { n.SetActive(false); }, Log{"Tile:exit:People"}},
        EndCase{"ColliderDisabled", [](pf::Engine&, Node& n) { n.Get<Collider>()->enabled = false; },
                Log{"Tile:exit:People", "People:exit:Tile"}},
        EndCase{"DeactivatedAndBackAgain",
                [](pf::Engine& e, Node& n) {
                    n.SetActive(false);
                    e.Frame(0.02f);
                    n.SetActive(true);
                },
                Log{"Tile:exit:People", "Tile:enter:People", "People:enter:Tile"}},
        EndCase{"Destroyed", [](pf::Engine& e, Node& n) { e.Destroy(n); }, Log{}},
        EndCase{"DestroyedImmediately", [](pf::Engine& e, Node& n) { e.DestroyImmediate(n); }, Log{}}),
    [](const auto& info) { return std::string(info.param.name); });

// The world's colliders are placed once and looked at again only when their
// node says so: every way a tile can change through itself or an ancestor
// must still reach the unit standing on it.
class PhysicsWorldSideTest : public PhysicsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(PhysicsWorldSideTest, AWorldColliderChangedThroughItsFolderEndsItsPairs) {
    Node& folder = engine.CreateNode("Tiles");
    Node& t = tile("Tile", {0, 0, 0});
    t.SetParent(&folder);
    unit("People", {2, 0, 0});
    frames(2);
    ASSERT_EQ(log->size(), 2u);
    log->clear();
    GetParam().end(engine, folder);
    frames(3);
    EXPECT_EQ(*log, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsWorldSideTest,
    ::testing::Values(
        EndCase{"FolderDeactivated", [](pf::Engine&, Node& f) { f.SetActive(false); },
                Log{"People:exit:Tile"}},
        EndCase{"FolderDeactivatedAndBackAgain",
                [](pf::Engine& e, Node& f) {
                    f.SetActive(false);
                    e.Frame(0.02f);
                    f.SetActive(true);
                },
                Log{"People:exit:Tile", "Tile:enter:People", "People:enter:Tile"}},
        EndCase{"FolderMoved",
                [](pf::Engine&, Node& f) {
                    f.SetPosition({20, 0, 0});
                },
                Log{"Tile:exit:People", "People:exit:Tile"}},
        EndCase{"FolderScaledAway", [](pf::Engine&, Node& f) { f.SetLocalScale(glm::vec3(0.1f)); },
                Log{"Tile:exit:People", "People:exit:Tile"}},
        EndCase{"TileDisabledAndBackAgain",
                [](pf::Engine& e, Node& f) {
                    Collider& c = *f.child(0).Get<Collider>();
                    c.enabled = false;
                    e.Frame(0.02f);
                    c.enabled = true;
                },
                Log{"Tile:exit:People", "People:exit:Tile", "Tile:enter:People", "People:enter:Tile"}},
        EndCase{"TileMovedUnderAnInactiveNode",
                [](pf::Engine& e, Node& f) {
                    Node& away = e.CreateNode("Away");
                    away.SetActive(false);
                    f.child(0).SetParent(&away);
                },
                Log{"People:exit:Tile"}},
        EndCase{"TileMovedIntoAFolderThatIsThenDeactivated",
                [](pf::Engine& e, Node& f) {
                    Node& other = e.CreateNode("Other");
                    f.child(0).SetParent(&other);
                    e.Frame(0.02f);
                    other.SetActive(false);
                },
                Log{"People:exit:Tile"}},
        EndCase{"FolderDestroyed", [](pf::Engine& e, Node& f) { e.Destroy(f); }, Log{}},
        EndCase{"FolderDestroyedImmediately", [](pf::Engine& e, Node& f) { e.DestroyImmediate(f); }, Log{}}),
    [](const auto& info) { return std::string(info.param.name); });

// A disabled body's colliders belong to the world: against a tile they part,
// against another body they stay in contact without a word.
TEST_F(PhysicsTest, DisablingABodyHandsItsCollidersToTheWorld) {
    tile("Tile", {0, 0, 0});
    Rigidbody& a = unit("A", {0, 0, 0});
    unit("B", {0.5f, 0, 0});
    frames(2);
    ASSERT_EQ(log->size(), 6u);
    log->clear();
    a.enabled = false;
    frames(2);
    EXPECT_EQ(*log, (Log{"Tile:exit:A", "A:exit:Tile"}));
    EXPECT_EQ(physics.contactCount(), 2u); // the tile with B, B with A
    log->clear();
    a.enabled = true;
    frames(2);
    EXPECT_EQ(*log, (Log{"Tile:enter:A", "A:enter:Tile"}));
    EXPECT_EQ(physics.contactCount(), 3u);
}

// A pair ends as it began: turning a collider into a trigger (or back) while
// it touches another body changes nothing until the pair ends, and then a
// pair that began as a trigger pair leaves and one that began as a collision
// does not.
TEST_F(PhysicsTest, APairOfBodiesEndsAsItBegan) {
    for (const bool wasTrigger : {true, false}) {
        log->clear();
        Rigidbody& a = unit("A", {0, 0, 0});
        Rigidbody& b = unit("B", {0.5f, 0, 0});
        a.node().Get<Collider>()->isTrigger = wasTrigger;
        b.node().Get<Collider>()->isTrigger = false;
        frames(2);
        const Log began = wasTrigger ? Log{"A:enter:B", "B:enter:A"} : Log{"A:hit:B", "B:hit:A"};
        ASSERT_EQ(*log, began);
        a.node().Get<Collider>()->isTrigger = !wasTrigger;
        frames(2);
        EXPECT_EQ(*log, began);
        b.MovePosition({5.0f, 0, 0});
        frames(2);
        Log ended = began;
        if (wasTrigger) ended.insert(ended.end(), {"A:exit:B", "B:exit:A"});
        EXPECT_EQ(*log, ended);
        EXPECT_EQ(physics.contactCount(), 0u);
        engine.DestroyImmediate(a.node());
        engine.DestroyImmediate(b.node());
    }
}

// Tiles end exactly on the broad phase's cell borders; a shape that reaches
// over a border by the smallest step still meets the tile there, and one
// that only touches it does not.
TEST_F(PhysicsTest, AShapeReachingOverATileBorderByAHairMeetsThatTile) {
    for (int x = 0; x < 4; ++x)
        tile("Tile" + std::to_string(x), {5.0f * x, 0.0f, 0.0f});
    auto probe = [&](const std::string& name, float lowX) {
        Node& n = engine.CreateNode(name);
        Rigidbody& b = n.Add<Rigidbody>();
        b.isKinematic = true;
        n.SetPosition({lowX + 0.5f, 0.0f, 0.0f});
        box(n, {1, 1, 1}, true);
        record(n);
        return &n;
    };
    // Tile1 spans x from 2.5 to 7.5; its neighbour Tile2 begins at 7.5.
    Node* touching = probe("Touching", 7.5f);
    Node* over = probe("Over", 7.5f);
    frames(1);
    over->SetPosition({std::nextafter(7.5f, 0.0f) + 0.5f, 0.0f, 0.0f});
    touching->SetPosition({7.5f + 0.5f, 0.0f, 0.0f});
    log->clear();
    frames(1);
    EXPECT_EQ(*log, (Log{"Tile1:enter:Over", "Over:enter:Tile1"}));
}

TEST_F(PhysicsTest, AThousandTileTriggersReportEveryTileOnTheWay) {
    for (int x = 0; x < 32; ++x)
        for (int z = 0; z < 32; ++z)
            tile(std::to_string(x) + "/" + std::to_string(z), {5.0f * x, 0.0f, 5.0f * z});
    // Walk along row z = 3, from before the first tile to past the last.
    Rigidbody& body = unit("UnitPlayer", {-5, 0, 15});
    body.node().Get<Recorder>()->log = std::make_shared<Log>();
    body.node().Add<Walker>().step = 0.25f;
    frames(680);
    ASSERT_GT(body.position().x, 160.0f);

    // The ball overlaps two neighbours for one unit around each border, so
    // each tile is entered before the previous one is left.
    Log expected{"0/3:enter:UnitPlayer"};
    for (int x = 1; x < 32; ++x) {
        expected.push_back(std::to_string(x) + "/3:enter:UnitPlayer");
        expected.push_back(std::to_string(x - 1) + "/3:exit:UnitPlayer");
    }
    expected.push_back("31/3:exit:UnitPlayer");
    EXPECT_EQ(*log, expected);
    EXPECT_EQ(physics.contactCount(), 0u);
}

TEST_F(PhysicsTest, MoveBodyTweenMovesThroughPhysicsAndEndsWithTheNode) {
    tile("Tile", {10, 0, 0});
    Rigidbody& body = unit("People", {0, 0, 0});
    pf::TweenHandle move = pf::Tweens::MoveBody(body, {10, 0, 0}, 1.0f).SetEase(pf::Ease::Linear);
    frames(26);
    // Tweens run after the frame's step, so each value lands at the next frame's step.
    EXPECT_NEAR(body.position().x, 5.0f, 1e-4);
    frames(26);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(body.position(), glm::vec3(10, 0, 0));
    EXPECT_EQ(*log, (Log{"Tile:enter:People", "People:enter:Tile"}));

    Rigidbody& other = unit("Other", {0, 0, 20});
    pf::TweenHandle second = pf::Tweens::MoveBody(other, {10, 0, 20}, 1.0f);
    frames(5);
    engine.Destroy(other.node());
    frames(2);
    EXPECT_FALSE(second.IsActive());
}

// Bodies that stand still keep the ground height they were given until the
// ground changes under them: against asking every ground piece at every step,
// while the pieces are reshaped, moved, switched off and on, given new meshes
// and joined by another.
class PhysicsStandingTest : public PhysicsTest, public ::testing::WithParamInterface<unsigned> {
protected:
    std::mt19937 rng{GetParam()};
    std::vector<Collider*> grounds;
    std::vector<std::shared_ptr<pf::Mesh>> meshes;

    std::shared_ptr<pf::Mesh> reliefMesh() {
        std::uniform_real_distribution<float> height(0.0f, 5.0f);
        std::vector<glm::vec3> v;
        for (int x = 0; x <= 4; ++x)
            for (int z = 0; z <= 4; ++z)
                v.push_back({5.0f * x, height(rng), 5.0f * z});
        std::vector<int> t;
        for (int x = 0; x < 4; ++x)
            for (int z = 0; z < 4; ++z) {
                const int a = x * 5 + z, b = a + 1, c = a + 5, d = c + 1;
                t.insert(t.end(), {a, b, c, c, b, d});
            }
        auto mesh = std::make_shared<pf::Mesh>();
        mesh->SetVertices(std::move(v));
        mesh->SetTriangles(std::move(t));
        return mesh;
    }
    void addGround(glm::vec3 at) {
        Node& n = engine.CreateNode("World");
        n.SetPosition(at);
        Collider& c = n.Add<Collider>();
        c.shape = Collider::Shape::Mesh;
        meshes.push_back(reliefMesh());
        c.SetMesh(meshes.back());
        grounds.push_back(&c);
    }
    // The highest piece under (x, z), as each piece answers it now.
    std::optional<float> groundUnder(float x, float z) {
        std::optional<float> best;
        for (Collider* g : grounds)
            if (g->enabled && g->node().activeInHierarchy())
                if (std::optional<float> h = g->groundHeight(x, z); h && (!best || *h > *best)) best = h;
        return best;
    }
};

TEST_P(PhysicsStandingTest, StandingBodiesMatchAskingTheGroundAtEveryStep) {
    addGround({0, 0, 0});
    std::uniform_real_distribution<float> place(-2.0f, 22.0f), chance(0.0f, 1.0f);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 20; ++i) {
        Rigidbody& b = engine.CreateNode("Body").Add<Rigidbody>();
        b.useGravity = false;
        b.node().SetPosition({place(rng), -50.0f, place(rng)});
        bodies.push_back(&b);
    }
    constexpr float kBelow = -50.0f; // every body is put below any ground, and the rule lifts it
    int steps = 0, lifted = 0;
    engine.SetPhysicsStep([&](float dt) {
        physics.Step(dt);
        for (Rigidbody* b : bodies) {
            const glm::vec3 p = b->position();
            const std::optional<float> h = groundUnder(p.x, p.z);
            ASSERT_EQ(p.y, h && *h > kBelow ? *h : kBelow) << "at step " << steps;
            lifted += h.has_value();
        }
        ++steps;
        for (Rigidbody* b : bodies) { // most stand still, some walk or jump
            glm::vec3 p = b->position();
            if (chance(rng) < 0.1f) p = {place(rng), 0.0f, place(rng)};
            b->MovePosition({p.x, kBelow, p.z});
        }
        const float what = chance(rng);
        const size_t i = std::uniform_int_distribution<size_t>(0, grounds.size() - 1)(rng);
        Collider& g = *grounds[i];
        if (what < 0.05f) { // reshaped in place: the same triangles, new heights
            std::vector<glm::vec3> v = meshes[i]->vertices();
            for (glm::vec3& q : v)
                q.y = chance(rng) * 5.0f;
            meshes[i]->SetVertices(std::move(v));
        } else if (what < 0.08f) {
            g.node().SetPosition(g.node().position() + glm::vec3(0.0f, chance(rng), 0.0f));
        } else if (what < 0.09f) {
            g.enabled = !g.enabled;
        } else if (what < 0.10f) {
            g.node().SetActive(!g.node().activeSelf());
        } else if (what < 0.12f) { // a new mesh of its own
            meshes[i] = reliefMesh();
            g.SetMesh(meshes[i]);
        } else if (what < 0.125f && grounds.size() < 3) {
            addGround({place(rng), 0.0f, place(rng)});
        }
    });
    for (int i = 0; i < 800 && !HasFatalFailure(); ++i)
        engine.Frame(0.02f);
    EXPECT_GT(steps, 600);
    EXPECT_GT(lifted, 2000); // of 16 000 answers, where a piece was under the body
}

INSTANTIATE_TEST_SUITE_P(Seeds, PhysicsStandingTest, ::testing::Values(1u, 7u, 42u));

// A new world replaces every node at once; its colliders take the old
// world's slots, so the arrays stay the size of one world however many are played.
TEST_F(PhysicsTest, ASceneLoadHandsTheOldScenesSlotsToTheNewOne) {
    std::vector<pf::Ref<Rigidbody>> units;
    engine.RegisterScene("SampleScene", [&](pf::Engine&) {
        units.clear();
        slope();
        for (int i = 0; i < 40; ++i)
            tile("Tile" + std::to_string(i), {5.0f * static_cast<float>(i), 0, 0});
        for (int i = 0; i < 8; ++i)
            units.emplace_back(unit("Unit" + std::to_string(i), {5.0f * static_cast<float>(i), 0, 20}));
    });
    ASSERT_TRUE(engine.LoadSceneNow("SampleScene"));
    frames(2);
    const size_t slots = physics.slotCount();
    EXPECT_EQ(physics.colliderCount(), 49u);
    for (int load = 0; load < 3; ++load) {
        engine.LoadScene("SampleScene"); // at the end of the frame, as a new world is started
        frames(2);
        EXPECT_EQ(physics.slotCount(), slots) << "load " << load;
        EXPECT_EQ(physics.colliderCount(), 49u);
        EXPECT_EQ(physics.bodyCount(), 8u);
    }
    // The new scene's pairs are its own: a unit walking onto a tile enters it, and only it.
    log->clear();
    units[3]->MovePosition({15, 0, 0});
    frames(1);
    EXPECT_EQ(*log, (Log{"Tile3:enter:Unit3", "Unit3:enter:Tile3"}));
}

// A crowded world's arrays hold little more than its colliders need, and go
// back when a smaller world on the same ground replaces it, which then holds
// what it held before the crowd.
TEST_F(PhysicsTest, ASmallerWorldAfterACrowdedOneHasArraysOfItsOwnSize) {
    constexpr int kTiles = 3000, kUnits = 600;
    bool crowd = false;
    engine.RegisterScene("SampleScene", [&](pf::Engine&) {
        slope();
        const int tiles = crowd ? kTiles : 40, units = crowd ? kUnits : 8;
        for (int i = 0; i < tiles; ++i) { // the small world's tiles spread over the same ground
            const int k = crowd ? i : i * (kTiles - 1) / (tiles - 1);
            tile("Tile", {5.0f * static_cast<float>(k % 60), 0, 5.0f * static_cast<float>(k / 60)});
        }
        for (int i = 0; i < units; ++i)
            unit("Unit", {3.0f * static_cast<float>(i % 30), 0, 3.0f * static_cast<float>(i / 30)});
    });
    ASSERT_TRUE(engine.LoadSceneNow("SampleScene"));
    frames(2);
    const size_t small = physics.arrayBytes();
    crowd = true;
    engine.LoadScene("SampleScene");
    frames(2);
    const size_t colliders = 1 + kTiles + kUnits;
    ASSERT_EQ(physics.colliderCount(), colliders);
    EXPECT_LE(physics.slotCapacity(), colliders + colliders / 8);
    EXPECT_LT(physics.pairRowCapacity(), kUnits + 64u); // a row per moving collider, a word more at most
    crowd = false;
    engine.LoadScene("SampleScene");
    frames(2);
    ASSERT_EQ(physics.colliderCount(), 49u);
    EXPECT_LE(physics.slotCapacity(), 64u);
    EXPECT_EQ(physics.pairRowCapacity(), 64u);
    EXPECT_EQ(physics.arrayBytes(), small);
}

TEST(PhysicsWorldTest, TakesThePartsMadeBeforeIt) {
    pf::Engine engine;
    auto log = std::make_shared<Log>();
    Node& t = engine.CreateNode("Tile");
    Collider& trigger = t.Add<Collider>();
    trigger.isTrigger = true;
    trigger.size = {5, 4, 5};
    t.Add<Recorder>().log = log;
    Node& u = engine.CreateNode("UnitPlayer");
    u.SetPosition({-10, 0, 0});
    u.Add<Rigidbody>().isKinematic = true;
    u.Add<Collider>().isTrigger = true;
    engine.Frame(0.02f); // both have started before the world exists

    pf::PhysicsWorld physics(engine);
    EXPECT_EQ(physics.colliderCount(), 2u);
    EXPECT_EQ(physics.bodyCount(), 1u);
    u.Get<Rigidbody>()->MovePosition({0, 0, 0});
    engine.Frame(0.02f);
    EXPECT_EQ(*log, (Log{"Tile:enter:UnitPlayer"}));
}

} // namespace

namespace {

// The ground's answer against every triangle of the mesh tested afresh at
// every query: stepped blocks of random heights, whose walls are seen edge-on
// from above, and loose triangles across them; points anywhere, on the
// blocks' edges and corners, and off the mesh.
class PhysicsGroundGridTest : public ::testing::TestWithParam<unsigned> {
protected:
    std::mt19937 rng{GetParam()};

    static std::optional<float> everyTriangle(const pf::Mesh& mesh, float x, float z) {
        constexpr float kEdge = 1e-5f;
        const auto& v = mesh.vertices();
        const auto& t = mesh.triangles();
        std::optional<float> best;
        for (size_t i = 0; i < t.size(); i += 3) {
            const glm::vec3 &a = v[t[i]], &b = v[t[i + 1]], &p = v[t[i + 2]];
            const float den = (b.z - p.z) * (a.x - p.x) + (p.x - b.x) * (a.z - p.z);
            if (std::abs(den) < 1e-12f) continue;
            const float u = ((b.z - p.z) * (x - p.x) + (p.x - b.x) * (z - p.z)) / den;
            const float w = ((p.z - a.z) * (x - p.x) + (a.x - p.x) * (z - p.z)) / den;
            const float r = 1.0f - u - w;
            if (u < -kEdge || w < -kEdge || r < -kEdge) continue;
            const float h = u * a.y + w * b.y + r * p.y;
            if (!best || h > *best) best = h;
        }
        return best;
    }

    std::shared_ptr<pf::Mesh> blocks(int n) {
        std::uniform_real_distribution<float> height(0.0f, 4.0f), place(0.0f, 5.0f * n), chance(0.0f, 1.0f);
        std::vector<glm::vec3> v;
        std::vector<int> t;
        auto quad = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
            const int k = static_cast<int>(v.size());
            v.insert(v.end(), {a, b, c, d});
            t.insert(t.end(), {k, k + 1, k + 2, k + 2, k + 1, k + 3});
        };
        for (int x = 0; x < n; ++x)
            for (int z = 0; z < n; ++z) {
                const float x0 = 5.0f * x, x1 = x0 + 5.0f, z0 = 5.0f * z, z1 = z0 + 5.0f, h = height(rng);
                quad({x0, h, z0}, {x0, h, z1}, {x1, h, z0}, {x1, h, z1});
                quad({x1, h, z0}, {x1, h, z1}, {x1, 0.0f, z0}, {x1, 0.0f, z1}); // a wall
                quad({x0, h, z1}, {x1, h, z1}, {x0, 0.0f, z1}, {x1, 0.0f, z1});
            }
        for (int i = 0; i < 3 * n; ++i) {
            const int k = static_cast<int>(v.size());
            for (int c = 0; c < 3; ++c)
                v.push_back({place(rng), chance(rng) < 0.3f ? 2.0f : height(rng), place(rng)});
            t.insert(t.end(), {k, k + 1, k + 2});
        }
        auto mesh = std::make_shared<pf::Mesh>();
        mesh->SetVertices(std::move(v));
        mesh->SetTriangles(std::move(t));
        return mesh;
    }
};

TEST_P(PhysicsGroundGridTest, HeightsMatchTestingEveryTriangle) {
    pf::Engine engine;
    Collider& ground = engine.CreateNode("World").Add<Collider>();
    ground.shape = Collider::Shape::Mesh;
    constexpr int kBlocks = 6;
    std::uniform_real_distribution<float> place(-2.0f, 5.0f * kBlocks + 2.0f);
    std::uniform_int_distribution<int> line(0, kBlocks);
    int answered = 0;
    for (int round = 0; round < 3; ++round) {
        const std::shared_ptr<pf::Mesh> mesh = blocks(kBlocks);
        ground.SetMesh(mesh);
        for (int i = 0; i < 3000; ++i) {
            float x = place(rng), z = place(rng);
            if (i % 3 == 1) x = 5.0f * line(rng); // on a block's edge
            if (i % 6 == 2) z = 5.0f * line(rng); // and at its corner
            const std::optional<float> want = everyTriangle(*mesh, x, z);
            ASSERT_EQ(ground.groundHeight(x, z), want) << "at " << x << ", " << z << " in round " << round;
            answered += want.has_value();
        }
    }
    EXPECT_GT(answered, 6000); // most points lie on the mesh
}

INSTANTIATE_TEST_SUITE_P(Seeds, PhysicsGroundGridTest, ::testing::Values(1u, 7u, 42u));

} // namespace
