#pragma once
// Reuses copies of a template instead of creating and destroying them.
//
//   ObjectPool bills(world, billPrefab, 20);          // 20 made up front
//   GameObject* b = bills.Get(spawnPoint, rotation, levelRoot);
//   bills.Return(b);
//
// Idle copies sit inactive under the pool's own holder object. Get never hands
// out an object that was destroyed elsewhere (it is dropped and another is used
// or made); Return ignores destroyed objects, objects already in the pool and
// objects the pool did not make (with a warning). Hooks run after the pool's own
// work: the get hook after the object is placed and activated, the return hook
// before it is deactivated; Poolable components on the object hear the same.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace Engine {

class World;

class ObjectPool {
public:
    using Hook = std::function<void(GameObject&)>;

    ObjectPool(World& world, const Prefab& prefab, int prewarm = 0);
    ObjectPool(World& world, const GameObject& original, int prewarm = 0);
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // An active copy at `position`/`rotation` (world), under `parent` (or at the root).
    // nullptr (logged) when the template is gone.
    GameObject* Get(const Vector3& position = Vector3(0), const Quaternion& rotation = Quaternion(1, 0, 0, 0), Transform* parent = nullptr);
    // false when the object was not taken back (see above).
    bool Return(GameObject* object);
    // Makes idle copies until `count` are waiting.
    void Prewarm(int count);
    // Destroys the idle copies (handed-out ones stay theirs).
    void Clear();

    Hook onGet;
    Hook onReturn;
    int maxIdle = 1000;  // returns beyond this many idle copies are destroyed instead

    int idleCount();           // waiting in the pool, alive
    int createdCount() const { return created_; }
    bool Owns(const GameObject* object) const;
    bool IsIdle(const GameObject* object) const;
    Transform& holder();

private:
    GameObject* make();
    void dropDead();

    World& world_;
    Ref<GameObject> template_;
    std::string name_;
    Ref<GameObject> holder_;
    std::vector<Ref<GameObject>> idle_;
    std::vector<Ref<GameObject>> owned_;
    int created_ = 0;
};

} // namespace Engine
