#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/World.h"

using namespace Engine;

namespace {
struct Scenes : ::testing::Test {
    TestSupport::Journal j;  // outlives the world
    World w;
    void SetUp() override {
        for (const char* name : {"Start", "Core", "Level 1"}) {
            w.scenes().RegisterScene(name, [this, name](World& world, Scene&) {
                auto* g = world.CreateGameObject(std::string(name) + " root");
                TestSupport::addRecorder(g, j, name);
                return true;
            });
        }
        w.scenes().SetBuildList({"Start", "Core", "Level 1"});
    }
};
} // namespace

TEST_F(Scenes, SingleAndAdditiveLoadsAndKeptObjects) {
    std::vector<std::string> loaded;
    w.scenes().sceneLoaded.add([&](Scene* s) { loaded.push_back(s->name()); });
    Scene* start = w.scenes().LoadScene("Start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->buildIndex(), 0);
    auto* keeper = w.Find("Start root");
    w.DontDestroyOnLoad(keeper);
    Scene* core = w.scenes().LoadScene("Core");
    EXPECT_EQ(w.scenes().GetActiveScene(), core);
    EXPECT_EQ(w.Find("Start root"), keeper);  // survived the single load
    Scene* level = w.scenes().LoadScene("Level 1", LoadSceneMode::Additive);
    EXPECT_EQ(w.scenes().GetActiveScene(), core);  // additive keeps the active scene
    EXPECT_EQ(w.scenes().sceneCount(), 2);
    EXPECT_EQ(level->GetRootGameObjects().size(), 1u);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Start", "Core", "Level 1"}));
    w.scenes().UnloadScene(level);
    EXPECT_EQ(w.Find("Level 1 root"), nullptr);
    EXPECT_EQ(w.scenes().LoadScene("Nope"), nullptr);
}

TEST_F(Scenes, AsyncLoadTakesSeveralFramesWithProgress) {
    auto op = w.scenes().LoadSceneAsync("Core");
    std::vector<float> progress{op->progress};
    bool completed = false;
    op->completed.add([&] { completed = true; });
    for (int i = 0; i < 10 && !op->isDone; ++i) {
        w.Step(0.016f);
        progress.push_back(op->progress);
    }
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(completed);
    EXPECT_GE(progress.size(), 4u);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    ASSERT_NE(w.Find("Core root"), nullptr);
    // The whole scene was built before its hooks ran, and it starts on the next frame.
    EXPECT_EQ(j.joined(), "Core.Awake Core.OnEnable Core.Start");
}
