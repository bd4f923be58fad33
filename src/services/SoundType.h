/*
 * Names the game events passed to SoundSystem::PlaySound, which plays nothing for them.
 */
#pragma once

namespace Brindlex::System {

enum class SoundType { Cashbox = 0, TakeBag = 1, ReplenishRack = 2, CollectMoney = 3, Build = 4, BuyUpgrade = 5 };

} // namespace Brindlex::System
