/*
 * Folds the saved progress and then the object trees of the loaded scenes into one running 64-bit
 * number. Each value is mixed into what came before, so the order of the walk is part of the
 * result: progress text, scenes by index, then the don't-destroy-on-load scene. The world is only
 * read.
 */
#include "app/StateHash.h"

#include <cstring>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "progression/PlayerProgressManager.h"
#include "progression/ProgressSerializer.h"

namespace App {

namespace StateHashDetail {

// FNV-1a: small, stable across builds and machines, enough to tell states apart.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    void text(const std::string& s) {
        // The length goes in first, so that "ab" then "c" does not feed the same bytes as "a" then
        // "bc".
        const uint64_t n = s.size();
        bytes(&n, sizeof n);
        bytes(s.data(), s.size());
    }
    void f(float v) {
        if (v == 0.0f) v = 0.0f;  // -0 and +0 are the same place
        uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        bytes(&u, sizeof u);
    }
};

void object(Fnv& h, const Engine::GameObject& o) {
    h.text(o.name());
    const uint8_t active = o.activeSelf() ? 1 : 0;
    h.bytes(&active, 1);
    const Engine::Transform& t = o.transform();
    const auto p = t.localPosition();
    h.f(p.x), h.f(p.y), h.f(p.z);
    const auto r = t.localRotation();
    h.f(r.x), h.f(r.y), h.f(r.z), h.f(r.w);
    const auto s = t.localScale();
    h.f(s.x), h.f(s.y), h.f(s.z);
    // Without the child count, a child and a following sibling with equal fields would feed the
    // same bytes.
    const uint32_t children = static_cast<uint32_t>(t.childCount());
    h.bytes(&children, sizeof children);
    for (int i = 0; i < t.childCount(); ++i)
        if (auto* c = t.GetChild(i)) object(h, c->gameObject());
}

} // namespace StateHashDetail

uint64_t StateHash::Of(const Engine::World& world) {
    StateHashDetail::Fnv h;
    using Brindlex::System::Progression::PlayerProgressManager;
    using Brindlex::System::Progression::ProgressSerializer;
    // With no progress manager nothing is fed in here, and the hash stands for the scenes alone.
    if (auto* m = PlayerProgressManager::Instance()) h.text(ProgressSerializer::ToText(m->progress()));
    auto& scenes = const_cast<Engine::World&>(world).scenes();
    auto hashScene = [&](const Engine::Scene* s) {
        if (!s) return;
        h.text(s->name());
        for (auto* root : s->GetRootGameObjects()) StateHashDetail::object(h, *root);
    };
    for (int i = 0; i < scenes.sceneCount(); ++i) hashScene(scenes.GetSceneAt(i));
    hashScene(scenes.dontDestroyOnLoadScene());
    return h.h;
}

// Zero-padded, so 255 reads 00000000000000ff; a replay compares these strings, not the numbers.
std::string StateHash::Text(uint64_t hash) { return fmt::format("{:016x}", hash); }

} // namespace App
