#pragma once
// The world's UI event settings and selection: the drag threshold (pixels a
// pointer must travel before a drag starts) and the selected object (the
// focused input field). Without one in the scene the defaults apply.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/GameObject.h"

namespace Engine {

class EventSystem final : public Component {
public:
    static constexpr int kDefaultDragThreshold = 10;
    int pixelDragThreshold = kDefaultDragThreshold;
    static void Fields(FieldList<EventSystem>& f);

    // The current world's (the first one enabled), or nullptr.
    static EventSystem* current();
    static int dragThreshold();

    GameObject* currentSelectedGameObject() const;
    void SetSelectedGameObject(GameObject* object);

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
