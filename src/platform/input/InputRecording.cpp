/*
 * Saves a session's input as compact JSON and reads it back with strict checks. ToJson writes the
 * session settings and one small array per event; FromText checks the header fields first, then
 * passes the entries in order to readEvent, and stops at the first fault with a message naming the
 * source. Load and Save add the file access around these two. A Recorder fills the event list
 * while it lives, by hooking the InputState's onApply callback.
 */
#include "platform/input/InputRecording.h"

#include <cmath>

#include "platform/core/AtomicFile.h"
#include "platform/core/BoundedJson.h"
#include "platform/core/Registry.h"
#include "platform/input/InputState.h"

namespace Engine {

using Type = InputEvent::Type;

namespace InputRecordingDetail {

// The table built from this is searched both ways, by nameOf for writing and typeOf for reading. A
// new event type needs a row there as well as cases in eventJson and readEvent.
struct Code {
    Type type;
    const char* name;
};
// Short names: a long session holds hundreds of thousands of events.
constexpr Code kCodes[] = {
    {Type::PointerDown, "pd"}, {Type::PointerMove, "pm"}, {Type::PointerUp, "pu"},     {Type::Wheel, "w"},
    {Type::KeyDown, "kd"},     {Type::KeyUp, "ku"},       {Type::GamepadAxisMotion, "a"}, {Type::GamepadButtonDown, "bd"},
    {Type::GamepadButtonUp, "bu"}, {Type::TextInput, "t"}, {Type::PointerCancel, "pc"},
};

const char* nameOf(Type t) {
    for (const auto& c : kCodes)
        if (c.type == t) return c.name;
    // This mark is not in the table, so an entry written with it would be refused on reading.
    return "?";
}

std::optional<Type> typeOf(const std::string& name) {
    for (const auto& c : kCodes)
        if (name == c.name) return c.type;
    return std::nullopt;
}

// Builds [step, kind, values...]. A left mouse press at step 120 becomes [120, "pd", -1, 0, 400,
// 300]: pointer id, button, x, y. readEvent expects the same order and count, so change the two
// together.
Json eventJson(const InputRecording::StepEvent& se) {
    const InputEvent& e = se.event;
    Json a = Json::array({se.step, nameOf(e.type)});
    switch (e.type) {
        case Type::PointerDown:
        case Type::PointerUp: a.insert(a.end(), {e.pointerId, e.button, e.position.x, e.position.y}); break;
        case Type::PointerMove: a.insert(a.end(), {e.pointerId, e.position.x, e.position.y}); break;
        case Type::PointerCancel: a.push_back(e.pointerId); break;
        case Type::Wheel: a.insert(a.end(), {e.position.x, e.position.y, e.delta.x, e.delta.y}); break;
        case Type::KeyDown:
        // Keys, axes and gamepad buttons are stored as enum numbers. Reordering those enums would
        // change the meaning of recordings already saved.
        case Type::KeyUp: a.push_back(static_cast<int>(e.key)); break;
        case Type::GamepadAxisMotion: a.insert(a.end(), {static_cast<int>(e.axis), e.value}); break;
        case Type::GamepadButtonDown:
        case Type::GamepadButtonUp: a.push_back(static_cast<int>(e.gamepadButton)); break;
        case Type::TextInput: a.push_back(e.text); break;
    }
    return a;
}

// Reads one event entry; on failure says what is wrong with it.
class EntryReader {
public:
    // Holds references to both arguments, so it must not outlive them. Its checks return false on
    // failure, which lets callers chain them with && and keep the first reason.
    EntryReader(const Json& a, std::string& why) : a_(a), why_(why) {}

    bool number(size_t i, float& out) {
        if (i >= a_.size() || !a_[i].is_number()) return bad(i, "a number");
        const double v = a_[i].get<double>();
        // Checked as a double before narrowing. The limit is below 2^24, so whole pixel positions
        // stay exact as floats.
        if (!std::isfinite(v) || std::fabs(v) > 1e7) return bad(i, "a number within reach of a screen");
        out = static_cast<float>(v);
        return true;
    }
    bool integer(size_t i, int lo, int hi, int& out) {
        if (i >= a_.size() || !a_[i].is_number_integer()) return bad(i, "an integer");
        const int64_t v = a_[i].get<int64_t>();
        if (v < lo || v > hi) return bad(i, "an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
        out = static_cast<int>(v);
        return true;
    }
    bool text(size_t i, std::string& out) {
        if (i >= a_.size() || !a_[i].is_string()) return bad(i, "a string");
        out = a_[i].get<std::string>();
        // The limit counts bytes, so text with multi-byte UTF-8 characters reaches it sooner.
        if (out.size() > 4096) return bad(i, "a text of up to 4096 bytes");
        return true;
    }
    // The count includes the step and the kind. It must match exactly, so surplus values are
    // refused too.
    bool size(size_t n) {
        if (a_.size() == n) return true;
        why_ = "has " + std::to_string(a_.size()) + " values where its kind has " + std::to_string(n);
        return false;
    }

private:
    bool bad(size_t i, const std::string& expected) {
        why_ = "value " + std::to_string(i) + " should be " + expected;
        return false;
    }
    const Json& a_;
    std::string& why_;
};

// Checks one entry and fills out from it. On failure out may be partly filled, so the caller must
// discard it; FromText does so by giving up on the whole recording.
bool readEvent(const Json& a, uint64_t minStep, InputRecording::StepEvent& out, std::string& why) {
    if (!a.is_array() || a.size() < 2) {
        why = "is not an event ([step, kind, ...])";
        return false;
    }
    // The JSON type keeps signed and unsigned integers apart, so both are accepted as long as the
    // value is not negative. -1 and 1.5 are refused.
    if (!a[0].is_number_unsigned() && !(a[0].is_number_integer() && a[0].get<int64_t>() >= 0)) {
        why = "has no step number";
        return false;
    }
    out.step = a[0].get<uint64_t>();
    // Equal steps pass, since several events can fall in one step: 5, 5, 7 is accepted, 5, 4 is
    // not.
    if (out.step < minStep) {
        why = "comes before the event ahead of it (events are kept in step order)";
        return false;
    }
    if (!a[1].is_string() || !typeOf(a[1].get<std::string>())) {
        why = "has an unknown kind";
        return false;
    }
    InputEvent& e = out.event;
    // Starting from defaults gives known values to the fields this kind does not store.
    e = InputEvent{};
    e.type = *typeOf(a[1].get<std::string>());
    EntryReader r(a, why);
    constexpr int kMaxPointer = 64;
    switch (e.type) {
        case Type::PointerDown:
        case Type::PointerUp:
            // The size check comes first, so a wrong count is reported as such and not as a
            // missing value.
            return r.size(6) && r.integer(2, kMousePointerId, kMaxPointer, e.pointerId) &&
                   r.integer(3, 0, InputState::kMouseButtons - 1, e.button) && r.number(4, e.position.x) &&
                   r.number(5, e.position.y);
        case Type::PointerMove:
            return r.size(5) && r.integer(2, kMousePointerId, kMaxPointer, e.pointerId) && r.number(3, e.position.x) &&
                   r.number(4, e.position.y);
        case Type::PointerCancel: return r.size(3) && r.integer(2, kMousePointerId, kMaxPointer, e.pointerId);
        case Type::Wheel:
            return r.size(6) && r.number(2, e.position.x) && r.number(3, e.position.y) && r.number(4, e.delta.x) &&
                   r.number(5, e.delta.y);
        case Type::KeyDown:
        case Type::KeyUp: {
            int k = 0;
            // The range starts at 1 because 0 is KeyCode::None, and stops before Count, which is
            // not a key.
            if (!r.size(3) || !r.integer(2, 1, static_cast<int>(KeyCode::Count) - 1, k)) return false;
            e.key = static_cast<KeyCode>(k);
            return true;
        }
        case Type::GamepadAxisMotion: {
            int axis = 0;
            if (!r.size(4) || !r.integer(2, 0, static_cast<int>(GamepadAxis::Count) - 1, axis) || !r.number(3, e.value)) return false;
            // The number check alone allows far larger values: 1.5 passes it and is stopped here.
            if (e.value < -1.0f || e.value > 1.0f) {
                why = "value 3 should be an axis value from -1 to 1";
                return false;
            }
            e.axis = static_cast<GamepadAxis>(axis);
            return true;
        }
        case Type::GamepadButtonDown:
        case Type::GamepadButtonUp: {
            int b = 0;
            if (!r.size(3) || !r.integer(2, 0, static_cast<int>(GamepadButton::Count) - 1, b)) return false;
            e.gamepadButton = static_cast<GamepadButton>(b);
            return true;
        }
        case Type::TextInput: return r.size(3) && r.text(2, e.text);
    }
    // The cases above all return, so this answers only for a type value outside them.
    why = "has an unknown kind";
    return false;
}

} // namespace InputRecordingDetail

Json InputRecording::ToJson() const {
    Json doc = Json::object();
    doc["format"] = kFormat;
    doc["version"] = kVersion;
    doc["seed"] = seed;
    doc["dt"] = dt;
    doc["screen"] = Json::array({screenWidth, screenHeight});
    doc["scene"] = scene;
    doc["demo_store"] = demoStore;
    // Null means no text was stored, which differs from an empty text. FromText keeps the two
    // apart.
    doc["start_progress"] = startProgress ? Json(*startProgress) : Json(nullptr);
    doc["start_preferences"] = startPreferences ? Json(*startPreferences) : Json(nullptr);
    doc["steps"] = steps;
    doc["state_hash"] = stateHash;
    Json list = Json::array();
    for (const auto& e : events) list.push_back(InputRecordingDetail::eventJson(e));
    doc["events"] = std::move(list);
    return doc;
}

// Returns a recording only when the whole text passes; a single bad event rejects it all. Fields
// are checked for type before they are converted, because a conversion from the wrong JSON type
// throws.
std::optional<InputRecording> InputRecording::FromText(std::string_view text, const std::string& source, std::string& error) {
    auto fail = [&](const std::string& why) -> std::optional<InputRecording> {
        error = source + ": " + why;
        return std::nullopt;
    };
    BoundedJson::Limits limits;
    limits.maxBytes = kMaxBytes;
    limits.maxDepth = kMaxDepth;
    auto parsed = BoundedJson::Parse(text, source, limits);
    if (!parsed) {
        error = parsed.error;
        return std::nullopt;
    }
    const Json& doc = *parsed.doc;
    // The object test must come first, since value() throws on anything else. A missing format
    // reads as null and fails the comparison.
    if (!doc.is_object() || doc.value("format", Json()) != kFormat) return fail("not a boutique input recording");
    if (doc.value("version", Json()) != kVersion)
        return fail("recording version " + doc.value("version", Json()).dump() + " is not one this build plays (" + std::to_string(kVersion) + ")");
    InputRecording r;
    // value() returns a copy, and binding it to a const reference keeps that copy alive for the
    // rest of the function. A missing field arrives as null and fails the type test below.
    const Json& seed = doc.value("seed", Json());
    if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<int64_t>() >= 0)) return fail("\"seed\" should be a whole number");
    r.seed = seed.get<uint64_t>();
    const Json& dt = doc.value("dt", Json());
    // Zero is refused and 0.1 itself is allowed; a 60 Hz step of about 0.0167 passes.
    if (!dt.is_number() || !(dt.get<double>() > 0.0 && dt.get<double>() <= 0.1)) return fail("\"dt\" should be a step of up to 0.1 s");
    r.dt = dt.get<double>();
    const Json& screen = doc.value("screen", Json());
    // The order matters: the array and size tests guard the indexing, and the integer tests guard
    // the conversions.
    if (!screen.is_array() || screen.size() != 2 || !screen[0].is_number_integer() || !screen[1].is_number_integer() ||
        screen[0].get<int64_t>() < 1 || screen[1].get<int64_t>() < 1 || screen[0].get<int64_t>() > 16384 || screen[1].get<int64_t>() > 16384)
        return fail("\"screen\" should be [width, height] in pixels");
    r.screenWidth = screen[0].get<int>();
    r.screenHeight = screen[1].get<int>();
    // Unlike seed, dt, screen, steps and events, this field may be missing, and so may demo_store
    // and state_hash; they then take the default given here.
    const Json& scene = doc.value("scene", Json(""));
    if (!scene.is_string() || scene.get<std::string>().size() > 256) return fail("\"scene\" should be a scene name");
    r.scene = scene.get<std::string>();
    const Json& demo = doc.value("demo_store", Json(false));
    if (!demo.is_boolean()) return fail("\"demo_store\" should be true or false");
    r.demoStore = demo.get<bool>();
    for (auto [key, out] : {std::pair{"start_progress", &r.startProgress}, std::pair{"start_preferences", &r.startPreferences}}) {
        const Json& v = doc.value(key, Json());
        // Null and missing are treated alike: the optional stays empty.
        if (v.is_null()) continue;
        if (!v.is_string()) return fail(std::string("\"") + key + "\" should be the file's text or null");
        *out = v.get<std::string>();
    }
    const Json& steps = doc.value("steps", Json());
    if (!steps.is_number_unsigned() && !(steps.is_number_integer() && steps.get<int64_t>() >= 0)) return fail("\"steps\" should be a whole number");
    // The limit below comes to 10,368,000 steps, which is 48 hours at 60 steps a second.
    r.steps = steps.get<uint64_t>();
    // A replay runs every step; far beyond a day of play is no session of ours.
    if (r.steps > 60ull * 60 * 60 * 48) return fail("\"steps\" is more than two days of play");
    const Json& hash = doc.value("state_hash", Json(""));
    if (!hash.is_string() || hash.get<std::string>().size() > 64) return fail("\"state_hash\" should be a short text");
    r.stateHash = hash.get<std::string>();
    const Json& events = doc.value("events", Json());
    if (!events.is_array()) return fail("\"events\" should be a list");
    r.events.reserve(events.size());
    // Holds the step of the previous event as the lowest one allowed next. Starting at 0 lets the
    // first event fall on any step.
    uint64_t last = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        StepEvent e;
        std::string why;
        if (!InputRecordingDetail::readEvent(events[i], last, e, why)) return fail("event " + std::to_string(i) + " " + why);
        // Steps count from 0, so a session of 100 steps can hold events up to step 99, and one of
        // 0 steps can hold none.
        if (e.step >= r.steps) return fail("event " + std::to_string(i) + " is at step " + std::to_string(e.step) + ", after the session's end");
        last = e.step;
        r.events.push_back(std::move(e));
    }
    return r;
}

// The byte limit applies to the file read as well as to the parse. When reading fails, error is
// left to AtomicFile::Read, which is given its address.
std::optional<InputRecording> InputRecording::Load(const std::filesystem::path& file, std::string& error) {
    auto text = AtomicFile::Read(file, &error, kMaxBytes);
    if (!text) return std::nullopt;
    return FromText(*text, file.string(), error);
}

bool InputRecording::Save(const std::filesystem::path& file, std::string& error) const {
    // Writes compact JSON without indentation. Typed text may hold invalid UTF-8, on which dump
    // would throw by default; the replace handler writes a replacement character instead, so such
    // a session can still be saved, though that text does not come back byte for byte.
    if (!AtomicFile::Write(file, ToJson().dump(-1, ' ', false, Json::error_handler_t::replace) + "\n")) {
        error = file.string() + ": cannot be written";
        return false;
    }
    return true;
}

// Appends a copy of each event the input reports, stamped with the current step_. The hook
// captures this, and the recorder keeps references, so both the recording and the input must
// outlive it.
InputRecording::Recorder::Recorder(InputRecording& recording, InputState& input) : recording_(recording), input_(input) {
    input_.onApply = [this](const InputEvent& e) { recording_.events.push_back({step_, e}); };
}

// Without this the input would keep calling into a destroyed recorder. It clears the hook and does
// not restore an earlier one, so use one recorder per input at a time.
InputRecording::Recorder::~Recorder() { input_.onApply = nullptr; }

} // namespace Engine
