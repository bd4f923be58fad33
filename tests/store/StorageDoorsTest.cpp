// The doors in front of a storage still to be built: closed until the build
// completes, then they swing open and leave with their particles; a store
// restored from its save has them gone at once.
#include <gtest/gtest.h>

#include <cmath>

#include "StoreFixture.h"
#include "platform/anim/Animator.h"
#include "platform/core/Math.h"
#include "platform/fx/ParticleSystem.h"
#include "store/BuildableObject.h"
#include "store/OnDoorShelfOpen.h"
#include "store/StorageDoors.h"

namespace StorageDoorsTests {

using Brindlex::Gameplay::BuildableObject;
using Brindlex::Gameplay::StorageDoors;

// The build reaches the doors through its objectsToDisable list. The tests complete it, step the
// world by hand at 0.02 s a frame, and read the leaf angles, the particles and the active flag.
class StorageDoorsTest : public BoutiqueTest::StoreFixture {
protected:
    // Wires the scene inside one batch, steps one frame, then calls Initialize, so a test starts
    // with the build set up but not complete. The pointers below are null until this has run.
    void BuildStore() {
        world->BeginBatch();
        auto* zone = Make("Storage 2 Build");
        build = zone->AddComponent<BuildableObject>();
        build->cost = 400;
        build->buildObject = Make("Storage 2", nullptr, {0, 0, 2});
        auto* doorway = Make("Doorway", nullptr, {0, 0, 1});
        doors = Make("Doors", doorway);
        auto* animator = doors->AddComponent<Engine::Animator>();
        animator->controller = "";
        left = Make("Left Leaf", doors, {-1.5f, 0, 0});
        right = Make("Right Leaf", doors, {1.5f, 0, 0});
        // The particles hang from the doorway, not from the doors, so switching the doors object
        // off does not switch them off too; the tests expect them to play just then.
        puff = Make("Puff", doorway)->AddComponent<Engine::ParticleSystem>();
        puff->playOnAwake = false;
        puff->looping = false;
        storageDoors = doors->AddComponent<StorageDoors>();
        storageDoors->leftLeaf = left;
        storageDoors->rightLeaf = right;
        storageDoors->m_OpenParticles = puff;
        storageDoors->openTime = 0.8f;
        storageDoors->openAngle = 90;
        doors->AddComponent<Brindlex::Gameplay::OnDoorShelfOpen>();
        build->disableObjects = true;
        build->objectsToDisable = {doors};
        world->EndBatch();
        Step(1);
        build->Initialize();
    }
    // Signed yaw in degrees: readings above 180 wrap round to negative, so an Euler angle of 315
    // comes back as -45 and the two leaves can be compared by sign.
    float LeafYaw(Engine::GameObject* leaf) const {
        float y = Engine::Math::eulerAngles(leaf->transform().localRotation()).y;
        return y > 180 ? y - 360 : y;
    }

    BuildableObject* build = nullptr;
    Engine::GameObject* doors = nullptr;
    Engine::GameObject* left = nullptr;
    Engine::GameObject* right = nullptr;
    Engine::ParticleSystem* puff = nullptr;
    StorageDoors* storageDoors = nullptr;
};

TEST_F(StorageDoorsTest, StandClosedUntilTheStorageIsBuilt) {
    BuildStore();
    // Two seconds, well over the 0.8 s opening, so doors that started by themselves would be
    // caught.
    Step(100);
    EXPECT_TRUE(doors->activeSelf());
    EXPECT_FALSE(doors->GetComponent<Engine::Animator>()->enabled()) << "the animator is off: nothing plays";
    EXPECT_NEAR(LeafYaw(left), 0, 1e-3f);
    EXPECT_NEAR(LeafYaw(right), 0, 1e-3f);
    EXPECT_FALSE(puff->isPlaying());
}

TEST_F(StorageDoorsTest, SwingOpenWhenBuiltThenLeaveWithTheirParticles) {
    BuildStore();
    build->CompleteBuild(false);
    EXPECT_TRUE(build->BuildObject()->activeSelf());
    ASSERT_TRUE(doors->activeSelf()) << "they leave in their own way, not switched off by the build";
    EXPECT_TRUE(storageDoors->Opening());
    Step(20);  // 0.4 s of the 0.8 s opening
    EXPECT_TRUE(doors->activeSelf());
    // Half the time has gone, so a steady turn would stand at 45 of the 90 degrees; limits of 30
    // and 90 leave room for easing.
    EXPECT_LT(LeafYaw(left), -30.0f) << "the leaves turn outwards in opposite senses";
    EXPECT_GT(LeafYaw(right), 30.0f);
    EXPECT_GT(LeafYaw(left), -90.0f);
    EXPECT_FALSE(puff->isPlaying());
    Step(25);  // past the end of the opening state
    EXPECT_FALSE(doors->activeSelf());
    EXPECT_TRUE(puff->isPlaying());
    EXPECT_FALSE(doors->GetComponent<Engine::Animator>()->enabled());
}

TEST_F(StorageDoorsTest, ARestoredStorageHasItsDoorsGoneAtOnce) {
    BuildStore();
    build->CompleteBuild(true);
    // No step comes between completing the build and these checks: the doors must go within the
    // call itself.
    EXPECT_FALSE(doors->activeSelf()) << "no opening to watch when the store comes back from its save";
    EXPECT_TRUE(build->BuildObject()->activeSelf());
    EXPECT_TRUE(puff->isPlaying());
}

TEST_F(StorageDoorsTest, DoorsWithoutAnAnimatorOpenAtOnce) {
    world->BeginBatch();
    auto* g = Make("Bare Doors");
    auto* d = g->AddComponent<StorageDoors>();
    world->EndBatch();
    Step(1);
    // Leaves and particles are unset here too, and the check follows with no step, so the call
    // must cope with the null fields.
    d->OnBuildDisable(false);
    EXPECT_FALSE(g->activeSelf());
}

} // namespace StorageDoorsTests
