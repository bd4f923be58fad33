#pragma once
// The player character's hub: other systems reach the player's parts through it.
#include "frame/Singleton.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class PlayerInventory;
class PlayerItemsStack;
class PlayerMoney;
class PlayerGoldbars;
class PlayerAnimator;
namespace Player {
class PlayerMover;
}

class PlayerCharacter : public Brindlex::Utilities::Singleton<PlayerCharacter> {
public:
    Engine::Ref<Engine::GameObject> moneyTarget;     // where flying money aims
    Engine::Ref<Engine::GameObject> goldbarsTarget;  // where flying gold bars aim
    Engine::Ref<PlayerInventory> playerInventory;
    Engine::Ref<Player::PlayerMover> playerMover;
    Engine::Ref<PlayerAnimator> playerAnimator;
    Engine::Ref<PlayerItemsStack> stack;
    Engine::Ref<PlayerMoney> money;
    Engine::Ref<PlayerGoldbars> goldbars;

    Engine::GameObject* MoneyTarget() const { return moneyTarget.get(); }
    Engine::GameObject* GoldbarsTarget() const { return goldbarsTarget.get(); }
    PlayerInventory* Inventory() const { return playerInventory.get(); }
    Player::PlayerMover* Mover() const { return playerMover.get(); }
    PlayerAnimator* AnimatorComponent() const { return playerAnimator.get(); }
    PlayerItemsStack* Stack() const { return stack.get(); }
    PlayerMoney* Money() const { return money.get(); }
    PlayerGoldbars* Goldbars() const { return goldbars.get(); }

    // Sets the render layer of an object and, when asked, of all its descendants (last child first).
    static void SetLayer(Engine::Transform& t, int layer, bool includeChildren);

    void Awake() override;
    static void Fields(Engine::FieldList<PlayerCharacter>& f);

private:
    void WireParts();
};

} // namespace Brindlex::Gameplay
