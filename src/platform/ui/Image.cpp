/*
 * Draws a sprite or a flat colour over its rectangle, as a quad or, for a partial radial fill, as
 * a triangle fan. GetSprite loads on demand when the path field differs from the last path
 * recorded, and both the size query and the drawing go through it. Populate shapes the geometry in
 * local coordinates and converts each point to screen and texture coordinates as it emits it.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiMeshBuilder.h"

namespace Engine {

BOUTIQUE_COMPONENT(Image)

void Image::Fields(FieldList<Image>& f) {
    f("color", inherited<Image>(&Image::color))("raycastTarget", inherited<Image>(&Image::raycastTarget))("sprite", &Image::sprite)("spriteRect", &Image::spriteRect)(
        "type", &Image::type)("fillMethod", &Image::fillMethod)("fillAmount", &Image::fillAmount)("fillOrigin", &Image::fillOrigin)(
        "fillClockwise", &Image::fillClockwise)("preserveAspect", &Image::preserveAspect);
}

// A later change of the path field still replaces this sprite, because GetSprite compares the two
// paths on each call.
void Image::SetSprite(Sprite s) {
    sprite_ = std::move(s);
    loadedPath_ = sprite;  // what the path field says no longer overrides
}

const Sprite& Image::GetSprite() {
    // Only the path is compared; spriteRect is read at the moment of a load.
    if (sprite != loadedPath_) {
        loadedPath_ = sprite;
        sprite_ = sprite.empty() ? Sprite{} : Sprite::Load(sprite, {spriteRect.x, spriteRect.y, spriteRect.z, spriteRect.w});
    }
    return sprite_;
}

void Image::ComputeSizes(RectTransform&, LayoutSizes& s) {
    Rect pr = GetSprite().pixelRect();
    s.preferred = {pr.width, pr.height};
}

void Image::Populate(UiMeshBuilder& mesh, RectTransform& rt, float alpha) {
    const Sprite& sp = GetSprite();
    Color c = finalColor(alpha);
    if (c.a <= 0) return;
    const uint32_t rgba = packColor(c);
    Rect r = rt.rect();
    Rect uvr{0, 0, 1, 1};
    if (sp.texture) {
        Rect pr = sp.pixelRect();
        const float tw = static_cast<float>(sp.texture->width()), th = static_cast<float>(sp.texture->height());
        uvr = {pr.x / tw, pr.y / th, pr.width / tw, pr.height / th};
        if (preserveAspect && pr.width > 0 && pr.height > 0) {
            const float aspect = pr.width / pr.height;
            // Shrinks the longer side and shares the slack around the pivot. A square sprite in a
            // 200 by 100 rectangle becomes 100 wide, and a pivot of 0.5 moves it 50 to the right.
            if (r.width / std::max(r.height, 1e-6f) > aspect) { float w = r.height * aspect; r.x += (r.width - w) * rt.pivot.x; r.width = w; }
            else { float h = r.width / aspect; r.y += (r.height - h) * rt.pivot.y; r.height = h; }
        }
    }
    const float fill = Math::clamp01(fillAmount);
    if (type == ImageType::Filled && fill <= 0) return;
    auto toScreen = [&](Vector2 local) { return rt.LocalToScreen(local); };
    auto uvAt = [&](Vector2 local) {
        return Vector2{uvr.x + (local.x - r.x) / std::max(r.width, 1e-6f) * uvr.width, uvr.y + (local.y - r.y) / std::max(r.height, 1e-6f) * uvr.height};
    };

    if (type == ImageType::Filled && fillMethod == FillMethod::Radial360 && fill < 1) {
        // A fan from the centre along the rectangle's edge, from the origin's direction.
        const Vector2 ctr{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        const float hw = r.width * 0.5f, hh = r.height * 0.5f;
        // Degrees counterclockwise from the local x axis, indexed by fillOrigin; the clamp below
        // keeps an out-of-range origin inside the table.
        static const float starts[4] = {-90, 0, 90, 180};
        const float start = starts[std::clamp(fillOrigin, 0, 3)];
        const float dir = fillClockwise ? -1.0f : 1.0f;
        const float sweep = 360.0f * fill;
        std::vector<float> angles{0};
        const float cornerA = std::atan2(hh, hw) * Math::kRad2Deg;
        const float corners[4] = {cornerA, 180 - cornerA, 180 + cornerA, 360 - cornerA};
        // Each rectangle corner inside the sweep needs its own fan vertex, or the outline would
        // cut straight across it. For a square filled clockwise by half from the bottom, the
        // corners at 225 and 135 degrees become 45 and 135, and the other two fall outside the
        // sweep of 180. Adding 720 keeps the fmod argument positive.
        for (float ca : corners) {
            // Corner angle relative to the start, in the fill direction.
            float rel = std::fmod((ca - start) * dir + 720.0f, 360.0f);
            if (rel > 0 && rel < sweep) angles.push_back(rel);
        }
        angles.push_back(sweep);
        // Corners were added in counterclockwise order, which need not be the fill order, and the
        // fan needs rising angles.
        std::sort(angles.begin(), angles.end());
        std::vector<Vector2> pos{toScreen(ctr)}, uv{uvAt(ctr)};
        for (float a : angles) {
            const float th = (start + dir * a) * Math::kDeg2Rad;
            const float cx = std::cos(th), sy = std::sin(th);
            // Stretches the ray to whichever side it meets first; 1e30 rules out a side it runs
            // parallel to. With half sizes 100 and 50 at 45 degrees the distances are 141.4 and
            // 70.7, so the point is (50, 50) on the top edge.
            const float t = std::min(std::fabs(cx) > 1e-6f ? hw / std::fabs(cx) : 1e30f, std::fabs(sy) > 1e-6f ? hh / std::fabs(sy) : 1e30f);
            const Vector2 p{ctr.x + cx * t, ctr.y + sy * t};
            pos.push_back(toScreen(p));
            uv.push_back(uvAt(p));
        }
        mesh.AddFan(sp.texture, pos.data(), uv.data(), static_cast<int>(pos.size()), rgba);
        return;
    }
    if (type == ImageType::Filled && fill < 1) {
        if (fillMethod == FillMethod::Horizontal) {
            const float w = r.width * fill;
            // Origin 1 keeps the far edge in place: width 200 at fill 0.25 leaves 50 units
            // starting 150 further along.
            if (fillOrigin == 1) r.x += r.width - w;
            r.width = w;
        } else if (fillMethod == FillMethod::Vertical) {
            const float h = r.height * fill;
            if (fillOrigin == 1) r.y += r.height - h;
            r.height = h;
        }
    }
    const Vector2 l[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    Vector2 p[4], uv[4];
    for (int i = 0; i < 4; ++i) { p[i] = toScreen(l[i]); uv[i] = uvAt(l[i]); }
    mesh.AddQuad(sp.texture, false, p, uv, rgba);
}

} // namespace Engine
