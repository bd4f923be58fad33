#pragma once
// What a renderer paints with: a colour, an optional texture and a shading kind.
// Renderers carry one inline, so a scene says
//   {"type":"MeshRenderer","mesh":"box","color":"#e8b4a0","kind":"Unlit"}.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/render/Texture2D.h"

namespace Engine {

enum class MaterialKind {
    Lit,         // soft half-Lambert sun plus sky/ground ambient
    Unlit,       // flat colour x texture (labels, sprites, effects)
    RadialFill,  // a pie/arc in the mesh's uv square: floor timers and progress rings
};

} // namespace Engine

BOUTIQUE_ENUM_NAMES(Engine::MaterialKind, {{"Lit", Engine::MaterialKind::Lit}, {"Unlit", Engine::MaterialKind::Unlit}, {"RadialFill", Engine::MaterialKind::RadialFill}})

namespace Engine {

struct Material {
    Color color{1, 1, 1, 1};
    std::string texture;          // content path of a PNG ("textures/logo.png"); empty = none
    bool transparent = false;     // alpha blended, drawn back to front after the opaque pass
    MaterialKind kind = MaterialKind::Lit;
    // RadialFill: the share of the circle filled clockwise from 12 o'clock (0..1),
    // the hole in the middle as a share of the radius (0 = a disc), and the colour
    // of the unfilled part (alpha 0 hides it).
    float fillAmount = 1;
    float fillInnerRadius = 0;
    Color fillBackColor{1, 1, 1, 0};
    // Shift of the texture's coordinates (scrolling textures); the texture's own
    // `repeat` decides whether it wraps around or stretches its edge.
    Vector2 textureOffset{0, 0};

    // A texture made in code (the drawing board); wins over `texture`. Not copied by Instantiate.
    std::shared_ptr<Texture2D> mainTexture;

    // True when the colour or kind asks for blending even if `transparent` is off.
    bool blends() const { return transparent || color.a < 0.999f || kind == MaterialKind::RadialFill; }

    // Field list shared by every component that carries a material.
    template <class T> static void AddFields(FieldList<T>& f) {
        f("color", static_cast<Color T::*>(&Material::color))
         ("texture", static_cast<std::string T::*>(&Material::texture))
         ("transparent", static_cast<bool T::*>(&Material::transparent))
         ("kind", static_cast<MaterialKind T::*>(&Material::kind))
         ("fillAmount", static_cast<float T::*>(&Material::fillAmount))
         ("fillInnerRadius", static_cast<float T::*>(&Material::fillInnerRadius))
         ("fillBackColor", static_cast<Color T::*>(&Material::fillBackColor))
         ("textureOffset", static_cast<Vector2 T::*>(&Material::textureOffset));
    }
    static void Fields(FieldList<Material>& f) { AddFields(f); }
};

// Textures by content path, loaded once; a missing or broken file is logged once
// and shows the checker placeholder.
class TextureLibrary {
public:
    static std::shared_ptr<Texture2D> Find(const std::string& path);
    static void Clear();
};

} // namespace Engine
