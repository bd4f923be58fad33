/*
 * Translates SDL events into InputEvents and queues them on an InputState, which applies them at
 * its next BeginFrame. Mouse, finger, wheel, key, text and controller events each have a branch in
 * Translate that converts SDL's codes, axes and coordinates to the engine's own. Impl holds what
 * must outlive a single event: the open controllers, the slot of each finger that is down, and
 * whether text entry is on. Queue order matters, because a finger's slot can be reused as soon as
 * its release has been queued.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/InputState.h"

namespace Engine {

namespace {

// The range checks rely on SDL numbering these keys in a row and on KeyCode doing the same. SDLK_c
// is 2 past SDLK_a, so it becomes KeyCode::A + 2. Keys with no match give None, which Translate
// drops.
KeyCode mapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
    }
}

// When the result is false, out is left unset, so the caller must not read it. The face buttons
// are named by place: SDL's A is the bottom one, South.
bool mapButton(Uint8 b, GamepadButton& out) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::South; return true;
    case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::East; return true;
    case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::West; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::North; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_GUIDE: out = GamepadButton::Guide; return true;
    case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = GamepadButton::LeftStick; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = GamepadButton::RightStick; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::DpadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::DpadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::DpadRight; return true;
    default: return false;
    }
}

// SDL's window coordinates start at the top-left; ours at the bottom-left.
Vector2 fromWindow(float x, float y) { return {x, static_cast<float>(Screen::height()) - y}; }

} // namespace

struct SdlInput::Impl {
    // Lets the map own the controllers: erasing or replacing an entry closes the device, and so
    // does destroying Impl.
    struct ControllerCloser { void operator()(SDL_GameController* c) const { if (c) SDL_GameControllerClose(c); } };
    std::unordered_map<SDL_JoystickID, std::unique_ptr<SDL_GameController, ControllerCloser>> controllers;
    std::unordered_map<SDL_FingerID, int> fingerSlots;  // SDL finger -> our small id
    bool textInputOn = false;

    // Gives a finger the lowest slot no other finger holds, since SDL's finger ids can be large
    // and arbitrary. With slots 0, 1 and 2 taken, lifting the finger in 1 makes 1 the next to be
    // given out. Without create, an unknown finger yields -1 and claims nothing.
    int slotFor(SDL_FingerID f, bool create) {
        auto it = fingerSlots.find(f);
        if (it != fingerSlots.end()) return it->second;
        if (!create) return -1;
        int slot = 0;
        // Ends after at most one more try than there are fingers down, because each finger can
        // block only one number.
        for (;; ++slot) {
            bool used = false;
            for (auto& [k, v] : fingerSlots) used |= v == slot;
            if (!used) break;
        }
        fingerSlots[f] = slot;
        return slot;
    }
};

SdlInput::SdlInput() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete; unique_ptr cannot delete the type that the header only
// declares.
SdlInput::~SdlInput() = default;

// The result tells whether the event was of an input kind, not whether something was queued: key
// repeats, unmapped keys and extra mouse buttons return true with nothing queued.
bool SdlInput::Translate(const SDL_Event& ev, InputState& input) {
    switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (ev.button.which == SDL_TOUCH_MOUSEID) return true;  // fingers come as touches
        // SDL numbers the middle button before the right one, while here right is 1 and middle is
        // 2. Side buttons become -1 and are dropped.
        int b = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1 : ev.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        if (b < 0) return true;
        Vector2 p = fromWindow(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
        input.Queue(ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PointerDown(kMousePointerId, p, b) : InputEvent::PointerUp(kMousePointerId, p, b));
        return true;
    }
    case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) return true;
        input.Queue(InputEvent::PointerMove(kMousePointerId, fromWindow(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y))));
        return true;
    case SDL_MOUSEWHEEL: {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        float dy = static_cast<float>(ev.wheel.y), dx = static_cast<float>(ev.wheel.x);
        // With flipped (natural) scrolling SDL reports the opposite sign, so a y of -1 becomes 1
        // and the direction means the same on every setup.
        if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) { dx = -dx; dy = -dy; }
        input.Queue(InputEvent::Scroll(fromWindow(static_cast<float>(mx), static_cast<float>(my)), {dx, dy}));
        return true;
    }
    // Y is flipped before scaling: a finger at y = 0.25 in a window 800 high lands at 600 from the
    // bottom.
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger coordinates are 0..1 over the window.
        Vector2 p{ev.tfinger.x * static_cast<float>(Screen::width()), (1.0f - ev.tfinger.y) * static_cast<float>(Screen::height())};
        // Only a finger going down may claim a slot. A motion or release for a finger not tracked
        // here gets -1 and is ignored.
        int slot = impl_->slotFor(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
        if (slot < 0) return true;
        // The release is queued before its slot is freed, so a new finger that takes the same slot
        // in this batch has its PointerDown applied after the old PointerUp.
        if (ev.type == SDL_FINGERDOWN) input.Queue(InputEvent::PointerDown(slot, p));
        else if (ev.type == SDL_FINGERMOTION) input.Queue(InputEvent::PointerMove(slot, p));
        else { input.Queue(InputEvent::PointerUp(slot, p)); impl_->fingerSlots.erase(ev.tfinger.fingerId); }
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key sends one KeyDown; GetKey keeps reporting it as held until the KeyUp.
        if (ev.key.repeat) return true;
        KeyCode k = mapKey(ev.key.keysym.sym);
        if (k != KeyCode::None) input.Queue(InputEvent::Key(k, ev.type == SDL_KEYDOWN));
        return true;
    }
    case SDL_TEXTINPUT:
        input.Queue(InputEvent::Text(ev.text.text));
        return true;
    case SDL_CONTROLLERDEVICEADDED: {
        if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which)) {
            // For an added device, which is a device index, but for a removed one it is the
            // instance id. The map is keyed by the instance id so the removal below finds its
            // entry.
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            impl_->controllers[id].reset(c);
            Log::info("input: game controller \"{}\" connected", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
        }
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        impl_->controllers.erase(ev.cdevice.which);
        // A pulled pad must not leave the stick held over.
        for (int a = 0; a < static_cast<int>(GamepadAxis::Count); ++a) input.Queue(InputEvent::Axis(static_cast<GamepadAxis>(a), 0));
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        GamepadAxis a;
        // The raw range is lopsided, -32768 to 32767, so each side has its own divisor and both
        // ends reach exactly 1. A left stick pushed fully up reads -32768, becomes -1, and is
        // negated to 1 below.
        float v = ev.caxis.value >= 0 ? ev.caxis.value / 32767.0f : ev.caxis.value / 32768.0f;
        switch (ev.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: a = GamepadAxis::LeftX; break;
        case SDL_CONTROLLER_AXIS_LEFTY: a = GamepadAxis::LeftY; v = -v; break;  // ours: +y is up
        case SDL_CONTROLLER_AXIS_RIGHTX: a = GamepadAxis::RightX; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: a = GamepadAxis::RightY; v = -v; break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: a = GamepadAxis::LeftTrigger; break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: a = GamepadAxis::RightTrigger; break;
        default: return true;
        }
        input.Queue(InputEvent::Axis(a, v));
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        GamepadButton b;
        if (mapButton(ev.cbutton.button, b)) input.Queue(InputEvent::Button(b, ev.type == SDL_CONTROLLERBUTTONDOWN));
        return true;
    }
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Keys released while unfocused never reach us: release everything now.
            InputEvent cancel;
            cancel.type = InputEvent::Type::PointerCancel;
            // The cancels and key releases go through the queue, so onApply and eventFilter see
            // them like any other event. A cancel reuses the pointer's last position and so adds
            // no movement.
            for (auto& p : input.pointers())
                if (p.held) { cancel.pointerId = p.id; cancel.position = p.position; input.Queue(cancel); }
            for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
                if (input.GetKey(static_cast<KeyCode>(k))) input.Queue(InputEvent::Key(static_cast<KeyCode>(k), false));
        }
        // Window events are reported as not input even when releases were queued, so the caller
        // can still handle them itself.
        return false;
    default:
        return false;
    }
}

// Calls SDL only when the wish differs from the last state set here, so calling it every frame is
// cheap.
void SdlInput::SyncTextInput(const InputState& input) {
    if (input.textInputWanted == impl_->textInputOn) return;
    impl_->textInputOn = input.textInputWanted;
    if (impl_->textInputOn) SDL_StartTextInput();
    else SDL_StopTextInput();
}

} // namespace Engine
