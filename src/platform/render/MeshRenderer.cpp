/*
 * Turns a renderer's names and overrides into shared assets when they are asked for, and keeps the
 * renderer listed in its world's registry while it is enabled.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"

namespace Engine {

BOUTIQUE_COMPONENT(MeshRenderer)

const std::shared_ptr<Mesh>& MeshRenderer::ResolvedMesh() {
    if (meshOverride_) return meshOverride_;
    // The null test covers the first call and the name test a later change; an unchanged name
    // skips Find's lock and map lookup.
    if (!resolvedMesh_ || resolvedMeshName_ != mesh) {
        resolvedMesh_ = Mesh::Find(mesh);
        resolvedMeshName_ = mesh;
    }
    return resolvedMesh_;
}

const std::shared_ptr<Texture2D>& MeshRenderer::ResolvedTexture() {
    if (mainTexture) return mainTexture;
    if (resolvedTextureName_ != texture) {
        resolvedTexture_ = TextureLibrary::Find(texture);
        resolvedTextureName_ = texture;
    }
    return resolvedTexture_;
}

int MeshRenderer::effectiveLayer() const { return renderLayer >= 0 ? renderLayer : gameObject().layer(); }

void MeshRenderer::OnEnable() { RenderRegistry::Of(world()).Add(this); }
void MeshRenderer::OnDisable() { RenderRegistry::Of(world()).Remove(this); }

} // namespace Engine
