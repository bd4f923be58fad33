/*
 * Caches textures by path under one mutex. Failed paths are cached as the placeholder too, so they
 * are not retried or logged again until Clear.
 */
#include <map>
#include <mutex>

#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"

namespace Engine {

namespace {
std::mutex& lock() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::shared_ptr<Texture2D>>& cache() {
    static std::map<std::string, std::shared_ptr<Texture2D>> c;
    return c;
}
} // namespace

std::shared_ptr<Texture2D> TextureLibrary::Find(const std::string& path) {
    if (path.empty()) return nullptr;
    // Held through the load, so two threads asking for the same path decode it once.
    std::lock_guard guard(lock());
    auto& c = cache();
    if (auto it = c.find(path); it != c.end()) return it->second;
    std::shared_ptr<Texture2D> t;
    // Any ".." is refused, even inside a name such as "a..b.png".
    bool inside = path.find("..") == std::string::npos && !path.empty() && path[0] != '/';
    if (!inside) Log::error("Texture '{}' must be a path inside the content folder", path);
    else t = Texture2D::LoadPng(Resources::Root() / path);
    if (!t) {
        Log::error("Texture '{}' could not be loaded; showing the placeholder", path);
        t = Texture2D::Placeholder();
    }
    c[path] = t;
    return t;
}

void TextureLibrary::Clear() {
    std::lock_guard guard(lock());
    // Drops only the cache's references; textures still held elsewhere stay alive.
    cache().clear();
}

} // namespace Engine
