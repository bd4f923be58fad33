#include <gtest/gtest.h>

#include "AssistantFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Content.h"
#include "player/PlayerCharacter.h"

namespace Brindlex::Gameplay::assistants_test {
namespace {

// ---- dispatch -----------------------------------------------------------------------

struct DispatchCase {
    const char* name;
    int shortage;        // goods missing on the rack
    int capacity;        // bags every assistant carries
    int firstWave;       // assistants on their way (walking, hands full) before the others are hired
    int laterFree;       // assistants hired afterwards, free on their spots
    int expectedLater;   // of those, how many the next dispatch sends
    bool handsFull = true;  // hired after the first wave has left with full hands, else right after its first bag
};

class AssistantDispatch : public ::testing::TestWithParam<DispatchCase> {};

// One assistant per good not covered by those already on their way (full hands count
// as what they carry), and never more than there are free assistants.
TEST_P(AssistantDispatch, SendsOneAssistantPerUncoveredGood) {
    const DispatchCase c = GetParam();
    AssistantWorld w;
    w.SetLadders({3}, {static_cast<float>(c.capacity)});
    Rack* rack = w.AddRack("Rack", {6, 0, 8}, 8, false);
    Storage* storage = w.AddStorage("Storage", {-4, 0, 10}, c.firstWave + c.laterFree);
    w.Open();
    w.realShop->SetRoundInProgress(true);
    rack->SetActiveItems(8 - c.shortage);
    for (int i = 0; i < c.firstWave; ++i) w.PlaceOnSpot(storage, static_cast<size_t>(i));
    w.Step(1);
    ASSERT_EQ(static_cast<int>(w.Controller()->AssistantsSentTo(rack).size()), std::min(c.firstWave, c.shortage));
    // The first wave fills its hands and leaves its spots (or has just its first bag).
    ASSERT_TRUE(w.RunUntil(
        [&] {
            for (auto* a : w.Controller()->AssistantsSentTo(rack))
                if (c.handsFull ? (a->TakenSpot || a->ItemsCount() < c.capacity) : a->ItemsCount() != 1) return false;
            return true;
        },
        10));
    std::vector<Assistant*> later;
    for (int i = 0; i < c.laterFree; ++i) later.push_back(w.PlaceOnSpot(storage, static_cast<size_t>(c.firstWave + i)));
    w.Step(1);
    int sent = 0;
    for (auto* a : later) sent += a->TargetRack() == rack;
    EXPECT_EQ(sent, c.expectedLater);
    EXPECT_EQ(static_cast<int>(w.Controller()->AssistantsSentTo(rack).size()), std::min(c.firstWave, c.shortage) + c.expectedLater);
    // Those sent are the first hired, in order.
    for (int i = 0; i < c.laterFree; ++i) EXPECT_EQ(later[static_cast<size_t>(i)]->TargetRack() == rack, i < c.expectedLater) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, AssistantDispatch,
                         ::testing::Values(DispatchCase{"ShortOf3With5Free", 3, 4, 0, 5, 3},
                                           DispatchCase{"ShortOf6OneOf4OnItsWay", 6, 4, 1, 1, 1},
                                           DispatchCase{"ShortOf6OneOf4OnItsWayThreeFree", 6, 4, 1, 3, 2},
                                           DispatchCase{"CoveredExactly", 4, 4, 1, 2, 0},
                                           DispatchCase{"TwoOnTheirWayOverCover", 3, 2, 2, 2, 0},
                                           // Still filling its hands: only the bag it holds counts.
                                           DispatchCase{"MidFetchCountsTheBagsInHand", 6, 4, 1, 5, 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- storage spots ------------------------------------------------------------------

// Nearest storage with room, the first enabled on a tie; the first free spot in
// authored order; the error when no storage has room.
TEST(AssistantSpots, NearestStorageWithRoomFirstEnabledOnATie) {
    AssistantWorld w;
    Storage* west = w.AddStorage("West", {-4, 0, 0}, 2);
    Storage* east = w.AddStorage("East", {4, 0, 0}, 1);
    Storage* far = w.AddStorage("Far", {14, 0, 0}, 1);
    w.Open();
    auto* c = w.Controller();
    ASSERT_EQ(c->StoragesEnabled().size(), 3u);
    EXPECT_EQ(c->GetSpotInClosestStorage({0, 0, 0}).storage.get(), west) << "equally near: the first enabled";
    EXPECT_EQ(c->GetSpotInClosestStorage({0.5f, 0, 0}).storage.get(), east);
    Assistant* a = w.PlaceOnSpot(east, 0);
    EXPECT_EQ(c->GetSpotInClosestStorage({3, 0, 0}).storage.get(), west) << "a full storage is passed over";
    w.PlaceOnSpot(west, 1);
    auto found = c->GetSpotInClosestStorage({-4, 0, 0});
    EXPECT_EQ(found.spot.get(), west->AssistantsSpots()[0].get()) << "the first spot nobody holds";
    w.PlaceOnSpot(west, 0);
    w.PlaceOnSpot(far, 0);
    Engine::ScopedLogCapture log;
    EXPECT_FALSE(c->GetSpotInClosestStorage({0, 0, 0}));
    EXPECT_TRUE(log.sink().contains("Couldn't find any free storage", Engine::LogLevel::Error));
    // Releasing a spot makes it free again.
    east->AssistantFreePlace(*a);
    EXPECT_EQ(c->GetSpotInClosestStorage({0, 0, 0}).storage.get(), east);
}

// The level start with more hired assistants than spots: the one without a spot is
// logged and placed at the player, not left pointing at nothing; it waits there and
// takes a spot at the next storage built.
TEST(AssistantSpots, AnAssistantWithoutAFreeSpotStartsAtThePlayerAndTakesTheNextStorageBuilt) {
    AssistantWorld w;
    Rack* rack = w.AddRack("Rack", {6, 0, 8}, 4, false);
    Storage* storage = w.AddStorage("Storage", {-4, 0, 10}, 2);
    w.world->BeginBatch();
    GameObject* player = w.world->CreateGameObject("Player", &w.level->transform());
    player->transform().setPosition({2, 0, -3});
    player->AddComponent<PlayerCharacter>();
    w.world->EndBatch();
    w.Controller()->savedAssistantGrades = [] { return std::vector<int32_t>{1, 2, 3}; };
    Engine::ScopedLogCapture log;
    w.Open();
    w.Step(2);
    const auto& all = w.Controller()->Assistants();
    ASSERT_EQ(all.size(), 3u);
    Assistant* homeless = all[2].get();
    EXPECT_EQ(homeless->gameObject().name(), "Assistant 3");
    EXPECT_TRUE(log.sink().contains("Assistant 3: no free storage spot; placed at the player", Engine::LogLevel::Error));
    EXPECT_LT(glm::distance(homeless->transform().position(), player->transform().position()), 1e-4f);
    EXPECT_EQ(homeless->TakenSpot.get(), nullptr);
    EXPECT_TRUE(homeless->IsWaitingForSpot());
    EXPECT_EQ(storage->AssistantsOnSpots().size(), 2u);

    // Bought in the menu with still no room: the same, at the player.
    Assistant* bought = w.Controller()->CreateAssistant(player->transform().position(), player->transform().rotation());
    w.Step(2);
    EXPECT_TRUE(bought->IsWaitingForSpot());
    w.realShop->SetRoundInProgress(true);
    rack->SetActiveItems(0);
    w.Step(2);
    EXPECT_EQ(homeless->TargetRack(), nullptr) << "without a spot it is never sent";

    Storage* extension = w.AddStorage("Extension", {10, 0, 10}, 2);
    w.Step(1);
    EXPECT_EQ(homeless->storageRef.get(), extension);
    EXPECT_EQ(bought->storageRef.get(), extension);
    EXPECT_FALSE(homeless->IsWaitingForSpot());
    ASSERT_TRUE(w.RunUntil([&] { return homeless->IsOnSpot() || homeless->TargetRack(); }, 20));
    ASSERT_TRUE(w.RunUntil([&] { return rack->IsFull(); }, 60));
}

// ---- parameters ---------------------------------------------------------------------

struct ParameterCase {
    const char* name;
    float speed, capacity;       // the ladder values at the grade bought
    float expectedAgentSpeed;    // the template's 1.5 when the ladder's is unusable
    int expectedCapacity;
    const char* expectedLog;     // "" for none
};

class AssistantParameters : public ::testing::TestWithParam<ParameterCase> {};

// Speed and capacity follow the bought grade: a grade change reaches every assistant
// through ApplyNewParametersForAssistants, walk cycle included.
TEST_P(AssistantParameters, FollowTheUpgradeGrade) {
    const ParameterCase c = GetParam();
    AssistantWorld w;
    w.SetLadders({2, c.speed}, {2, c.capacity});
    Storage* storage = w.AddStorage("Storage", {-4, 0, 10}, 2);
    w.Open();
    Assistant* a = w.PlaceOnSpot(storage, 0);
    Assistant* b = w.PlaceOnSpot(storage, 1);
    w.Step(1);
    EXPECT_FLOAT_EQ(a->Mover()->agent()->speed, 2.0f);
    EXPECT_EQ(a->BagsCapacity(), 2);

    w.grades[UpgradeType::AssistantsSpeed] = 1;
    w.grades[UpgradeType::AssistantsBagsCapacity] = 1;
    Engine::ScopedLogCapture log;
    w.Controller()->ApplyNewParametersForAssistants();
    for (Assistant* x : {a, b}) {
        EXPECT_FLOAT_EQ(x->Mover()->agent()->speed, c.expectedAgentSpeed);
        EXPECT_EQ(x->BagsCapacity(), c.expectedCapacity);
    }
    auto* animator = a->AssistantAnimatorComponent()->AnimatorComponent();
    // The walk cycle plays at rate 1 at 1 unit/s here (the template's default).
    EXPECT_FLOAT_EQ(animator->GetFloat(CharacterAnimator::SpeedMultiplier), c.expectedAgentSpeed);
    if (*c.expectedLog) EXPECT_TRUE(log.sink().contains(c.expectedLog)) << c.expectedLog;
    else EXPECT_EQ(log.sink().count(Engine::LogLevel::Warning) + log.sink().count(Engine::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AssistantParameters,
                         ::testing::Values(ParameterCase{"Plain", 2.7f, 4, 2.7f, 4, ""},
                                           ParameterCase{"HalfRoundsToEvenDown", 2.4f, 2.5f, 2.4f, 2, ""},
                                           ParameterCase{"HalfRoundsToEvenUp", 2.4f, 3.5f, 2.4f, 4, ""},
                                           ParameterCase{"CappedAtTheBagObjects", 3, 9, 3, 6, "Assistant bags capacity is greater than his bag count!"},
                                           ParameterCase{"NoBagsMeansOne", 3, 0, 3, 1, "below one bag"},
                                           ParameterCase{"ZeroSpeedKeepsTheTemplates", 0, 3, 2, 3, "not a positive speed"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the shipped template -----------------------------------------------------------

// The assistant template loads cleanly, wears its own look, and restocks a rack.
TEST(AssistantTemplate, ShippedTemplateLoadsCleanlyAndRestocks) {
    Engine::Resources::SetRoot(std::string(BOUTIQUE_SOURCE_DIR) + "/content");
    AssistantWorld w;
    Engine::ScopedLogCapture log;
    Engine::Prefab prefab = Engine::SceneLoader::GetTemplate(*w.world, "Assistant");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(log.sink().count(Engine::LogLevel::Error), 0);
    EXPECT_EQ(log.sink().count(Engine::LogLevel::Warning), 0);
    w.realShop->assistantPrefab = prefab;
    w.SetLadders({3}, {6});
    Rack* rack = w.AddRack("Rack", {6, 0, 8}, 5, true);
    Storage* storage = w.AddStorage("Storage", {-4, 0, 10}, 1);
    w.Open();
    w.realShop->SetRoundInProgress(true);
    Assistant* a = w.PlaceOnSpot(storage, 0);
    w.Step(1);
    EXPECT_EQ(a->bags.size(), 6u);
    EXPECT_EQ(a->BagsCapacity(), 6);
    EXPECT_EQ(log.sink().count(Engine::LogLevel::Warning), 0);
    auto* animator = a->AssistantAnimatorComponent()->AnimatorComponent();
    ASSERT_NE(animator, nullptr);
    const float offset = animator->GetFloat(AssistantAnimator::IdleOffset);
    EXPECT_GE(offset, 0.0f);
    EXPECT_LE(offset, 1.0f);
    ASSERT_TRUE(w.RunUntil([&] { return animator->GetBool(AssistantAnimator::HaveBag); }, 2));
    ASSERT_TRUE(w.RunUntil([&] { return rack->IsFull(); }, 30));
    ASSERT_TRUE(w.RunUntil([&] { return a->IsOnSpot(); }, 30));
    EXPECT_EQ(a->ItemsCount(), 1);
    EXPECT_TRUE(animator->GetBool(AssistantAnimator::HaveBag)) << "one bag left in the hands";
}

} // namespace
} // namespace Brindlex::Gameplay::assistants_test
