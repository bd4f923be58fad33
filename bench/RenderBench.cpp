// CPU cost of a rendered frame: 2,000 mesh renderers seen by one camera, plus a
// 500-quad UI list standing in for the HUD. Runs the renderer's CPU side (layer
// test, frustum culling, matrices, sorting, blob shadows, overlay hand-off) into
// the null backend, so the GL driver's own time is not in these figures.
#include <benchmark/benchmark.h>

#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/fx/ParticlePresets.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/window/Window.h"

using namespace Engine;

namespace {

struct Scene {
    World world;
    RenderSystem* renderer = nullptr;
    UiDrawQueue* queue = nullptr;
    DrawList2D hud;

    explicit Scene(int objects, std::unique_ptr<RenderBackend> backend = nullptr) {
        if (!backend) Screen::SetSize(540, 960);
        renderer = &RenderSystem::Install(world, backend ? std::move(backend) : std::make_unique<NullRenderBackend>());
        queue = &world.setService(std::make_shared<UiDrawQueue>());
        auto* cam = world.CreateGameObject("Main Camera");
        cam->transform().setPosition({0, 55, -50});
        cam->transform().LookAt({0, 0, 0});
        cam->AddComponent<Camera>()->fieldOfView = 60;
        auto* sun = world.CreateGameObject("Sun");
        sun->transform().setEulerAngles({50, 30, 0});
        sun->AddComponent<Light>();
        const char* meshes[] = {"box", "sphere", "cylinder", "capsule"};
        const int side = 45;
        for (int i = 0; i < objects; ++i) {
            auto* go = world.CreateGameObject("Thing");
            go->transform().setPosition({(i % side - side / 2) * 0.8f, 0.5f, (i / side - side / 2) * 1.1f});
            go->transform().setEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
            auto* r = go->AddComponent<MeshRenderer>();
            r->mesh = meshes[i % 4];
            r->color = Color::fromHex(0x808080 + static_cast<unsigned>(i * 2654435761u % 0x7f7f7f));
            if (i % 10 == 0) r->color.a = 0.6f;  // some glass and effects
        }
        // 500 quads: buttons, icons and glyph runs in a few draw commands.
        for (int q = 0; q < 500; ++q) {
            float x = static_cast<float>(q % 25) * 20, y = static_cast<float>(q / 25) * 40;
            auto base = static_cast<uint32_t>(hud.vertices.size());
            uint32_t c = packColor({1, 1, 1, 0.9f});
            hud.vertices.push_back({x, y, 0, 0, c});
            hud.vertices.push_back({x + 18, y, 1, 0, c});
            hud.vertices.push_back({x + 18, y + 36, 1, 1, c});
            hud.vertices.push_back({x, y + 36, 0, 1, c});
            hud.indices.insert(hud.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        for (uint32_t k = 0; k < 10; ++k) hud.commands.push_back({nullptr, k * 300, 300, k % 3 == 0, {0, 0, 540, 480}, k % 2 == 1});
    }
};

void BM_RenderFrame(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)));
    s.renderer->RenderFrame();  // warm the caches and scratch lists
    for (auto _ : state) {
        s.queue->lists.push_back(s.hud);
        s.renderer->RenderFrame();
    }
    const auto& st = s.renderer->stats();
    state.counters["drawn"] = st.opaque + st.transparent;
    state.counters["shadows"] = st.shadows;
    state.counters["culled"] = st.culled;
}
BENCHMARK(BM_RenderFrame)->Arg(2000)->Unit(benchmark::kMillisecond);

// The whole frame of the world (every phase) with the same scene.
void BM_WorldStepWithRender(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)));
    s.world.Step(1.0f / 60);
    for (auto _ : state) {
        s.queue->lists.push_back(s.hud);
        s.world.Step(1.0f / 60);
    }
}
BENCHMARK(BM_WorldStepWithRender)->Arg(2000)->Unit(benchmark::kMillisecond);

// Particles only: `range(0)` live particles in four systems (sparkles, confetti,
// money rain, a burst) spread over the view, each a camera-facing quad in the
// blended pass. The systems are not simulated here, only drawn.
void BM_RenderFrameParticles(benchmark::State& state) {
    Scene s(0);
    const int total = static_cast<int>(state.range(0)), systems = 4;
    for (int k = 0; k < systems; ++k) {
        auto* go = s.world.CreateGameObject("Effect");
        go->transform().setPosition({(k - 1.5f) * 12, 2, (k % 2) * 10.0f});
        auto* ps = go->AddComponent<ParticleSystem>();
        if (k == 0) ParticlePresets::Sparkles(*ps);
        else if (k == 1) ParticlePresets::Confetti(*ps);
        else if (k == 2) ParticlePresets::MoneyRain(*ps);
        else ParticlePresets::Burst(*ps, {1, 0.8f, 0.3f, 1});
        ps->playOnAwake = false;
        ps->seed = 5 + static_cast<uint32_t>(k);
        ps->shape = ParticleShape::Sphere;
        ps->shapeRadius = 6;
        ps->startLifetime = {1000, 1000};
        ps->maxParticles = total;
        ps->Emit(total / systems);
    }
    s.renderer->RenderFrame();
    for (auto _ : state) s.renderer->RenderFrame();
    state.counters["particles"] = s.renderer->stats().particles;
    state.counters["culled"] = s.renderer->stats().culled;
}
BENCHMARK(BM_RenderFrameParticles)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same frame through OpenGL in a real window (run under Xvfb: Mesa llvmpipe
// rasterizes on the CPU, so this includes the driver and the pixels, not only our side).
void BM_RenderFrameOpenGl(benchmark::State& state) {
    std::string error;
    WindowOptions wo;
    wo.vsync = false;
    auto window = Window::Create(wo, error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    auto backend = GlRenderBackend::Create(error);
    if (!backend) {
        state.SkipWithError(("no OpenGL: " + error).c_str());
        return;
    }
    {
        Scene s(static_cast<int>(state.range(0)), std::move(backend));
        s.renderer->RenderFrame();
        window->SwapBuffers();
        for (auto _ : state) {
            s.queue->lists.push_back(s.hud);
            s.renderer->RenderFrame();
            window->SwapBuffers();
        }
    }
}
BENCHMARK(BM_RenderFrameOpenGl)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
