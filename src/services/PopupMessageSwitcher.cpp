#include "services/PopupMessageSwitcher.h"

#include "platform/core/GameObject.h"

namespace Brindlex::System {

BOUTIQUE_COMPONENT(PopupMessageSwitcher)

void PopupMessageSwitcher::OnEnable() {
    const int count = static_cast<int>(messages.size());
    if (count == 0) return;
    // An index set out of range in the scene starts from its place in the cycle.
    messageIndex = ((messageIndex % count) + count) % count;
    for (int i = 0; i < count; ++i)
        if (auto* m = messages[static_cast<size_t>(i)].get()) m->SetActive(i == messageIndex);
    messageIndex = (messageIndex + 1) % count;
}

} // namespace Brindlex::System
