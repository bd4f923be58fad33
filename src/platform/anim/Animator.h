#pragma once
// Named animation parameters and a small state machine, the way the game's
// character animators drive a body:
//
//   animator->SetBool(Animator::StringToHash("IsWalking"), true);
//   animator->SetTrigger("Pay");              // consumed by the transition it fires
//   animator->OnStateExit("Pay", [] { ... }); // when the paying gesture ends
//
// Parameters must exist (added by the controller); writing an unknown one logs a
// warning once and does nothing. States have a length in seconds; transitions
// from a state or from any state fire on conditions and/or when the state has
// played to its exit time. One transition per step, any-state ones first.
// Stepped by AnimationSystem after Update, on game time.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Engine {

template <class T> class FieldList;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

class Animator : public Component {
public:
    // Stable across runs and builds (FNV-1a of the name).
    static int StringToHash(std::string_view name);

    struct Condition {
        enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
        std::string parameter;
        Mode mode = Mode::If;
        float threshold = 0;
    };
    struct Transition {
        std::string from;  // "" = any state
        std::string to;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;      // normalized time of the source state
        bool canTransitionToSelf = true;  // any-state transitions only
    };
    struct State {
        std::string name;
        float length = 1;         // seconds at speed 1
        bool loop = true;
        std::string speedParameter;  // a float parameter multiplying this state's speed
    };

    // --- the controller (set up once, usually by a controller installer) ---
    void AddParameter(const std::string& name, AnimatorParameterType type, float defaultValue = 0);
    State& AddState(const std::string& name, float length = 1, bool loop = true);
    // The transition (and state) handed back may be edited until the next step, which
    // reads it as it stands then.
    Transition& AddTransition(const std::string& from, const std::string& to, std::vector<Condition> conditions = {});
    void SetDefaultState(const std::string& name);
    bool HasParameter(int hash) const { return find(hash) != nullptr; }
    // Where a parameter sits, for a reader that asks for the same ones every frame: found
    // once, checked by its hash at each read (so it follows another animator or a list built
    // again). Reads through it give what the reads by hash give.
    struct ParameterSlot {
        int hash = 0;
        mutable int index = -1;
    };
    bool HasParameter(const ParameterSlot& s) const { return find(s) != nullptr; }
    bool GetBool(const ParameterSlot& s) const;
    float GetFloat(const ParameterSlot& s) const;
    int GetInteger(const ParameterSlot& s) const;
    bool HasState(const std::string& name) const { return findState(name) >= 0; }
    size_t parameterCount() const { return params_.size(); }

    // --- parameters, by hash or by name ---
    void SetBool(int hash, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int hash) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetFloat(int hash, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int hash) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetInteger(int hash, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    int GetInteger(int hash) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    void SetTrigger(int hash);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int hash);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    bool IsTriggerSet(int hash) const;
    bool IsTriggerSet(std::string_view name) const { return IsTriggerSet(StringToHash(name)); }

    // --- states ---
    const std::string& currentState() const;
    // The current state's place in the state list (-1: none). States are only ever added,
    // so a place names the same state for the animator's whole life.
    int currentStateIndex() const { return current_; }
    float stateTime() const { return stateTime_; }  // seconds in the current state (speed applied)
    float normalizedTime() const;                   // played lengths (1.5 = one and a half)
    bool IsInState(std::string_view name) const { return currentState() == name; }
    // Switch at once (exit and enter callbacks run).
    void Play(const std::string& state);

    Event<const std::string&> onStateEnter;
    Event<const std::string&> onStateExit;
    // Only for one state; returns the token for onStateExit.remove.
    EventToken OnStateExit(const std::string& state, std::function<void()> fn);
    EventToken OnStateEnter(const std::string& state, std::function<void()> fn);

    // One evaluation: advance the state time, take at most one transition.
    void Step(float deltaTime);

    // --- fields ---
    std::string controller = "Character";  // the parameter and state set installed on Awake ("" = none)
    float speed = 1;

    static void Fields(FieldList<Animator>& f);
    void Awake() override;

private:
    // Kept small and together: a frame reads every animator's parameters.
    struct Param {
        int hash;
        AnimatorParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    Param* find(int hash);
    const Param* find(int hash) const;
    const Param* find(const ParameterSlot& s) const;
    Param* expect(int hash, AnimatorParameterType type, const char* op);
    int findState(std::string_view name) const;
    void enter(int state);
    // Names looked up once, not per step: the states a transition joins and the
    // parameters it reads. Redone after the controller changes.
    void resolve();
    static constexpr int kAnyState = -1, kNoState = -2;
    // A transition as the step reads it, states and parameters looked up, all in
    // one place (a frame touches every animator's transitions).
    struct Resolved {
        int from = kNoState;
        int to = kNoState;
        uint32_t firstCondition = 0;
        uint32_t conditions = 0;
        float exitTime = 1;
        bool hasExitTime = false;
        bool canTransitionToSelf = true;
    };
    struct ResolvedCondition {
        int param;  // index in params_, -1: none (never holds)
        Condition::Mode mode;
        float threshold;
    };

    bool conditionsHold(const Resolved& r) const;
    void consumeTriggers(const Resolved& r);

    std::vector<Param> params_;
    std::vector<std::string> paramNames_;  // beside params_, for messages
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::vector<int> warned_;
    std::vector<Resolved> resolved_;
    std::vector<ResolvedCondition> conditions_;  // every transition's, one after another
    std::vector<std::optional<int>> speedHashes_;  // per state
    bool resolvedStale_ = true;
    int current_ = -1;
    int default_ = -1;
    float stateTime_ = 0;
    bool registered_ = false;
};

} // namespace Engine
