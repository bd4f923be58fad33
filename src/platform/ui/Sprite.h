#pragma once
// A picture for UI images: a texture, or a rectangle of one (an atlas cell).
#include <memory>
#include <string>

#include "platform/core/Screen.h"
#include "platform/render/Texture2D.h"

namespace Engine {

struct Sprite {
    std::shared_ptr<Texture2D> texture;  // nullptr: plain colour
    Rect rect;                           // pixels in the texture; empty = the whole texture

    Rect pixelRect() const {
        if (!texture) return {};
        if (rect.width > 0 && rect.height > 0) return rect;
        return {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    }
    // A PNG under the content folder, loaded once (the placeholder when missing).
    static Sprite Load(const std::string& path, Rect rect = {});
};

} // namespace Engine
