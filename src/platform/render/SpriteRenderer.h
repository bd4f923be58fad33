#pragma once
// A textured quad: icons over the floor, signs, flat decals.
//   {"type":"SpriteRenderer","texture":"textures/coin.png","size":[1,1],"billboard":true}
// An unlit, blended MeshRenderer on the built-in quad, scaled by `size`.
#include "platform/render/MeshRenderer.h"

namespace Engine {

class SpriteRenderer : public MeshRenderer {
public:
    SpriteRenderer() {
        mesh = "quad";
        kind = MaterialKind::Unlit;
        transparent = true;
        castShadows = false;
    }
    Vector2 size{1, 1};         // world units, before the transform's scale
    bool faceCamera = false;    // turn to face the camera every frame (keeps its size)

    static void Fields(FieldList<SpriteRenderer>& f) {
        MeshRenderer::AddFields(f);
        f("size", &SpriteRenderer::size)("billboard", &SpriteRenderer::faceCamera);
    }
    bool billboard() const override { return faceCamera; }
    Vector2 extraScale() const override { return size; }
};

} // namespace Engine
