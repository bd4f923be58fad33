#pragma once
// Whether the primary pointer is over a UI element, so that taps on buttons do
// not count as taps on the store. An open ad covers the whole screen and counts
// as UI.
#include <vector>

namespace Engine {
class GameObject;
}

namespace Brindlex::Utilities {

class UIElementChecker {
public:
    UIElementChecker() = delete;
    static bool IsPointerOverUIObject();
    static bool IsPointerOverSpecificUIObjects(const std::vector<Engine::GameObject*>& objects);
};

} // namespace Brindlex::Utilities
