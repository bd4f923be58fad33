/*
 * Checks the manager's deferred save: a changed balance waits up to a second, so that a burst of
 * changes costs one write, yet it must not be lost or overwrite newer progress. Each test creates
 * an Environment and then a Launch, which takes its hooks from it. Stepping the world is the
 * clock, and results are read from the write count and the parsed file.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ProgressTestWorld.h"
#include "progression/ProgressSerializer.h"

using namespace Brindlex::System::Progression;
using ProgressTest::Launch;
using ProgressTest::ReadFile;

namespace {

PlayerProgress onDisk(const ProgressTest::Environment& env) { return ProgressSerializer::Parse(ReadFile(env.folder.progress())); }

} // namespace

// The second counts from the first call, and later calls do not restart it. The save at 0.3 s goes
// out with the first one by 1.1 s; a restarted timer would have waited until 1.3 s.
TEST(SaveSoon, CallsWithinASecondShareOneWriteOfTheLatestValue) {
    ProgressTest::Environment env;
    Launch launch;
    auto* m = launch.manager;
    const int start = m->writeCount();
    m->SaveMoney(100);
    launch.Step(0.3f);
    m->SaveMoney(250);
    launch.Step(0.6f);  // 0.9 s after the first call
    EXPECT_EQ(m->writeCount(), start);
    EXPECT_EQ(onDisk(env).Money, 0);
    launch.Step(0.2f);  // past 1 s
    EXPECT_EQ(m->writeCount(), start + 1);
    EXPECT_EQ(onDisk(env).Money, 250);
    launch.Step(3.0f);
    EXPECT_EQ(m->writeCount(), start + 1);
}

TEST(SaveSoon, AtMostOneWritePerSecondUnderConstantChanges) {
    ProgressTest::Environment env;
    Launch launch;
    auto* m = launch.manager;
    const int start = m->writeCount();
    for (int frame = 0; frame < 100; ++frame) {  // 5 s of frames, money changing every frame
        m->SaveMoney(frame);
        launch.world->Step(0.05f);
    }
    int writes = m->writeCount() - start;
    // A range, because each new wait begins only with the next change after a write, and frame
    // rounding can push the last write past the end of the five seconds.
    EXPECT_GE(writes, 4);
    EXPECT_LE(writes, 5);
    // Sends out whatever is still waiting, so the final value, 99, must reach the file.
    m->FlushPendingSave();
    EXPECT_EQ(onDisk(env).Money, 99);
}

TEST(SaveSoon, AnOpenAdDoesNotHoldItBack) {
    ProgressTest::Environment env;
    Launch launch;
    auto* m = launch.manager;
    // Stops scaled time. The save is still due after a second, so its delay has to run on unscaled
    // time.
    launch.world->time().timeScale = 0;
    m->SaveGoldbars(42);
    launch.Step(1.2f);
    EXPECT_EQ(onDisk(env).GoldBars, 42);
}

TEST(SaveSoon, APendingWriteNeverReplacesANewerSaveNow) {
    ProgressTest::Environment env;
    Launch launch;
    auto* m = launch.manager;
    m->SaveCashboxMoney(30);
    launch.Step(0.5f);
    m->BuyCashier();  // saves now, with the desk money in it
    const int afterSaveNow = m->writeCount();
    EXPECT_FALSE(m->savePending());
    // Runs well past the moment when the first deferred write would have been due, to show that
    // the immediate save cancelled it.
    launch.Step(1.5f);
    EXPECT_EQ(m->writeCount(), afterSaveNow);
    auto saved = onDisk(env);
    EXPECT_TRUE(saved.LevelsProgress[0].CashierBought);
    EXPECT_EQ(saved.LevelsProgress[0].CashboxMoney, 30);
    // A change after the save-now gets its own deferred write.
    m->SaveCashboxMoney(31);
    launch.Step(1.1f);
    EXPECT_EQ(onDisk(env).LevelsProgress[0].CashboxMoney, 31);
    EXPECT_TRUE(onDisk(env).LevelsProgress[0].CashierBought);
}

// No frame is stepped between the change and the trigger, so the timer cannot be what wrote the
// value.
TEST(SaveSoon, PendingWriteGoesOutWhenTheGameMayStop) {
    struct Trigger { const char* name; std::function<void(Launch&)> fire; };
    const Trigger triggers[] = {
        {"pause", [](Launch& l) { l.world->SetPaused(true); }},
        {"focus loss", [](Launch& l) { l.world->SetFocused(false); }},
        {"quit", [](Launch& l) { l.world->Quit(); }},
        {"scene change",
         [](Launch& l) {
             l.world->scenes().RegisterScene("Other", [](Engine::World&, Engine::Scene&) { return true; });
             l.world->scenes().LoadScene("Other", Engine::LoadSceneMode::Additive);
         }},
        {"manager destroyed", [](Launch& l) { l.world->DestroyImmediate(&l.manager->gameObject()); }},
    };
    for (const auto& t : triggers) {
        ProgressTest::Environment env;
        env.prefs->SetInt("MaxLevelReached", 2);
        Launch launch;
        // The checks after the trigger read only the file, since one trigger destroys the manager.
        launch.manager->SaveMoney(777);
        t.fire(launch);
        EXPECT_EQ(onDisk(env).Money, 777) << t.name;
    }
    // Resuming or regaining focus has nothing to flush and writes nothing.
    ProgressTest::Environment env;
    Launch launch;
    launch.manager->SaveMoney(5);
    const int before = launch.manager->writeCount();
    launch.world->SetPaused(false);
    launch.world->SetFocused(true);
    EXPECT_EQ(launch.manager->writeCount(), before);
    // The change to 5 is still waiting for its timer: resuming neither wrote it nor dropped it.
    EXPECT_TRUE(launch.manager->savePending());
}
