#pragma once
// Base of the UI components: finds (or adds) the object's RectTransform and
// tells it which UI parts the object carries, so the layout pass does not
// search components every frame.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace Engine {

class RectTransform;

// A base-class field as a field of T, for FieldList (which wants `M T::*`).
template <class T, class M, class B> constexpr M T::*inherited(M B::*m) { return m; }

class UiBehaviour : public Component {
public:
    RectTransform* rectTransform();
    void Awake() override;
    void OnDestroy() override;

protected:
    virtual void attach(RectTransform&) {}
    virtual void detach(RectTransform&) {}

private:
    RectTransform* rect_ = nullptr;
};

} // namespace Engine
