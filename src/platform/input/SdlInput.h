#pragma once
// Turns the window's SDL events into our InputEvents. The window loop owns one,
// calls Translate for every polled event before World::Step, and calls
// SyncTextInput once per frame so focused input fields get typed text.
//
//   SDL_Event ev;
//   while (SDL_PollEvent(&ev)) sdlInput.Translate(ev, *world.service<InputState>());
//   sdlInput.SyncTextInput(*world.service<InputState>());
//   world.Step(dt);   // Phase::Input applies the queued events
#include <memory>

union SDL_Event;

namespace Engine {

class InputState;

class SdlInput {
public:
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Queues the matching events (none for events input does not use). Returns
    // true when the event was input. Opens game controllers as they are plugged in.
    bool Translate(const SDL_Event& event, InputState& input);
    // Starts or stops the platform's text entry as input fields ask.
    void SyncTextInput(const InputState& input);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Engine
