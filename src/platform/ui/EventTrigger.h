#pragma once
// Pointer and drag events as multicast events, for code that would rather
// subscribe than derive (a drag-to-rotate area, a long-press button).
#include "platform/core/Event.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/UiBehaviour.h"

namespace Engine {

class EventTrigger final : public UiBehaviour,
                           public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler,
                           public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Event<PointerEventData*> onPointerDown, onPointerUp, onPointerClick, onBeginDrag, onDrag, onEndDrag;

    void OnPointerDown(PointerEventData& e) override { onPointerDown(&e); }
    void OnPointerUp(PointerEventData& e) override { onPointerUp(&e); }
    void OnPointerClick(PointerEventData& e) override { onPointerClick(&e); }
    void OnBeginDrag(PointerEventData& e) override { onBeginDrag(&e); }
    void OnDrag(PointerEventData& e) override { onDrag(&e); }
    void OnEndDrag(PointerEventData& e) override { onEndDrag(&e); }
};

} // namespace Engine
