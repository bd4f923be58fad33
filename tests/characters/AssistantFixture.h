/*
 * Tests use this to build a small store in code and then run real assistants in it. A test adds
 * racks and storages, calls Open from the base fixture, and then puts assistants on chosen spots
 * or lets the level start place them. Speed and capacity come from the ladders held here, looked
 * up at the grade held in the map beside them, so a test can change either while the world runs.
 * Assistants already placed take up such a change through the controller's
 * ApplyNewParametersForAssistants.
 */
#pragma once
// A store floor for assistant tests: the shopper floor with the store's own Shop
// and racks, plus storages with assistant spots, an assistant template and the
// assistant upgrade ladders.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ShopperFixture.h"
#include "characters/Assistant.h"
#include "characters/AssistantAnimator.h"
#include "characters/AssistantsController.h"
#include "platform/anim/Animator.h"
#include "store/Storage.h"

namespace Brindlex::Gameplay::assistants_test {

using Engine::GameObject;
using Engine::Vector3;
using shoppers_test::ShopperWorld;
using UpgradeType = System::Progression::UpgradeType;

struct AssistantWorld : ShopperWorld {
    std::map<UpgradeType, int> grades;
    std::shared_ptr<Settings::LevelUpgrades> upgrades = std::make_shared<Settings::LevelUpgrades>();

    explicit AssistantWorld(float takeTime = 0.25f) : ShopperWorld("", 10, 3, 6, /*storeShop*/ true) {
        progress->bagsTakeTime = takeTime;
        // Six bag objects are the ceiling for what an assistant can carry: a ladder capacity of 9
        // still gives 6.
        realShop->assistantPrefab = MakeAssistantTemplate("Assistant", 6);
        // Speed 3 and 2 bags at grade 0, 4 and 4 bags at grade 1, shoppers as in the shopper tests.
        SetLadders({3, 4}, {2, 4});
        upgrades->customersSpeed = {{0, 4, false}};
        upgrades->customersBagsCapacity = {{0, 2, false}};
        upgrades->customersCash = {{0, 10, false}};
        upgrades->customersBagsCapacityProbability = {100};
        upgrades->vipChance = {{0, 0, false}};
        auto& services = ShopperServices::Of(*world);
        services.upgrades = upgrades;
        // The lambda reads the live map through this fixture's address, so a copied fixture would
        // still be read through the original. A type no test has set is inserted as 0 by
        // operator[], which is the first rung of its ladder.
        services.currentGrade = [this](UpgradeType t) { return grades[t]; };
    }

    // The position in each list is the grade, so {3}, {4} leaves only grade 0. The ladders are
    // rewritten inside the object the services already share, so no new registration is needed.
    void SetLadders(std::vector<float> speeds, std::vector<float> capacities) {
        upgrades->assistantsSpeed.clear();
        upgrades->assistantsBagsCapacity.clear();
        for (float s : speeds) upgrades->assistantsSpeed.push_back({0, s, false});
        for (float c : capacities) upgrades->assistantsBagsCapacity.push_back({0, c, false});
    }

    AssistantsController* Controller() const { return AssistantsController::Instance(); }

    Engine::Prefab MakeAssistantTemplate(const std::string& name, int bagCount) {
        world->BeginTemplate();
        GameObject* root = world->CreateGameObject(name);
        auto* agent = root->AddComponent<Engine::NavAgent>();
        agent->speed = 1.5f;
        agent->endReachedDistance = 0.05f;
        auto* anim = root->AddComponent<AssistantAnimator>();
        auto* mover = root->AddComponent<CharacterMover>();
        auto* assistant = root->AddComponent<Assistant>();
        // No scene data fills these references, so the template has to wire its own components by
        // hand.
        assistant->mover.reset(mover);
        assistant->assistantAnimator.reset(anim);
        GameObject* body = world->CreateGameObject("Body", &root->transform());
        anim->SetAnimator(body->AddComponent<Engine::Animator>());
        GameObject* carry = world->CreateGameObject("Carry", &root->transform());
        carry->transform().setLocalPosition({0, 1, 0.4f});
        for (int b = 0; b < bagCount; ++b) {
            GameObject* bag = world->CreateGameObject("Bag " + std::to_string(b), &carry->transform());
            // Bags stack upwards 0.2 apart: the first sits at 0, the sixth at 1.0 above the carry
            // point.
            bag->transform().setLocalPosition({0, 0.2f * static_cast<float>(b), 0});
            assistant->bags.emplace_back(bag);
        }
        world->EndTemplate();
        return Engine::Prefab{name, Engine::Ref<GameObject>(root)};
    }

    // A storage at `at` with `spots` assistant spots in a row in front of it (spaced 1.2 apart).
    Storage* AddStorage(const std::string& name, Vector3 at, int spots) {
        world->BeginBatch();
        GameObject* g = world->CreateGameObject(name, &level->transform());
        g->transform().setPosition(at);
        GameObject* spawn = world->CreateGameObject("Spawn", &g->transform());
        spawn->transform().setLocalPosition({0, 1, 0});
        GameObject* root = world->CreateGameObject("Assistant Spots", &g->transform());
        for (int i = 0; i < spots; ++i) {
            GameObject* s = world->CreateGameObject("Spot " + std::to_string(i + 1), &root->transform());
            // Subtracting half the row's width centres it on the storage: three spots land at
            // -1.2, 0 and 1.2, two at -0.6 and 0.6, one at 0.
            s->transform().setLocalPosition({1.2f * static_cast<float>(i) - 0.6f * static_cast<float>(spots - 1), 0, -1});
        }
        auto* storage = g->AddComponent<Storage>();
        storage->itemSpawnPoint.reset(spawn);
        storage->assistantSpotsRoot.reset(root);
        world->EndBatch();
        return storage;
    }

    // A store rack (see AddStoreRack) with its assistant stand one unit to its right.
    Rack* AddRack(const std::string& name, Vector3 at, int slots, bool emptyAtStart) {
        Rack* rack = AddStoreRack(name, at, slots);
        rack->emptyAtStart = emptyAtStart;
        GameObject* stand = world->CreateGameObject("Assistant Stand", &rack->transform());
        // This is a world position, also one unit towards negative z: a rack at (6, 0, 8) gets its
        // stand at (7, 0, 7).
        stand->transform().setPosition(at + Vector3(1, 0, -1));
        rack->assistantsPosition.reset(stand);
        return rack;
    }

    // An assistant holding `spot` of `storage`, as the level start places one.
    Assistant* PlaceOnSpot(Storage* storage, size_t spot) {
        // The index counts from 0 while the object names count from 1, so 0 picks "Spot 1". It
        // must be below the storage's number of spots.
        GameObject* s = storage->AssistantsSpots()[spot].get();
        Assistant* a = Controller()->CreateAssistant(s->transform().position(), Engine::Math::euler({0, 180, 0}));
        // The spot is claimed directly, without a search for the closest storage, so the test
        // decides who stands where.
        a->TakeSpot(s, storage);
        return a;
    }
};

} // namespace Brindlex::Gameplay::assistants_test
