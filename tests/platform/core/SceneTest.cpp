#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/ObjectArena.h"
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

namespace PreparedSceneTests {
// "Shop": a root and a child, each logging every hook, the child also listing the
// other recorders it can find when it starts (what a look-up sees at that moment).
void registerShop(World& w, TestSupport::Journal& j) {
    w.scenes().RegisterScene("Shop", [&j](World& world, Scene&) {
        auto* root = world.CreateGameObject("Shop root");
        TestSupport::addRecorder(root, j, "Shop", true);
        auto* child = world.CreateGameObject("Till", &root->transform());
        TestSupport::addRecorder(child, j, "Till", true);
        return true;
    });
}

// Plays: "Start" loaded, a waiting object made, the shop asked for on frame 3 and
// played on; `prepare` builds the shop ahead on the first frame.
std::string play(bool prepare, size_t* heldBeforeLoad) {
    TestSupport::Journal j;
    std::string seen;
    {
        World w;
        registerShop(w, j);
        w.scenes().RegisterScene("Start", [&j](World& world, Scene&) {
            TestSupport::addRecorder(world.CreateGameObject("Start root"), j, "Start");
            return true;
        });
        w.scenes().SetBuildList({"Start", "Shop"});
        w.scenes().LoadScene("Start");
        if (prepare) EXPECT_TRUE(w.scenes().PrepareScene("Shop"));
        for (int frame = 0; frame < 8; ++frame) {
            j.add("frame" + std::to_string(frame));
            if (frame == 1) {
                auto* waiter = w.CreateGameObject("Waiter");  // kept across the load
                TestSupport::addRecorder(waiter, j, "Waiter", true);
                w.DontDestroyOnLoad(waiter);
            }
            if (frame == 3) {
                if (heldBeforeLoad) *heldBeforeLoad = w.heldCount();
                // Nothing of the shop is to be found before its load.
                EXPECT_EQ(w.Find("Shop root"), nullptr);
                EXPECT_EQ(w.FindObjectsOfType<TestSupport::Recorder>().size(), 2u);
                w.scenes().LoadSceneAsync("Shop");
            }
            w.Step(0.02f);
        }
        for (auto* r : w.FindObjectsOfType<TestSupport::Recorder>()) seen += r->label + " ";
        w.ForEachComponentOfType<TestSupport::Recorder>([&](TestSupport::Recorder& r) { seen += r.label + ","; });
        EXPECT_EQ(w.scenes().GetActiveScene()->name(), "Shop");
        EXPECT_EQ(w.scenes().GetActiveScene()->buildIndex(), 1);
    }
    return j.joined() + " | " + seen;
}
} // namespace PreparedSceneTests

// A scene built ahead waits unseen and unwoken; its load then plays frame for frame
// (hooks, their order, what look-ups find) as a load that builds it there and then.
TEST(PreparedScene, LoadsExactlyAsABuildAtLoadTime) {
    size_t held = 0;
    const std::string built = PreparedSceneTests::play(false, nullptr);
    const std::string prepared = PreparedSceneTests::play(true, &held);
    EXPECT_EQ(held, 2u);
    EXPECT_EQ(prepared, built);
    EXPECT_NE(built.find("Shop.Awake"), std::string::npos);
    // The waiting object updates before the shop, which came after it.
    EXPECT_NE(built.find("Waiter.Update Shop.Update Till.Update"), std::string::npos) << built;
    EXPECT_NE(built.find("| Waiter Shop Till "), std::string::npos) << built;
}

// A prepared scene that is not the one loaded next is thrown away without a hook;
// one asked for while a load is under way is not built at all.
TEST_F(Scenes, PreparedSceneNotLoadedIsThrownAway) {
    PreparedSceneTests::registerShop(w, j);
    w.scenes().LoadScene("Start");
    const size_t before = w.objectCount();
    EXPECT_FALSE(w.scenes().PrepareScene("Nope"));
    ASSERT_TRUE(w.scenes().PrepareScene("Shop"));
    w.Step(0.02f);
    ASSERT_NE(w.scenes().preparedScene(), nullptr);
    EXPECT_EQ(w.heldCount(), 2u);
    j.lines.clear();
    w.scenes().LoadScene("Core");
    EXPECT_EQ(w.scenes().preparedScene(), nullptr);
    EXPECT_EQ(w.heldCount(), 0u);
    EXPECT_EQ(j.joined(), "Start.OnDisable Start.OnDestroy Core.Awake Core.OnEnable");
    EXPECT_EQ(w.objectCount(), before);
    EXPECT_EQ(w.Find("Shop root"), nullptr);
    w.Step(0.02f);
    EXPECT_EQ(w.FindObjectsOfType<TestSupport::Recorder>().size(), 1u);

    j.lines.clear();
    w.scenes().LoadSceneAsync("Level 1");
    ASSERT_TRUE(w.scenes().PrepareScene("Shop"));
    for (int i = 0; i < 4; ++i) w.Step(0.02f);
    EXPECT_EQ(w.scenes().preparedScene(), nullptr);
    EXPECT_EQ(w.heldCount(), 0u);
    EXPECT_EQ(j.joined(), "Core.OnDisable Core.OnDestroy Level 1.Awake Level 1.OnEnable Level 1.Start");
}

// A world that ends with a scene still held frees it without running a hook.
TEST(PreparedScene, HeldSceneGoesWithTheWorld) {
    TestSupport::Journal j;
    const size_t blocks = ObjectArena::LiveBlocks(ObjectArena::Kind::Objects);
    {
        World w;
        PreparedSceneTests::registerShop(w, j);
        ASSERT_TRUE(w.scenes().PrepareScene("Shop"));
        w.Step(0.02f);
        EXPECT_EQ(w.heldCount(), 2u);
        EXPECT_GT(ObjectArena::LiveBlocks(ObjectArena::Kind::Objects), blocks);
    }
    EXPECT_EQ(j.joined(), "");
    EXPECT_EQ(ObjectArena::LiveBlocks(ObjectArena::Kind::Objects), blocks);
}
