#include "store/AreaBuildableObject.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "progression/PlayerPrefsHolder.h"
#include "store/UnlockableArea.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(AreaBuildableObject)

using System::PlayerPrefsHolder;
using System::PlayerPrefsType;

namespace {
constexpr float kThrowDistance = 5.0f;
constexpr float kLandingRadius = 1.7f;
constexpr int kBoxesPerThrow = 2;
constexpr float kVanishInterval = 0.03f;  // seconds between boxes vanishing
constexpr float kTwoPi = 6.28318530718f;
}  // namespace

UnlockableArea* AreaBuildableObject::Area() const { return buildObject ? buildObject->GetComponent<UnlockableArea>() : nullptr; }

void AreaBuildableObject::Awake() {
    CheckBoxAnimCount();
    // The subscription to the tutorial's area-unlock event (OnTutorialAreaUnlock)
    // is made here once the tutorials are in the game.
}

void AreaBuildableObject::CheckBoxAnimCount() {
    if (boxAnimCount > 0) return;
    // The throws divide the price into boxAnimCount parts.
    Engine::Log::warn("Area build '{}': boxAnimCount {} is not a number of throws; {} used", gameObject().name(), boxAnimCount,
                      kDefaultBoxAnimCount);
    boxAnimCount = kDefaultBoxAnimCount;
}

void AreaBuildableObject::Initialize() {
    CheckBoxAnimCount();
    if (Initialized()) {
        // Scaling again would multiply an already scaled price, and taking the
        // remaining cost as the full price would forget what was paid.
        if (completed() || cost <= 0) return;
        PresentUnbuilt();
    } else {
        BuildableObject::Initialize();
    }
    // Once the tutorial has got past building, the area can be seen before it is bought.
    if (buildObject && PlayerPrefsHolder::GetIntKey(PlayerPrefsType::TutorialStep) > 3) buildObject->SetActive(true);
    if (auto* area = Area()) area->ActiveGameplayElements(false);
}

void AreaBuildableObject::OnTutorialAreaUnlock() {
    if (cost > 0) Initialize();
}

void AreaBuildableObject::Build() {
    BuildableObject::Build();
    // A completed area has already cleared its boxes: none are thrown after.
    if (completed() || boxAnimStep >= boxAnimCount) return;
    if (PaidFraction() > static_cast<float>(boxAnimStep) / static_cast<float>(boxAnimCount)) {
        GenerateBoxes();
        ++boxAnimStep;
    }
}

void AreaBuildableObject::GenerateBoxes() {
    // The fan opens from startAngle by equal steps, one per throw.
    float angle = startAngle;
    if (boxAnimStep > 0) angle += std::fabs(startAngle) * 2.0f / static_cast<float>(boxAnimCount) * static_cast<float>(boxAnimStep);
    const Engine::Vector3 origin = transform().position();
    const Engine::Vector3 direction = Engine::Math::angleAxis(angle, transform().up()) * -transform().forward();
    if (cardboxes.empty()) return;
    for (int k = 0; k < kBoxesPerThrow; ++k) {
        const auto& prefab = cardboxes[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(cardboxes.size())))];
        if (!prefab) continue;
        auto* box = world().Instantiate(*prefab.get(), &transform());
        if (!box) continue;
        box->transform().setPosition(origin);
        const float around = Engine::Random::Range(0.0f, kTwoPi);
        const float reach = kLandingRadius * std::sqrt(Engine::Random::Value());
        const Engine::Vector3 landing = origin + direction * kThrowDistance + Engine::Vector3(std::cos(around) * reach, 0, std::sin(around) * reach);
        // A template without its box behaviour still has to fly and clear away.
        auto* cardbox = box->GetComponent<Cardbox>();
        if (!cardbox) cardbox = box->AddComponent<Cardbox>();
        cardbox->OnAreaBuild(landing);
        generatedBoxes.emplace_back(cardbox);
    }
}

void AreaBuildableObject::CompleteBuild(bool instant) {
    if (completed()) return;
    BuildableObject::CompleteBuild(instant);
    if (particles) particles->SetActive(false);
    if (!instant && completeBuildPS) completeBuildPS->Play();
    for (size_t i = 0; i < generatedBoxes.size(); ++i)
        if (auto* box = generatedBoxes[i].get()) box->OnAreaBuildComplete(static_cast<float>(i) * kVanishInterval);
}

} // namespace Brindlex::Gameplay
