/*
 * Holds the drag threshold and forwards selection to the world's UiSystem, which keeps the
 * selected object and the one EventSystem in use. The static calls reach it through the current
 * world and cope with there being none.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/UiSystem.h"

namespace Engine {

BOUTIQUE_COMPONENT(EventSystem)

void EventSystem::Fields(FieldList<EventSystem>& f) { f("pixelDragThreshold", &EventSystem::pixelDragThreshold); }

EventSystem* EventSystem::current() {
    World* w = World::current();
    auto* ui = w ? w->service<UiSystem>() : nullptr;
    return ui ? ui->eventSystem() : nullptr;
}

int EventSystem::dragThreshold() {
    auto* es = current();
    return es ? es->pixelDragThreshold : kDefaultDragThreshold;
}

void EventSystem::OnEnable() {
    auto& ui = UiSystem::Install(world());
    // A later system does not displace the first. OnDisable empties the slot without handing it
    // on, so another system takes it only when it is next enabled.
    if (!ui.eventSystem()) ui.setEventSystem(this);
}

void EventSystem::OnDisable() {
    if (auto* ui = world().service<UiSystem>(); ui && ui->eventSystem() == this) ui->setEventSystem(nullptr);
}

GameObject* EventSystem::currentSelectedGameObject() const {
    auto* ui = gameObject().world().service<UiSystem>();
    return ui ? ui->selected() : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) { UiSystem::Install(world()).SetSelected(object); }

} // namespace Engine
