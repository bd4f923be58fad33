#pragma once
// A small playable store built in code: floor and navigation mesh, storage
// zone, racks, cash desk with its bill pile and collection zone, shoppers from
// a street spawner, the player character and the on-screen joystick. The
// autoplay bot, the soak test and the store benchmark play in it; it uses the
// store's real components throughout and the tuning of the content folder.
#include <memory>

#include "platform/core/Math.h"

namespace Engine {
class World;
class GameObject;
}

namespace Brindlex::Gameplay {

class Shop;
class Cashbox;
class Storage;
class CustomersSpawner;
class PlayerCharacter;
class GameState;

struct DemoStoreLayout {
    int rackColumns = 3;
    int rackRows = 2;
    int slotsPerRack = 6;
    int bagSlots = 5;             // the player's bags
    int deskPlaces = 4;
    int dropPoints = 24;
    Engine::Vector2 spawnDelay{4, 8};  // s between shoppers, before the store's scaling
    bool spawner = true;          // shoppers come by themselves
    int shopperBags = 2;
    float shopperCash = 20;       // per bag
};

struct DemoStore {
    Shop* shop = nullptr;
    Cashbox* desk = nullptr;
    Storage* storage = nullptr;
    CustomersSpawner* spawner = nullptr;
    PlayerCharacter* player = nullptr;
    GameState* state = nullptr;
    Engine::GameObject* shopperTemplate = nullptr;
    Engine::Vector3 floorSize{0};
    Engine::Vector3 floorCenter{0};

    // Builds the store into `world` (which has the platform services installed)
    // and runs one frame so the navigation mesh exists.
    static DemoStore Build(Engine::World& world, const DemoStoreLayout& layout = {});
};

} // namespace Brindlex::Gameplay
