#pragma once
// The SDK's helper object; the game only hides the cross-promotion through it.
namespace Engine {

class PelmoraBehaviour {
public:
    static void HideCrossPromo();
};

} // namespace Engine
