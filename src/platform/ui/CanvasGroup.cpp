/*
 * Places a group in its RectTransform's slot and works out whether an input switch holds at an
 * object by walking up its ancestors.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

BOUTIQUE_COMPONENT(CanvasGroup)

void CanvasGroup::Fields(FieldList<CanvasGroup>& f) {
    f("alpha", &CanvasGroup::alpha)("interactable", &CanvasGroup::interactable)("blocksRaycasts", &CanvasGroup::blocksRaycasts)(
        "ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void CanvasGroup::attach(RectTransform& r) { r.canvasGroup = this; }
// Another group may have taken the slot since; that one must stay.
void CanvasGroup::detach(RectTransform& r) { if (r.canvasGroup == this) r.canvasGroup = nullptr; }

namespace {
// Starts at the object itself. The first enabled group that refuses ends the walk with false; with
// no groups the answer is true.
template <class F> bool walk(const GameObject& o, F&& pick) {
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
        auto* g = t->gameObject().GetComponent<CanvasGroup>();
        if (g && g->enabled()) {
            if (!pick(*g)) return false;
            // Tested after pick, so this group's own switch still counts.
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}
} // namespace

bool CanvasGroup::IsInteractable(const GameObject& o) { return walk(o, [](const CanvasGroup& g) { return g.interactable; }); }
bool CanvasGroup::BlocksRaycasts(const GameObject& o) { return walk(o, [](const CanvasGroup& g) { return g.blocksRaycasts; }); }

} // namespace Engine
