/*
 * Keeps a world's objects and components, runs their hooks in a fixed order and advances
 * everything one frame per Step. Waking goes from Awake and OnEnable in awakeComponent to Start in
 * runPendingStarts, ahead of the first update; batches and holds delay it until a whole group is
 * built. Destroy only queues, processDestroys runs the closing hooks late in the frame, and
 * collectGarbage frees the memory after that, so pointers in hooks still on the stack outlive the
 * call. Until then the object, component and hook lists get null slots instead of shrinking, which
 * keeps stored indexes valid.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace Engine {

namespace {
World*& currentSlot() {
    static World* w = nullptr;
    return w;
}
TimeState& fallbackTime() {
    static TimeState t;
    return t;
}
} // namespace

// --- Time ---------------------------------------------------------------------

TimeState& Time::state() {
    World* w = World::current();
    // With no current world, reads and writes go to one shared fallback; a time scale set there
    // does not carry over into a world created later.
    return w ? w->time() : fallbackTime();
}
float Time::deltaTime() { return state().deltaTime; }
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
double Time::time() { return state().time; }
double Time::unscaledTime() { return state().unscaledTime; }
double Time::realtimeSinceStartup() { return state().realtimeSinceStartup; }
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
float Time::timeScale() { return state().timeScale; }
void Time::setTimeScale(float scale) { state().timeScale = scale < 0 ? 0 : scale; }
uint64_t Time::frameCount() { return state().frameCount; }

// --- Component / GameObject pieces that need the world ------------------------------

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }
const std::string& Component::name() const { return gameObject_->name(); }
bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }
void Component::setEnabled(bool enabled) { gameObject_->world().setComponentEnabled(*this, enabled); }
std::string Component::typeName() const { return Registry::typeNameOf(*this); }

int Component::SlotOfType(const std::type_info& type) {
    static std::unordered_map<std::type_index, int> slots;
    // The size is read before the insertion, so the first type gets 0 and the second 1; a type
    // already known keeps its number and the new one is discarded.
    return slots.emplace(std::type_index(type), static_cast<int>(slots.size())).first->second;
}

SequenceHandle Component::StartSequence(Sequence seq) {
    // A refused sequence has not run any of its body, since it is suspended from creation, and the
    // caller gets a handle whose valid() is false.
    if (!alive() || destroyDone_ || !gameObject_->activeInHierarchy()) {
        Log::warn("Cannot start a timed sequence on '{}': its object is inactive or destroyed", gameObject_->name());
        return {};
    }
    return world().sequences().Start(this, std::move(seq));
}
void Component::StopAllSequences() { world().sequences().StopAll(this); }

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {}
GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyDone_) return;
    activeSelf_ = active;
    world_.refreshActive(*this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
    if (!c || destroyDone_) return nullptr;
    Component* raw = c.get();
    // The back pointer must be set before addComponent, which may call Awake at once, and Awake
    // may use the object, its transform or the world.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    world_.addComponent(*this, *raw);
    return raw;
}

Scene* GameObject::scene() const { return world_.scenes().GetSceneByHandle(sceneHandle_); }

// --- World ----------------------------------------------------------------------

World* World::current() { return currentSlot(); }

size_t World::nextServiceSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

World::World() {
    sequences_ = std::make_unique<SequenceScheduler>(time_);
    scenes_ = std::make_unique<SceneManager>(*this);
    // Worlds can nest: the newest becomes current, and its destructor puts the previous one back.
    previous_ = currentSlot();
    currentSlot() = this;
}

World::~World() {
    tearingDown_ = true;
    // Held objects never woke; listed, they go the way of the rest, without hooks.
    if (!held_.empty()) ReleaseHeld(false);
    // Objects go first (their OnDestroy may still talk to services), then the rest.
    for (auto& o : objects_)
        if (o && !o->destroyDone_ && !o->transform_.parent()) destroyNow(*o);
    // The first pass reaches children through their roots, which keeps parents ahead of children;
    // this one takes whatever is still undestroyed, parented or not.
    for (auto& o : objects_)
        if (o && !o->destroyDone_) destroyNow(*o);
    // destroyNow calls StopAll on the scheduler, so it can go only after the last object has been
    // destroyed.
    sequences_.reset();
    graveComponents_.clear();
    graveObjects_.clear();
    objects_.clear();
    scenes_.reset();
    // In table order, as a clear would go; each leaves the lookups before it is destroyed.
    while (!services_.empty()) {
        auto it = services_.begin();
        serviceBySlot_[it->second.slot] = nullptr;
        // Moving the owner out delays its destructor to the end of this round, when neither the
        // table nor the slot array can still lead to it.
        auto doomed = std::move(it->second.owner);
        services_.erase(it);
    }
    if (currentSlot() == this) currentSlot() = previous_;
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    // While a hold is open the object stays out of objects_, so Find, RootObjects and objectCount
    // do not see it. Templates are exempt and are listed at once.
    if (holding_ && templateDepth_ == 0) {
        raw->held_ = true;
        raw->awakeAllowed_ = false;
        held_.push_back(std::move(obj));
    } else {
        raw->slot_ = static_cast<int32_t>(objects_.size());
        objects_.push_back(std::move(obj));
    }
    if (parent) {
        // The link is made directly instead of through SetParent: a new transform is stale
        // already, and scene and active state are copied from the parent just below.
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
        parent->belowNoLongerStale();
        raw->sceneHandle_ = parent->gameObject().sceneHandle_;
        raw->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    } else {
        // The template handle is what Find and objectCount test to leave templates out.
        raw->sceneHandle_ = templateDepth_ > 0 ? kTemplateSceneHandle : scenes_->creationSceneHandle();
    }
    if (templateDepth_ > 0) {
        raw->awakeAllowed_ = false;
    } else if (raw->held_) {
        // Woken by ReleaseHeld, not by the end of a batch.
    } else if (batchDepth_ > 0) {
        raw->awakeAllowed_ = false;
        batch_.push_back(raw);
    }
    return raw;
}

void World::EndBatch() {
    // Only the outermost end wakes anything: at depth 2 the call drops to 1 and returns, and the
    // next one reaches 0 and goes on. A call with no open batch does nothing.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    // The list is moved out first, because a hook below may open and close a batch of its own.
    auto list = std::move(batch_);
    batch_.clear();
    // All flags are set before the first hook runs, so a hook that switches another object of the
    // batch on or off has its full effect.
    for (auto* o : list) o->awakeAllowed_ = true;
    // Parents come before their children in `list`, so hooks run top-down.
    for (auto* o : list)
        if (!o->destroyDone_ && o->activeInHierarchy_) activateObject(*o);
}

void World::BeginHold() {
    if (holding_) Log::error("World: a hold began while another one was open");
    // Holds are a single flag and do not nest: one EndHold closes them however many were begun.
    holding_ = true;
}

void World::EndHold() { holding_ = false; }

// Moves held objects and components into the world's lists, then wakes the active ones if asked.
// EndHold alone leaves them held, so a caller can build them now and release them later.
void World::ReleaseHeld(bool wake) {
    holding_ = false;
    auto objects = std::move(held_);
    auto components = std::move(heldComponents_);
    held_.clear();
    heldComponents_.clear();
    std::vector<GameObject*> order;
    order.reserve(objects.size());
    for (auto& o : objects) {
        GameObject* raw = o.get();
        raw->held_ = false;
        order.push_back(raw);
        if (raw->destroyDone_) {
            // An object destroyed while held had no slot for destroyNow to empty, so its owner is
            // still here and passes to the graveyard until the next collectGarbage.
            graveObjects_.push_back(std::move(o));
            continue;
        }
        raw->slot_ = static_cast<int32_t>(objects_.size());
        objects_.push_back(std::move(o));
    }
    // Listing waits until now so that no update, broadcast or type list meets a component whose
    // object is still held.
    for (Component* c : components)
        if (!c->destroyDone_ && !c->gameObject_->destroyDone_) listComponent(*c);
    for (auto* o : order) o->awakeAllowed_ = true;
    if (!wake) {
        // Thrown away: they may be destroyed, but must not wake at a later batch's end.
        return;
    }
    // Creation order puts parents before their children, so hooks run top-down.
    for (auto* o : order)
        if (!o->destroyDone_ && o->activeInHierarchy_) activateObject(*o);
}

void World::addComponent(GameObject& o, Component& c) {
    if (o.held_) {
        heldComponents_.push_back(&c);
        return;
    }
    listComponent(c);
    // In a batch or a template awakeAllowed_ is false, so the component is listed but sleeps until
    // activateObject comes by.
    if (o.awakeAllowed_ && o.activeInHierarchy_) awakeComponent(c);
}

// Enters the component in the general list, the list of its type and one list per update hook it
// has. Each index is stored in the component so that unlist can find its entries without
// searching.
void World::listComponent(Component& c) {
    c.slot_ = static_cast<int32_t>(components_.size());
    components_.push_back(&c);
    const auto type = static_cast<size_t>(c.typeSlot());
    if (type >= byType_.size()) byType_.resize(type + 1);
    c.typeListSlot_ = static_cast<int32_t>(byType_[type].size());
    byType_[type].push_back(&c);
    // One bit stands for each list, matching the numbers used in Step: 0 FixedUpdate, 1 Update, 2
    // LateUpdate. A mask of 6 puts the component in the last two only.
    const uint8_t hooks = Registry::updateHooksOf(c);
    for (int k = 0; k < kHookLists; ++k)
        if (hooks & (1u << k)) {
            c.hookSlot_[k] = static_cast<int32_t>(hookLists_[k].size());
            hookLists_[k].push_back(&c);
        }
}

void World::awakeComponent(Component& c) {
    GameObject& o = *c.gameObject_;
    if (!c.awoken_) {
        // The flag is set before the call, so a hook that leads back here does not run Awake
        // twice; enableCalled_ works the same way for OnEnable.
        c.awoken_ = true;
        c.Awake();
        if (c.destroyDone_ || o.destroyDone_) return;
    }
    // A disabled component gets Awake but no OnEnable. The object's state is read again because
    // Awake may just have deactivated it.
    if (c.enabled_ && !c.enableCalled_ && o.activeInHierarchy_ && !c.destroyDone_) {
        c.enableCalled_ = true;
        c.OnEnable();
        registerForStart(c);
    }
}

void World::registerForStart(Component& c) {
    // Disabling and enabling before the first Start queues the component twice; runPendingStarts
    // skips the second entry because started_ is set by then.
    if (!c.started_) pendingStart_.emplace_back(&c);
}

void World::setComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled || c.destroyDone_) return;
    c.enabled_ = enabled;
    GameObject& o = *c.gameObject_;
    // Before waking, or on an inactive object, only the flag is recorded; awakeComponent reads it
    // when the time comes. OnEnable and OnDisable therefore come in pairs, guarded by
    // enableCalled_.
    if (!o.awakeAllowed_ || !o.activeInHierarchy_ || !c.awoken_) return;
    if (enabled && !c.enableCalled_) {
        c.enableCalled_ = true;
        c.OnEnable();
        registerForStart(c);
    } else if (!enabled && c.enableCalled_) {
        c.enableCalled_ = false;
        c.OnDisable();
    }
}

void World::activateObject(GameObject& o) {
    // Index loop: Awake may add components to this very object.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        // Checked in each round, since any hook may destroy or deactivate the object halfway
        // through its components.
        if (o.destroyDone_ || !o.activeInHierarchy_) return;
        awakeComponent(*o.components_[i]);
    }
}

void World::deactivateObject(GameObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        // Deactivating an object stops the sequences of its disabled components as well, whereas
        // switching off one component in setComponentEnabled leaves its sequences alone.
        sequences_->StopAll(&c);
        if (c.enableCalled_) {
            c.enableCalled_ = false;
            c.OnDisable();
        }
    }
}

void World::refreshActive(GameObject& o) {
    Transform* p = o.transform_.parent();
    bool now = o.activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    // An unchanged flag means the cached flags below still hold, so the walk ends here. An
    // inactive child of an object being activated stops it the same way, and its own subtree stays
    // inactive.
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    // An object not yet allowed to wake only has its flag updated; EndBatch or ReleaseHeld later
    // wakes those whose flag is set.
    if (o.awakeAllowed_) {
        if (now) activateObject(o);
        else deactivateObject(o);
    }
    auto children = o.transform_.children();  // a hook may reparent
    for (auto* c : children)
        if (c->parent() == &o.transform_) refreshActive(c->gameObject());
}

void World::onReparented(GameObject& o, bool wasActive) {
    Transform* p = o.transform_.parent();
    // The subtree joins the new parent's scene; an object that becomes a root stays in the scene
    // it was in.
    int handle = p ? p->gameObject().sceneHandle_ : o.sceneHandle_;
    std::vector<GameObject*> stack{&o};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->sceneHandle_ = handle;
        for (auto* c : g->transform_.children()) stack.push_back(&c->gameObject());
    }
    (void)wasActive;
    refreshActive(o);
}

// Counts the undestroyed roots of the same scene that stand earlier in objects_, so root order is
// the order of listing. Held, destroyed or parented objects give -1.
int World::rootSiblingIndex(const GameObject& o) const {
    int i = 0;
    for (auto& x : objects_) {
        if (!x || x->destroyDone_ || x->transform_.parent() || x->sceneHandle_ != o.sceneHandle_) continue;
        if (x.get() == &o) return i;
        ++i;
    }
    return -1;
}

std::vector<GameObject*> World::RootObjects(int sceneHandle) const {
    std::vector<GameObject*> out;
    for (auto& x : objects_)
        if (x && !x->destroyDone_ && !x->transform_.parent() && x->sceneHandle_ == sceneHandle) out.push_back(x.get());
    return out;
}

size_t World::objectCount() const {
    size_t n = 0;
    for (auto& x : objects_) n += x && !x->destroyDone_ && x->sceneHandle_ != kTemplateSceneHandle;
    return n;
}

GameObject* World::Find(std::string_view path) const {
    if (path.find('/') != std::string_view::npos) {
        // A leading slash is dropped: "/UI/Panel" looks for a root "UI" and then "Panel" below it,
        // while "/UI" matches roots only. A name without any slash matches at every depth.
        std::string_view rest = path.front() == '/' ? path.substr(1) : path;
        size_t slash = rest.find('/');
        std::string_view rootName = rest.substr(0, slash);
        std::string_view below = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        for (auto& x : objects_) {
            if (!x || x->destroyDone_ || x->transform_.parent() || x->name_ != rootName || x->sceneHandle_ == kTemplateSceneHandle) continue;
            Transform* t = x->transform_.Find(below);
            // An inactive or missing match does not end the search, since another root may have
            // the same name.
            if (t && t->gameObject().activeInHierarchy_) return &t->gameObject();
        }
        return nullptr;
    }
    for (auto& x : objects_)
        if (x && !x->destroyDone_ && x->activeInHierarchy_ && x->sceneHandle_ != kTemplateSceneHandle && x->name_ == path)
            return x.get();
    return nullptr;
}

// --- destruction ------------------------------------------------------------------

void World::markPending(GameObject& o) {
    // Pending objects are still alive and can be found, but runPendingStarts and runHookList pass
    // over their components until processDestroys takes them.
    o.destroyPending_ = true;
    for (auto& c : o.components_) c->destroyPending_ = true;
    for (auto* ch : o.transform_.children()) markPending(ch->gameObject());
}

void World::Destroy(GameObject* o, float delay) {
    if (!o || o->destroyDone_) return;
    // A delayed object is not marked pending and goes on updating. The due time is in scaled time:
    // asked at 10 with a delay of 2 it is due at 12, and at time scale 0 that moment does not
    // arrive.
    if (delay > 0) {
        delayedDestroy_.push_back({Ref<GameObject>(o), {}, time_.time + delay});
        return;
    }
    if (o->destroyPending_) return;
    markPending(*o);
    pendingDestroy_.push_back({Ref<GameObject>(o), {}, 0});
}

void World::Destroy(Component* c, float delay) {
    if (!c || c->destroyDone_) return;
    if (delay > 0) {
        delayedDestroy_.push_back({{}, Ref<Component>(c), time_.time + delay});
        return;
    }
    if (c->destroyPending_) return;
    // Only this component is marked; its object and its neighbours carry on as before.
    c->destroyPending_ = true;
    pendingDestroy_.push_back({{}, Ref<Component>(c), 0});
}

void World::DestroyImmediate(GameObject* o) {
    // The hooks run inside this call instead of at the end of the frame, yet the memory still
    // waits for collectGarbage.
    if (o) destroyNow(*o);
}

void World::DestroyImmediate(Component* c) {
    if (c) destroyNow(*c);
}

// Destroys a whole subtree in passes: mark all objects, run every OnDisable, run every OnDestroy,
// then unlist. Hooks thus see the subtree still linked, and none is disabled after another has
// been destroyed.
void World::destroyNow(GameObject& root) {
    if (root.destroyDone_) return;
    std::vector<GameObject*> list;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {  // pre-order: parents before children
        GameObject* g = stack.back();
        stack.pop_back();
        if (g->destroyDone_) continue;
        // Marking comes before any hook, so a hook that destroys or switches a member of this
        // subtree returns at once instead of starting over.
        g->destroyDone_ = g->destroyPending_ = true;
        list.push_back(g);
        auto& ch = g->transform_.children();
        // Children are pushed in reverse because the stack pops the last first: A and B go in as
        // B, A and come out as A, B.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    for (auto* g : list)
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component& c = *g->components_[i];
            c.destroyPending_ = true;
            sequences_->StopAll(&c);
            if (c.enableCalled_) {
                c.enableCalled_ = false;
                c.OnDisable();
            }
        }
    for (auto* g : list)
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component& c = *g->components_[i];
            // An earlier hook may have destroyed this single component already, and OnDestroy must
            // not run twice.
            if (c.destroyDone_) continue;
            c.destroyDone_ = true;
            // A component that never woke, as in a template, gets no OnDestroy.
            if (c.awoken_) c.OnDestroy();
        }
    // Only the root is cut from its parent; the links inside the subtree can stay, as all of it
    // goes together.
    root.transform_.detachFromParent();
    for (auto* g : list) {
        for (auto& c : g->components_) {
            // The second stop catches sequences begun in OnDisable, which StartSequence still
            // accepts because the component's destroyDone_ is set only afterwards.
            sequences_->StopAll(c.get());
            c->markDead();
            unlist(*c);
        }
        g->markDead();
        if (g->slot_ >= 0) {
            // The move leaves null in the slot, so the other objects keep their indexes and a walk
            // over objects_ further up the stack can continue.
            graveObjects_.push_back(std::move(objects_[static_cast<size_t>(g->slot_)]));
            ++emptyObjectSlots_;
            g->slot_ = -1;
        }
        ++deadCount_;
    }
}

void World::destroyNow(Component& c) {
    if (c.destroyDone_) return;
    c.destroyPending_ = true;
    sequences_->StopAll(&c);
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.OnDisable();
    }
    c.destroyDone_ = true;
    if (c.awoken_) c.OnDestroy();
    sequences_->StopAll(&c);
    c.markDead();
    unlist(c);
    // The object still owns the dead component, and collectGarbage needs to know which objects to
    // look through.
    lostComponents_.push_back(c.gameObject_);
    ++deadCount_;
}

void World::unlist(Component& c) {
    if (c.slot_ >= 0) {
        // Nulled rather than erased, because broadcast may be walking this list while a hook
        // destroys the component.
        components_[static_cast<size_t>(c.slot_)] = nullptr;
        ++emptyComponentSlots_;
    }
    c.slot_ = -1;
    if (c.typeListSlot_ >= 0) {
        auto& list = byType_[static_cast<size_t>(c.typeSlot())];
        const auto at = static_cast<size_t>(c.typeListSlot_);
        // The last entry fills the gap, so type lists stay dense but lose their order: removing A
        // from A, B, C leaves C, B. If the component is itself last, it is copied onto itself and
        // popped, so its own index is cleared only afterwards.
        list[at] = list.back();
        list[at]->typeListSlot_ = static_cast<int32_t>(at);
        list.pop_back();
        c.typeListSlot_ = -1;
    }
    for (int k = 0; k < kHookLists; ++k) {
        if (c.hookSlot_[k] >= 0) {
            hookLists_[k][static_cast<size_t>(c.hookSlot_[k])] = nullptr;
            ++emptyHookSlots_[k];
        }
        c.hookSlot_[k] = -1;
    }
}

void World::processDestroys() {
    // OnDestroy may queue further objects, which are taken in another round of the same frame. The
    // limit of 64 rounds keeps hooks that go on queueing from hanging it; the rest waits for the
    // next frame.
    for (int guard = 0; guard < 64 && !pendingDestroy_.empty(); ++guard) {
        auto list = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& p : list) {
            if (auto* o = p.object.get()) destroyNow(*o);
            if (auto* c = p.component.get()) destroyNow(*c);
        }
    }
    if (!delayedDestroy_.empty()) {
        auto list = std::move(delayedDestroy_);
        delayedDestroy_.clear();
        for (auto& p : list) {
            // Entries not yet due go back into the member list, which was emptied first so that
            // hooks can add to it during the loop.
            if (p.due > time_.time) {
                delayedDestroy_.push_back(std::move(p));
                continue;
            }
            if (auto* o = p.object.get()) destroyNow(*o);
            if (auto* c = p.component.get()) destroyNow(*c);
        }
    }
}

void World::collectGarbage() {
    sequences_->Sweep();
    if (deadCount_ == 0) return;
    deadCount_ = 0;
    // Components destroyed on their own leave their object's list now. Only the
    // objects that lost one are visited; a destroyed object takes its components along.
    for (GameObject* o : lostComponents_) {
        // These raw pointers are still valid, because destroyed objects are freed only when
        // graveObjects_ is cleared below.
        if (o->destroyDone_) continue;
        auto& cs = o->components_;
        for (auto& c : cs)
            if (c && c->destroyDone_) graveComponents_.push_back(std::move(c));
        std::erase_if(cs, [](const std::unique_ptr<Component>& c) { return !c; });
    }
    lostComponents_.clear();
    graveComponents_.clear();
    graveObjects_.clear();
    // The empty slots are skipped by every walk, so the lists close their gaps only
    // once a good share of them is empty: the cost stays in proportion to what died.
    if (emptyObjectSlots_ > 64 && emptyObjectSlots_ * 4 > objects_.size()) {
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
        for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = static_cast<int32_t>(i);
        emptyObjectSlots_ = 0;
    }
    if (emptyComponentSlots_ > 64 && emptyComponentSlots_ * 4 > components_.size()) {
        std::erase(components_, nullptr);
        for (size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = static_cast<int32_t>(i);
        emptyComponentSlots_ = 0;
    }
    for (int k = 0; k < kHookLists; ++k) {
        auto& list = hookLists_[k];
        // Gaps close only here, after the frame's walks, because runHookList relies on the list
        // not getting shorter under it.
        if (emptyHookSlots_[k] <= 64 || emptyHookSlots_[k] * 4 <= list.size()) continue;
        std::erase(list, nullptr);
        for (size_t i = 0; i < list.size(); ++i) list[i]->hookSlot_[k] = static_cast<int32_t>(i);
        emptyHookSlots_[k] = 0;
    }
}

void World::DontDestroyOnLoad(GameObject* o) {
    if (!o) return;
    // Asking for any child moves the whole tree from its root, since an object shares the scene of
    // its parent.
    GameObject& root = o->transform_.root()->gameObject();
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->sceneHandle_ = SceneManager::kDontDestroyOnLoadHandle;
        for (auto* c : g->transform_.children()) stack.push_back(&c->gameObject());
    }
}

// --- instantiation ------------------------------------------------------------------

GameObject* World::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    if (original.destroyDone_) return nullptr;
    // The batch keeps the copies asleep until their fields are filled in, so Awake sees finished
    // values. Inside an outer batch they sleep until that one ends.
    BeginBatch();
    std::unordered_map<const Object*, Object*> remap;
    std::vector<std::pair<const Component*, Component*>> pairs;
    std::function<GameObject*(const GameObject&, Transform*)> copy = [&](const GameObject& src, Transform* p) {
        GameObject* dst = CreateGameObject(src.name_, p);
        dst->layer_ = src.layer_;
        dst->tag_ = src.tag_;
        dst->activeSelf_ = src.activeSelf_;
        // Set directly, without refreshActive, as no component has been added yet and no hook is
        // due.
        dst->activeInHierarchy_ = src.activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
        dst->transform_.localPosition_ = src.transform_.localPosition_;
        dst->transform_.localRotation_ = src.transform_.localRotation_;
        dst->transform_.localScale_ = src.transform_.localScale_;
        dst->transform_.markDirty();
        remap[&src] = dst;
        for (auto& c : src.components_) {
            if (c->destroyDone_) continue;
            auto made = Registry::createLike(*c);
            // An unregistered component is left out with an error, and the rest of the copy
            // continues without it.
            if (!made) {
                Log::error("Instantiate '{}': component {} is not registered and was not copied", src.name_, c->typeName());
                continue;
            }
            Component* nc = dst->AddComponent(std::move(made));
            // This still comes before waking, so a component copied as disabled gets no OnEnable.
            nc->enabled_ = c->enabled_;
            remap[c.get()] = nc;
            pairs.emplace_back(c.get(), nc);
        }
        for (auto* ch : src.transform_.children()) copy(ch->gameObject(), &dst->transform_);
        return dst;
    };
    GameObject* root = copy(original, nullptr);
    if (parent) {
        root->transform_.parent_ = parent;
        parent->children_.push_back(&root->transform_);
        parent->belowNoLongerStale();
        root->transform_.markDirty();
        // Position and rotation are taken over from the original in world space; the scale stays
        // the local one. Otherwise the local values count relative to the new parent.
        if (worldPositionStays) {
            Vector3 p = original.transform_.position();
            Quaternion r = original.transform_.rotation();
            root->transform_.setPosition(p);
            root->transform_.setRotation(r);
        }
        // The copy was created as a root in the creation scene; this moves it and everything below
        // into the parent's scene.
        onReparented(*root, root->activeInHierarchy_);
        root->activeInHierarchy_ = root->activeSelf_ && parent->gameObject().activeInHierarchy_;
    } else if (original.transform_.parent()) {
        // A nested original copied without a parent lands where the original stands in the world,
        // though with its local scale only.
        root->transform_.localPosition_ = original.transform_.position();
        root->transform_.localRotation_ = original.transform_.rotation();
        root->transform_.markDirty();
    }
    // Children's cached flags follow the new root.
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (auto* c : g->transform_.children()) {
            c->gameObject().activeInHierarchy_ = c->gameObject().activeSelf_ && g->activeInHierarchy_;
            stack.push_back(&c->gameObject());
        }
    }
    RefRemap rm{remap};
    // A second pass, because a field may refer to an object or component that was copied later; by
    // now the map holds them all.
    for (auto& [src, dst] : pairs) Registry::copyFields(*dst, *src, rm);
    EndBatch();
    return root;
}

// --- the frame ----------------------------------------------------------------------

HookId World::AddHook(Phase phase, std::function<void()> fn, int order) {
    HookId id = ++nextHook_;
    hooks_.push_back({id, phase, order, std::move(fn)});
    // Sorted by phase, then by order, with ties left as added: orders 10, 0, 10 run as 0, the
    // first 10, the second 10.
    std::stable_sort(hooks_.begin(), hooks_.end(), [](const Hook& a, const Hook& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    return id;
}

void World::RemoveHook(HookId id) {
    for (auto& h : hooks_)
        if (h.id == id) h.fn = nullptr;
}

void World::runHooks(Phase phase) {
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].phase != phase || !hooks_[i].fn) continue;
        auto fn = hooks_[i].fn;  // a hook may add or remove hooks
        fn();
    }
}

void World::runPendingStarts() {
    // The size is read again each round, so components that a Start brings in are started in the
    // same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].get();
        // A component disabled before its turn drops out here without Start, and comes back
        // through registerForStart when it is enabled again.
        if (!c || c->started_ || !c->enableCalled_ || c->destroyPending_) continue;
        c->started_ = true;
        c->Start();
    }
    pendingStart_.clear();
}

void World::runHookList(int list, void (Component::*hook)()) {
    // Components added meanwhile wait for the next frame; index loop, the list may grow.
    auto& v = hookLists_[list];
    const size_t n = v.size();
    // A crowd's components do not fit the caches: while one updates, the memory of
    // those a few places on is asked for (the component, then its object's pose),
    // so the walk waits for memory less often. Reading ahead changes nothing else.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n && v[i + kAhead]) __builtin_prefetch(v[i + kAhead]);
        if (i + kAhead / 2 < n && v[i + kAhead / 2]) __builtin_prefetch(&v[i + kAhead / 2]->gameObject_->transform_);
        Component* c = v[i];
        // Null is a slot emptied by unlist. Requiring started_ guarantees that Start comes before
        // the first update hook.
        if (c && c->started_ && c->enableCalled_ && !c->destroyPending_) (c->*hook)();
    }
}

void World::Step(float dt) {
    World* prev = currentSlot();
    currentSlot() = this;
    // A negative step counts as zero, so the clocks do not run backwards, but the frame still runs
    // in full.
    if (dt < 0) dt = 0;
    auto& t = time_;
    t.frameCount++;
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    t.realtimeSinceStartup += dt;
    // The cap comes before the scale: a hitch of 1 second with a maximum of 1/3 and scale 2 gives
    // 2/3 of a scaled second, while the unscaled clocks advance the full second.
    float scaled = std::min(dt, t.maximumDeltaTime) * t.timeScale;
    t.deltaTime = scaled;
    t.time += scaled;

    runHooks(Phase::Input);
    runPendingStarts();

    fixedAccumulator_ += scaled;
    // A fixed step of zero or less would never use up the accumulator and the loop would not end,
    // so 0.02 takes its place.
    const double step = t.fixedDeltaTime > 0 ? t.fixedDeltaTime : 0.02;
    // With a step of 0.02, a frame of 0.05 runs two fixed steps and carries 0.01 over. The small
    // allowance keeps rounding from pushing a step that is just due into the next frame.
    while (fixedAccumulator_ + 1e-9 >= step) {
        fixedAccumulator_ -= step;
        t.inFixedStep = true;
        // Inside a fixed step deltaTime reads as the step, and the frame's own value returns
        // afterwards for Update.
        t.deltaTime = static_cast<float>(step);
        t.fixedTime += step;
        runHookList(0, &Component::FixedUpdate);
        runHooks(Phase::Physics);
        t.inFixedStep = false;
        t.deltaTime = scaled;
        // Components created during this step get their Start before the next step or the coming
        // Update.
        runPendingStarts();
    }

    runPendingStarts();
    runHookList(1, &Component::Update);
    runHooks(Phase::AfterUpdate);
    sequences_->Tick();
    runHookList(2, &Component::LateUpdate);
    runHooks(Phase::Tweens);
    runHooks(Phase::LateSystems);
    scenes_->ProcessAsync();
    // Destroyed objects are gone before the Render hooks run, so these do not meet them.
    processDestroys();
    runHooks(Phase::Render);
    // Placed after the last hook of the frame, since here the memory of destroyed objects and
    // components is really freed.
    collectGarbage();
    std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
    // A world stepped while another is current gives the place back; with none before, it stays
    // current.
    currentSlot() = prev ? prev : this;
}

void World::broadcast(const std::function<void(Component&)>& fn) {
    // The count is fixed up front, so components added by a callback are not called in this round.
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->enableCalled_ && !c->destroyDone_) fn(*c);
    }
}

void World::SetPaused(bool paused) {
    broadcast([&](Component& c) { c.OnApplicationPause(paused); });
    onApplicationPause.invoke(paused);
}

void World::SetFocused(bool focused) {
    broadcast([&](Component& c) { c.OnApplicationFocus(focused); });
    onApplicationFocus.invoke(focused);
}

void World::Quit() {
    if (quitRequested_) return;
    // Set before the broadcast, so a component that calls Quit from its own OnApplicationQuit does
    // not start a second round.
    quitRequested_ = true;
    broadcast([](Component& c) { c.OnApplicationQuit(); });
    onApplicationQuit.invoke();
}

} // namespace Engine
