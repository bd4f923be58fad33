#pragma once
// A popup that says something different each time it opens: every enabling
// shows only messages[messageIndex], then moves on to the next one, round.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace Brindlex::System {

class PopupMessageSwitcher : public Engine::Component {
public:
    int messageIndex = 0;
    std::vector<Engine::Ref<Engine::GameObject>> messages;

    void OnEnable() override;
    static void Fields(Engine::FieldList<PopupMessageSwitcher>& f) {
        f("messageIndex", &PopupMessageSwitcher::messageIndex)("messages", &PopupMessageSwitcher::messages);
    }
};

} // namespace Brindlex::System
