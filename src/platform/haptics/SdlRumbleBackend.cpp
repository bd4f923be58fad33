#include "platform/haptics/SdlRumbleBackend.h"

#include <SDL.h>

namespace Engine {

void SdlRumbleBackend::Pulse(HapticPulse pulse) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    // Low- and high-frequency motor strength and length, tuned to feel like the
    // phone pulses: a light tick, a firmer knock, a double-length success.
    Uint16 low = 0, high = 0;
    Uint32 ms = 0;
    switch (pulse) {
    case HapticPulse::LightImpact: low = 0x2000; high = 0x4000; ms = 40; break;
    case HapticPulse::MediumImpact: low = 0x5000; high = 0x7000; ms = 60; break;
    case HapticPulse::Success: low = 0x4000; high = 0x9000; ms = 120; break;
    case HapticPulse::Selection: low = 0; high = 0x3000; ms = 25; break;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (c) SDL_GameControllerRumble(c, low, high, ms);  // only pads the input layer opened
    }
}

} // namespace Engine
