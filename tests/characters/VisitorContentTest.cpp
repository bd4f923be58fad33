// The special visitors as the game ships them: the store's visitor settings and
// the templates they are made from.
#include <gtest/gtest.h>

#include "ShopperFixture.h"
#include "characters/CustomersSpawnerSettings.h"
#include "characters/OverworldWanderCharacter.h"
#include "characters/VIP_OverworldWanderer.h"
#include "platform/core/Content.h"

namespace Brindlex::Gameplay::shoppers_test::visitor_content {

TEST(VisitorSettings, NamedStoresGetTheirEntryOthersNoneAndBadFilesAreSetAside) {
    BoutiqueTest::TestEnvironment env;
    // Neither entry lists every field: the first has no karenPrefab and the second says nothing
    // about robbers. Such partial entries must still load.
    Engine::Resources::SetOverride(CustomersSpawnerSettings::kPath, R"({"type": "CustomersSpawnerSettings", "stores": [
        {"scene": "Level 1", "robbersEnabled": true, "delayBetweenRobbers": {"min": 5, "max": 9}, "karenEnabled": false},
        {"scene": "Level 2", "karenEnabled": true, "karenPrefab": "Karen"}]})");
    auto s = CustomersSpawnerSettings::Load();
    ASSERT_TRUE(s);
    const auto* one = s->For("Level 1");
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->robbersEnabled);
    EXPECT_EQ(one->delayBetweenRobbers.min, 5);
    EXPECT_EQ(one->delayBetweenRobbers.max, 9);
    EXPECT_FALSE(one->karenEnabled);
    ASSERT_NE(s->For("Level 2"), nullptr);
    EXPECT_EQ(s->For("Level 2")->karenPrefab, "Karen");
    // A store that is not listed gets a null pointer and not a default entry, so a caller has to
    // check before reading.
    EXPECT_EQ(s->For("Level 3"), nullptr);

    const std::string bad[] = {
        R"({"type": "CustomersSpawnerSettings", "stores": [)",  // cut short
        R"({"type": "GameSettings", "stores": []})",            // another record
    };
    // A bad file gives no settings at all, not the part that could be read. This holds for text
    // that breaks off as well as for a complete record of another type.
    for (const auto& text : bad) {
        Engine::Resources::SetOverride(CustomersSpawnerSettings::kPath, text);
        EXPECT_FALSE(CustomersSpawnerSettings::Load()) << text;
    }
    std::string many = R"({"type": "CustomersSpawnerSettings", "stores": [)";
    // The loop includes kMaxStores itself, so the list is one entry too long: a limit of 2 would
    // give S0, S1 and S2. Such a file is refused as a whole and not cut down to the limit. The
    // comma is left out before the first entry to keep the text valid.
    for (size_t i = 0; i <= CustomersSpawnerSettings::kMaxStores; ++i) many += (i ? "," : "") + std::string(R"({"scene": "S)") + std::to_string(i) + "\"}";
    Engine::Resources::SetOverride(CustomersSpawnerSettings::kPath, many + "]}");
    EXPECT_FALSE(CustomersSpawnerSettings::Load());
}

TEST(VisitorSettings, TheFirstStoreShipsWithRobbersAndTheComplainingShopper) {
    ShopperWorld w;
    auto s = CustomersSpawnerSettings::Load();
    ASSERT_TRUE(s);
    const auto* store = s->For("Level 1");
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->robbersEnabled);
    EXPECT_TRUE(store->karenEnabled);
    // Strictly less, so that each delay is a real range; with equal ends the visits would come at
    // a fixed interval.
    EXPECT_LT(store->delayBetweenRobbers.min, store->delayBetweenRobbers.max);
    EXPECT_LT(store->delayBetweenKarenSpawn.min, store->delayBetweenKarenSpawn.max);
    // The settings hold the template as a name, and a misspelt one would pass all the checks
    // above. Loading it is what proves that the name leads to a template with the right component.
    Engine::Prefab karen = Engine::SceneLoader::GetTemplate(*w.world, store->karenPrefab);
    ASSERT_TRUE(karen);
    EXPECT_NE(karen.get()->GetComponent<Karen>(), nullptr);
    EXPECT_NE(Engine::SceneLoader::GetTemplate(*w.world, "Robber").get()->GetComponent<Robber>(), nullptr);
}

TEST(VisitorSettings, TheGameSettingsNameTheRobberTemplate) {
    BoutiqueTest::TestEnvironment env;
    auto gs = Engine::Resources::LoadRecord<Settings::GameSettings>("Settings/GameSettings");
    ASSERT_TRUE(gs);
    // The test above loads the robber by this literal name, so a different name in the settings
    // would leave the two apart without any load error.
    EXPECT_EQ(gs->robberPrefab, "Robber");
}

// Goes through the references and values that the visitors' templates carry, so that a lost one is
// found here and not in the middle of a visit.
TEST(VisitorTemplates, EachBuildsWithItsPartsWired) {
    ShopperWorld w;
    // An unknown name is recorded as a failure and comes back as null, so each caller asserts
    // before using the result. EXPECT is used because the fatal ASSERT macros need a function that
    // returns void, and this lambda returns a pointer.
    auto get = [&](const char* name) {
        Engine::Prefab p = Engine::SceneLoader::GetTemplate(*w.world, name);
        EXPECT_TRUE(p) << name;
        return p ? p.get() : nullptr;
    };
    GameObject* karen = get("Karen");
    ASSERT_NE(karen, nullptr);
    auto* k = karen->GetComponent<Karen>();
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->angryEmoji && k->happyEmoji && k->mover && k->customerAnimator);
    EXPECT_EQ(k->bags.size(), 3u);

    GameObject* robber = get("Robber");
    ASSERT_NE(robber, nullptr);
    auto* r = robber->GetComponent<Robber>();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->mover && r->robberAnimator);
    EXPECT_EQ(r->bags.size(), 3u);
    ASSERT_TRUE(r->moneyDropPrefab);
    // A prefab reference can be set and still lead to an object without Tips, so the template
    // behind it is opened as well. The VIP's tip is checked in the same way below.
    auto* pile = r->moneyDropPrefab.get()->GetComponent<Tips>();
    ASSERT_NE(pile, nullptr);
    EXPECT_TRUE(pile->isRobberDropable);
    // These are plain numbers, which load just as well when they make no sense, so their relation
    // has to be checked separately.
    EXPECT_GT(r->runSpeed, r->sneakSpeed);
    EXPECT_GT(r->playerDetectRange, 0);

    GameObject* vip = get("VIPShopper");
    ASSERT_NE(vip, nullptr);
    ASSERT_NE(vip->GetComponent<VIP>(), nullptr);
    ASSERT_TRUE(vip->GetComponent<VIP>()->tipsPrefab);
    EXPECT_NE(vip->GetComponent<VIP>()->tipsPrefab.get()->GetComponent<Tips>(), nullptr);

    GameObject* passer = get("PasserBy");
    ASSERT_NE(passer, nullptr);
    auto* wc = passer->GetComponent<OverworldWanderCharacter>();
    ASSERT_NE(wc, nullptr);
    EXPECT_TRUE(wc->myWanderScript && wc->myDefaultActivatedMesh && wc->streetWandererMeshParent);
    // Street wanderers take their look from the children of this parent and other types from
    // myMeshTypes. At least two in each place leaves both kinds a choice.
    EXPECT_GE(wc->streetWandererMeshParent->transform().childCount(), 2);
    EXPECT_GE(wc->myMeshTypes.size(), 2u);

    GameObject* visitor = get("VIPVisitor");
    ASSERT_NE(visitor, nullptr);
    auto* v = visitor->GetComponent<VIP_OverworldWanderer>();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->speechBubble && v->myNavmeshAgent && v->myAnimator);
}

} // namespace Brindlex::Gameplay::shoppers_test::visitor_content
