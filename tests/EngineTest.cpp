#include "platform/core/Engine.h"
#include "platform/core/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using pf::Engine;
using pf::Node;
using pf::Ref;

namespace {

std::vector<std::string>* g_log = nullptr;
void note(const std::string& s) {
    if (g_log) g_log->push_back(s);
}

struct Phases : pf::Component {
    std::string tag;
    void Start() { note(tag + ":Start"); }
    void FixedUpdate() { note(tag + ":Fixed"); }
    void Update() { note(tag + ":Update"); }
    void LateUpdate() { note(tag + ":Late"); }
    void OnAnimatorIK() { note(tag + ":IK"); }
};

struct Counter : pf::Component {
    int fixed = 0;
    int updates = 0;
    int starts = 0;
    void Start() { ++starts; }
    void FixedUpdate() { ++fixed; }
    void Update() { ++updates; }
};

// A template's component that points at its own parts and at something outside.
struct Linked : pf::Component {
    Ref<Node> self;
    Ref<Node> child;
    Ref<Counter> counter;
    Ref<Node> outside;
    std::vector<Ref<Node>> list;
    int value = 0;
};

struct Destroyer : pf::Component {
    Ref<Node> victim;
    bool sawVictimAfterDestroy = false;
    void Update() {
        if (Node* v = victim.get()) {
            pf::Destroy(*v);
            // The destroying operation finishes its work: the node is still there.
            sawVictimAfterDestroy = static_cast<bool>(victim);
        }
    }
};

// Only moves what a screen would show.
struct ScreenOnly : Counter {
    static constexpr bool kScreenOnly = true;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
    Engine engine;
    std::vector<std::string> log;
};

TEST_F(EngineTest, PhasesRunInTheDocumentedOrder) {
    Node& n = engine.CreateNode("n");
    n.Add<Phases>().tag = "a";
    pf::Tweens::DelayedCall(0.0f, [] { note("tween"); });
    engine.Frame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Start", "a:Fixed", "a:Update", "tween", "a:Late", "a:IK"}));
}

TEST_F(EngineTest, ComponentsAreCalledInTheOrderTheyWereAdded) {
    Node& n = engine.CreateNode("n");
    n.Add<Phases>().tag = "a";
    engine.CreateNode("m").Add<Phases>().tag = "b";
    engine.time().fixedDeltaTime = 1.0f; // no physics step in this frame
    engine.Frame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Start", "b:Start", "a:Update", "b:Update", "a:Late", "b:Late",
                                             "a:IK", "b:IK"}));
}

struct StepCase {
    float timeScale;
    int frames;
    float frameDelta;
    int expectedSteps;
};

class FixedStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedStepTest, StepsFollowScaledTime) {
    Engine engine;
    Counter& c = engine.CreateNode("n").Add<Counter>();
    engine.time().timeScale = GetParam().timeScale;
    for (int i = 0; i < GetParam().frames; ++i)
        engine.Frame(GetParam().frameDelta);
    EXPECT_EQ(c.fixed, GetParam().expectedSteps);
    EXPECT_EQ(c.updates, GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedStepTest,
                         ::testing::Values(StepCase{1.0f, 50, 0.02f, 50}, // one step a frame
                                           StepCase{1.0f, 10, 0.05f, 25}, // 2.5 steps a frame, accumulated
                                           StepCase{1.0f, 30, 0.01f, 15}, // every other frame
                                           StepCase{0.0f, 100, 0.02f, 0}, // paused: no steps at all
                                           StepCase{0.5f, 40, 0.02f, 20}));

TEST(HeadlessEngineTest, ScreenOnlyComponentsStartButGetNoFrames) {
    for (const bool early : {true, false}) {
        Engine engine;
        if (early) engine.SetHeadless(true);
        Node& node = engine.CreateNode("n");
        ScreenOnly& screen = node.Add<ScreenOnly>();
        Counter& game = node.Add<Counter>();
        if (!early) engine.SetHeadless(true); // made headless after the scene was built
        engine.RunFor(0.1f);
        EXPECT_EQ(screen.starts, 1);
        EXPECT_EQ(screen.updates + screen.fixed, 0);
        EXPECT_EQ(game.updates, 6);
        EXPECT_EQ(game.fixed, 5);
    }
    Engine onScreen;
    ScreenOnly& shown = onScreen.CreateNode("n").Add<ScreenOnly>();
    onScreen.RunFor(0.1f);
    EXPECT_EQ(shown.updates, 6);
}

TEST_F(EngineTest, StepDeltaIsTheFixedStepInsideFixedUpdate) {
    struct Probe : pf::Component {
        float inFixed = -1, inUpdate = -1;
        void FixedUpdate() { inFixed = pf::Time::deltaTime(); }
        void Update() { inUpdate = pf::Time::deltaTime(); }
    };
    Probe& p = engine.CreateNode("n").Add<Probe>();
    engine.time().timeScale = 2.0f;
    engine.Frame(0.025f);
    EXPECT_FLOAT_EQ(p.inFixed, 0.02f);
    EXPECT_FLOAT_EQ(p.inUpdate, 0.05f);
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime, 0.025f);
}

TEST_F(EngineTest, InactiveNodesGetNoCallbacksAndStartWhenActivated) {
    Node& parent = engine.CreateNode("parent");
    Node& child = engine.CreateNode("child", &parent);
    Counter& c = child.Add<Counter>();
    parent.SetActive(false);
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    engine.RunFor(0.1f);
    EXPECT_EQ(c.starts, 0);
    EXPECT_EQ(c.updates, 0);
    parent.SetActive(true);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(c.starts, 1);
    EXPECT_EQ(c.updates, 1);
}

// Starts waiting on inactive nodes are not looked at again until an activity
// changes or a Start is queued. Each Start must still run in the first frame
// that finds its component enabled on an active node, in the order added, as
// asking every waiting one every frame gives.
TEST_F(EngineTest, WaitingStartsRunInTheFirstFrameTheyMay) {
    struct Starter : pf::Component {
        std::vector<int>* log = nullptr;
        int id = 0;
        bool started = false;
        void Start() {
            started = true;
            log->push_back(id);
        }
    };
    std::mt19937 random(3);
    std::vector<Node*> nodes;
    std::vector<Starter*> starters;
    std::vector<int> log;
    auto add = [&](Node& n) {
        Starter& s = n.Add<Starter>();
        s.log = &log;
        s.id = static_cast<int>(starters.size());
        s.enabled = random() % 8 != 0;
        starters.push_back(&s);
    };
    for (int i = 0; i < 16; ++i) {
        Node* parent = nodes.empty() || random() % 4 == 0 ? nullptr : nodes[random() % nodes.size()];
        nodes.push_back(&engine.CreateNode("n" + std::to_string(i), parent));
        nodes.back()->SetActive(random() % 3 != 0);
        add(*nodes.back());
    }
    int started = 0;
    for (int round = 0; round < 600; ++round) {
        Node& a = *nodes[random() % nodes.size()];
        switch (random() % 10) {
        case 0:
            a.SetActive(!a.activeSelf());
            break;
        case 1:
            a.SetParent(random() % 4 == 0 ? nullptr : nodes[random() % nodes.size()]);
            break;
        case 2: {
            Starter& s = *starters[random() % starters.size()];
            s.enabled = !s.enabled;
            break;
        }
        case 3:
            add(a);
            break;
        default: // most frames change nothing
            break;
        }
        std::vector<int> expected;
        for (const Starter* s : starters)
            if (!s->started && s->isActiveAndEnabled()) expected.push_back(s->id);
        log.clear();
        engine.Frame(0.02f);
        ASSERT_EQ(log, expected) << "round " << round;
        started += static_cast<int>(log.size());
    }
    EXPECT_GT(started, 40);
}

TEST_F(EngineTest, ReferencesReadEmptyAfterEndOfFrameDestruction) {
    Node& victim = engine.CreateNode("victim");
    Ref<Counter> counter = &victim.Add<Counter>();
    Node& killer = engine.CreateNode("killer");
    Destroyer& d = killer.Add<Destroyer>();
    d.victim = &victim;
    Ref<Node> ref = &victim;

    engine.Frame(1.0f / 60);
    EXPECT_TRUE(d.sawVictimAfterDestroy);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(counter);
    EXPECT_EQ(engine.Find("victim"), nullptr);
}

TEST_F(EngineTest, DestroyedNodeGetsNoCallbacksAfterTheFrame) {
    Node& n = engine.CreateNode("n");
    Counter& c = n.Add<Counter>();
    engine.Frame(1.0f / 60);
    engine.Destroy(n);
    EXPECT_EQ(c.updates, 1);
    engine.Frame(1.0f / 60); // still there during this frame
    Ref<Node> ref = engine.Find("n");
    EXPECT_FALSE(ref);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(engine.roots().size(), 0u);
}

TEST_F(EngineTest, DestroyingAParentEndsTheWholeSubtree) {
    Node& a = engine.CreateNode("a");
    Node& b = engine.CreateNode("b", &a);
    Node& c = engine.CreateNode("c", &b);
    Ref<Node> rb = &b, rc = &c;
    Ref<Counter> comp = &c.Add<Counter>();
    engine.Destroy(c); // queued twice in effect: once itself, once through its ancestor
    engine.Destroy(a);
    engine.Frame(1.0f / 60);
    EXPECT_FALSE(rb);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(comp);
}

TEST_F(EngineTest, DelayedDestroyFollowsScaledTime) {
    Node& n = engine.CreateNode("n");
    Ref<Node> ref = &n;
    engine.Destroy(n, 1.0f);
    engine.RunFor(0.9f, 0.1f);
    EXPECT_TRUE(ref);
    engine.time().timeScale = 0.0f;
    engine.RunFor(5.0f, 0.1f);
    EXPECT_TRUE(ref);
    engine.time().timeScale = 1.0f;
    engine.RunFor(0.2f, 0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, ASlotReusedByAnotherObjectDoesNotRevivePreviousReferences) {
    Node& first = engine.CreateNode("first");
    Ref<Node> old = &first;
    engine.DestroyImmediate(first);
    Node& second = engine.CreateNode("second");
    EXPECT_FALSE(old);
    EXPECT_EQ(old.get(), nullptr);
    EXPECT_TRUE(Ref<Node>(&second));
}

TEST_F(EngineTest, ReferenceToAComponentChecksItsType) {
    Node& n = engine.CreateNode("n");
    Counter& c = n.Add<Counter>();
    Ref<Counter> rc = &c;
    EXPECT_EQ(rc.get(), &c);
    EXPECT_EQ(n.Get<Counter>(), &c);
    EXPECT_EQ(n.Get<Linked>(), nullptr);
    EXPECT_EQ(Ref<Linked>::FromId(rc.id()).get(), nullptr);
}

TEST_F(EngineTest, CloneRedirectsReferencesIntoTheCopyAndKeepsOutsideOnes) {
    Node& outside = engine.CreateNode("outside");
    Node& folder = engine.CreateNode("folder");
    folder.SetActive(false);
    Node& tmpl = engine.CreateNode("Template", &folder);
    Node& part = engine.CreateNode("Part", &tmpl);
    part.SetLocalPosition({1, 2, 3});
    Counter& counter = part.Add<Counter>();
    Linked& l = tmpl.Add<Linked>();
    l.self = &tmpl;
    l.child = &part;
    l.counter = &counter;
    l.outside = &outside;
    l.list = {&part, &outside};
    l.value = 42;

    Node& parent = engine.CreateNode("parent");
    Node& copy = engine.Instantiate(tmpl, &parent);

    ASSERT_EQ(copy.parent(), &parent);
    EXPECT_EQ(copy.name(), "Template");
    Node* copyPart = copy.Find("Part");
    ASSERT_NE(copyPart, nullptr);
    EXPECT_NE(copyPart, &part);
    EXPECT_EQ(copyPart->localPosition(), glm::vec3(1, 2, 3));
    Linked* cl = copy.Get<Linked>();
    ASSERT_NE(cl, nullptr);
    EXPECT_NE(cl, &l);
    EXPECT_EQ(cl->value, 42);
    EXPECT_EQ(cl->self.get(), &copy);
    EXPECT_EQ(cl->child.get(), copyPart);
    EXPECT_EQ(cl->counter.get(), copyPart->Get<Counter>());
    EXPECT_EQ(cl->outside.get(), &outside);
    ASSERT_EQ(cl->list.size(), 2u);
    EXPECT_EQ(cl->list[0].get(), copyPart);
    EXPECT_EQ(cl->list[1].get(), &outside);
    // The template itself is untouched.
    EXPECT_EQ(l.child.get(), &part);
    EXPECT_EQ(&cl->node(), &copy);
}

TEST_F(EngineTest, CloneRunsItsOwnStartAndOutlivesItsTemplate) {
    Node& folder = engine.CreateNode("folder");
    folder.SetActive(false);
    Node& tmpl = engine.CreateNode("T", &folder);
    tmpl.Add<Counter>();
    Node& copy = engine.Instantiate(tmpl, nullptr);
    Ref<Counter> c = copy.Get<Counter>();
    engine.DestroyImmediate(folder);
    engine.Frame(1.0f / 60);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->updates, 1);
}

TEST_F(EngineTest, ComponentAddedDuringAPhysicsStepWaitsForItsStart) {
    struct Spawner : pf::Component {
        Ref<Counter> made;
        void FixedUpdate() {
            if (!made) made = &node().Add<Counter>();
        }
    };
    Spawner& s = engine.CreateNode("n").Add<Spawner>();
    engine.Frame(0.02f);
    ASSERT_TRUE(s.made);
    EXPECT_EQ(s.made->updates, 0);
    engine.Frame(0.02f);
    EXPECT_EQ(s.made->starts, 1);
    EXPECT_EQ(s.made->updates, 1);
}

TEST_F(EngineTest, WorldTransformFollowsTheParent) {
    Node& a = engine.CreateNode("a");
    Node& b = engine.CreateNode("b", &a);
    b.SetLocalPosition({0, 0, 1});
    a.SetLocalPosition({5, 0, 0});
    a.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    a.SetLocalScale(glm::vec3(2.0f));
    const glm::vec3 p = b.position();
    EXPECT_NEAR(p.x, 7.0f, 1e-5);
    EXPECT_NEAR(p.z, 0.0f, 1e-5);
    EXPECT_NEAR(b.forward().x, 1.0f, 1e-5);
    EXPECT_EQ(b.lossyScale(), glm::vec3(2.0f));
    // Moving the parent again refreshes the cached child.
    a.SetLocalPosition({0, 0, 0});
    EXPECT_NEAR(b.position().x, 2.0f, 1e-5);
    b.SetPosition({1, 1, 1});
    EXPECT_NEAR(glm::distance(b.position(), glm::vec3(1, 1, 1)), 0.0f, 1e-5);
}

TEST_F(EngineTest, ReparentingKeepsTheWorldPosition) {
    Node& a = engine.CreateNode("a");
    a.SetLocalPosition({10, 0, 0});
    Node& b = engine.CreateNode("b");
    b.SetLocalPosition({3, 0, 0});
    b.SetParent(&a);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_NEAR(b.position().x, 3.0f, 1e-5);
    EXPECT_NEAR(b.localPosition().x, -7.0f, 1e-5);
    EXPECT_EQ(engine.roots().size(), 1u);
}

// The answer walked up the parents every time, as the cache must give it.
bool walkedActive(const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        if (!n->activeSelf()) return false;
    return true;
}

TEST_F(EngineTest, CachedActivityInTheHierarchyFollowsEveryChange) {
    // A small forest that is asked, switched, moved and pruned in a fixed random order.
    std::mt19937 random(14);
    std::vector<Node*> nodes;
    for (int i = 0; i < 24; ++i) {
        Node* parent = nodes.empty() || random() % 4 == 0 ? nullptr : nodes[random() % nodes.size()];
        nodes.push_back(&engine.CreateNode("n" + std::to_string(i), parent));
    }
    int inactive = 0;
    for (int round = 0; round < 2000; ++round) {
        Node& a = *nodes[random() % nodes.size()];
        Node& b = *nodes[random() % nodes.size()];
        switch (random() % 5) {
        case 0:
        case 1:
            a.SetActive(!a.activeSelf());
            break;
        case 2:
            a.SetParent(random() % 5 == 0 ? nullptr : &b); // refused when it would make a loop
            break;
        case 3: { // a subtree ends at once, while enough of the forest stays
            std::vector<Node*> gone;
            for (Node* n : nodes)
                if (n == &a || n->IsChildOf(a)) gone.push_back(n);
            if (nodes.size() - gone.size() < 8) break;
            std::erase_if(nodes,
                          [&](Node* n) { return std::find(gone.begin(), gone.end(), n) != gone.end(); });
            engine.DestroyImmediate(a);
            break;
        }
        default:
            nodes.push_back(&engine.CreateNode("new", &a));
            break;
        }
        // Asked in a random order, so a node may be asked before or after its parents.
        for (size_t k = 0; k < nodes.size(); ++k) {
            const Node& n = *nodes[random() % nodes.size()];
            ASSERT_EQ(n.activeInHierarchy(), walkedActive(n)) << "round " << round << ", " << n.name();
            inactive += walkedActive(n) ? 0 : 1;
        }
    }
    EXPECT_GT(inactive, 1000); // both answers were asked for often
}

// The world matrix worked out afresh from the root down, as the cache must give it.
glm::mat4 walkedWorld(const Node& node) {
    glm::mat4 local = glm::mat4_cast(node.localRotation());
    local[0] *= node.localScale().x;
    local[1] *= node.localScale().y;
    local[2] *= node.localScale().z;
    local[3] = glm::vec4(node.localPosition(), 1.0f);
    return node.parent() ? walkedWorld(*node.parent()) * local : local;
}

// A node that only moved keeps its cached rotation and scale columns and
// works out its translation alone, and so does its subtree while the moved
// translations keep their signs. Zeros of either sign, negative scales and
// deep chains are in the mix.
TEST_F(EngineTest, CachedWorldMatrixFollowsEveryChangeToTheBit) {
    std::mt19937 random(9);
    std::vector<Node*> nodes;
    for (int i = 0; i < 20; ++i) {
        Node* parent = nodes.empty() || random() % 5 == 0 ? nullptr : nodes[random() % nodes.size()];
        nodes.push_back(&engine.CreateNode("n" + std::to_string(i), parent));
    }
    constexpr float kValues[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 3.25f, -7.75f, 1e-3f, 12.0f};
    auto value = [&] { return kValues[random() % std::size(kValues)]; };
    auto vec = [&] { return glm::vec3(value(), value(), value()); };
    int moves = 0;
    for (int round = 0; round < 3000; ++round) {
        Node& a = *nodes[random() % nodes.size()];
        switch (random() % 8) {
        case 0:
        case 1:
        case 2:
            a.SetLocalPosition(vec());
            ++moves;
            break;
        case 3:
            a.SetPosition(vec());
            ++moves;
            break;
        case 4:
            a.SetLocalRotation(glm::angleAxis(value(), glm::normalize(vec() + glm::vec3(0.0f, 0.1f, 0.0f))));
            break;
        case 5:
            a.SetLocalScale(vec());
            break;
        case 6:
            a.SetParent(random() % 4 == 0 ? nullptr : nodes[random() % nodes.size()], random() % 2 == 0);
            break;
        default:
            // Set again to the bits it has, as a body at rest is placed every step.
            if (round % 3 == 0) a.SetLocalPosition(a.localPosition());
            if (round % 3 == 1) a.SetLocalRotation(a.localRotation());
            if (round % 3 == 2) a.SetLocalScale(a.localScale());
            break;
        }
        // A few asked now, in a random order, so some stay stale across changes.
        for (int k = 0; k < 3; ++k) {
            const Node& n = *nodes[random() % nodes.size()];
            const glm::mat4 expected = walkedWorld(n);
            const glm::vec3 position = n.position();
            const glm::vec3 expectedPosition(expected[3]);
            ASSERT_EQ(std::memcmp(&position, &expectedPosition, sizeof position), 0)
                << "round " << round << ", " << n.name();
            ASSERT_EQ(std::memcmp(&n.localToWorld(), &expected, sizeof expected), 0)
                << "round " << round << ", " << n.name();
        }
    }
    EXPECT_GT(moves, 1000);
}

// Under a node that moved, a child's rotation and scale columns hold only
// while the parent's translation keeps its signs: each column adds the
// translation times an exact zero last, which turns a zero sum's sign. A
// child turned about y and a parent that crosses zero, reaches
// -0, or leaves the finite numbers must still read the full product's bits.
// The child is mirrored, so its columns hold zeros of negative sign.
TEST_F(EngineTest, ChildrenOfAMovedNodeKeepTheFullProductsBits) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        glm::vec3 from, to;
    };
    const Case cases[] = {
        {{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}},    // same signs: the columns are kept
        {{1.0f, 2.0f, 3.0f}, {-1.0f, 2.0f, 3.0f}},   // x crosses zero
        {{1.0f, 2.0f, 3.0f}, {1.0f, -2.0f, 3.0f}},   // y crosses zero
        {{1.0f, 2.0f, -3.0f}, {1.0f, 2.0f, 3.0f}},   // z crosses zero
        {{0.0f, 0.0f, 0.0f}, {-0.0f, -0.0f, -0.0f}}, // zeros change sign
        {{1.0f, 2.0f, 3.0f}, {inf, 2.0f, 3.0f}},     // leaves the finite numbers
        {{-inf, 2.0f, 3.0f}, {-1.0f, 2.0f, 3.0f}},   // and comes back
        {{1.0f, 2.0f, 3.0f}, {1.0f, nan, 3.0f}},
    };
    int index = 0;
    for (const Case& c : cases) {
        Node& root = engine.CreateNode("root");
        Node& parent = engine.CreateNode("parent", &root);
        Node& child = engine.CreateNode("child", &parent);
        Node& grandchild = engine.CreateNode("grandchild", &child);
        child.SetLocalRotation(glm::angleAxis(glm::radians(-45.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
        child.SetLocalScale({-1.0f, -1.0f, 1.0f});
        child.SetLocalPosition({0.0f, 0.5f, 0.0f});
        grandchild.SetLocalScale({1.0f, 1.0f, 2.0f});
        for (const glm::vec3& at : {c.from, c.to}) {
            // The root moves too: the parent's translation follows from both.
            root.SetLocalPosition(at * 0.5f);
            parent.SetLocalPosition(at * 0.5f);
            for (const Node* n : {&grandchild, &child}) {
                const glm::mat4 expected = walkedWorld(*n);
                EXPECT_EQ(std::memcmp(&n->localToWorld(), &expected, sizeof expected), 0)
                    << "case " << index << ", " << n->name();
            }
        }
        ++index;
    }
}

// A node's axes leave out ancestors that do not turn; they must be the bits
// of turning the axis by the whole world rotation. Exact zeros of either
// sign and half turns are in the mix, where a left-out factor changes a sign.
TEST_F(EngineTest, AxesMatchTheWholeWorldRotationToTheBit) {
    std::mt19937 random(31);
    const glm::quat kRotations[] = {{1.0f, 0.0f, 0.0f, 0.0f},
                                    {0.0f, 0.0f, 1.0f, 0.0f},
                                    {-0.0f, 0.0f, -1.0f, -0.0f},
                                    {0.0f, -0.0f, 0.0f, 1.0f},
                                    {1.0f, -0.0f, 0.0f, -0.0f},
                                    glm::angleAxis(0.7f, glm::vec3(0, 1, 0)),
                                    glm::angleAxis(-2.1f, glm::normalize(glm::vec3(1, 2, 3))),
                                    glm::angleAxis(3.14159265f, glm::vec3(1, 0, 0))};
    std::vector<Node*> nodes;
    int skipped = 0;
    for (int i = 0; i < 400; ++i) {
        Node* parent = nodes.empty() || random() % 6 == 0 ? nullptr : nodes[random() % nodes.size()];
        Node& n = engine.CreateNode("n", parent);
        // Most ancestors do not turn, as the world node does not.
        n.SetLocalRotation(random() % 2 == 0 ? kRotations[0] : kRotations[random() % std::size(kRotations)]);
        nodes.push_back(&n);
        skipped += parent && parent->localRotation() == kRotations[0] ? 1 : 0;
        const glm::quat r = n.rotation();
        const glm::vec3 axes[][2] = {{n.forward(), r * glm::vec3(0, 0, 1)},
                                     {n.right(), r * glm::vec3(1, 0, 0)},
                                     {n.up(), r * glm::vec3(0, 1, 0)}};
        for (const auto& [got, expected] : axes)
            ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "node " << i;
    }
    EXPECT_GT(skipped, 100);
}

TEST_F(EngineTest, SetPositionUnderAParentMatchesAFreshInverseToTheBit) {
    Node& a = engine.CreateNode("a");
    Node& b = engine.CreateNode("b");
    Node& under = engine.CreateNode("under", &a);
    Node& other = engine.CreateNode("other", &b);
    a.SetLocalPosition({3.3f, -1.7f, 12.9f});
    a.SetLocalRotation(glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3))));
    b.SetLocalScale({1.5f, 0.25f, 2.0f});
    auto expected = [](const Node& parent, const glm::vec3& p) {
        return glm::vec3(glm::inverse(parent.localToWorld()) * glm::vec4(p, 1.0f));
    };
    for (int i = 0; i < 12; ++i) {
        const glm::vec3 p{0.37f * static_cast<float>(i), -2.1f, 5.0f / static_cast<float>(i + 1)};
        // Turns between the two parents, and moves the first one halfway.
        if (i == 6) a.SetLocalPosition({-8.0f, 0.5f, 0.125f});
        Node& n = i % 3 == 2 ? other : under;
        n.SetPosition(p);
        const glm::vec3 local = expected(*n.parent(), p);
        EXPECT_EQ(std::memcmp(&n.localPosition(), &local, sizeof local), 0) << "step " << i;
    }
}

TEST_F(EngineTest, SceneLoadReplacesEveryNodeAtTheEndOfTheFrame) {
    int builds = 0;
    engine.RegisterScene("SampleScene", [&](Engine& e) {
        ++builds;
        e.CreateNode("root").Add<Counter>();
    });
    ASSERT_TRUE(engine.LoadSceneNow("SampleScene"));
    Ref<Node> first = engine.Find("root");
    engine.LoadScene("SampleScene");
    EXPECT_TRUE(first); // not before the frame ends
    engine.Frame(1.0f / 60);
    EXPECT_FALSE(first);
    EXPECT_EQ(builds, 2);
    EXPECT_NE(engine.Find("root"), nullptr);
    EXPECT_FALSE(engine.LoadSceneNow("Nowhere"));
}

// Every new world is a scene load: the table stays the size of one world.
TEST_F(EngineTest, SceneLoadsReuseTheObjectTablesSlots) {
    engine.RegisterScene("SampleScene", [&](Engine& e) {
        Node& root = e.CreateNode("root");
        for (int i = 0; i < 300; ++i)
            e.CreateNode("child", &root).Add<Counter>();
    });
    ASSERT_TRUE(engine.LoadSceneNow("SampleScene"));
    const size_t slots = pf::ObjectTable::SlotCount();
    for (int load = 0; load < 3; ++load) {
        engine.LoadScene("SampleScene");
        engine.Frame(1.0f / 60);
        EXPECT_EQ(pf::ObjectTable::SlotCount(), slots) << "load " << load;
    }
}

// A world of many thousand objects holds a table little larger than it needs,
// whichever number it lands on.
TEST_F(EngineTest, TheObjectTableGrowsByAnEighthOnceLarge) {
    std::vector<pf::ObjectId> ids;
    int object = 0;
    while (pf::ObjectTable::SlotCount() < 40000) {
        ids.push_back(pf::ObjectTable::Allocate(&object, pf::typeKey<int>()));
        if (pf::ObjectTable::SlotCount() < 8192) continue;
        ASSERT_LE(pf::ObjectTable::SlotCapacity(), pf::ObjectTable::SlotCount() * 9 / 8 + 1)
            << "at " << pf::ObjectTable::SlotCount() << " slots";
    }
    for (pf::ObjectId id : ids)
        pf::ObjectTable::Free(id);
}

// The pool's blocks come again in the order the new scene asks for them, so a
// new world lies in memory as the first one did, tile beside tile.
TEST_F(EngineTest, SceneLoadsLayTheNewSceneOutAsTheFirstWas) {
    std::vector<const Node*> made;
    engine.RegisterScene("SampleScene", [&](Engine& e) {
        made.clear();
        Node& root = e.CreateNode("root");
        made.push_back(&root);
        for (int i = 0; i < 300; ++i)
            made.push_back(&e.CreateNode("child", &root));
    });
    ASSERT_TRUE(engine.LoadSceneNow("SampleScene"));
    const std::vector<const Node*> first = made;
    engine.LoadScene("SampleScene");
    engine.Frame(1.0f / 60);
    EXPECT_EQ(made, first);
}

TEST_F(EngineTest, FindFollowsAPath) {
    Node& a = engine.CreateNode("Canvas");
    Node& b = engine.CreateNode("Box", &a);
    engine.CreateNode("Label", &b);
    EXPECT_EQ(engine.Find("Canvas/Box/Label"), b.Find("Label"));
    EXPECT_EQ(engine.Find("Canvas/Nope"), nullptr);
    EXPECT_EQ(a.FindDeep("Label"), b.Find("Label"));
}

TEST_F(EngineTest, LayersByName) {
    EXPECT_EQ(pf::Layer::FromName("Default"), pf::Layer::Default);
    EXPECT_EQ(pf::Layer::FromName("UI"), pf::Layer::UI);
    EXPECT_EQ(pf::Layer::FromName("Outline"), pf::Layer::Outline);
    EXPECT_EQ(pf::Layer::FromName("outline"), -1);
    EXPECT_EQ(pf::Layer::Name(pf::Layer::Outline), "Outline");
}

} // namespace
