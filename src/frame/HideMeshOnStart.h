#pragma once
// Hides a helper mesh (a designer's marker) when play starts: only its renderer
// goes off, so colliders, triggers and children on the same object keep working.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/render/MeshRenderer.h"

namespace Brindlex::Utilities {

class HideMeshOnStart : public Engine::Component {
public:
    Engine::Ref<Engine::MeshRenderer> meshToHide;

    void Start() override;
    static void Fields(Engine::FieldList<HideMeshOnStart>& f) { f("meshToHide", &HideMeshOnStart::meshToHide); }
};

} // namespace Brindlex::Utilities
