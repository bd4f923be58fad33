#pragma once
// Hides a helper mesh (a designer's marker) when play starts. The renderer
// lives in the render layer; until its mesh component exists, the marker object
// itself is switched off.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace Brindlex::Utilities {

class HideMeshOnStart : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> meshToHide;

    void Start() override;
    static void Fields(Engine::FieldList<HideMeshOnStart>& f) { f("meshToHide", &HideMeshOnStart::meshToHide); }
};

} // namespace Brindlex::Utilities
