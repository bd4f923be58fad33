// Passers-by on a small walkable floor with walk points: the map's limit, the
// first two warped into their area, one look each, roaming around the centre.
#include <gtest/gtest.h>

#include "ShopperFixture.h"
#include "characters/CustomerSpawner.h"
#include "characters/OverworldVisitors.h"
#include "characters/OverworldWanderCharacter.h"

namespace Brindlex::Gameplay::shoppers_test::wanderers {

// Holds a passer-by template and the centre it roams around, and makes spawners for it. Street
// looks and other looks sit in separate places under the template, so a test can tell from the
// chosen look which set it came from.
struct Street {
    ShopperWorld w;
    Engine::Prefab passerBy;
    Vector3 center{5, 0, 0};
    Street() {
        // The passer-by is built as a template, so All does not find it: a test that expects two
        // wanderers gets the two that were spawned and not three.
        w.world->BeginTemplate();
        GameObject* root = w.world->CreateGameObject("PasserBy");
        auto* agent = root->AddComponent<Engine::NavAgent>();
        agent->speed = 3;
        agent->endReachedDistance = 0.2f;
        auto* wander = root->AddComponent<WanderBehaviour>();
        // The distance checks below rest on this radius of 5 around the centre, with a little
        // added for the agents' movement.
        wander->wanderRadius = 5;
        wander->idleTime = {0.5f, 1.0f};
        auto* character = root->AddComponent<OverworldWanderCharacter>();
        character->myWanderScript.reset(wander);
        // This body starts out shown while the others start hidden. A count of one shown look
        // therefore also proves that the default was switched off when another was picked.
        character->myDefaultActivatedMesh.reset(w.world->CreateGameObject("Default", &root->transform()));
        GameObject* looks = w.world->CreateGameObject("StreetLooks", &root->transform());
        for (int i = 0; i < 3; ++i) w.world->CreateGameObject("Look " + std::to_string(i), &looks->transform())->SetActive(false);
        character->streetWandererMeshParent.reset(looks);
        for (int i = 0; i < 2; ++i) {
            GameObject* other = w.world->CreateGameObject("Other " + std::to_string(i), &root->transform());
            other->SetActive(false);
            character->myMeshTypes.emplace_back(other);
        }
        w.world->EndTemplate();
        passerBy = Engine::Prefab{"PasserBy", Engine::Ref<GameObject>(root)};
        OverworldVisitors::Of(*w.world).maxSpawnedWanderers = 5;
    }
    CustomerSpawner* AddSpawner(const std::string& name, int unlocksAt = 0, bool counts = true, WandererType type = WandererType::STREET_WANDERER) {
        // The nodes, centre and limits are filled in before the batch ends, so the spawner is
        // complete by the time this method returns it.
        w.world->BeginBatch();
        GameObject* g = w.world->CreateGameObject(name);
        auto* s = g->AddComponent<CustomerSpawner>();
        s->OverworldWanderer = passerBy;
        GameObject* a = w.world->CreateGameObject(name + " A", &g->transform());
        // Both nodes lie well outside the area of radius 5: this one is about 15.8 from the centre
        // and the other 18.0. A passer-by seen inside after two steps cannot have walked there,
        // which is how the warp is recognised.
        a->transform().setPosition({0, 0, -15});
        GameObject* b = w.world->CreateGameObject(name + " B", &g->transform());
        b->transform().setPosition({15, 0, -15});
        s->Nodes = {a, b};
        GameObject* c = w.world->CreateGameObject(name + " centre", &g->transform());
        c->transform().setPosition(center);
        s->fakeCustomerCenterPoint.reset(c);
        s->unlocksAtXP_LEVEL = unlocksAt;
        s->isAffectGlobalWanderersCount = counts;
        s->wandererTypeToSpawn = type;
        w.world->EndBatch();
        return s;
    }
    std::vector<OverworldWanderCharacter*> All() const { return w.world->FindObjectsOfType<OverworldWanderCharacter>(); }
    int Count() const { return OverworldVisitors::Of(*w.world).wanderersCount; }
};

// StreetLooks is a holder and not a look, so its children are counted in its place; each other
// child counts as one look. With the second street look shown and the rest hidden, the sum is 0 +
// (0 + 1 + 0) + 0 + 0 = 1.
int WandererShownLooks(OverworldWanderCharacter* c) {
    int n = 0;
    for (int i = 0; i < c->transform().childCount(); ++i) {
        auto* child = &c->transform().GetChild(i)->gameObject();
        if (child->name() == "StreetLooks") {
            for (int j = 0; j < child->transform().childCount(); ++j) n += child->transform().GetChild(j)->gameObject().activeSelf();
        } else {
            n += child->activeSelf();
        }
    }
    return n;
}

TEST(Wanderers, FillTheMapUpToItsLimitFirstTwoWarpedThenApartAndRoamTheArea) {
    Street s;
    s.AddSpawner("Spawner");
    s.w.Step(2);
    // The first two come together, already somewhere in their area.
    ASSERT_EQ(s.All().size(), 2u);
    EXPECT_EQ(s.Count(), 2);
    for (auto* c : s.All()) {
        EXPECT_LE(glm::length(c->transform().position() - s.center), 5.0f + 0.5f);
        EXPECT_EQ(WandererShownLooks(c), 1);
        ASSERT_NE(c->Look(), nullptr);
        EXPECT_EQ(c->Look()->transform().parent()->gameObject().name(), "StreetLooks");
    }
    // The next ones come 4 to 8 s apart from the path's first node.
    s.w.RunFor(3.9f);
    EXPECT_EQ(s.All().size(), 2u);
    // The 3.9 s above stop just short of the shortest gap of 4 s. Another 4.2 s bring the total to
    // 8.1 s, just past the longest gap of 8 s, so the third must come within this wait.
    ASSERT_TRUE(s.w.RunUntil([&] { return s.All().size() == 3u; }, 4.2f));
    // Two more at 8 s each need 16 s at most, so 17 s are enough.
    ASSERT_TRUE(s.w.RunUntil([&] { return s.All().size() == 5u; }, 17));
    // At least two more gaps fit into 20 s, so a spawner that ignored the limit would have gone
    // past five by now.
    s.w.RunFor(20);
    EXPECT_EQ(s.All().size(), 5u);  // the limit holds
    EXPECT_EQ(s.Count(), 5);

    // They roam: after a while every one is inside its area and some are moving.
    s.w.RunFor(15);
    std::vector<Vector3> was;
    for (auto* c : s.All()) {
        EXPECT_LE(glm::length(c->transform().position() - s.center), 5.0f + 1.0f);
        was.push_back(c->transform().position());
    }
    s.w.RunFor(3);
    int moved = 0;
    // Old and new positions are paired by index, which needs the same wanderers in both lists. It
    // works because the map is full and nobody comes or goes during these 3 s.
    const auto now = s.All();
    for (size_t i = 0; i < now.size(); ++i) moved += glm::length(now[i]->transform().position() - was[i]) > 0.5f;
    EXPECT_GT(moved, 0);

    // One goes: its place frees and is taken again.
    s.w.world->Destroy(&now[0]->gameObject());
    // The count has to drop when a passer-by goes, or the map would look full for good and nobody
    // would take the free place. The wait of 10 s below covers the longest gap of 8 s.
    s.w.Step(1);
    EXPECT_EQ(s.Count(), 4);
    ASSERT_TRUE(s.w.RunUntil([&] { return s.All().size() == 5u; }, 10));
    EXPECT_EQ(s.Count(), 5);
}

TEST(Wanderers, LockedSpawnerHoldsAPlaceAndOneThatDoesNotCountSpawnsOnce) {
    Street s;
    OverworldVisitors::Of(*s.w.world).experienceLevel = [] { return 2; };
    // Level 2 is below the 3 needed, so this spawner makes nobody, yet the count of 1 shows that
    // it already holds a place on the map.
    s.AddSpawner("Locked", /*unlocksAt*/ 3);
    s.w.Step(2);
    EXPECT_TRUE(s.All().empty());
    EXPECT_EQ(s.Count(), 1);
    s.AddSpawner("Loner", 0, /*counts*/ false, WandererType::OTHER);
    // In 30 s a spawner that repeats would have made several, as gaps last 8 s at most. This one
    // makes a single passer-by and leaves the count at the locked spawner's 1.
    s.w.RunFor(30);
    ASSERT_EQ(s.All().size(), 1u);
    EXPECT_EQ(s.Count(), 1);
    EXPECT_EQ(WandererShownLooks(s.All()[0]), 1);
    ASSERT_NE(s.All()[0]->Look(), nullptr);
    // Searching backwards from position 0 can match at the very start alone, so a result of 0
    // means that the name begins with Other. This look comes from myMeshTypes, as the type is not
    // a street wanderer.
    EXPECT_EQ(s.All()[0]->Look()->name().rfind("Other", 0), 0u);
}

} // namespace Brindlex::Gameplay::shoppers_test::wanderers
