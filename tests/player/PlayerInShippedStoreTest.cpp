// The character in the first store as it ships: the furniture leaves no pocket
// narrower than the character where it would wedge and have to back out, and
// walking past the racks, the desk and the bench slides along them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "../frame/FrameTestWorld.h"
#include "characters/Cashbox.h"
#include "frame/GameBoot.h"
#include "../store/GrownStore.h"
#include "frame/GameState.h"
#include "frame/Level.h"
#include "platform/core/DataFolder.h"
#include "platform/input/InputState.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerMover.h"
#include "store/Shop.h"

using namespace Brindlex::Gameplay;

namespace {

struct ShippedStoreWithPlayer : FrameTestWorld {
    std::unique_ptr<Engine::ScriptedInput> input;
    PlayerCharacter* player = nullptr;

    ShippedStoreWithPlayer() {
        Engine::DataFolder::Set(std::filesystem::temp_directory_path() / "boutique-player-shipped-test");
        std::filesystem::remove(Engine::DataFolder::File("progress.json"));
        input = std::make_unique<Engine::ScriptedInput>(Engine::InputState::Install(*world));
        Brindlex::Utilities::GameBoot::Boot(*world);
        sdk->FinishInit();
        for (int i = 0; i < 600 && !(Level::Exists() && Shop::Instance() && Cashbox::Instance()); ++i) Step();
        Step(5);
        player = PlayerCharacter::Instance();
        if (auto* state = GameState::Instance()) state->StartRound();
        Step(2);
    }
};

// A solid box standing in the store, as a rectangle on the floor.
struct Footprint {
    std::string name;
    float minX, maxX, minZ, maxZ;
};

float Gap(const Footprint& a, const Footprint& b) {
    const float dx = std::max({0.0f, b.minX - a.maxX, a.minX - b.maxX});
    const float dz = std::max({0.0f, b.minZ - a.maxZ, a.minZ - b.maxZ});
    return std::sqrt(dx * dx + dz * dz);
}

TEST(PlayerInShippedStore, FurnitureLeavesNoPocketNarrowerThanTheCharacter) {
    ShippedStoreWithPlayer s;
    ASSERT_TRUE(s.player);
    // Everything bought: the aisles must hold in the grown store too.
    EXPECT_GT(BoutiqueTest::BuyTheWholeStore(), 0);
    s.Step(2);
    auto* body = s.player->GetComponent<Engine::CapsuleCollider>();
    ASSERT_NE(body, nullptr);
    const float width = 2 * body->radius;
    std::vector<Footprint> solids;
    for (auto* box : s.world->FindObjectsOfType<Engine::BoxCollider>()) {
        if (box->isTrigger) continue;
        const auto& t = box->gameObject().transform();
        ASSERT_NEAR(std::abs(std::remainder(glm::degrees(glm::eulerAngles(t.rotation()).y), 90.0f)), 0.0f, 0.5f)
            << box->gameObject().name() << ": the gap check reads square-on boxes";
        const Engine::Vector3 c = t.TransformPoint(box->center), size = box->size * t.lossyScale();
        if (c.z < -7.0f) continue;  // the street side of the shop front
        solids.push_back({box->gameObject().name(), c.x - size.x / 2, c.x + size.x / 2, c.z - size.z / 2, c.z + size.z / 2});
    }
    int furniture = 0;
    for (const auto& a : solids) {
        // What stands out in the floor with aisles all round it (the wall shelf is part of the wall;
        // the desk's solid part is its counter block).
        const bool walkedAround = a.name.rfind("Rack", 0) == 0 || a.name == "Counter Block" || a.name == "Bench";
        if (!walkedAround) continue;
        ++furniture;
        for (const auto& b : solids) {
            if (&a == &b) continue;
            const float gap = Gap(a, b);
            // Touching (closed) or wide enough to walk through, with a hand's width to spare.
            EXPECT_TRUE(gap <= 0.02f || gap >= width + 0.1f) << a.name << " and " << b.name << " leave a " << gap << " m gap";
        }
    }
    EXPECT_GE(furniture, 14) << "twelve racks, the desk and the bench";
}

TEST(PlayerInShippedStore, WalkingAtTheFurnitureSlidesAlongIt) {
    ShippedStoreWithPlayer s;
    ASSERT_TRUE(s.player);
    auto* mover = s.player->Mover();
    ASSERT_TRUE(mover && mover->CanMove());
    // Starts beside the racks, the desk and the bench, pushing at them at an angle.
    struct Path { const char* what; Engine::Vector3 start; Engine::Vector2 stick; float minTravel; };
    const Path paths[] = {
        {"past the corner of the front rack", {0.9f, 0, -3.3f}, {0, 1}, 5.0f},
        {"at the front rack from below", {-0.2f, 0, -3.3f}, {0.3f, 1}, 3.0f},
        {"at the middle rack's end", {-2.2f, 0, 1.2f}, {1, 0.3f}, 2.0f},
        {"up the aisle by the bench", {4.6f, 0, -5.0f}, {0, 1}, 4.0f},
        {"at the bench from the side", {4.0f, 0, -4.0f}, {1, 0.4f}, 1.0f},
        {"along the cash desk", {-2.5f, 0, -4.5f}, {-0.3f, 1}, 3.0f},
    };
    for (const Path& p : paths) {
        s.player->transform().setPosition(p.start);
        s.input->SetStick({0, 0});
        s.Step(3);
        s.input->SetStick(p.stick);
        Engine::Vector3 last = s.player->transform().position();
        float travelled = 0;
        for (int i = 0; i < 120; ++i) {  // two seconds
            s.Step(1);
            const Engine::Vector3 now = s.player->transform().position();
            travelled += glm::length(Engine::Vector3(now.x - last.x, 0, now.z - last.z));
            last = now;
        }
        EXPECT_GE(travelled, p.minTravel) << p.what << ": stopped at " << last.x << ", " << last.z;
    }
    s.input->SetStick({0, 0});
}

} // namespace
