#pragma once
// What the player wears on the feet: the plain shoes, or roller skates once a
// RollerSpeed grade is owned (or while the roller booster runs), in the colour
// of that grade.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/render/Material.h"

namespace Brindlex::Gameplay {

class PlayerVisual : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::GameObject>> rollerPrefabs;  // the skate on each foot
    std::vector<Engine::Material> rollerMats;                    // the skate's boot at grade g: index g - 1
    std::vector<Engine::Ref<Engine::GameObject>> shoes;          // the plain shoes
    // The shoes the customization screen dresses; shown instead of `shoes` in the
    // map cohorts. Seam "customization screen": its data decides once it exists.
    std::vector<Engine::Ref<Engine::GameObject>> customizableShoes;

    static void Fields(Engine::FieldList<PlayerVisual>& f) {
        f("rollerPrefabs", &PlayerVisual::rollerPrefabs)("rollerMats", &PlayerVisual::rollerMats)("shoes", &PlayerVisual::shoes)(
            "customizableShoes", &PlayerVisual::customizableShoes);
    }

    // Shows the skates of `grade`; grade 0 or less changes nothing.
    void UpdateRollers(int grade);
    // Hides the skates and puts the right shoes back on.
    void DisableRollers();
    bool rollersShown() const;

    static PlayerVisual* Of(Engine::World& world);

    void Start() override;

private:
    bool UsesCustomizableShoes() const;
};

} // namespace Brindlex::Gameplay
