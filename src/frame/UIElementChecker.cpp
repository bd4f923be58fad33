/*
 * Both checks work from one list of UI objects hit at the primary pointer; with no world, query
 * service or raycast function that list is empty and reads as "not over UI". Only the general
 * check counts an open overlay. The specific one compares pointers, so hitting an unlisted child
 * of a listed object does not match.
 */
#include "frame/UIElementChecker.h"

#include <algorithm>

#include "platform/core/PointerQuery.h"
#include "platform/core/World.h"
#include "platform/sdk/Pelmora.h"

namespace Brindlex::Utilities {

namespace {
std::vector<Engine::GameObject*> hitsUnderPointer() {
    Engine::World* world = Engine::World::current();
    auto* query = world ? world->service<Engine::PointerQuery>() : nullptr;
    if (!query || !query->raycastUi) return {};
    Engine::Vector2 at = query->primaryPointerPosition ? query->primaryPointerPosition() : Engine::Vector2{0, 0};
    return query->raycastUi(at);
}
} // namespace

bool UIElementChecker::IsPointerOverUIObject() {
    if (Engine::Pelmora::CurrentOverlay()) return true;
    return !hitsUnderPointer().empty();
}

bool UIElementChecker::IsPointerOverSpecificUIObjects(const std::vector<Engine::GameObject*>& objects) {
    for (auto* hit : hitsUnderPointer())
        if (std::find(objects.begin(), objects.end(), hit) != objects.end()) return true;
    return false;
}

} // namespace Brindlex::Utilities
