#pragma once
// Gives the game the on-screen joystick on the same object.
#include "frame/Singleton.h"
#include "platform/ui/Joystick.h"

namespace Brindlex::UI {

class JoystickProvider : public Brindlex::Utilities::Singleton<JoystickProvider> {
public:
    Engine::Joystick* Joystick() const { return joystick_.get(); }

    void Awake() override;
    void Start() override;
    static void Fields(Engine::FieldList<JoystickProvider>& f) { Singleton::Fields(f); }

private:
    Engine::Ref<Engine::Joystick> joystick_;
};

} // namespace Brindlex::UI
