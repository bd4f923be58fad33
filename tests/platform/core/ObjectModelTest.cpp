#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "Recorder.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

using namespace Engine;
using TestSupport::addRecorder;
using TestSupport::Journal;

namespace {
constexpr float kDt = 1.0f / 60.0f;

// A registered component with references, so Instantiate can copy it.
class Linker : public Component {
public:
    int value = 0;
    Ref<GameObject> target;
    Ref<Linker> peer;
    std::vector<Ref<GameObject>> list;
    static void Fields(FieldList<Linker>& f) { f("value", &Linker::value)("target", &Linker::target)("peer", &Linker::peer)("list", &Linker::list); }
};
BOUTIQUE_COMPONENT(Linker)

class SelfDestroyer : public Component {
public:
    explicit SelfDestroyer(bool now) : immediate(now) {}
    bool immediate = false;
    void Awake() override {
        if (immediate) world().DestroyImmediate(&gameObject());
        else world().Destroy(&gameObject());
    }
};
} // namespace

TEST(ObjectModel, LifecycleOrderOverFrames) {
    Journal j;  // outlives the world, which logs into it while tearing down
    World w;
    auto* g = w.CreateGameObject("A");
    addRecorder(g, j, "A", true);
    EXPECT_EQ(j.joined(), "A.Awake A.OnEnable");
    j.lines.clear();
    w.time().fixedDeltaTime = kDt;  // exactly one fixed step per frame
    w.Step(kDt);
    EXPECT_EQ(j.joined(), "A.Start A.FixedUpdate A.Update A.LateUpdate");
    j.lines.clear();
    g->SetActive(false);
    g->SetActive(true);
    w.Destroy(g);
    EXPECT_EQ(j.joined(), "A.OnDisable A.OnEnable");
    j.lines.clear();
    w.Step(kDt);  // destruction takes effect at the end of the frame, after this frame's updates
    EXPECT_EQ(j.joined(), "A.OnDisable A.OnDestroy");
}

TEST(ObjectModel, InactiveObjectsWakeWhenActivated) {
    Journal j;  // outlives the world, which logs into it while tearing down
    World w;
    auto* parent = w.CreateGameObject("P");
    parent->SetActive(false);
    auto* child = w.CreateGameObject("C", &parent->transform());
    addRecorder(child, j, "C");
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_TRUE(j.lines.empty());
    parent->SetActive(true);
    EXPECT_EQ(j.joined(), "C.Awake C.OnEnable");
    // Disabling a component does not touch Awake; enabling it again re-runs OnEnable only.
    j.lines.clear();
    auto* r = child->GetComponent<TestSupport::Recorder>();
    r->setEnabled(false);
    r->setEnabled(true);
    EXPECT_EQ(j.joined(), "C.OnDisable C.OnEnable");
}

TEST(ObjectModel, LookupsByNameTypeAndActivity) {
    Journal j;  // outlives the world, which logs into it while tearing down
    World w;
    auto* root = w.CreateGameObject("Store");
    auto* rack = w.CreateGameObject("Rack", &root->transform());
    auto* slot = w.CreateGameObject("Slot", &rack->transform());
    auto* rec = addRecorder(slot, j, "S");
    EXPECT_EQ(w.Find("Slot"), slot);
    EXPECT_EQ(w.Find("/Store/Rack/Slot"), slot);
    EXPECT_EQ(root->transform().Find("Rack/Slot"), &slot->transform());
    EXPECT_EQ(root->GetComponentInChildren<TestSupport::Recorder>(), rec);
    EXPECT_EQ(slot->GetComponentInParent<TestSupport::Recorder>(), rec);
    EXPECT_EQ(w.FindObjectOfType<TestSupport::Recorder>(), rec);

    rack->SetActive(false);
    EXPECT_EQ(w.Find("Slot"), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<TestSupport::Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<TestSupport::Recorder>(true), rec);
    EXPECT_EQ(w.FindObjectOfType<TestSupport::Recorder>(), nullptr);
    EXPECT_EQ(w.FindObjectOfType<TestSupport::Recorder>(true), rec);
    EXPECT_EQ(w.FindObjectsOfType<TestSupport::Recorder>(true).size(), 1u);
}

namespace {
class SpecialLinker : public Linker {};
std::multiset<std::string> LinkersByType(World& w, bool includeInactive) {
    std::multiset<std::string> names;
    w.ForEachComponentOfType<Linker>([&](Linker& l) { names.insert(l.gameObject().name()); }, includeInactive);
    return names;
}
} // namespace

// The by-type walk finds what FindObjectsOfType finds (derived types too), in any order.
TEST(ObjectModel, ComponentsOfATypeAreFoundByTypeWithoutTheirOrder) {
    World w;
    auto* a = w.CreateGameObject("A");
    a->AddComponent<Linker>();
    auto* b = w.CreateGameObject("B");
    b->AddComponent<SpecialLinker>();
    b->AddComponent<Linker>();
    auto* hidden = w.CreateGameObject("Hidden");
    hidden->AddComponent<Linker>();
    hidden->SetActive(false);
    w.BeginTemplate();
    w.CreateGameObject("Template")->AddComponent<Linker>();
    w.EndTemplate();
    auto* gone = w.CreateGameObject("Gone");
    gone->AddComponent<Linker>();
    w.DestroyImmediate(gone);
    EXPECT_EQ(LinkersByType(w, false), (std::multiset<std::string>{"A", "B", "B"}));
    EXPECT_EQ(LinkersByType(w, true), (std::multiset<std::string>{"A", "B", "B", "Hidden"}));
    EXPECT_EQ(w.FindObjectsOfType<Linker>(true).size(), 4u);
    // Removing one from the middle of its type's list keeps the others found.
    w.DestroyImmediate(a);
    w.Step(kDt);
    EXPECT_EQ(LinkersByType(w, true), (std::multiset<std::string>{"B", "B", "Hidden"}));
    w.Instantiate(*hidden)->setName("Copy");  // copies come inactive like their original
    EXPECT_EQ(LinkersByType(w, true), (std::multiset<std::string>{"B", "B", "Copy", "Hidden"}));
}

TEST(ObjectModel, ReparentingKeepsOrResetsWorldPose) {
    World w;
    auto* a = w.CreateGameObject("A");
    a->transform().setPosition({10, 0, 0});
    a->transform().setLocalEulerAngles({0, 90, 0});
    a->transform().setLocalScale({2, 2, 2});
    auto* b = w.CreateGameObject("B");
    b->transform().setPosition({1, 2, 3});

    b->transform().SetParent(&a->transform(), true);
    Vector3 p = b->transform().position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    EXPECT_NEAR(b->transform().lossyScale().x, 1, 1e-4);

    auto* c = w.CreateGameObject("C");
    c->transform().setLocalPosition({1, 0, 0});
    c->transform().SetParent(&a->transform(), false);  // keeps local values
    p = c->transform().position();  // (1,0,0) rotated 90° about y, scaled 2, moved by 10
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, -2, 1e-4);

    EXPECT_EQ(b->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(c->transform().GetSiblingIndex(), 1);
    c->transform().SetAsFirstSibling();
    EXPECT_EQ(a->transform().GetChild(0), &c->transform());
    // A parent can't become its own descendant's child.
    a->transform().SetParent(&c->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
}

// Colliders and the renderer rebuild from a transform only when its change count
// moves: every real change below must move it, rewriting the same pose must not.
TEST(ObjectModel, ChangeCountMovesWithEveryRealChangeAndOnlyThen) {
    World w;
    auto* root = w.CreateGameObject("Root");
    auto* arm = w.CreateGameObject("Arm", &root->transform());
    auto* hand = w.CreateGameObject("Hand", &arm->transform());
    Transform& t = hand->transform();
    arm->transform().setLocalPosition({0, 1, 0});
    (void)t.rotation();  // a read of its world pose leaves it clean
    const uint32_t before = t.changeCount();

    arm->transform().setLocalPosition({0, 1, 0});
    arm->transform().setLocalRotation(arm->transform().localRotation());
    arm->transform().setLocalScale({1, 1, 1});
    root->transform().setPosition(root->transform().position());
    EXPECT_EQ(t.changeCount(), before);

    const std::function<void()> changes[] = {
        [&] { root->transform().setPosition({1, 0, 0}); },
        [&] { arm->transform().setLocalEulerAngles({0, 90, 0}); },
        [&] { arm->transform().setLocalScale({2, 2, 2}); },
        [&] { t.setLocalPosition({0, 0, 0.5f}); },
        [&] { t.setRotation(Math::euler({30, 0, 0})); },
    };
    uint32_t last = before;
    for (const auto& change : changes) {
        change();
        EXPECT_GT(t.changeCount(), last);
        last = t.changeCount();
        (void)t.rotation();  // clean again, so the next change has to mark it
    }
    EXPECT_NEAR(t.position().x, 1.0f + 2 * 0.5f, 1e-4);  // moved by the root, turned and scaled by the arm
}

TEST(ObjectModel, DestructionNowAtFrameEndAndAfterDelay) {
    World w;
    auto* now = w.CreateGameObject("now");
    auto* later = w.CreateGameObject("later");
    auto* delayed = w.CreateGameObject("delayed");
    auto* child = w.CreateGameObject("child", &later->transform());
    Ref<GameObject> hNow(now), hLater(later), hDelayed(delayed), hChild(child);

    w.DestroyImmediate(now);
    EXPECT_FALSE(hNow);
    EXPECT_EQ(w.Find("now"), nullptr);

    w.Destroy(later);
    EXPECT_TRUE(hLater);  // still there until the frame ends
    EXPECT_TRUE(later->isBeingDestroyed());
    w.Destroy(delayed, 0.5f);
    w.Step(kDt);
    EXPECT_FALSE(hLater);
    EXPECT_FALSE(hChild);  // children go with their parent
    EXPECT_TRUE(hDelayed);
    for (int i = 0; i < 40; ++i) w.Step(kDt);
    EXPECT_FALSE(hDelayed);
    EXPECT_EQ(w.objectCount(), 0u);
}

TEST(ObjectModel, ObjectDestroyedInItsOwnCreationHook) {
    for (bool immediate : {true, false}) {
        World w;
        Journal j;
        w.BeginBatch();  // both components exist before any Awake, as in a loaded scene
        auto* g = w.CreateGameObject("G");
        Ref<GameObject> h(g);
        g->AddComponent<SelfDestroyer>(immediate);
        addRecorder(g, j, "R");
        w.EndBatch();
        w.Step(kDt);
        EXPECT_FALSE(h) << "immediate=" << immediate;
        // Destroyed at once: the later component never wakes. Destroyed at frame end:
        // it wakes, but never starts.
        EXPECT_EQ(j.joined(), immediate ? "" : "R.Awake R.OnEnable R.OnDisable R.OnDestroy") << "immediate=" << immediate;
    }
}

TEST(ObjectModel, ComponentsAddedAndRemovedAtRunTime) {
    Journal j;  // outlives the world, which logs into it while tearing down
    World w;
    w.time().fixedDeltaTime = kDt;
    auto* g = w.CreateGameObject("G");
    w.Step(kDt);
    auto* r = addRecorder(g, j, "R", true);
    Ref<Component> h(r);
    w.Step(kDt);
    EXPECT_EQ(j.joined(), "R.Awake R.OnEnable R.Start R.FixedUpdate R.Update R.LateUpdate");
    j.lines.clear();
    w.Destroy(r);
    w.Step(kDt);
    EXPECT_FALSE(h);
    EXPECT_EQ(g->GetComponent<TestSupport::Recorder>(), nullptr);
    // Marked for destruction: no more updates, then the end-of-frame hooks.
    EXPECT_EQ(j.joined(), "R.OnDisable R.OnDestroy");
}

TEST(ObjectModel, InstantiateCopiesSubtreeAndRepointsInnerReferences) {
    World w;
    auto* outside = w.CreateGameObject("Outside");
    auto* tmpl = w.CreateGameObject("Shopper");
    auto* hand = w.CreateGameObject("Hand", &tmpl->transform());
    hand->transform().setLocalPosition({0.5f, 1, 0});
    auto* root = tmpl->AddComponent<Linker>();
    auto* inner = hand->AddComponent<Linker>();
    root->value = 7;
    root->target = Ref<GameObject>(hand);
    root->peer = Ref<Linker>(inner);
    root->list = {Ref<GameObject>(hand), Ref<GameObject>(outside)};
    inner->target = Ref<GameObject>(outside);

    auto* copy = w.Instantiate(*tmpl);
    ASSERT_NE(copy, tmpl);
    auto* copyHand = copy->transform().Find("Hand");
    ASSERT_NE(copyHand, nullptr);
    EXPECT_NE(&copyHand->gameObject(), hand);
    EXPECT_FLOAT_EQ(copyHand->localPosition().x, 0.5f);
    auto* c = copy->GetComponent<Linker>();
    EXPECT_EQ(c->value, 7);
    EXPECT_EQ(c->target.get(), &copyHand->gameObject());       // inside: re-pointed
    EXPECT_EQ(c->peer.get(), copyHand->gameObject().GetComponent<Linker>());
    EXPECT_EQ(c->list[0].get(), &copyHand->gameObject());
    EXPECT_EQ(c->list[1].get(), outside);                       // outside: kept
    EXPECT_EQ(copyHand->gameObject().GetComponent<Linker>()->target.get(), outside);
}

TEST(ObjectModel, WeakHandlesAndWorldTeardown) {
    Ref<GameObject> h;
    Journal j;
    {
        World w;
        auto* g = w.CreateGameObject("G");
        addRecorder(g, j, "G");
        h = Ref<GameObject>(g);
        EXPECT_TRUE(h);
    }
    EXPECT_FALSE(h);
    EXPECT_EQ(j.joined(), "G.Awake G.OnEnable G.OnDisable G.OnDestroy");
}

// The frame walks only the components whose type has its own FixedUpdate, Update
// or LateUpdate; a hook it cannot see (inherited from a game base class, not
// public) still counts, and the order stays the order the components were added.
namespace {
std::vector<std::string>* hookLog = nullptr;
class OnlyUpdates : public Component {
public:
    std::string tag;
    void Update() override { hookLog->push_back(tag + ".Update"); }
};
class InheritsUpdate : public OnlyUpdates {};
class HiddenLateUpdate : public Component {
public:
    std::string tag;
protected:
    void LateUpdate() override { hookLog->push_back(tag + ".LateUpdate"); }
};
class NoHooks : public Component {};
} // namespace
BOUTIQUE_COMPONENT(OnlyUpdates)
BOUTIQUE_COMPONENT(InheritsUpdate)
BOUTIQUE_COMPONENT(HiddenLateUpdate)
BOUTIQUE_COMPONENT(NoHooks)

static_assert(updateHooksOfType<NoHooks>() == 0);
static_assert(updateHooksOfType<OnlyUpdates>() == kHookUpdate);
static_assert(updateHooksOfType<InheritsUpdate>() == kHookUpdate);
static_assert((updateHooksOfType<HiddenLateUpdate>() & kHookLateUpdate) != 0);

TEST(ObjectModel, UpdateHooksRunInAddOrderForTheTypesThatHaveThem) {
    std::vector<std::string> log;
    hookLog = &log;
    {
        World w;
        auto* g = w.CreateGameObject("G");
        g->AddComponent<NoHooks>();
        g->AddComponent<OnlyUpdates>()->tag = "a";
        g->AddComponent<HiddenLateUpdate>()->tag = "b";
        g->AddComponent<InheritsUpdate>()->tag = "c";
        auto* gone = g->AddComponent<OnlyUpdates>();
        gone->tag = "d";
        w.Step(kDt);
        EXPECT_EQ(log, (std::vector<std::string>{"a.Update", "c.Update", "d.Update", "b.LateUpdate"}));
        log.clear();
        w.DestroyImmediate(gone);
        g->AddComponent<OnlyUpdates>()->tag = "e";
        w.Step(kDt);
        EXPECT_EQ(log, (std::vector<std::string>{"a.Update", "c.Update", "e.Update", "b.LateUpdate"}));
    }
    hookLog = nullptr;
}
