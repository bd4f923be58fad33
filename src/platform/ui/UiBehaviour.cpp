/*
 * Caches the object's RectTransform, adding one if needed, for Awake to attach to and OnDestroy to
 * detach from.
 */
#include "platform/ui/UiBehaviour.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

RectTransform* UiBehaviour::rectTransform() {
    if (!rect_) {
        rect_ = gameObject().GetComponent<RectTransform>();
        if (!rect_) rect_ = gameObject().AddComponent<RectTransform>();
    }
    return rect_;
}

void UiBehaviour::Awake() { attach(*rectTransform()); }

void UiBehaviour::OnDestroy() {
    // Looked up afresh, since the cached rect_ may already be gone.
    if (RectTransform* r = gameObject().GetComponent<RectTransform>(); r && r == rect_) detach(*r);
    rect_ = nullptr;
}

} // namespace Engine
