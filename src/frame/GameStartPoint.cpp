/*
 * Does the start-up work once the SDK reports that it is ready. Awake keeps a single instance
 * alive across scene loads and subscribes; the event then calls Initialize, which ends the
 * subscription, sets the frame rate and prepares the preference keys. If the scene at build index
 * 0 is active, a sequence then waits for the level loader and hooks the level-loaded event.
 */
#include "frame/GameStartPoint.h"

#include "frame/GeneralSettings.h"
#include "frame/LevelLoader.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "progression/PlayerPrefsHolder.h"
#include "services/AnalyticsSender.h"

namespace Brindlex::Utilities {

BOUTIQUE_COMPONENT(GameStartPoint)

using Brindlex::System::AnalyticsSender;
using Brindlex::System::PlayerPrefsHolder;
using Brindlex::System::PlayerPrefsType;

void GameStartPoint::Awake() {
    if (Brindlex::Utilities::SingletonRegistry::Of(world()).Get<GameStartPoint>() && Brindlex::Utilities::SingletonRegistry::Of(world()).Get<GameStartPoint>() != this) {
        // A duplicate leaves before subscribing, so its OnDestroy has nothing to unsubscribe.
        world().DestroyImmediate(&gameObject());
        return;
    }
    Brindlex::Utilities::SingletonRegistry::Of(world()).Put(this);
    world().DontDestroyOnLoad(&gameObject());
    Engine::Ref<GameStartPoint> self(this);
    subscribed_ = true;
    subscription_ = Engine::Pelmora::SubscribeOnInitFinishedEvent([self] {
        if (auto* s = self.get()) s->Initialize();
    });
}

void GameStartPoint::OnDestroy() {
    if (subscribed_) Engine::Pelmora::UnSubscribeOnInitFinishedEvent(subscription_);
    subscribed_ = false;
}

void GameStartPoint::Initialize() {
    if (subscribed_) Engine::Pelmora::UnSubscribeOnInitFinishedEvent(subscription_);
    // Cleared so that OnDestroy does not unsubscribe a second time.
    subscribed_ = false;
    initialized_ = true;
    auto* general = Brindlex::Settings::GeneralSettings::Instance();
    Engine::Time::state().targetFrameRate = general ? general->TargetFrameRate() : 60;
    // Tested before InitializeKeys, so the answer reflects the keys as earlier runs left them.
    if (!PlayerPrefsHolder::HasKey(PlayerPrefsType::TutorialComplete)) AnalyticsSender::BuildProgression(0);
    PlayerPrefsHolder::InitializeKeys();
    AnalyticsSender::AppStarted();
    Engine::Scene* active = world().scenes().GetActiveScene();
    if (active && active->buildIndex() == 0) StartSequence(WaitForLevelLoad());
}

Engine::Sequence GameStartPoint::WaitForLevelLoad() {
    // The next line uses Instance() without a null check, so it depends on this wait.
    co_await Engine::WaitUntil{[] { return Brindlex::Gameplay::LevelLoader::Exists(); }};
    Brindlex::Gameplay::LevelLoader::Instance()->OnLevelLoad += [] { AnalyticsSender::LevelLoaded(); };
}

} // namespace Brindlex::Utilities
