/*
 * Checks input recordings at three levels. In memory, a recording goes to JSON text and back, and
 * damaged variants of that text must be refused with a message that names the file and the fault.
 * Next, a Recorder listens to a World's input and must file each event under the right step. Last,
 * the built program is run as a separate process to record a session and replay it, and the state
 * hashes it prints are compared to tell whether both ended alike.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>

#include "../../support/ProgramRun.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/World.h"
#include "platform/input/InputRecording.h"
#include "platform/input/InputState.h"

namespace InputRecordingTest {

using Engine::InputRecording;
using Engine::InputEvent;

// A recording with values that are easily lost on the way through text: a hash with leading zeros,
// fractions such as 0.1f with no exact binary form, and a text event with a quote and a letter
// outside ASCII. Events are in step order, and the last one, at step 19, is on the final step of
// 20. The damage cases below address these events by index, so a change in their order breaks
// those cases.
InputRecording everyKind() {
    InputRecording r;
    r.seed = 77;
    r.dt = 1.0 / 60.0;
    r.screenWidth = 540;
    r.screenHeight = 960;
    r.scene = "";
    r.startProgress = "{\"Money\": 5}\n";
    r.steps = 20;
    r.stateHash = "00112233aabbccdd";
    r.events = {
        {0, InputEvent::PointerDown(Engine::kMousePointerId, {10.25f, 900.5f}, 1)},
        {0, InputEvent::PointerMove(2, {0.1f, 1e-3f})},
        {3, InputEvent::PointerUp(2, {539.0f, 0.0f})},
        {4, InputEvent::Scroll({5, 6}, {0, -1})},
        {5, InputEvent::Key(Engine::KeyCode::Escape, true)},
        {5, InputEvent::Key(Engine::KeyCode::Escape, false)},
        {7, InputEvent::Axis(Engine::GamepadAxis::LeftY, -0.70710678f)},
        {8, InputEvent::Button(Engine::GamepadButton::Start, true)},
        {9, InputEvent::Button(Engine::GamepadButton::Start, false)},
        {10, InputEvent::Text("é\"x")},
        {19, [] { InputEvent e; e.type = InputEvent::Type::PointerCancel; e.pointerId = 1; return e; }()},
    };
    return r;
}

// Floats are compared with ==, since a replay needs the exact values back. A field added to
// InputEvent has to be added here too, or its loss would go unnoticed.
bool sameEvent(const InputEvent& a, const InputEvent& b) {
    return a.type == b.type && a.pointerId == b.pointerId && a.button == b.button && a.position == b.position && a.delta == b.delta &&
           a.key == b.key && a.axis == b.axis && a.gamepadButton == b.gamepadButton && a.value == b.value && a.text == b.text;
}

TEST(InputRecording, EveryKindOfEventComesBackExactlyFromTheFile) {
    const InputRecording r = everyKind();
    std::string error;
    auto back = InputRecording::FromText(r.ToJson().dump(), "rec.json", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(back->dt, r.dt);
    EXPECT_EQ(back->screenWidth, 540);
    EXPECT_EQ(back->screenHeight, 960);
    EXPECT_EQ(back->startProgress, r.startProgress);
    // Preferences were not set in the recording, so they must come back as absent and not as some
    // default.
    EXPECT_FALSE(back->startPreferences);
    EXPECT_EQ(back->steps, r.steps);
    EXPECT_EQ(back->stateHash, r.stateHash);
    ASSERT_EQ(back->events.size(), r.events.size());
    for (size_t i = 0; i < r.events.size(); ++i) {
        EXPECT_EQ(back->events[i].step, r.events[i].step) << i;
        EXPECT_TRUE(sameEvent(back->events[i].event, r.events[i].event)) << "event " << i;
    }
}

TEST(InputRecording, DamagedRecordingsAreRefusedNamingTheFileAndTheFault) {
    const Engine::Json good = everyKind().ToJson();
    // One way to spoil a good recording: a label for failure messages, the change made to the
    // JSON, and a piece of text the refusal must contain.
    struct Case {
        const char* name;
        std::function<void(Engine::Json&)> damage;
        const char* says;
    };
    // An event is stored as an array with its step first and its kind second, and messages count
    // both events and values from zero. Event 0 has six elements, so erasing element 5 leaves the
    // "5 values" reported. Swapping events 2 and 3 puts step 4 before step 3, and cutting the
    // session to 10 steps leaves the event at step 19 beyond its end.
    const std::vector<Case> cases = {
        {"another format", [](Engine::Json& d) { d["format"] = "something-else"; }, "not a boutique input recording"},
        {"a newer version", [](Engine::Json& d) { d["version"] = 2; }, "version 2"},
        {"no seed", [](Engine::Json& d) { d.erase("seed"); }, "\"seed\""},
        {"a negative seed", [](Engine::Json& d) { d["seed"] = -4; }, "\"seed\""},
        {"a zero step", [](Engine::Json& d) { d["dt"] = 0; }, "\"dt\""},
        {"a screen of no size", [](Engine::Json& d) { d["screen"] = Engine::Json::array({0, 960}); }, "\"screen\""},
        {"an unknown event", [](Engine::Json& d) { d["events"][1][1] = "zz"; }, "event 1 has an unknown kind"},
        {"an event short of values", [](Engine::Json& d) { d["events"][0].erase(5); }, "event 0 has 5 values"},
        {"an axis beyond the stick", [](Engine::Json& d) { d["events"][6][3] = 3.0; }, "event 6 value 3"},
        {"an unknown key", [](Engine::Json& d) { d["events"][4][2] = 100000; }, "event 4 value 2"},
        {"a pointer far off screen", [](Engine::Json& d) { d["events"][0][4] = 1e30; }, "event 0 value 4"},
        {"events out of order", [](Engine::Json& d) { std::swap(d["events"][2], d["events"][3]); }, "step order"},
        {"an event after the end", [](Engine::Json& d) { d["steps"] = 10; }, "after the session's end"},
        {"a start that is no text", [](Engine::Json& d) { d["start_progress"] = 3; }, "\"start_progress\""},
    };
    for (const auto& c : cases) {
        // Each case damages a fresh copy, so the faults don't add up and the message belongs to
        // this one alone.
        Engine::Json d = good;
        c.damage(d);
        std::string error;
        EXPECT_FALSE(InputRecording::FromText(d.dump(), "damaged.rec", error)) << c.name;
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the file name.
        EXPECT_EQ(error.rfind("damaged.rec: ", 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
    // Not JSON, cut short, nested beyond the limit: the bounded reader's refusals.
    const std::string text = good.dump();
    // The brackets are balanced, so the third text is refused for its depth of 100 and not for its
    // syntax.
    for (const std::string& bad : {std::string("not json"), text.substr(0, text.size() / 2), std::string(100, '[') + std::string(100, ']')}) {
        std::string error;
        EXPECT_FALSE(InputRecording::FromText(bad, "damaged.rec", error));
        EXPECT_EQ(error.rfind("damaged.rec: ", 0), 0u) << error;
    }
}

TEST(InputRecording, TheRecorderKeepsEachEventUnderTheStepItAppliesAt) {
    Engine::World world;
    auto& input = Engine::InputState::Install(world);
    // Declared outside the block because the recorder writes into it and the events are read after
    // the recorder has ended.
    InputRecording rec;
    {
        InputRecording::Recorder recorder(rec, input);
        // Input queued between two steps belongs to the step that comes next. Nothing has been
        // stepped yet, so this event gets step 0, and recorder.Step() moves the number on after
        // each world step.
        input.Queue(InputEvent::Axis(Engine::GamepadAxis::LeftX, 0.5f));  // before the first step
        world.Step(1.0f / 60);
        recorder.Step();
        world.Step(1.0f / 60);  // a step without input
        recorder.Step();
        // Two steps are done, so both events fall under step 2, and their order within the step
        // must be kept: down, then up.
        input.Queue(InputEvent::Key(Engine::KeyCode::Space, true));
        input.Queue(InputEvent::Key(Engine::KeyCode::Space, false));
        world.Step(1.0f / 60);
        recorder.Step();
        EXPECT_EQ(recorder.step(), 3u);
    }
    input.Queue(InputEvent::Key(Engine::KeyCode::A, true));  // the recorder is gone: not kept
    world.Step(1.0f / 60);
    ASSERT_EQ(rec.events.size(), 3u);
    EXPECT_EQ(rec.events[0].step, 0u);
    EXPECT_EQ(rec.events[0].event.type, InputEvent::Type::GamepadAxisMotion);
    EXPECT_EQ(rec.events[1].step, 2u);
    EXPECT_EQ(rec.events[1].event.type, InputEvent::Type::KeyDown);
    EXPECT_EQ(rec.events[2].step, 2u);
    EXPECT_EQ(rec.events[2].event.type, InputEvent::Type::KeyUp);
}

// Gives each test a folder of its own for recordings, reports and saved data, and offers helpers
// to start the program and read the hash from its output.
class RecordedSession : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // Process id and random number together keep test runs that share the temporary folder
        // apart.
        dir_ = std::filesystem::temp_directory_path() / ("boutique-rec-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code doesn't throw, so a folder that can't be removed doesn't
        // fail the test.
        std::filesystem::remove_all(dir_, ec);
    }
    // Quoted because the result becomes part of a command line, where a space in the path would
    // split it.
    std::string program() const { return "'" + std::string(BOUTIQUE_BINARY) + "'"; }
    // Returns the first 16-digit hash in the output, or an empty string if there is none. Two
    // outputs without a hash would therefore compare equal, so a caller should first make sure
    // that one side is not empty.
    static std::string hashIn(const std::string& output) {
        std::smatch m;
        return std::regex_search(output, m, std::regex("state hash ([0-9a-f]{16})")) ? m[1].str() : std::string();
    }
    std::filesystem::path dir_;
};

// The bot plays a short session from a fresh folder; the recording of its
// input, played back headless in a folder of its own, ends in the same state.
TEST_F(RecordedSession, ReplayEndsInTheRecordedStateAndOtherInputDoesNot) {
    const auto rec = dir_ / "session.rec";
    auto recorded = BoutiqueTest::RunProgram(program() + " --headless --autoplay --seconds 40 --seed 5 --data-dir '" + (dir_ / "d1").string() +
                                                 "' --record '" + rec.string() + "'",
                                             dir_);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const std::string hash = hashIn(recorded.output);
    ASSERT_FALSE(hash.empty()) << recorded.output;
    std::string error;
    auto file = InputRecording::Load(rec, error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->stateHash, hash);
    // 40 seconds at 60 steps a second are 2400 steps, counted in game time and not by how long the
    // run took.
    EXPECT_EQ(file->steps, 40u * 60u);
    ASSERT_GT(file->events.size(), 10u) << "the bot moved the player";

    auto replayed = BoutiqueTest::RunProgram(program() + " --replay '" + rec.string() + "' --report '" + (dir_ / "r.json").string() + "'", dir_);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    // The hash is asked for in three places: the recording file, the replay's output and the
    // report it writes.
    EXPECT_EQ(hashIn(replayed.output), hash) << replayed.output;
    auto report = Engine::AtomicFile::Read(dir_ / "r.json");
    ASSERT_TRUE(report);
    EXPECT_EQ(Engine::Json::parse(*report).value("state_hash", ""), hash);

    // The same session without the second half of its input ends elsewhere, and the replay says so.
    file->events.resize(file->events.size() / 2);
    const auto cut = dir_ / "cut.rec";
    // Only the events were cut. The file keeps its full step count and the hash of the whole
    // session, so the replay runs to the same length and has something to differ from.
    ASSERT_TRUE(file->Save(cut, error)) << error;
    auto other = BoutiqueTest::RunProgram(program() + " --replay '" + cut.string() + "'", dir_);
    // A replay that runs through but ends in another state has an exit code of its own, 6, apart
    // from the 2 of a recording that is refused.
    EXPECT_EQ(other.exitCode, 6) << other.output;
    EXPECT_NE(hashIn(other.output), hash);
    EXPECT_NE(other.output.find("the recording in " + hash), std::string::npos) << other.output;
}

// The window steps the game in the headless run's fixed steps whatever its
// frame times, so the bot's session in the window replays headless to the same state.
TEST_F(RecordedSession, AWindowSessionReplaysHeadlessToTheSameState) {
    if (std::getenv("BOUTIQUE_SANITIZED")) GTEST_SKIP() << "Mesa under the sanitizers is too slow and noisy";
    const auto rec = dir_ / "window.rec";
    auto recorded = BoutiqueTest::RunInWindow(program() + " --autoplay --seconds 4 --seed 9 --data-dir '" + (dir_ / "w").string() +
                                                  "' --record '" + rec.string() + "'",
                                              dir_);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    std::string error;
    auto file = InputRecording::Load(rec, error);
    ASSERT_TRUE(file) << error;
    // 4 seconds at 60 steps a second make 240, whatever number of frames the window managed to
    // draw.
    EXPECT_EQ(file->steps, 4u * 60u);
    EXPECT_GT(file->events.size(), 10u) << "the bot moved the player";
    auto replayed = BoutiqueTest::RunProgram(program() + " --replay '" + rec.string() + "'", dir_);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_EQ(hashIn(replayed.output), file->stateHash) << replayed.output;
}

TEST_F(RecordedSession, ADamagedRecordingIsRefusedBeforeAnythingRuns) {
    const auto rec = dir_ / "broken.rec";
    {
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before the program opens it. The text breaks off where the seed's value
        // should be.
        std::ofstream(rec) << "{\"format\": \"boutique-input-recording\", \"version\": 1, \"seed\": ";
    }
    auto run = BoutiqueTest::RunProgram(program() + " --replay '" + rec.string() + "'", dir_);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("cannot replay: " + rec.string() + ": "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("state hash"), std::string::npos) << "nothing was played";

    // A folder with saved progress is never replayed into.
    const auto data = dir_ / "player";
    std::filesystem::create_directories(data);
    std::ofstream(data / "progress.json") << "{}";
    InputRecording good;
    // Just enough for a recording that can be played, so that the refusal below is due to the
    // folder and not to the file.
    good.screenWidth = 540, good.screenHeight = 960, good.steps = 1;
    std::string error;
    ASSERT_TRUE(good.Save(dir_ / "good.rec", error));
    run = BoutiqueTest::RunProgram(program() + " --replay '" + (dir_ / "good.rec").string() + "' --data-dir '" + data.string() + "'", dir_);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("holds saved progress"), std::string::npos) << run.output;
    // A refusal alone is not enough: the player's file must still hold exactly what was written to
    // it.
    EXPECT_EQ(*Engine::AtomicFile::Read(data / "progress.json"), "{}");
}

} // namespace InputRecordingTest
