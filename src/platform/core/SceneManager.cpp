/*
 * Keeps the list of loaded scenes and moves scenes in and out of it, tying objects to their scene
 * by an integer handle. Loads, direct or queued, go through doLoad, which unloads what a Single
 * load replaces, then builds the scene or wakes the prepared one and raises sceneLoaded. Queued
 * operations and prepare requests advance only in ProcessAsync, so it has to be called each frame.
 * Handles come from one counter and are not reused; 0 stands for no scene.
 */
#include "platform/core/Scene.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace Engine {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    return world_ ? world_->RootObjects(handle_) : std::vector<GameObject*>{};
}

SceneManager::SceneManager(World& world) : world_(world) {
    // Objects made before any scene is loaded belong to an untitled scene.
    auto s = std::make_unique<Scene>();
    s->world_ = &world;
    // The untitled scene takes handle 1 and becomes active, so creationSceneHandle has a real
    // scene to return before the first load.
    s->handle_ = nextHandle_++;
    s->name_ = "Untitled";
    s->loaded_ = true;
    activeHandle_ = s->handle_;
    scenes_.push_back(std::move(s));
    ddol_ = std::make_unique<Scene>();
    ddol_->world_ = &world;
    ddol_->handle_ = kDontDestroyOnLoadHandle;
    ddol_->name_ = "DontDestroyOnLoad";
    ddol_->loaded_ = true;
}

SceneManager::~SceneManager() = default;

bool SceneManager::PrepareScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::error("Scene '{}' is not in the build and cannot be prepared", name);
        return false;
    }
    // A scene already built under this name is kept; otherwise the request only stores the name, a
    // newer one replacing an older one, and ProcessAsync does the building.
    if (prepared_ && prepared_->name_ == name) return true;
    prepareRequest_ = name;
    return true;
}

void SceneManager::buildPrepared() {
    const std::string name = std::move(prepareRequest_);
    // A moved-from string has no guaranteed content, and ProcessAsync takes a non-empty one as a
    // request, so it is cleared explicitly.
    prepareRequest_.clear();
    dropPrepared();
    auto b = builders_.find(name);
    if (b == builders_.end()) return;
    auto s = std::make_unique<Scene>();
    s->world_ = &world_;
    s->handle_ = nextHandle_++;
    s->name_ = name;
    int savedBuilding = buildingHandle_;
    // While the builder runs, creationSceneHandle returns this handle, so new roots land in the
    // prepared scene and not in the active one. The earlier value is put back afterwards.
    buildingHandle_ = s->handle_;
    world_.BeginHold();
    world_.BeginBatch();
    preparedOk_ = b->second(world_, *s);
    world_.EndBatch();  // wakes nothing: every object it made is held
    world_.EndHold();
    buildingHandle_ = savedBuilding;
    // The scene stays out of scenes_, so lookups by name or handle do not find it until doLoad
    // adds it.
    prepared_ = std::move(s);
}

void SceneManager::dropPrepared() {
    if (!prepared_) return;
    // The handle is copied first because the Scene is freed before its root objects are looked up
    // and destroyed.
    const int handle = prepared_->handle_;
    prepared_.reset();
    world_.ReleaseHeld(false);
    for (auto* root : world_.RootObjects(handle)) world_.DestroyImmediate(root);
}

void SceneManager::RegisterScene(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

void SceneManager::SetBuildList(const std::vector<std::string>& names) {
    buildIndex_.clear();
    // A name listed twice keeps its last position: {"A", "B", "A"} gives A index 2 and B index 1.
    for (size_t i = 0; i < names.size(); ++i) buildIndex_[names[i]] = static_cast<int>(i);
}

int SceneManager::BuildIndexOf(const std::string& name) const {
    auto it = buildIndex_.find(name);
    return it == buildIndex_.end() ? -1 : it->second;
}

int SceneManager::creationSceneHandle() const { return buildingHandle_ ? buildingHandle_ : activeHandle_; }

Scene* SceneManager::GetActiveScene() const { return GetSceneByHandle(activeHandle_); }

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->loaded_ || scene->handle_ == kDontDestroyOnLoadHandle) return false;
    activeHandle_ = scene->handle_;
    return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
    // With several loaded scenes of the same name, the one loaded earliest is returned.
    for (auto& s : scenes_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

Scene* SceneManager::GetSceneByHandle(int handle) const {
    if (handle == kDontDestroyOnLoadHandle) return ddol_.get();
    for (auto& s : scenes_)
        if (s->handle_ == handle) return s.get();
    return nullptr;
}

int SceneManager::sceneCount() const { return static_cast<int>(scenes_.size()); }

Scene* SceneManager::GetSceneAt(int index) const {
    return index >= 0 && index < sceneCount() ? scenes_[static_cast<size_t>(index)].get() : nullptr;
}

void SceneManager::UnloadScene(Scene* scene) {
    if (!scene || scene->handle_ == kDontDestroyOnLoadHandle) return;
    for (auto* root : world_.RootObjects(scene->handle_)) world_.DestroyImmediate(root);
    scene->loaded_ = false;
    for (auto it = scenes_.begin(); it != scenes_.end(); ++it)
        if (it->get() == scene) {
            // The Scene object is kept rather than freed, because the lines below and the
            // sceneUnloaded handlers still use the pointer.
            unloaded_.push_back(std::move(*it));
            scenes_.erase(it);
            break;
        }
    // The earliest loaded scene left takes over as active. With none left the handle becomes 0,
    // which makes the next load active even if it is additive.
    if (activeHandle_ == scene->handle_) activeHandle_ = scenes_.empty() ? 0 : scenes_.front()->handle_;
    sceneUnloaded.invoke(scene);
}

// An unknown name returns before anything is unloaded, so a failed lookup leaves the current
// scenes as they were.
Scene* SceneManager::doLoad(const std::string& name, LoadSceneMode mode) {
    auto b = builders_.find(name);
    if (b == builders_.end()) {
        Log::error("Scene '{}' is not in the build and cannot be loaded", name);
        return nullptr;
    }
    // Any load cancels a prepare request not built yet, and a prepared scene survives only if it
    // is the one being loaded.
    prepareRequest_.clear();
    if (prepared_ && prepared_->name_ != name) dropPrepared();
    if (mode == LoadSceneMode::Single) {
        // The list is emptied before any handler runs, so during sceneUnloaded the outgoing scenes
        // can no longer be found. A prepared scene is untouched, since it is not in this list.
        auto old = std::move(scenes_);
        scenes_.clear();
        for (auto& s : old) {
            for (auto* root : world_.RootObjects(s->handle_)) world_.DestroyImmediate(root);
            s->loaded_ = false;
            Scene* raw = s.get();
            unloaded_.push_back(std::move(s));
            sceneUnloaded.invoke(raw);
        }
    }
    const bool ready = prepared_ != nullptr;
    auto s = ready ? std::move(prepared_) : std::make_unique<Scene>();
    if (!ready) {
        s->world_ = &world_;
        s->handle_ = nextHandle_++;
        s->name_ = name;
    }
    // The index is looked up at load time, so a build list set after the scene was prepared still
    // counts.
    s->buildIndex_ = BuildIndexOf(name);
    Scene* raw = s.get();
    scenes_.push_back(std::move(s));
    if (mode == LoadSceneMode::Single || activeHandle_ == 0) activeHandle_ = raw->handle_;

    // For a prepared scene the builder ran earlier and its result was saved; the other branch
    // overwrites this value.
    bool ok = preparedOk_;
    if (ready) {
        // Set before the objects wake, so Awake and OnEnable see their scene as loaded; the other
        // branch keeps the same order.
        raw->loaded_ = true;
        world_.ReleaseHeld(true);  // Awake/OnEnable of the whole scene, top-down
    } else {
        int savedBuilding = buildingHandle_;
        buildingHandle_ = raw->handle_;
        world_.BeginBatch();
        ok = b->second(world_, *raw);
        // Restored before EndBatch, so roots created in Awake go to the active scene, as they do
        // when a prepared scene wakes.
        buildingHandle_ = savedBuilding;
        raw->loaded_ = true;
        world_.EndBatch();  // Awake/OnEnable of the whole scene, top-down
    }
    // A builder that reports failure does not undo the load: the scene stays listed and
    // sceneLoaded is still raised.
    if (!ok) Log::error("Scene '{}' loaded with errors", name);
    // Stored before the event so that handlers can read it through lastLoadMode().
    lastMode_ = mode;
    sceneLoaded.invoke(raw);
    return raw;
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { return doLoad(name, mode); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    if (!HasScene(name)) {
        Log::error("Scene '{}' is not in the build and cannot be loaded", name);
        // An unknown scene gives an operation that is already finished and never enters the queue.
        op->isDone = true;
        op->progress = 1;
        return op;
    }
    pending_.push_back({name, mode, op, 0, nullptr});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    auto op = std::make_shared<AsyncOperation>();
    pending_.push_back({scene ? scene->name_ : std::string(), LoadSceneMode::Additive, op, 0, scene});
    return op;
}

void SceneManager::ProcessAsync() {
    if (!prepareRequest_.empty()) {
        // A load already asked for builds the scene itself.
        if (pending_.empty()) buildPrepared();
        else prepareRequest_.clear();
    }
    if (pending_.empty()) return;
    // One operation at a time, in request order; each takes a few frames so that
    // progress can be shown: requested -> 0.5 -> built (0.9) -> done (1).
    Pending& p = pending_.front();
    ++p.stage;
    if (p.unloadTarget) {
        Scene* target = p.unloadTarget;
        bool stillLoaded = false;
        // The scene may have been unloaded since the request, so it is first looked for by
        // pointer; either way the operation finishes in this one call.
        for (auto& s : scenes_) stillLoaded |= s.get() == target;
        if (stillLoaded) UnloadScene(target);
        p.op->progress = 1;
        p.op->isDone = true;
        auto op = p.op;
        pending_.erase(pending_.begin());
        op->completed.invoke();
        return;
    }
    // A load takes three calls: the first only reports 0.5, the second does the whole doLoad, and
    // the third reports completion.
    if (p.stage == 1) {
        p.op->progress = 0.5f;
    } else if (p.stage == 2) {
        doLoad(p.name, p.mode);
        p.op->progress = 0.9f;
    } else {
        p.op->progress = 1;
        p.op->isDone = true;
        auto op = p.op;
        // The entry is removed before the event, with op holding the operation alive, so a handler
        // can queue another load without disturbing this one.
        pending_.erase(pending_.begin());
        op->completed.invoke();
    }
}

} // namespace Engine
