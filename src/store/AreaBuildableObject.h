#pragma once
// The paying zone of a new store area. Until it is paid the area stands in the
// store to be seen (once the tutorial has shown the player how building works)
// but nothing in it works; while it is being paid, cardboard boxes fly out of
// the zone in a fan, two at each quarter of the price; on completion the area
// comes alive and the boxes vanish one after another.
#include <vector>

#include "platform/core/Registry.h"
#include "platform/fx/ParticleSystem.h"
#include "store/BuildableObject.h"
#include "store/Cardbox.h"

namespace Brindlex::Gameplay {

class UnlockableArea;

class AreaBuildableObject : public BuildableObject {
public:
    static constexpr int kDefaultBoxAnimCount = 4;

    Engine::Ref<Engine::ParticleSystem> completeBuildPS;
    std::vector<Engine::Prefab> cardboxes;
    std::vector<Engine::Ref<Cardbox>> generatedBoxes;
    int boxAnimCount = kDefaultBoxAnimCount;  // box throws over the whole price
    int boxAnimStep = 0;                      // throws made so far
    float startAngle = -70;                   // degrees from straight back, first throw
    float angleStep = 0;                      // kept for the scenes that set it; the fan follows startAngle

    // The area this zone opens (a component of the built thing), if any.
    UnlockableArea* Area() const;

    void Awake() override;
    // Also the set-up run again: cost, full price and what was paid so far stay;
    // only the inert look of the area is put back.
    void Initialize() override;
    void Build() override;
    void CompleteBuild(bool instant) override;
    // The tutorial's area-unlock event: an area not yet paid puts its set-up back
    // (the tutorials raise it once they are in the game).
    void OnTutorialAreaUnlock();

    static void Fields(Engine::FieldList<AreaBuildableObject>& f) {
        BuildableObject::Fields(f);
        f("completeBuildPS", &AreaBuildableObject::completeBuildPS)("cardboxes", &AreaBuildableObject::cardboxes)(
            "boxAnimCount", &AreaBuildableObject::boxAnimCount)("boxAnimStep", &AreaBuildableObject::boxAnimStep)(
            "startAngle", &AreaBuildableObject::startAngle)("angleStep", &AreaBuildableObject::angleStep);
    }

private:
    void CheckBoxAnimCount();
    void GenerateBoxes();
};

} // namespace Brindlex::Gameplay
