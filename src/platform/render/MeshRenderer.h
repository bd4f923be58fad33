#pragma once
// Draws a mesh with a material at its object's transform.
//   {"type":"MeshRenderer","mesh":"box","color":"#e8b4a0","castShadows":true}
// `mesh` names a built-in primitive or a file in content/meshes/ (see Mesh::Find).
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace Engine {

class MeshRenderer : public Component, public Material {
public:
    std::string mesh = "box";
    int renderLayer = -1;      // layer tested against the camera's culling mask; -1 = the object's layer
    int sortingOrder = 0;      // among transparent renderers, higher draws later
    bool castShadows = true;   // a soft blob under the object when the light casts shadows

    template <class T> static void AddFields(FieldList<T>& f) {
        f("mesh", static_cast<std::string T::*>(&MeshRenderer::mesh))
         ("renderLayer", static_cast<int T::*>(&MeshRenderer::renderLayer))
         ("sortingOrder", static_cast<int T::*>(&MeshRenderer::sortingOrder))
         ("castShadows", static_cast<bool T::*>(&MeshRenderer::castShadows));
        Material::AddFields(f);
    }
    static void Fields(FieldList<MeshRenderer>& f) { AddFields(f); }

    Material& material() { return *this; }
    const Material& material() const { return *this; }

    // A mesh made in code; wins over `mesh`. Not copied by Instantiate.
    void SetMesh(std::shared_ptr<Mesh> m) { meshOverride_ = std::move(m); }
    // The mesh drawn this frame (resolved from `mesh` when it changed).
    const std::shared_ptr<Mesh>& ResolvedMesh();
    // The texture drawn: mainTexture, else `texture` from the content folder; nullptr = white.
    const std::shared_ptr<Texture2D>& ResolvedTexture();
    int effectiveLayer() const;

    // Sprites face the camera when asked (see SpriteRenderer).
    virtual bool billboard() const { return false; }
    // Scale applied in the object's x-y before its transform (a sprite's size).
    virtual Vector2 extraScale() const { return {1, 1}; }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Mesh> meshOverride_;
    std::shared_ptr<Mesh> resolvedMesh_;
    std::string resolvedMeshName_;
    std::shared_ptr<Texture2D> resolvedTexture_;
    std::string resolvedTextureName_;
};

} // namespace Engine
