/*
 * Gathers the player's parts and connects them to each other through callbacks. Awake first claims
 * the single instance, then fills empty references from the character's own hierarchy, and only
 * then wires the parts, since wiring copies the references. After that the inventory and the bill
 * pile ask each other whether they are empty and drive the animator, without either holding the
 * other directly.
 */
#include "player/PlayerCharacter.h"

#include "frame/GameSettings.h"
#include "money/BillValue.h"
#include "money/PlayerGoldbars.h"
#include "money/PlayerMoney.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerInventory.h"
#include "player/PlayerItemsStack.h"
#include "player/PlayerMover.h"

namespace Brindlex::Gameplay {

void PlayerCharacter::Fields(Engine::FieldList<PlayerCharacter>& f) {
    Singleton::Fields(f);
    f("moneyTarget", &PlayerCharacter::moneyTarget)("goldbarsTarget", &PlayerCharacter::goldbarsTarget)(
        "playerInventory", &PlayerCharacter::playerInventory)("playerMover", &PlayerCharacter::playerMover)(
        "playerAnimator", &PlayerCharacter::playerAnimator)("stack", &PlayerCharacter::stack)("money", &PlayerCharacter::money)(
        "goldbars", &PlayerCharacter::goldbars);
}

void PlayerCharacter::Awake() {
    // An object that is not accepted as the instance stops here, with its parts neither searched
    // for nor wired.
    if (!RegisterInstance()) return;
    auto& g = gameObject();
    // Parts not named in the scene are the ones on the character itself.
    if (!playerInventory) playerInventory = Engine::Ref<PlayerInventory>(g.GetComponentInChildren<PlayerInventory>(true));
    if (!playerMover) playerMover = Engine::Ref<Player::PlayerMover>(g.GetComponentInChildren<Player::PlayerMover>(true));
    if (!playerAnimator) playerAnimator = Engine::Ref<PlayerAnimator>(g.GetComponentInChildren<PlayerAnimator>(true));
    if (!stack) stack = Engine::Ref<PlayerItemsStack>(g.GetComponentInChildren<PlayerItemsStack>(true));
    if (!money) money = Engine::Ref<PlayerMoney>(g.GetComponentInChildren<PlayerMoney>(true));
    if (!goldbars) goldbars = Engine::Ref<PlayerGoldbars>(g.GetComponentInChildren<PlayerGoldbars>(true));
    WireParts();
}

void PlayerCharacter::WireParts() {
    // The carried bags and the carried bills share the carry pose: each asks the other.
    Engine::Ref<PlayerAnimator> anim = playerAnimator;
    // The callbacks capture these references by value and look the part up on every call, so a
    // part that is missing or gone gives a default instead of a stale pointer.
    Engine::Ref<PlayerInventory> inv = playerInventory;
    Engine::Ref<PlayerItemsStack> pile = stack;
    Engine::Ref<Player::PlayerMover> mover = playerMover;
    if (auto* i = inv.get()) {
        i->switchStackState = [anim](bool on) { if (auto* a = anim.get()) a->SwitchStackState(on); };
        i->switchUsedHandsCount = [anim](bool two) { if (auto* a = anim.get()) a->SwitchUsedHandsCount(two); };
        // A missing pile counts as empty, so the bags alone then decide the pose. The pile treats
        // a missing inventory the same way below.
        i->stackIsEmpty = [pile] { auto* p = pile.get(); return !p || p->IsEmpty(); };
    }
    if (auto* p = pile.get()) {
        p->switchStackState = [anim](bool on) { if (auto* a = anim.get()) a->SwitchStackState(on); };
        p->inventoryIsEmpty = [inv] { auto* i = inv.get(); return !i || i->IsEmpty(); };
        // Without a mover the pile is told the player stands still.
        p->velocitySource = [mover] { auto* m = mover.get(); return m ? m->Velocity() : Engine::Vector3(0); };
    }
    // With the carried bill stack on, the saved balance shows as a pile at start.
    if (auto* m = money.get()) {
        Engine::Ref<PlayerMoney> wallet = money;
        // This one is added to an event while the callbacks above are assigned, so wiring twice
        // would create the pile twice for one request.
        m->onMoneyStackRequested += [pile, wallet] {
            auto* p = pile.get();
            auto* w = wallet.get();
            auto* settings = Settings::GameSettings::Instance();
            // Balance and bill value are read when the request comes, not when it is wired.
            if (p && w && settings) p->CreateMoneyStackAtStart(w->Money(), BillValue::Current(), settings->MoneyCollectablePrefab());
        };
    }
}

void PlayerCharacter::SetLayer(Engine::Transform& t, int layer, bool includeChildren) {
    t.gameObject().setLayer(layer);
    if (!includeChildren) return;
    // Each child's whole subtree is finished before the next child: with three children the order
    // is 2, 1, 0.
    for (int i = t.childCount() - 1; i >= 0; --i) SetLayer(*t.GetChild(i), layer, true);
}

} // namespace Brindlex::Gameplay

BOUTIQUE_COMPONENT(Brindlex::Gameplay::PlayerCharacter)
