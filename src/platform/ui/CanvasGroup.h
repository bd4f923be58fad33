#pragma once
// Alpha, interactability and ray-cast blocking for a whole subtree; nested
// groups multiply alpha and AND the switches unless ignoreParentGroups.
#include "platform/ui/UiBehaviour.h"

namespace Engine {

class CanvasGroup final : public UiBehaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    static void Fields(FieldList<CanvasGroup>& f);

    // The switches as they apply at `object` (every enabled group above it).
    static bool IsInteractable(const GameObject& object);
    static bool BlocksRaycasts(const GameObject& object);

protected:
    void attach(RectTransform& r) override;
    void detach(RectTransform& r) override;
};

} // namespace Engine
