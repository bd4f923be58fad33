// The teleport back to the store's starting spot and the roller skates, in the
// first store as it ships: the fade, the pose, the cooldown and its button, the
// skates of each grade of the catalogue and the speed they give.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../frame/FrameTestWorld.h"
#include "characters/Cashbox.h"
#include "frame/CameraController.h"
#include "frame/GameBoot.h"
#include "frame/GameState.h"
#include "frame/Level.h"
#include "platform/render/MeshRenderer.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerMover.h"
#include "player/PlayerTeleport.h"
#include "player/PlayerVisual.h"
#include "progression/PlayerProgressManager.h"
#include "progression/UpgradeEffects.h"
#include "progression/UpgradesSettings.h"
#include "services/RemoteConfigLoader.h"
#include "store/Shop.h"
#include "ui/TeleportButton.h"

namespace TeleportAndRollersTestSupport {

using namespace Brindlex::Gameplay;
using Brindlex::System::Progression::UpgradeType;

struct ShippedStore : FrameTestWorld {
    PlayerCharacter* player = nullptr;
    explicit ShippedStore(bool teleportOn = true) {
        Brindlex::Utilities::GameBoot::Boot(*world);
        sdk->FinishInit();
        for (int i = 0; i < 600 && !(Level::Exists() && Shop::Instance() && Cashbox::Instance()); ++i) {
            // The remote switches as a cohort would have them, before the store's parts start.
            Brindlex::System::RemoteConfigLoader::RemoteConfigSettings.teleport = teleportOn;
            Step();
        }
        Step(5);
        player = PlayerCharacter::Instance();
        if (auto* state = GameState::Instance()) state->StartRound();
        Step(2);
        Brindlex::System::Progression::UpgradeEffects::Install(*world);
    }
    Brindlex::System::Progression::PlayerProgressManager& Progress() { return *Brindlex::System::Progression::PlayerProgressManager::Instance(); }
    // What buying `grade` of `type` does: the saved grade, then its effect.
    void Buy(UpgradeType type, int grade) {
        Progress().SetGrade(type, grade);
        Brindlex::System::Progression::UpgradeEffects::Apply(*world, type, grade);
    }
    float CatalogueValue(UpgradeType type, int grade) { return Progress().GetGradeValueGrade(type, grade).value; }
};

} // namespace TeleportAndRollersTestSupport

namespace TRT = TeleportAndRollersTestSupport;

TEST(Teleport, FadesOutPutsThePlayerBackAtTheStartAndCoolsDown) {
    TRT::ShippedStore s;
    ASSERT_TRUE(s.player);
    auto* teleport = s.player->GetComponent<Brindlex::Gameplay::PlayerTeleport>();
    ASSERT_NE(teleport, nullptr);
    auto* button = Brindlex::UI::TeleportButton::Instance();
    ASSERT_NE(button, nullptr);
    auto* mover = s.player->Mover();
    ASSERT_TRUE(mover->CanMove());
    const Engine::Vector3 start = teleport->defaultPosition;
    EXPECT_NEAR(glm::length(start - Engine::Vector3(1.2f, 0, -4.2f)), 0, 0.05f);  // where the core scene puts the player
    // Not bought yet: the button is hidden; the cooldown is the first rung's.
    EXPECT_FALSE(button->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(teleport->defaultCooldown, s.CatalogueValue(TRT::UpgradeType::TeleportCooldown, 0));

    // Bought: the button shows, the cooldown is the next rung's.
    s.Buy(TRT::UpgradeType::TeleportCooldown, 1);
    EXPECT_TRUE(button->gameObject().activeSelf());
    const float cooldown = s.CatalogueValue(TRT::UpgradeType::TeleportCooldown, 1);
    EXPECT_FLOAT_EQ(teleport->defaultCooldown, cooldown);
    ASSERT_LT(cooldown, s.CatalogueValue(TRT::UpgradeType::TeleportCooldown, 0));

    // Walk away, then teleport.
    s.player->transform().setPosition({-3, 0, 4});
    s.Step(3);
    button->Click();
    s.Step(6);  // 0.1 s: half way to black, the player held
    ASSERT_NE(teleport->screenFadeGroup.get(), nullptr);
    EXPECT_GT(teleport->screenFadeGroup->alpha, 0.2f);
    EXPECT_LT(teleport->screenFadeGroup->alpha, 0.8f);
    EXPECT_FALSE(mover->CanMove());
    EXPECT_GT(glm::length(s.player->transform().position() - start), 1.0f);
    s.Step(9);  // 0.25 s: black reached, the player is back, fading in again
    EXPECT_NEAR(glm::length(s.player->transform().position() - start), 0, 0.05f);
    EXPECT_FALSE(mover->CanMove());
    EXPECT_FALSE(button->button->interactable);
    s.Step(15);  // 0.5 s: clear again
    EXPECT_TRUE(mover->CanMove());
    EXPECT_EQ(teleport->screenFadeGroup.get(), nullptr);
    EXPECT_NEAR(glm::length(s.player->transform().position() - start), 0, 0.05f);
    // The camera was put on the player at once.
    auto* cam = Brindlex::Gameplay::CameraController::Instance()->CurrentCamera();
    EXPECT_NEAR(glm::length(cam->transform().position() - cam->TargetPosition()), 0, 0.05f);

    // Cooling down: a second press does nothing, the button counts down.
    EXPECT_GT(teleport->cooldown, cooldown - 0.5f);
    s.player->transform().setPosition({2, 0, 2});
    s.Step(3);
    button->Click();
    s.Step(20);
    EXPECT_GT(glm::length(s.player->transform().position() - start), 1.0f);
    s.StepSeconds(cooldown);
    EXPECT_FLOAT_EQ(teleport->cooldown, 0);
    EXPECT_TRUE(button->button->interactable);
    // Ready again, but a menu holds the player: still nothing.
    mover->StopMovement();
    button->Click();
    s.Step(20);
    EXPECT_GT(glm::length(s.player->transform().position() - start), 1.0f);
    EXPECT_FLOAT_EQ(teleport->cooldown, 0);
    mover->TryToEnableMovement();
}

TEST(Teleport, AnotherGradeEndsTheRunningCooldownAtOnce) {
    TRT::ShippedStore s;
    auto* teleport = s.player->GetComponent<Brindlex::Gameplay::PlayerTeleport>();
    ASSERT_NE(teleport, nullptr);
    s.Buy(TRT::UpgradeType::TeleportCooldown, 1);
    s.player->transform().setPosition({-3, 0, 4});
    s.Step(2);
    teleport->TryToTeleport();
    s.StepSeconds(1);
    ASSERT_GT(teleport->cooldown, 10);
    s.Buy(TRT::UpgradeType::TeleportCooldown, 2);
    EXPECT_FLOAT_EQ(teleport->cooldown, 0);
    EXPECT_FLOAT_EQ(teleport->defaultCooldown, s.CatalogueValue(TRT::UpgradeType::TeleportCooldown, 2));
}

TEST(Teleport, WithTheRemoteSwitchOffNeitherTheTeleportNorItsButtonExist) {
    TRT::ShippedStore s(/*teleportOn=*/false);
    ASSERT_TRUE(s.player);
    EXPECT_EQ(s.player->GetComponent<Brindlex::Gameplay::PlayerTeleport>(), nullptr);
    EXPECT_EQ(Brindlex::UI::TeleportButton::Instance(), nullptr);
}

TEST(TeleportButton, CooldownTextIsMinutesAndSeconds) {
    struct Case { int seconds; const char* text; };
    const Case cases[] = {{75, "01:15"}, {91, "01:31"}, {0, "00:00"}, {59, "00:59"}, {600, "10:00"}, {-3, "00:00"}};
    for (auto c : cases) EXPECT_EQ(Brindlex::UI::TeleportButton::FormatCooldown(c.seconds), c.text) << c.seconds;
}

TEST(Rollers, EachGradeOfTheCatalogueSetsItsSpeedAndItsSkates) {
    TRT::ShippedStore s;
    auto* visual = s.player->GetComponent<Brindlex::Gameplay::PlayerVisual>();
    ASSERT_NE(visual, nullptr);
    ASSERT_EQ(visual->rollerPrefabs.size(), 2u);
    auto* mover = s.player->Mover();
    // Grade 0: plain shoes, normal speed.
    EXPECT_FALSE(visual->rollersShown());
    for (auto& shoe : visual->shoes) EXPECT_TRUE(shoe->activeSelf());
    EXPECT_FLOAT_EQ(mover->speedMultiplier, 1);
    visual->UpdateRollers(0);  // changes nothing
    EXPECT_FALSE(visual->rollersShown());
    const auto& ladder = Brindlex::Settings::UpgradesSettings::Instance()->rollerSpeed;
    ASSERT_GE(ladder.size(), 3u);
    ASSERT_EQ(visual->rollerMats.size(), ladder.size() - 1) << "one skate colour per bought grade";
    for (int grade = 1; grade < static_cast<int>(ladder.size()); ++grade) {
        SCOPED_TRACE(grade);
        s.Buy(TRT::UpgradeType::RollerSpeed, grade);
        EXPECT_FLOAT_EQ(mover->speedMultiplier, ladder[grade].value);
        EXPECT_TRUE(visual->rollersShown());
        for (auto& shoe : visual->shoes) EXPECT_FALSE(shoe->activeSelf());
        for (auto& skate : visual->rollerPrefabs) {
            EXPECT_TRUE(skate->activeSelf());
            auto* boot = skate->transform().Find("Boot")->gameObject().GetComponent<Engine::MeshRenderer>();
            EXPECT_EQ(boot->color, visual->rollerMats[grade - 1].color);
        }
    }
    // The skates of consecutive grades look different.
    EXPECT_NE(visual->rollerMats[0].color, visual->rollerMats[1].color);
    // A grade beyond the colours (a longer ladder in a later catalogue) keeps the last one.
    visual->UpdateRollers(static_cast<int>(visual->rollerMats.size()) + 3);
    EXPECT_EQ(visual->rollerPrefabs[0]->transform().Find("Boot")->gameObject().GetComponent<Engine::MeshRenderer>()->color,
              visual->rollerMats.back().color);
    visual->DisableRollers();
    EXPECT_FALSE(visual->rollersShown());
    for (auto& shoe : visual->shoes) EXPECT_TRUE(shoe->activeSelf());
}

TEST(Teleport, TheButtonCountsTheCooldownDownInWholeSeconds) {
    TRT::ShippedStore s;
    auto* teleport = s.player->GetComponent<Brindlex::Gameplay::PlayerTeleport>();
    auto* button = Brindlex::UI::TeleportButton::Instance();
    ASSERT_TRUE(teleport && button && button->cooldownText);
    s.Buy(TRT::UpgradeType::TeleportCooldown, 1);
    teleport->defaultCooldown = 90.4f;
    s.player->transform().setPosition({-3, 0, 4});
    s.Step(2);
    teleport->TryToTeleport();
    s.Step(15);  // black: the cooldown starts
    EXPECT_EQ(button->cooldownText->text, "01:31");
    EXPECT_TRUE(button->cooldownText->gameObject().activeSelf());
    s.StepSeconds(30);
    EXPECT_EQ(button->cooldownText->text, "01:01");
    s.StepSeconds(61);
    EXPECT_EQ(button->cooldownText->text, "00:00");
    EXPECT_FALSE(button->cooldownText->gameObject().activeSelf());
    EXPECT_TRUE(button->button->interactable);
}
