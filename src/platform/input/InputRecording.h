#pragma once
// A session's input, step by step, so the session can be played again: what
// was queued for each fixed step (joystick, touches and clicks in screen
// pixels, keys, gamepad buttons, typed text), the screen size, the seed and the
// options that shape the start, and the progress the session started from.
// The file is JSON; it is outside data like any other file the program reads,
// so Load is bounded in size and depth and names the file in every error.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Json.h"
#include "platform/input/InputEvent.h"

namespace Engine {

class InputState;

class InputRecording {
public:
    static constexpr const char* kFormat = "boutique-input-recording";
    static constexpr int kVersion = 1;
    // A long session is a few megabytes; a recording is refused above this.
    static constexpr size_t kMaxBytes = 64u * 1024u * 1024u;
    static constexpr int kMaxDepth = 8;

    struct StepEvent {
        uint64_t step = 0;  // applied at the Input phase of this step (0 = the first)
        InputEvent event;
    };

    uint64_t seed = 0;
    double dt = 1.0 / 60.0;
    int screenWidth = 0, screenHeight = 0;
    std::string scene;       // --scene, or empty
    bool demoStore = false;  // --demo-store
    std::optional<std::string> startProgress;     // progress.json when the session began
    std::optional<std::string> startPreferences;  // prefs.json when the session began
    uint64_t steps = 0;                           // steps the session ran
    std::string stateHash;                        // StateHash at the end, as text
    std::vector<StepEvent> events;                // in step order

    Json ToJson() const;
    // Throws nothing; on failure `error` says what is wrong, naming `source`.
    static std::optional<InputRecording> FromText(std::string_view text, const std::string& source, std::string& error);
    static std::optional<InputRecording> Load(const std::filesystem::path& file, std::string& error);
    bool Save(const std::filesystem::path& file, std::string& error) const;

    // Listens to `input` and keeps every queued event under the step it is
    // applied at. Call Step() once after every World::Step.
    class Recorder {
    public:
        Recorder(InputRecording& recording, InputState& input);
        ~Recorder();
        Recorder(const Recorder&) = delete;
        Recorder& operator=(const Recorder&) = delete;
        void Step() { ++step_; }
        uint64_t step() const { return step_; }

    private:
        InputRecording& recording_;
        InputState& input_;
        uint64_t step_ = 0;
    };
};

} // namespace Engine
