// A world's services: one per type, each world its own, found by a per-type slot.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/World.h"

namespace WorldServicesTest {

struct Counter {
    int value = 0;
};
struct Other {
    int value = 0;
};
// Looks itself and a neighbour up while it is destroyed, as a service's teardown may.
struct Watcher {
    Engine::World* world = nullptr;
    bool* sawItself = nullptr;
    ~Watcher() {
        if (world && sawItself) *sawItself = world->service<Watcher>() != nullptr;
    }
};

TEST(WorldServices, EachWorldKeepsItsOwnAndLosesThemWithItsEnd) {
    auto first = std::make_unique<Engine::World>();
    EXPECT_EQ(first->service<Counter>(), nullptr);
    first->setService(std::make_shared<Counter>()).value = 7;
    first->setService(std::make_shared<Other>()).value = 1;
    ASSERT_NE(first->service<Counter>(), nullptr);
    EXPECT_EQ(first->service<Counter>()->value, 7);
    EXPECT_EQ(first->service<const Counter>()->value, 7);
    {
        // A second world beside the first sees nothing of the first's services.
        Engine::World second;
        EXPECT_EQ(second.service<Counter>(), nullptr);
        second.setService(std::make_shared<Counter>()).value = 9;
        EXPECT_EQ(second.service<Counter>()->value, 9);
        EXPECT_EQ(first->service<Counter>()->value, 7);
    }
    EXPECT_EQ(first->service<Counter>()->value, 7);
    first.reset();
    // A new world (quite possibly at the old one's address) starts empty.
    auto again = std::make_unique<Engine::World>();
    EXPECT_EQ(again->service<Counter>(), nullptr);
    EXPECT_EQ(again->service<Other>(), nullptr);
    again->setService(std::make_shared<Counter>()).value = 3;
    EXPECT_EQ(again->service<Counter>()->value, 3);
}

TEST(WorldServices, ReplacedAndRemovedServicesAreNotFound) {
    Engine::World world;
    auto a = std::make_shared<Counter>();
    a->value = 1;
    world.setService(a);
    auto b = std::make_shared<Counter>();
    b->value = 2;
    world.setService(b);
    EXPECT_EQ(world.service<Counter>(), b.get());
    EXPECT_EQ(a.use_count(), 1);  // the world let the first one go
    world.setService(std::make_shared<Other>()).value = 5;
    world.removeService<Counter>();
    EXPECT_EQ(world.service<Counter>(), nullptr);
    EXPECT_EQ(b.use_count(), 1);
    ASSERT_NE(world.service<Other>(), nullptr);
    EXPECT_EQ(world.service<Other>()->value, 5);
    world.removeService<Counter>();  // nothing left to remove: no harm
    world.setService(b);
    EXPECT_EQ(world.service<Counter>(), b.get());
}

TEST(WorldServices, AServiceBeingDestroyedIsNoLongerFound) {
    bool sawItselfOnRemove = true, sawItselfAtTeardown = true;
    {
        Engine::World world;
        auto& w = world.setService(std::make_shared<Watcher>());
        w.world = &world;
        w.sawItself = &sawItselfOnRemove;
        world.removeService<Watcher>();
        auto& again = world.setService(std::make_shared<Watcher>());
        again.world = &world;
        again.sawItself = &sawItselfAtTeardown;
    }
    EXPECT_FALSE(sawItselfOnRemove);
    EXPECT_FALSE(sawItselfAtTeardown);
}

} // namespace WorldServicesTest
