#pragma once
// The store's own bag look. `Level.bagsMaterial` names a template whose first
// renderer carries the material (a swatch); every bag shown in the store (the
// player's slots, the shoppers' bags) wears it on its first renderer, so each
// store's bags look like that store's.
#include <string>

#include "platform/core/GameObject.h"

namespace Engine {
class World;
struct Material;
}

namespace Brindlex::Gameplay {

class LevelBagMaterial {
public:
    // The material the loaded store names; nullptr without a store, without a name,
    // or when the named template is missing or has no renderer (logged once per name).
    static const Engine::Material* Find(Engine::World& world);
    // Gives the first renderer in `bag` (itself or below, hidden ones included) the
    // store's bag material; leaves the bag as authored when the store names none.
    static void ApplyTo(Engine::World& world, Engine::GameObject& bag);
};

} // namespace Brindlex::Gameplay
