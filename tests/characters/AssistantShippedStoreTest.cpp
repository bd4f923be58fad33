#include <gtest/gtest.h>

#include <filesystem>

#include "../frame/FrameTestWorld.h"
#include "characters/Assistant.h"
#include "characters/AssistantsController.h"
#include "characters/Cashbox.h"
#include "frame/GameBoot.h"
#include "frame/Level.h"
#include "platform/core/DataFolder.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshPath.h"
#include "store/Rack.h"
#include "store/Shop.h"
#include "store/Storage.h"

using namespace Brindlex::Gameplay;

namespace {

// Where an assistant walks in the first store as it ships: to each storage spot
// from every rack's assistant stand and back. A spot whose nearest walkable point is
// half a unit away or more can never count as reached: its assistant would walk
// back to it for ever and never be sent out again.
TEST(AssistantShippedStore, EverySpotAndStandIsReachedCloseEnoughToCount) {
    FrameTestWorld s;
    Engine::DataFolder::Set(std::filesystem::temp_directory_path() / "boutique-assistant-shipped-store-test");
    std::filesystem::remove(Engine::DataFolder::File("progress.json"));
    Brindlex::Utilities::GameBoot::Boot(*s.world);
    s.sdk->FinishInit();
    for (int i = 0; i < 600 && !(Level::Exists() && Shop::Instance() && Cashbox::Instance()); ++i) s.Step();
    s.Step(5);
    ASSERT_TRUE(AssistantsController::Instance()) << "the level brings the dispatcher";
    auto& nav = Engine::NavMesh::Of(*s.world);
    auto storages = s.world->FindObjectsOfType<Storage>();
    ASSERT_FALSE(storages.empty());
    std::vector<Engine::Vector3> stands;
    for (auto& r : Shop::Instance()->Racks()) {
        ASSERT_TRUE(r->AssistantsPosition()) << r->gameObject().name() << " has no assistant stand";
        stands.push_back(r->AssistantsPosition()->transform().position());
    }
    ASSERT_GE(stands.size(), 6u);
    for (auto* storage : storages) {
        EXPECT_GE(storage->AssistantsSpots().size(), 1u) << storage->gameObject().name();
        for (auto& spot : storage->AssistantsSpots()) {
            const Engine::Vector3 at = spot->transform().position();
            for (auto& stand : stands) {
                Engine::NavMeshPath there, back;
                nav.CalculatePath(at, stand, there);
                nav.CalculatePath(stand, at, back);
                EXPECT_TRUE(there.endWalkable() && back.endWalkable()) << spot->name() << " to (" << stand.x << ", " << stand.z << ")";
                EXPECT_LT(glm::distance(back.endPoint(), at), Assistant::kOnSpotDistance)
                    << storage->gameObject().name() << "/" << spot->name() << " at (" << at.x << ", " << at.z << ") is reached at ("
                    << back.endPoint().x << ", " << back.endPoint().z << ")";
            }
        }
    }
}

} // namespace
