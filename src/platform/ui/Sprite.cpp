/*
 * Loads textures through a cache kept for the whole run; sprites with equal paths share one, and
 * placeholders are cached too.
 */
#include "platform/ui/Sprite.h"

#include <map>

#include "platform/core/Content.h"

namespace Engine {

Sprite Sprite::Load(const std::string& path, Rect rect) {
    static std::map<std::string, std::shared_ptr<Texture2D>> cache;
    auto& t = cache[path];
    if (!t) {
        t = Texture2D::LoadPng(Resources::Root() / path);
        if (!t) t = Texture2D::Placeholder();
    }
    return {t, rect};
}

} // namespace Engine
