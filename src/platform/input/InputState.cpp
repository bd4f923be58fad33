/*
 * Gathers input events between frames and turns them into per-frame state. BeginFrame wipes the
 * last frame's edges, deltas, scroll and text, then takes the queue in arrival order, showing each
 * event to onApply, offering it to eventFilter and applying it unless swallowed. Held flags,
 * positions and axes carry over, while down and up flags last until the next BeginFrame. A finger
 * is kept both as a Touch and as a PointerState, and one finger at a time also drives mouse button
 * 0, so apply has to update these views together.
 */
#include "platform/input/InputState.h"

#include <algorithm>
#include <memory>

#include "platform/core/World.h"

namespace Engine {

// Later calls return the existing service before a second hook is added. With two hooks BeginFrame
// would run twice a frame, and the second run would wipe the edges the first had just set.
InputState& InputState::Install(World& world) {
    if (auto* s = world.service<InputState>()) return *s;
    auto& s = world.setService(std::make_shared<InputState>());
    InputState* p = &s;
    world.AddHook(Phase::Input, [p] { p->BeginFrame(); }, kHookOrder);
    return s;
}

const PointerState* InputState::pointer(int id) const {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

Vector2 InputState::primaryPointerPosition() const {
    // A finger that ended this frame is still in the list, so on the release frame this can still
    // give its release point.
    return touches_.empty() ? mousePosition_ : touches_.front().position;
}

PointerState& InputState::pointerSlot(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return p;
    // Growing the vector can move its elements, so a pointer or reference to a PointerState taken
    // before this call may dangle.
    pointers_.push_back({});
    pointers_.back().id = id;
    return pointers_.back();
}

Touch* InputState::touch(int id) {
    for (auto& t : touches_)
        if (t.fingerId == id) return &t;
    return nullptr;
}

void InputState::BeginFrame() {
    keyDown_.reset();
    keyUp_.reset();
    mouseDown_ = {};
    mouseUp_ = {};
    padDown_.reset();
    padUp_.reset();
    scroll_ = {0, 0};
    text_.clear();
    // Released pointers and ended touches were visible for one frame; now they go.
    // The mouse stays listed while it hovers, so highlight states follow it.
    std::erase_if(pointers_, [](const PointerState& p) { return !p.held && p.id != kMousePointerId; });
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& p : pointers_) { p.down = p.up = p.canceled = false; p.delta = {0, 0}; }
    for (auto& t : touches_) { t.phase = TouchPhase::Stationary; t.deltaPosition = {0, 0}; }

    // The queue moves to a local first because onApply or eventFilter may call Queue. Such an
    // event lands in the emptied queue_ and waits for the next frame, instead of growing the
    // vector this loop walks.
    auto queue = std::move(queue_);
    queue_.clear();
    for (auto& e : queue) {
        if (onApply) onApply(e);
        if (!eventFilter || !eventFilter(e)) apply(e);
    }
}

void InputState::apply(const InputEvent& e) {
    using T = InputEvent::Type;
    const bool isTouch = e.pointerId != kMousePointerId;
    switch (e.type) {
    case T::PointerDown: {
        if (isTouch) {
            Touch* t = touch(e.pointerId);
            if (!t) { touches_.push_back({}); t = &touches_.back(); t->fingerId = e.pointerId; }
            t->position = e.position;
            t->deltaPosition = {0, 0};
            t->phase = TouchPhase::Began;
            // The first finger also drives mouse button 0, so "tap" code reads one way.
            if (mouseTouchId_ == -2) {
                mouseTouchId_ = e.pointerId;
                mouseHeld_[0] = mouseDown_[0] = true;
                mousePosition_ = e.position;
            }
        } else if (e.button >= 0 && e.button < kMouseButtons) {
            mouseHeld_[static_cast<size_t>(e.button)] = true;
            mouseDown_[static_cast<size_t>(e.button)] = true;
            mousePosition_ = e.position;
        }
        // The UI follows the primary (left) button and fingers only.
        if (isTouch || e.button == 0) {
            auto& p = pointerSlot(e.pointerId);
            // A new slot starts at (0, 0), so a first press at (400, 300) would read as a move of
            // (400, 300). The next line drops that for a press that starts a hold.
            p.delta += e.position - p.position;
            if (!p.held) p.delta = {0, 0};
            p.position = e.position;
            p.held = p.down = true;
        }
        break;
    }
    case T::PointerMove: {
        if (isTouch) {
            if (Touch* t = touch(e.pointerId)) {
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                // Began wins when a finger lands and moves in the same frame, so code that waits
                // for Began does not miss the touch.
                if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
            }
            if (mouseTouchId_ == e.pointerId) mousePosition_ = e.position;
            // Unlike the mouse below, a finger without a slot gets none here, so a stray move
            // leaves no pointer behind.
            if (auto* p = const_cast<PointerState*>(pointer(e.pointerId))) { p->delta += e.position - p->position; p->position = e.position; }
        } else {
            mousePosition_ = e.position;
            // A hovering mouse is a pointer too (highlight states), but only one.
            auto& p = pointerSlot(kMousePointerId);
            p.delta += e.position - p.position;
            p.position = e.position;
        }
        break;
    }
    case T::PointerUp:
    case T::PointerCancel: {
        const bool cancel = e.type == T::PointerCancel;
        if (isTouch) {
            if (Touch* t = touch(e.pointerId)) {
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                t->phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
            }
            if (mouseTouchId_ == e.pointerId) {
                // Frees mouse button 0 for the next finger that goes down; one already down is not
                // promoted. With fingers 0 and 1 down, lifting 0 releases the button, and moving 1
                // no longer moves mousePosition_.
                mouseTouchId_ = -2;
                mouseHeld_[0] = false;
                mouseUp_[0] = true;
                mousePosition_ = e.position;
            }
        } else if (e.button >= 0 && e.button < kMouseButtons) {
            // The up edge needs a held button, so a release whose press was swallowed by the
            // filter raises nothing.
            if (mouseHeld_[static_cast<size_t>(e.button)]) mouseUp_[static_cast<size_t>(e.button)] = true;
            mouseHeld_[static_cast<size_t>(e.button)] = false;
            mousePosition_ = e.position;
        }
        if (isTouch || e.button == 0) {
            if (auto* p = const_cast<PointerState*>(pointer(e.pointerId)); p && (p->held || p->down)) {
                p->delta += e.position - p->position;
                p->position = e.position;
                p->held = false;
                p->up = true;
                p->canceled = cancel;
            }
        }
        break;
    }
    case T::Wheel: scroll_ += e.delta; break;
    case T::KeyDown:
        // Edges come from changes of held_, so a second KeyDown for a held key raises none. A
        // press and release in one frame leave both edges set and the key not held.
        if (!held_[idx(e.key)]) keyDown_[idx(e.key)] = true;
        held_[idx(e.key)] = e.key != KeyCode::None;
        break;
    case T::KeyUp:
        if (held_[idx(e.key)]) keyUp_[idx(e.key)] = true;
        held_[idx(e.key)] = false;
        break;
    case T::GamepadAxisMotion: {
        const bool trigger = e.axis == GamepadAxis::LeftTrigger || e.axis == GamepadAxis::RightTrigger;
        // Triggers rest at 0 and have no negative half: -0.2 is stored as 0 for a trigger but kept
        // for a stick.
        axes_[static_cast<size_t>(e.axis)] = std::clamp(e.value, trigger ? 0.0f : -1.0f, 1.0f);
        break;
    }
    case T::GamepadButtonDown: {
        auto i = static_cast<size_t>(e.gamepadButton);
        if (i < kPad) { if (!padHeld_[i]) padDown_[i] = true; padHeld_[i] = true; }
        break;
    }
    case T::GamepadButtonUp: {
        auto i = static_cast<size_t>(e.gamepadButton);
        if (i < kPad) { if (padHeld_[i]) padUp_[i] = true; padHeld_[i] = false; }
        break;
    }
    case T::TextInput: text_ += e.text; break;
    }
}

// Acts at once instead of through the queue, so onApply does not see it. The edges and canceled
// phases set here last until the next BeginFrame, and events already queued still apply then.
void InputState::Reset() {
    for (size_t i = 0; i < kKeys; ++i)
        if (held_[i]) keyUp_[i] = true;
    held_.reset();
    for (int b = 0; b < kMouseButtons; ++b) { if (mouseHeld_[b]) mouseUp_[b] = true; mouseHeld_[b] = false; }
    for (auto& t : touches_) t.phase = TouchPhase::Canceled;
    for (auto& p : pointers_) if (p.held) { p.held = false; p.up = p.canceled = true; }
    padHeld_.reset();
    axes_ = {};
    mouseTouchId_ = -2;
}

} // namespace Engine
