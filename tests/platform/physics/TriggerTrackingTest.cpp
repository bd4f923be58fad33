// Trigger pairs are kept from step to step and looked at again only where a
// collider changed. These tests change colliders in every way that can open or
// close a pair without anything walking, and hold the kept pairs to the pass
// that looks at every trigger volume every step.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace TriggerTrackingTest {

using namespace Engine;
using Lines = std::vector<std::string>;

// Appends one line per event to the list its scene owns. The pointer must be set before the first
// event, as the handlers don't check it.
struct EventLog : Component {
    Lines* lines = nullptr;
    void OnTriggerEnter(Collider& other) override { lines->push_back(name() + " enter " + other.gameObject().name()); }
    void OnTriggerExit(Collider& other) override { lines->push_back(name() + " exit " + other.gameObject().name()); }
};

// A 2 x 2 trigger zone at the origin and a kinematic shopper standing still at `x`.
struct StillScene {
    // With x at 2 the capsule covers 1.7 to 2.3, 0.7 away from the zone's edge at 1. With x at 0
    // it stands inside, and the step that ends the constructor already logs the enters.
    explicit StillScene(float x) {
        zone = world.CreateGameObject("Zone");
        zoneBox = zone->AddComponent<BoxCollider>();
        zoneBox->size = {2, 1, 2};
        zoneBox->isTrigger = true;
        zone->AddComponent<EventLog>()->lines = &lines;
        shopper = world.CreateGameObject("Shopper");
        shopper->transform().setPosition({x, 0, 0});
        body = shopper->AddComponent<Rigidbody>();
        body->isKinematic = true;
        capsule = shopper->AddComponent<CapsuleCollider>();
        capsule->center = {0, 1, 0};
        capsule->radius = 0.3f;
        shopper->AddComponent<EventLog>()->lines = &lines;
        world.Step(0.02f);
    }
    Lines take() {
        Lines out = lines;
        lines.clear();
        return out;
    }
    // Declared before the world so that it is destroyed after it: events logged while the world
    // goes down still have a list to land in.
    Lines lines;
    World world;
    GameObject* zone = nullptr;
    GameObject* shopper = nullptr;
    BoxCollider* zoneBox = nullptr;
    Rigidbody* body = nullptr;
    CapsuleCollider* capsule = nullptr;
};

TEST(TriggerTrackingTest, ChangesInPlaceOpenAndClosePairs) {
    const Lines enter = {"Zone enter Shopper", "Shopper enter Zone"};
    const Lines exitBoth = {"Zone exit Shopper", "Shopper exit Zone"};
    struct Case {
        const char* what;
        float shopperX;  // 2: just outside the zone, 0: inside
        std::function<void(StillScene&)> act;
        Lines expected;
    };
    // The sizes are chosen to cross the gap from x 2. A zone 6 wide reaches x 3, and a capsule of
    // radius 1.5 reaches back to 0.5, inside the zone's edge at 1.
    const std::vector<Case> cases = {
        {"zone grown around the shopper", 2, [](StillScene& s) { s.zoneBox->size = {6, 1, 6}; }, enter},
        {"zone carried onto the shopper", 2, [](StillScene& s) { s.zone->transform().setPosition({2, 0, 0}); }, enter},
        {"shopper's capsule widened", 2, [](StillScene& s) { s.capsule->radius = 1.5f; }, enter},
        {"zone turned to reach the shopper", 2,
         [](StillScene& s) {
             // Turned by 90 degrees, the long side lies along z and the zone reaches just 0.25
             // along x, short of the shopper at 1.7. Turned back, it reaches 2.5. The size and the
             // first turn are set before any step, so the long zone is never seen lying across the
             // shopper.
             s.zoneBox->size = {5, 1, 0.5f};
             s.zone->transform().setRotation(Math::angleAxis(90.0f, Vector3(0, 1, 0)));
             s.world.Step(0.02f);
             s.take();  // across: still outside
             s.zone->transform().setRotation(Math::angleAxis(0.0f, Vector3(0, 1, 0)));
         },
         enter},
        {"shopper sent in by the physics (the transform follows after the step)", 2,
         [](StillScene& s) { s.body->MovePosition({0, 0, 0}); }, enter},
        {"shopper pushed in within one step", 2,
         [](StillScene& s) {
             // The change to dynamic goes through a step of its own before the push, so the
             // velocity is given to a body already stepped as dynamic.
             s.body->isKinematic = false;
             s.world.Step(0.02f);
             // 50 a second over 0.02 seconds is 1 per step: the centre goes from 2 to 1, which
             // puts the capsule's near side at 0.7, inside the zone. The next step takes it to
             // about 0, still inside, so no exit follows.
             s.body->setVelocity({-50, 0, 0});  // a metre a step: in, then still inside
         },
         enter},
        {"staying still", 0, [](StillScene&) {}, {}},
        {"zone lifted overhead", 0, [](StillScene& s) { s.zone->transform().setPosition({0, 5, 0}); }, exitBoth},
        {"shopper's body removed (scenery never triggers scenery)", 0, [](StillScene& s) { s.body->setEnabled(false); },
         exitBoth},
        {"shopper moved to an ignored layer", 0,
         [](StillScene& s) {
             // Both objects start on layer 0, so ignoring 0 with 6 changes nothing by itself. The
             // pair closes because of the shopper's change of layer.
             PhysicsWorld::Of(s.world).IgnoreLayerCollision(0, 6);
             s.shopper->setLayer(6);
         },
         exitBoth},
        {"layers ignored while both stand still", 0,
         [](StillScene& s) { PhysicsWorld::Of(s.world).IgnoreLayerCollision(0, 0); }, exitBoth},
        {"zone switched to solid", 0, [](StillScene& s) { s.zoneBox->isTrigger = false; }, exitBoth},
        {"shopper teleported away and back within one frame", 0,
         [](StillScene& s) {
             // Both moves fall between two steps, so the step finds the shopper where it was. The
             // pair has to survive without an exit and a new enter.
             s.shopper->transform().setPosition({40, 0, 0});
             s.shopper->transform().setPosition({0, 0, 0});
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case keeps ignored layers and resized colliders from reaching the
        // next one.
        StillScene s(c.shopperX);
        // This extra step runs before the log is read, so the check below also shows that an open
        // pair is not told again while nothing changes.
        s.world.Step(0.02f);
        const Lines before = s.take();
        EXPECT_EQ(before, c.shopperX == 0 ? enter : Lines{});
        c.act(s);
        s.world.Step(0.02f);
        EXPECT_EQ(s.take(), c.expected);
        s.world.Step(0.02f);
        EXPECT_TRUE(s.take().empty()) << "one change tells once";
    }
}

// A small store in motion: static zones, a zone riding on a walker, walkers (kinematic)
// and a pushed crate (dynamic), with colliders switched on and off, moved, resized,
// relayered, switched between solid and trigger, destroyed and made again, all from
// one seed. Its events with kept pairs and with every volume looked at every step.
struct Churn {
    // The draws from the seed are the script of the run. Two instances with the same seed make the
    // same changes in the same order and differ just in how the world looks for trigger pairs.
    explicit Churn(bool incremental, unsigned seed) : rng(seed) {
        PhysicsWorld::Of(world).incrementalTriggers = incremental;
        // Frames move walkers to layer 5 and zones to layer 3. A pair is ignored when both sides
        // have been moved, so either change can open or close it.
        PhysicsWorld::Of(world).IgnoreLayerCollision(3, 5);
        for (int i = 0; i < 4; ++i) {
            auto* z = world.CreateGameObject("Zone" + std::to_string(i));
            // Puts the zones at x -4, -1, 2 and 5, with z alternating between 0 and 2. Being 2
            // wide, they leave gaps of 1 along x, enough for a walker 0.6 across to stand outside
            // them all.
            z->transform().setPosition({static_cast<float>(i * 3 - 4), 0, static_cast<float>((i % 2) * 2)});
            auto* b = z->AddComponent<BoxCollider>();
            b->size = {2, 2, 2};
            b->isTrigger = true;
            z->AddComponent<EventLog>()->lines = &lines;
            zones.push_back(b);
        }
        for (int i = 0; i < 5; ++i) walkers.push_back(makeWalker(i));
        crate = world.CreateGameObject("Crate");
        crate->transform().setPosition({0, 0, -3});
        // Left dynamic, unlike the walkers, so that the solver moves it. At z -3 with radius 0.4
        // it starts clear of every zone.
        crate->AddComponent<Rigidbody>();
        crate->AddComponent<SphereCollider>()->radius = 0.4f;
        crate->AddComponent<EventLog>()->lines = &lines;
    }
    GameObject* makeWalker(int i) {
        // The running number keeps a replacement apart from the walker it replaces in the log. The
        // first five take 0 to 4, so if slot 2 is the first to be refilled, its new walker is
        // "Walker2.5".
        auto* w = world.CreateGameObject("Walker" + std::to_string(i) + "." + std::to_string(made++));
        w->transform().setPosition({pick(-6, 6), 0, pick(-3, 3)});
        w->AddComponent<Rigidbody>()->isKinematic = true;
        auto* c = w->AddComponent<CapsuleCollider>();
        c->center = {0, 1, 0};
        c->radius = 0.3f;
        w->AddComponent<EventLog>()->lines = &lines;
        // The reach zone has no Rigidbody of its own and moves with the walker's. Replacing the
        // walker in slot 0 comes through here again, so the new one carries a reach zone too.
        if (i == 0) {  // carries a reach zone of its own
            auto* reach = world.CreateGameObject("Reach" + w->name(), &w->transform());
            auto* s = reach->AddComponent<SphereCollider>();
            s->radius = 0.8f;
            s->isTrigger = true;
            reach->AddComponent<EventLog>()->lines = &lines;
        }
        return w;
    }
    // The draws here and in pickIndex share one generator. How many are made in a frame must not
    // depend on trigger results, or the two runs would stop making the same changes once they
    // differ.
    float pick(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    // The distribution includes both ends, hence n - 1. n must be at least 1, since 0 would give
    // an upper end below the lower one.
    int pickIndex(size_t n) { return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(rng); }

    void frame() {
        for (auto* w : walkers) {  // most walk a little
            if (!w) continue;
            Vector3 p = w->transform().position();
            // The clamps keep walkers around the zones, so pairs go on opening and closing for the
            // whole run.
            p.x = std::clamp(p.x + pick(-0.25f, 0.25f), -7.0f, 7.0f);
            p.z = std::clamp(p.z + pick(-0.25f, 0.25f), -4.0f, 4.0f);
            w->transform().setPosition(p);
        }
        // Draws 0 to 11 each make one kind of change. 12 and 13 fall to the default, so about one
        // frame in seven has just the walking.
        switch (pickIndex(14)) {
            case 0: {
                auto*& w = walkers[static_cast<size_t>(pickIndex(walkers.size()))];
                w->transform().setPosition({pick(-6, 6), 0, pick(-3, 3)});  // teleport
                break;
            }
            case 1: {
                auto* w = walkers[static_cast<size_t>(pickIndex(walkers.size()))];
                w->SetActive(!w->activeSelf());
                break;
            }
            case 2: {
                auto* z = zones[static_cast<size_t>(pickIndex(zones.size()))];
                z->setEnabled(!z->enabled());
                break;
            }
            case 3: {
                auto* z = zones[static_cast<size_t>(pickIndex(zones.size()))];
                z->isTrigger = !z->isTrigger;
                break;
            }
            case 4: {
                auto* z = zones[static_cast<size_t>(pickIndex(zones.size()))];
                z->size = {pick(0.5f, 4), 2, pick(0.5f, 4)};
                break;
            }
            case 5: {
                auto* z = zones[static_cast<size_t>(pickIndex(zones.size()))];
                z->transform().setPosition({pick(-6, 6), pick(-0.5f, 0.5f), pick(-3, 3)});
                break;
            }
            case 6: {
                auto* w = walkers[static_cast<size_t>(pickIndex(walkers.size()))];
                w->setLayer(w->layer() == 5 ? 0 : 5);
                break;
            }
            case 7: {
                auto* z = zones[static_cast<size_t>(pickIndex(zones.size()))];
                z->gameObject().setLayer(z->gameObject().layer() == 3 ? 0 : 3);
                break;
            }
            case 8: {
                const size_t i = static_cast<size_t>(pickIndex(walkers.size()));
                // A deferred destroy leaves the old walker in the world beside its replacement
                // until the step deals with it, while the immediate one removes it first. The slot
                // is refilled either way, so walkers keeps no pointer to a destroyed object.
                if (pickIndex(2)) world.Destroy(walkers[i]);
                else world.DestroyImmediate(walkers[i]);
                walkers[i] = makeWalker(static_cast<int>(i));
                break;
            }
            case 9: {
                auto* rb = walkers[static_cast<size_t>(pickIndex(walkers.size()))]->GetComponent<Rigidbody>();
                // Without an enabled body the walker counts as scenery, so its pairs with the
                // bodiless zones close though nothing has moved. Enabling the body opens them
                // again.
                rb->setEnabled(!rb->enabled());
                break;
            }
            case 10: {  // pushed toward a zone: the solver moves it, not the game
                const Vector3 to = zones[static_cast<size_t>(pickIndex(zones.size()))]->transform().position() -
                                   crate->transform().position();
                // Each axis gets 1 to 4 times its offset as speed. At 0.02 seconds a step, an
                // offset of 3 gives 0.06 to 0.24 per step, so the crate crosses zone edges over
                // several steps.
                crate->GetComponent<Rigidbody>()->setVelocity({to.x * pick(1, 4), 0, to.z * pick(1, 4)});
                break;
            }
            case 11: {  // a kinematic walker sent by the physics rather than placed
                auto* w = walkers[static_cast<size_t>(pickIndex(walkers.size()))];
                // The loop above has already placed this walker in the same frame, so the step has
                // to handle a placement and a MovePosition together.
                w->GetComponent<Rigidbody>()->MovePosition(w->transform().position() + Vector3(pick(-0.6f, 0.6f), 0, pick(-0.6f, 0.6f)));
                break;
            }
            default:
                break;  // a quiet frame: only the walking
        }
        // All changes of the frame come before this step, so the log holds what the changes told
        // at once followed by what the step found.
        world.Step(0.02f);
    }

    Lines lines;
    World world;
    std::mt19937 rng;
    std::vector<BoxCollider*> zones;
    std::vector<GameObject*> walkers;
    GameObject* crate = nullptr;
    int made = 0;
};

TEST(TriggerTrackingTest, KeptPairsTellWhatLookingAtEveryVolumeTells) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Churn kept(true, seed), full(false, seed);
        size_t enters = 0, exits = 0;
        for (int frame = 0; frame < 2000; ++frame) {
            kept.frame();
            full.frame();
            // Compares frame by frame and stops at the first difference, because later frames
            // would only repeat its effects. The message names the frame where the two runs part.
            ASSERT_EQ(kept.lines, full.lines) << "frame " << frame;
            // Counting the kept run is enough, as both lists were just found equal. A line without
            // " enter " is an exit, since the log writes no other kind.
            for (const auto& l : kept.lines) (l.find(" enter ") != std::string::npos ? enters : exits) += 1;
            // The events alone would miss a pair that one run still holds, or has dropped, without
            // having told anyone. The counts show it in the same frame.
            ASSERT_EQ(PhysicsWorld::Of(kept.world).triggerPairCount(), PhysicsWorld::Of(full.world).triggerPairCount());
            kept.lines.clear();
            full.lines.clear();
        }
        // The run must actually open and close many pairs to prove anything.
        EXPECT_GT(enters, 100u);
        EXPECT_GT(exits, 100u);
    }
}

} // namespace TriggerTrackingTest
