/*
 * Builds a playable store in code, from a layout of counts and prices, without loading a scene for
 * it. The shoppers' grades come first, then the floor, shop, racks, storage, desk and player are
 * created inside one batch, each wired to the parts it needs. After the batch the event handlers
 * tie the round to the shop and the two desk zones to serving and collecting. The shopper template
 * is handed to the spawner, and one world step ends the work. The returned DemoStore gives the
 * caller access to the main parts.
 */
#include "store/DemoStore.h"

#include <algorithm>
#include <string>

#include "characters/Cashbox.h"
#include "characters/CustomersSpawner.h"
#include "characters/ShopperServices.h"
#include "frame/GameState.h"
#include "frame/Level.h"
#include "money/CashboxMoneyPile.h"
#include "money/PlayerMoney.h"
#include "platform/core/Content.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Floor.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerInventory.h"
#include "player/PlayerMover.h"
#include "player/PlayerZone.h"
#include "progression/LevelUpgrades.h"
#include "store/IStoreProgress.h"
#include "store/Rack.h"
#include "store/Shop.h"
#include "store/Storage.h"
#include "ui/JoystickProvider.h"

namespace Brindlex::Gameplay {

using Engine::GameObject;
using Engine::Vector3;

namespace {

constexpr float kRackSpacingX = 4.0f;
constexpr float kRackSpacingZ = 4.0f;

GameObject* make(Engine::World& w, const std::string& name, GameObject* parent, Vector3 pos) {
    GameObject* g = w.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    // Positions are given in world space even for a child: a rack and its Items receive the same
    // coordinates. Whoever moves a parent's place in this code must move its children's numbers
    // too.
    g->transform().setPosition(pos);
    return g;
}

Engine::BoxCollider* box(GameObject* g, Vector3 size, Vector3 center, bool trigger) {
    auto* c = g->AddComponent<Engine::BoxCollider>();
    c->size = size;
    c->center = center;
    c->isTrigger = trigger;
    return c;
}

Engine::RectTransform* uiRect(Engine::World& w, const std::string& name, GameObject* parent, Engine::Vector2 anchor, Engine::Vector2 size) {
    GameObject* g = w.CreateGameObject(name, &parent->transform());
    auto* r = g->AddComponent<Engine::RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->sizeDelta = size;
    return r;
}

void makeJoystick(Engine::World& w) {
    GameObject* hud = w.CreateGameObject("HUD");
    hud->AddComponent<Engine::Canvas>();
    hud->AddComponent<Engine::CanvasScaler>()->uiScaleMode = Engine::ScaleMode::ConstantPixelSize;
    GameObject* zoneObj = w.CreateGameObject("Joystick", &hud->transform());
    auto* zone = zoneObj->AddComponent<Engine::RectTransform>();
    // The zone fills the whole HUD, while the base is anchored at mid-width and a fifth of the
    // height, with the knob in its middle.
    zone->StretchToParent();
    auto* base = uiRect(w, "Base", zoneObj, {0.5f, 0.2f}, {200, 200});
    base->gameObject().AddComponent<Engine::Image>();
    auto* knob = uiRect(w, "Knob", &base->gameObject(), {0.5f, 0.5f}, {80, 80});
    knob->gameObject().AddComponent<Engine::Image>();
    auto* stick = zoneObj->AddComponent<Engine::Joystick>();
    stick->base = Engine::Ref<Engine::RectTransform>(base);
    stick->knob = Engine::Ref<Engine::RectTransform>(knob);
    zoneObj->AddComponent<Brindlex::UI::JoystickProvider>();
}

} // namespace

DemoStore DemoStore::Build(Engine::World& w, const DemoStoreLayout& layout) {
    DemoStore s;
    // No saved progress: the demo store starts from its layout every time.

    // Shoppers' grades: a fixed ladder, so the store plays the same without saved progress.
    auto up = std::make_shared<Brindlex::Settings::LevelUpgrades>();
    up->customersSpeed = {{0, 3.0f, false}};
    up->customersBagsCapacity = {{0, static_cast<float>(layout.shopperBags), false}};
    up->customersCash = {{0, layout.shopperCash, false}};
    up->customersBagsCapacityProbability = {100};
    up->vipChance = {{0, 0, false}};
    ShopperServices::Of(w).upgrades = up;

    // Zero or negative counts become one, so there is always a rack and the sizes below stay
    // sensible.
    const int cols = std::max(1, layout.rackColumns), rows = std::max(1, layout.rackRows);
    // Racks stand in a grid in the middle; the storage, the desk and the street around it.
    const float halfX = std::max(10.0f, kRackSpacingX * static_cast<float>(cols) * 0.5f + 4);
    const float rackZ0 = 0;
    // Three rows give 0 + 12 + 3 = 15; two give 11, so the minimum of 12 holds. The width works
    // the same way: four columns give a half width of 8 + 4 = 12, while three or fewer stay at 10.
    const float halfZ = std::max(12.0f, rackZ0 + kRackSpacingZ * static_cast<float>(rows) + 3);
    const float zMin = -12;
    s.floorSize = {2 * halfX, 0.1f, halfZ - zMin};

    w.BeginBatch();
    GameObject* nav = make(w, "Navigation", nullptr, {0, 0, 0});
    nav->AddComponent<Engine::NavMeshSurface>()->agentRadius = 0.3f;
    // The floor runs from zMin to halfZ, so its centre moves as rows are added: with three rows it
    // is 27 deep and centred on z = 1.5.
    s.floorCenter = {0, 0, (halfZ + zMin) * 0.5f};
    GameObject* floor = make(w, "Floor", nullptr, s.floorCenter);
    auto* f = floor->AddComponent<Engine::Floor>();
    f->size = s.floorSize;

    GameObject* stateObj = make(w, "GameState", nullptr, {0, 0, 0});
    s.state = stateObj->AddComponent<GameState>();

    GameObject* levelObj = make(w, "Level", nullptr, {0, 0, 0});
    levelObj->AddComponent<Level>()->moneyAmountPerObject = 10;

    GameObject* shopObj = make(w, "Shop", levelObj, {0, 0, 0});
    s.shop = shopObj->AddComponent<Shop>();
    s.shop->entry.reset(make(w, "Entry", shopObj, {0, 0, -8}));
    s.shop->spawnPoints.emplace_back(make(w, "Street L", shopObj, {-3, 0, zMin + 0.8f}));
    s.shop->spawnPoints.emplace_back(make(w, "Street R", shopObj, {3, 0, zMin + 0.8f}));

    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Centres the columns on x = 0: three stand at -4, 0 and 4, four at -6, -2, 2 and 6.
            const float x = (static_cast<float>(c) - static_cast<float>(cols - 1) * 0.5f) * kRackSpacingX;
            const float z = rackZ0 + static_cast<float>(r) * kRackSpacingZ;
            // Numbered from 1, row by row: with three columns the first rack of the second row is
            // "Rack 4".
            GameObject* g = make(w, "Rack " + std::to_string(r * cols + c + 1), shopObj, {x, 0, z});
            box(g, {2.0f, 1.6f, 0.8f}, {0, 0.8f, 0}, false);
            GameObject* items = make(w, "Items", g, {x, 0, z});
            // Six slots to a layer, 0.3 apart, with each further six 0.3 higher. Slot 7 is
            // therefore the second place of the second layer, at x - 0.5 and height 1.3.
            for (int i = 0; i < layout.slotsPerRack; ++i)
                make(w, "Slot" + std::to_string(i), items, {x - 0.8f + 0.3f * static_cast<float>(i % 6), 1.0f + 0.3f * static_cast<float>(i / 6), z});
            GameObject* visual = make(w, "Visual", g, {x, 0, z});
            // One unit in front of the rack's centre, clear of its solid box, which reaches only
            // 0.4 that way.
            GameObject* spot = make(w, "Spot", g, {x, 0, z - 1.0f});
            auto* rack = g->AddComponent<Rack>();
            rack->itemsRoots = {items};
            rack->scaleRoot = visual;
            rack->customerSpots = {spot};
            s.shop->racks.emplace_back(rack);
        }

    // The storage zone: bags come from here (the storage follows its own trigger).
    GameObject* storageObj = make(w, "Storage", levelObj, {-halfX + 3, 0, -7});
    box(storageObj, {2.5f, 1.0f, 2.5f}, {0, 0.5f, 0}, true);
    s.storage = storageObj->AddComponent<Storage>();
    s.storage->itemSpawnPoint.reset(make(w, "Spawn", storageObj, {-halfX + 3, 1, -7}));

    // The cash desk: shoppers line up north of it, the player serves from the south.
    const Vector3 deskAt{halfX - 5, 0, -6};
    GameObject* deskObj = make(w, "Cashbox", levelObj, deskAt);
    box(deskObj, {2.4f, 1.0f, 1.0f}, {0, 0.5f, 0}, false);
    s.desk = deskObj->AddComponent<Cashbox>();
    // The first place is 1.2 north of the desk's centre and the others follow one unit apart, so
    // the third stands at 3.2.
    for (int i = 0; i < layout.deskPlaces; ++i)
        s.desk->customerSpots.emplace_back(make(w, "Place " + std::to_string(i), deskObj, deskAt + Vector3(0, 0, 1.2f + 1.0f * static_cast<float>(i))));
    GameObject* glow = make(w, "Glow", deskObj, deskAt + Vector3(0, 0, -1.2f));
    s.desk->glowCircle.reset(glow);
    // Standing on the glowing circle serves the line.
    box(glow, {1.6f, 1.0f, 1.2f}, {0, 0.5f, 0}, true);
    // Kept in a local because its handler is joined only after the batch has ended; the same goes
    // for collectZone.
    auto* serveZone = glow->AddComponent<PlayerZone>();
    GameObject* karen = make(w, "Scene line", deskObj, deskAt);
    // Three spots to the side of the desk, at 2, 3 and 4 units west and 2 north of it.
    for (int i = 0; i < 3; ++i) make(w, "Spot " + std::to_string(i), karen, deskAt + Vector3(-2.0f - static_cast<float>(i), 0, 2));
    s.desk->karensQueueSpotsParent.reset(karen);
    // The bills pile up beside the desk; walking onto them collects them.
    const Vector3 pileAt = deskAt + Vector3(2.4f, 0, 0);
    GameObject* drops = make(w, "Bills", deskObj, pileAt);
    // Three points across, 0.25 apart, and each further three 0.05 higher: point 4 is in the
    // middle of the second layer, at height 0.95.
    for (int i = 0; i < layout.dropPoints; ++i)
        make(w, "Drop " + std::to_string(i), drops, pileAt + Vector3(0.25f * static_cast<float>(i % 3) - 0.25f, 0.9f + 0.05f * static_cast<float>(i / 3), 0));
    s.desk->moneyDropPointsRoot.reset(drops);
    GameObject* collect = make(w, "Collect", deskObj, pileAt);
    box(collect, {1.4f, 1.0f, 1.4f}, {0, 0.5f, 0}, true);
    auto* collectZone = collect->AddComponent<PlayerZone>();

    if (layout.spawner) {
        GameObject* sp = make(w, "Spawner", shopObj, {0, 0, zMin + 0.8f});
        s.spawner = sp->AddComponent<CustomersSpawner>();
        s.spawner->delayBetweenCustomers = layout.spawnDelay;
    }

    // The player: a body the joystick pushes, bag slots in the hands, a wallet.
    GameObject* playerObj = make(w, "Player", nullptr, {0, 0, -4});
    auto* body = playerObj->AddComponent<Engine::Rigidbody>();
    // Without this, a push or a collision could tip the capsule over.
    body->freezeRotation = true;
    auto* capsule = playerObj->AddComponent<Engine::CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    // Half the height of 1.8, which puts the capsule's foot at the object's origin, on floor
    // level.
    capsule->center = {0, 0.9f, 0};
    // World coordinates again, 0.4 ahead of the player's start at z = -4. The bags and the money
    // target repeat that start as well, so all of them change together.
    GameObject* hands = make(w, "Hands", playerObj, {0, 1.0f, -3.6f});
    auto* inv = playerObj->AddComponent<PlayerInventory>();
    for (int i = 0; i < layout.bagSlots; ++i) {
        GameObject* bag = make(w, "Bag " + std::to_string(i), hands, {0, 1.0f + 0.25f * static_cast<float>(i), -3.6f});
        // The slots start hidden, as the player begins with empty hands.
        bag->SetActive(false);
        inv->bags.emplace_back(bag);
    }
    auto* mover = playerObj->AddComponent<Player::PlayerMover>();
    auto* money = playerObj->AddComponent<PlayerMoney>();
    s.player = playerObj->AddComponent<PlayerCharacter>();
    s.player->playerInventory.reset(inv);
    s.player->playerMover.reset(mover);
    s.player->money.reset(money);
    s.player->moneyTarget.reset(make(w, "Money target", playerObj, {0, 1.2f, -4}));
    makeJoystick(w);
    w.EndBatch();

    // The handlers below hold Refs and check them on each call, since the shop, desk or player may
    // be destroyed while the event's owner lives on.
    Engine::Ref<Shop> shopRef(s.shop);
    s.state->OnRoundStateChange.add([shopRef](RoundState st) {
        // Every state other than InProgress counts as no round. Joined before the step at the end,
        // so a change during that first frame reaches the shop.
        if (auto* shop = shopRef.get()) shop->SetRoundInProgress(st == RoundState::InProgress);
    });
    Engine::Ref<Cashbox> deskRef(s.desk);
    Engine::Ref<PlayerCharacter> playerRef(s.player);
    serveZone->onStay += [deskRef](float) { if (auto* desk = deskRef.get()) desk->PerformPlayerActionWhenReached(); };
    collectZone->onStay += [deskRef, playerRef](float) {
        auto* desk = deskRef.get();
        auto* pc = playerRef.get();
        // With no pile on the desk there is nothing to collect, and the stay is ignored.
        if (!desk || !pc || !desk->moneyPile) return;
        Engine::Ref<PlayerMoney> wallet(pc->Money());
        // The pile gets a callback and a target rather than the player itself. The wallet is
        // looked up when an amount arrives, so money credited after the wallet is gone is dropped
        // instead of touching a dead component.
        desk->moneyPile->StartCollection([wallet](int64_t amount, float delay) { if (auto* m = wallet.get()) m->AddMoney(amount, delay); },
                                         Engine::Ref<GameObject>(pc->MoneyTarget()));
    };

    // Without a "Shopper" template the store is still built, but its spawner is given no prefabs.
    // With one, ordinary and VIP customers share it, and it is recorded even when the layout asks
    // for no spawner.
    if (Engine::Prefab tpl = Engine::SceneLoader::GetTemplate(w, "Shopper"); tpl) {
        s.shopperTemplate = tpl.get();
        if (s.spawner) {
            s.spawner->customersPrefabs = {tpl};
            s.spawner->VIPPrefab = tpl;
        }
    }
    w.Step(1.0f / 60.0f);  // the navigation mesh builds on the first frame
    return s;
}

} // namespace Brindlex::Gameplay
