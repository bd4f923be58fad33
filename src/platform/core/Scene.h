#pragma once
// Named scenes with build indices, loaded single or additively (also over several
// frames with progress), unloaded, and the scene-loaded event.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace Engine {

class World;
class GameObject;

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    int handle() const { return handle_; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    std::vector<GameObject*> GetRootGameObjects() const;
private:
    friend class SceneManager;
    World* world_ = nullptr;
    int handle_ = 0;
    std::string name_;
    int buildIndex_ = -1;
    bool loaded_ = false;
};

struct AsyncOperation {
    float progress = 0;  // 0..1; reaches 1 when done
    bool isDone = false;
    Event<> completed;
};

class SceneManager {
public:
    // Builds a scene's objects into the world; returns false (after logging) if it can't.
    using Builder = std::function<bool(World&, Scene&)>;
    static constexpr int kDontDestroyOnLoadHandle = -1;

    explicit SceneManager(World& world);
    ~SceneManager();

    // Scenes the game can load, by name; the build list gives their indices.
    void RegisterScene(const std::string& name, Builder builder);
    void SetBuildList(const std::vector<std::string>& names);
    bool HasScene(const std::string& name) const { return builders_.count(name) != 0; }
    int BuildIndexOf(const std::string& name) const;

    Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    void UnloadScene(Scene* scene);

    // Builds `name` ahead of its load, at the next frame with no scene operation
    // in flight (so the frame that asks is not held up): its objects wait, held
    // out of the world (World::BeginHold), until LoadScene or LoadSceneAsync of
    // that scene wakes them at the moment the load would have built them. What the
    // game sees is the same as a load that builds then; only the building moved.
    // Loading any other scene first throws the prepared one away. False when
    // there is no such scene.
    bool PrepareScene(const std::string& name);
    // The scene built ahead and waiting, if any (nullptr: none, or not built yet).
    const Scene* preparedScene() const { return prepared_.get(); }

    Scene* GetActiveScene() const;
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByName(const std::string& name) const;
    Scene* GetSceneByHandle(int handle) const;
    int sceneCount() const;           // loaded scenes, without the keep-alive one
    Scene* GetSceneAt(int index) const;
    Scene* dontDestroyOnLoadScene() const { return ddol_.get(); }

    // The scene new root objects go to (the one being built, else the active one).
    int creationSceneHandle() const;

    // Raised when a scene has finished loading (argument: the scene). The mode is in lastLoadMode().
    Event<Scene*> sceneLoaded;
    Event<Scene*> sceneUnloaded;
    LoadSceneMode lastLoadMode() const { return lastMode_; }

    // Advances asynchronous operations; the world calls it once per frame.
    void ProcessAsync();

private:
    struct Pending {
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> op;
        int stage = 0;
        Scene* unloadTarget = nullptr;
    };
    Scene* doLoad(const std::string& name, LoadSceneMode mode);
    void buildPrepared();
    void dropPrepared();

    World& world_;
    std::map<std::string, Builder> builders_;
    std::map<std::string, int> buildIndex_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<std::unique_ptr<Scene>> unloaded_;  // kept so stale pointers stay readable
    std::unique_ptr<Scene> ddol_;
    std::vector<Pending> pending_;
    std::string prepareRequest_;     // to build at the next quiet frame
    std::unique_ptr<Scene> prepared_;  // built and held, not yet loaded
    bool preparedOk_ = true;
    int activeHandle_ = 0;
    int buildingHandle_ = 0;
    int nextHandle_ = 1;
    LoadSceneMode lastMode_ = LoadSceneMode::Single;
};

} // namespace Engine
