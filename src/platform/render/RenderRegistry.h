#pragma once
// The world's cameras, renderers, particle systems and lights, kept current by
// their OnEnable and OnDisable so the renderer and Camera::main() never search the
// object list.
#include <cstddef>
#include <vector>

namespace Engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class VirtualCamera;
class World;

class RenderRegistry {
public:
    // The registry of `world`, created on first use.
    static RenderRegistry& Of(World& world);

    const std::vector<Camera*>& cameras() const { return cameras_; }  // in the order they were enabled
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particleSystems_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<VirtualCamera*>& virtualCameras() const { return virtualCameras_; }

    void Add(Camera* c) { add(cameras_, c); }
    void Remove(Camera* c) { remove(cameras_, c); }
    void Add(MeshRenderer* r) { renderers_.push_back(r); }  // callers add once per OnEnable
    void Remove(MeshRenderer* r) { swapRemove(renderers_, r); }
    void Add(ParticleSystem* p) { particleSystems_.push_back(p); }  // once per OnEnable, as renderers
    void Remove(ParticleSystem* p) { swapRemove(particleSystems_, p); }
    void Add(VirtualCamera* v) { add(virtualCameras_, v); }
    void Remove(VirtualCamera* v) { remove(virtualCameras_, v); }
    void Add(Light* l) { add(lights_, l); }
    void Remove(Light* l) { remove(lights_, l); }

private:
    template <class T> static void add(std::vector<T*>& v, T* p) {
        for (auto* x : v)
            if (x == p) return;
        v.push_back(p);
    }
    // Draw order comes from sorting, so renderers and particle systems can swap.
    template <class T> static void swapRemove(std::vector<T*>& v, T* p) {
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i] == p) {
                v[i] = v.back();
                v.pop_back();
                return;
            }
    }
    // Order matters for cameras (Camera::main) and lights, so removal keeps it.
    template <class T> static void remove(std::vector<T*>& v, T* p) {
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i] == p) {
                v.erase(v.begin() + static_cast<long>(i));
                return;
            }
    }
    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<Light*> lights_;
    std::vector<VirtualCamera*> virtualCameras_;
};

} // namespace Engine
