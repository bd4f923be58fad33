#pragma once
// The world: owns every game object, runs the frame loop and the lifecycle,
// the timed sequences, the scenes and the engine services (physics, audio, ...).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Sequence.h"
#include "platform/core/Time.h"

namespace Engine {

// Where engine services hook into a frame (see docs/engine.md for the whole order).
enum class Phase { Input, Physics, AfterUpdate, Tweens, LateSystems, Render };

using HookId = uint64_t;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world static helpers (Time, singletons) read: the newest live one.
    static World* current();

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    SequenceScheduler& sequences() { return *sequences_; }
    SceneManager& scenes() { return *scenes_; }

    // --- objects ---
    GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Deep copy of a subtree: components copied field by field through the type
    // registry; references into the copied subtree point at the copies.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);

    // At the end of this frame (or after `delay` game seconds).
    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    // Now: OnDisable/OnDestroy run and handles read absent before this returns.
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);
    void DontDestroyOnLoad(GameObject* object);

    // Active objects only. A name, or "/Root/Child" for a path from a root.
    GameObject* Find(std::string_view nameOrPath) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_)
            if (o && !o->destroyDone_ && o->sceneHandle_ != kTemplateSceneHandle && (includeInactive || o->activeInHierarchy_))
                if (auto p = o->GetComponent<T>()) return p;
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (o && !o->destroyDone_ && o->sceneHandle_ != kTemplateSceneHandle && (includeInactive || o->activeInHierarchy_))
                o->AppendComponents(out);
        return out;
    }
    // Every live component that is a T on an object outside the templates, in no
    // particular order. It walks only the types that are a T, so it costs what it
    // finds, not the size of the world (for observers that look every frame).
    template <class T, class F> void ForEachComponentOfType(F&& fn, bool includeInactive = false) const {
        for (const auto& list : byType_) {
            if (list.empty() || !componentAs<T>(list.front())) continue;
            for (Component* c : list) {
                const GameObject& o = c->gameObject();
                if (!c->destroyDone_ && !o.destroyDone_ && o.sceneHandle_ != kTemplateSceneHandle &&
                    (includeInactive || o.activeInHierarchy_))
                    fn(*static_cast<T*>(componentAs<T>(c)));
            }
        }
    }
    std::vector<GameObject*> RootObjects(int sceneHandle) const;
    size_t objectCount() const;

    // Objects created between these get Awake/OnEnable when the outermost batch
    // ends, so a whole tree is built (and its references set) before any hook runs.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();
    // Objects created between these are templates: hidden from look-ups, never
    // awake, only copied by Instantiate.
    void BeginTemplate() { ++templateDepth_; }
    void EndTemplate() { --templateDepth_; }
    static constexpr int kTemplateSceneHandle = -2;

    // Objects created between these (templates aside) are held: built, but in no
    // list of the world, so no look-up finds them and no hook reaches them, until
    // ReleaseHeld lists them as if they had been created at that moment (in their
    // creation order) and, with `wake`, runs their Awake/OnEnable top-down as the
    // end of a batch would. A scene built ahead of time waits this way. Holds do
    // not nest; what is held must be released (without waking, to throw it away).
    void BeginHold();
    void EndHold();
    void ReleaseHeld(bool wake);
    bool holding() const { return holding_; }
    size_t heldCount() const { return held_.size(); }

    // --- the frame ---
    void Step(float unscaledDeltaTime);
    HookId AddHook(Phase phase, std::function<void()> fn, int order = 0);
    void RemoveHook(HookId id);

    // --- application events ---
    void SetPaused(bool paused);
    void SetFocused(bool focused);
    void Quit();
    bool quitRequested() const { return quitRequested_; }
    Event<bool> onApplicationPause;
    Event<bool> onApplicationFocus;
    Event<> onApplicationQuit;

    // --- services (one per type) ---
    // Looked up many times a frame: each type has a slot number of its own (the same
    // in every world), and the world keeps a pointer per slot beside the owning table.
    template <class T> T* service() const {
        const size_t slot = serviceSlot<std::remove_cv_t<T>>();
        return slot < serviceBySlot_.size() ? static_cast<T*>(serviceBySlot_[slot]) : nullptr;
    }
    template <class T> void removeService() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it == services_.end()) return;
        serviceBySlot_[it->second.slot] = nullptr;
        auto doomed = std::move(it->second.owner);  // gone from the lookups before it is destroyed
        services_.erase(it);
    }
    // `s` must not be null (removeService takes a service away).
    template <class T> T& setService(std::shared_ptr<T> s) {
        T& ref = *s;
        const size_t slot = serviceSlot<std::remove_cv_t<T>>();
        if (slot >= serviceBySlot_.size()) serviceBySlot_.resize(slot + 1, nullptr);
        auto& entry = services_[std::type_index(typeid(T))];
        auto previous = std::move(entry.owner);  // a replaced service goes once the new one is in place
        entry = {std::shared_ptr<void>(s, s.get()), slot};
        serviceBySlot_[slot] = s.get();
        return ref;
    }

    // --- internal, used by GameObject, Component and Transform ---
    void onReparented(GameObject& object, bool wasActive);
    int rootSiblingIndex(const GameObject& object) const;
    void refreshActive(GameObject& object);
    void addComponent(GameObject& object, Component& c);
    void setComponentEnabled(Component& c, bool enabled);
    void registerForStart(Component& c);

private:
    void awakeComponent(Component& c);
    void activateObject(GameObject& o);
    void deactivateObject(GameObject& o);
    void runPendingStarts();
    void processDestroys();
    void destroyNow(GameObject& o);
    void destroyNow(Component& c);
    void markPending(GameObject& o);
    void collectGarbage();
    void runHooks(Phase phase);
    void broadcast(const std::function<void(Component&)>& fn);

    TimeState time_;
    std::unique_ptr<SequenceScheduler> sequences_;
    struct ServiceEntry {
        std::shared_ptr<void> owner;
        size_t slot = 0;
    };
    static size_t nextServiceSlot();
    template <class T> static size_t serviceSlot() {
        static const size_t slot = nextServiceSlot();
        return slot;
    }
    std::unordered_map<std::type_index, ServiceEntry> services_;
    std::vector<void*> serviceBySlot_;
    std::unique_ptr<SceneManager> scenes_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    std::vector<std::vector<Component*>> byType_;  // live components by type slot, in no order
    // The components whose type has its own FixedUpdate, Update, LateUpdate, each
    // in the order of components_: the frame walks only these.
    static constexpr int kHookLists = 3;
    std::vector<Component*> hookLists_[kHookLists];
    size_t emptyHookSlots_[kHookLists] = {0, 0, 0};
    void unlist(Component& c);
    void runHookList(int list, void (Component::*hook)());
    std::vector<Ref<Component>> pendingStart_;
    struct PendingDestroy { Ref<GameObject> object; Ref<Component> component; double due; };
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<PendingDestroy> delayedDestroy_;
    std::vector<std::unique_ptr<GameObject>> graveObjects_;
    std::vector<std::unique_ptr<Component>> graveComponents_;
    std::vector<GameObject*> batch_;
    std::vector<std::unique_ptr<GameObject>> held_;  // in creation order
    std::vector<Component*> heldComponents_;         // in the order they were added
    void listComponent(Component& c);
    struct Hook { HookId id; Phase phase; int order; std::function<void()> fn; };
    std::vector<Hook> hooks_;
    HookId nextHook_ = 0;
    int batchDepth_ = 0;
    int templateDepth_ = 0;
    size_t deadCount_ = 0;
    std::vector<GameObject*> lostComponents_;  // objects with a component destroyed on its own
    size_t emptyObjectSlots_ = 0;              // null entries in objects_
    size_t emptyComponentSlots_ = 0;           // null entries in components_
    double fixedAccumulator_ = 0;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
    bool holding_ = false;
    World* previous_ = nullptr;

    friend class SceneManager;
};

} // namespace Engine
