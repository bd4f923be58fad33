/*
 * Checks how a raw amount is scaled to the current store. The level path multiplies by ten to the
 * power of the level in single precision, the map path multiplies by a factor in double precision,
 * and both truncate toward zero and saturate at the int64 limits. ModifyValue picks between them
 * from the saved level, the newest world's hooks and the remote switches. Exact expected numbers
 * matter here because float rounding is part of the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "money/MoneyModifier.h"
#include "platform/core/PreferenceStore.h"
#include "../support/TestEnvironment.h"
#include "platform/core/World.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerPrefsHolder.h"
#include "services/RemoteConfigLoader.h"

using Brindlex::Gameplay::MoneyModifier;
using Brindlex::System::PlayerPrefsHolder;
using Brindlex::System::PlayerPrefsType;
using Brindlex::System::Progression::MetaLayerHooks;

constexpr int64_t kModifierMaxMoney = std::numeric_limits<int64_t>::max();

TEST(MoneyModifier, LevelScalingInSinglePrecision) {
    struct Case { int64_t raw; int level; int64_t expected; };
    const Case cases[] = {
        {5, 0, 5},
        {5, 2, 500},
        {7, 1, 70},
        {0, 9, 0},
        {-5, 1, -50},                      // truncation keeps the sign
        {16777217, 0, 16777216},           // 2^24 + 1 has no float: it becomes 2^24
        {123456789, 1, 1234567936},        // 123456792 (nearest float) * 10, rounded to a float step of 128
        {1, 18, 999999984306749440},       // 10^18 as a float is 999999984306749440
        {10, 30, kModifierMaxMoney},                    // beyond int64: saturates
        {-10, 30, std::numeric_limits<int64_t>::min()},
        {kModifierMaxMoney, 1, kModifierMaxMoney},
    };
    // For example 5 at level 2 gives 5 * 10^2 = 500, while 10 at level 30 would be 10^31 and is
    // held at the int64 maximum.
    for (const auto& c : cases) EXPECT_EQ(MoneyModifier::ModifyValueForLevel(c.raw, c.level), c.expected) << c.raw << " @" << c.level;
}

TEST(MoneyModifier, MetaFactorInDoubleAfterASinglePrecisionRaw) {
    struct Case { int64_t raw; double factor; int64_t expected; };
    const Case cases[] = {
        {3, 1.5, 4},                   // 4.5 truncated
        {-3, 1.5, -4},
        {16777217, 1.0, 16777216},     // the raw value goes through a float first
        {100, 0.333, 33},
        {kModifierMaxMoney, 2.0, kModifierMaxMoney},
        {10, std::nan(""), 0},
        {10, std::numeric_limits<double>::infinity(), kModifierMaxMoney},
    };
    // The casts are guarded: converting NaN or an out-of-range double to int64 is undefined in
    // C++, so NaN gives 0 and infinity gives the maximum.
    for (const auto& c : cases) EXPECT_EQ(MoneyModifier::ModifyValueForMeta(c.raw, c.factor), c.expected) << c.raw << " x" << c.factor;
}

TEST(MoneyModifier, ReadsTheSavedLevelOrTheMapFactor) {
    BoutiqueTest::TestEnvironment env;
    PlayerPrefsHolder::SetIntKey(PlayerPrefsType::Level, 2);
    EXPECT_EQ(MoneyModifier::ModifyValue(5), 500);  // no world: a run without the map layer
    Engine::World world;
    EXPECT_EQ(MoneyModifier::ModifyValue(5), 500);
    MetaLayerHooks::Of(world).isMetaOn = [] { return true; };
    MetaLayerHooks::Of(world).priceIncreaseFactor = [] { return 2.5; };
    // 5 * 2.5 = 12.5, truncated to 12; the level's factor of 100 is not applied on top.
    EXPECT_EQ(MoneyModifier::ModifyValue(5), 12);
    {
        // The newest world is the one read, and a new world starts without the map factor.
        Engine::World next;
        EXPECT_EQ(MoneyModifier::ModifyValue(5), 500);
    }
    // With the inner world gone the outer one is read again, its hooks intact.
    EXPECT_EQ(MoneyModifier::ModifyValue(5), 12);
}

TEST(MoneyModifier, EitherRemoteMapSwitchTurnsOnTheMapFactor) {
    BoutiqueTest::TestEnvironment env;
    Engine::World world;
    PlayerPrefsHolder::SetIntKey(PlayerPrefsType::Level, 2);
    // Only the factor is hooked; isMetaOn is left unset, so the answer has to come from the remote
    // switches.
    MetaLayerHooks::Of(world).priceIncreaseFactor = [] { return 2.5; };
    auto& remote = Brindlex::System::RemoteConfigLoader::RemoteConfigSettings;
    struct Case { bool meta, metaNoGoldBars; int64_t expected; };
    for (const Case c : {Case{false, false, 500}, Case{true, false, 12}, Case{false, true, 12}, Case{true, true, 12}}) {
        // The switches are global, so those of the previous case are cleared first. The reference
        // stays good because it names the settings object itself.
        Brindlex::System::RemoteConfigLoader::Reset();
        remote.Meta = c.meta;
        remote.MetaNoGoldBars = c.metaNoGoldBars;
        EXPECT_EQ(MetaLayerHooks::Of(world).IsMetaOn(), c.meta || c.metaNoGoldBars);
        EXPECT_EQ(MoneyModifier::ModifyValue(5), c.expected) << "Meta " << c.meta << ", MetaNoGoldBars " << c.metaNoGoldBars;
    }
}
