/*
 * Runs a state machine of named states, typed parameters and conditional transitions. Setup
 * methods store names and mark the resolved tables stale; the next Step turns the names into
 * indexes, so the frame loop compares no strings. Step advances the current state's clock, takes
 * at most one transition, clears the triggers it used and raises the exit and enter events. Game
 * code steers it by setting parameters or jumps straight to a state with Play.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/CharacterAnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace Engine {

BOUTIQUE_COMPONENT(Animator)

void Animator::Fields(FieldList<Animator>& f) { f("controller", &Animator::controller)("speed", &Animator::speed); }

// 32-bit FNV-1a. The arithmetic is unsigned, so overflow wraps by definition. The result may be
// negative as an int: "a" gives -468965076, so a negative hash is no sign of a missing name.
int Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::Awake() {
    // Parameters that are already there mean the animator was set up by hand, so nothing is
    // installed over them.
    if (controller == "Character" && params_.empty()) CharacterAnimatorController::Install(*this);
    else if (!controller.empty() && controller != "Character" && params_.empty())
        Log::warn("Animator on \"{}\": unknown controller \"{}\"", gameObject().name(), controller);
    // The animation system doesn't check for duplicates, so this flag keeps a repeated Awake from
    // doubling the playback speed.
    if (!registered_) {
        registered_ = true;
        AnimationSystem::Of(world()).Add(*this);
    }
}

void Animator::AddParameter(const std::string& name, AnimatorParameterType type, float defaultValue) {
    int h = StringToHash(name);
    // Adding a known name again keeps its first type and current value. Lookups go by hash alone,
    // so names whose hashes collide would count as one parameter too.
    if (find(h)) return;
    resolvedStale_ = true;
    Param p{h, type};
    // The default fills all three forms and the type picks the one that is read: 0.5 gives f =
    // 0.5, i = 0 and b = true.
    p.f = defaultValue;
    p.i = static_cast<int>(defaultValue);
    p.b = defaultValue != 0;
    params_.push_back(p);
    // Grows in step with params_, so one index serves both; the warning in expect relies on this.
    paramNames_.push_back(name);
}

// Adding a known state again updates its length and loop flag but keeps its speed parameter. The
// returned reference points into the vector, so use it before adding another state.
Animator::State& Animator::AddState(const std::string& name, float length, bool loop) {
    resolvedStale_ = true;
    int i = findState(name);
    if (i < 0) {
        states_.push_back({name, length, loop, {}});
        i = static_cast<int>(states_.size()) - 1;
    } else {
        states_[i].length = length;
        states_[i].loop = loop;
    }
    // The first state added becomes both default and current, without raising an enter event.
    if (default_ < 0) default_ = i;
    if (current_ < 0) current_ = default_;
    return states_[i];
}

// The states are held by name, so they may be added after the transition. Finish changes through
// the returned reference before the next AddTransition, which may move it, and before the next
// Step, which copies the exit time and conditions.
Animator::Transition& Animator::AddTransition(const std::string& from, const std::string& to, std::vector<Condition> conditions) {
    resolvedStale_ = true;
    Transition t;
    t.from = from;
    t.to = to;
    t.conditions = std::move(conditions);
    transitions_.push_back(std::move(t));
    return transitions_.back();
}

void Animator::SetDefaultState(const std::string& name) {
    int i = findState(name);
    if (i < 0) return;
    default_ = i;
    // Once the clock has moved, only the default changes and the state being played goes on.
    if (stateTime_ == 0) current_ = i;
}

Animator::Param* Animator::find(int hash) {
    for (auto& p : params_)
        if (p.hash == hash) return &p;
    return nullptr;
}

const Animator::Param* Animator::find(int hash) const {
    for (auto& p : params_)
        if (p.hash == hash) return &p;
    return nullptr;
}

// The slot remembers where its parameter was found, and the hash check proves that the index still
// fits. A miss searches the list and stores the new index, or -1, which makes the next read search
// again.
const Animator::Param* Animator::find(const ParameterSlot& s) const {
    if (s.index >= 0 && static_cast<size_t>(s.index) < params_.size() && params_[static_cast<size_t>(s.index)].hash == s.hash)
        return &params_[static_cast<size_t>(s.index)];
    const Param* p = find(s.hash);
    s.index = p ? static_cast<int>(p - params_.data()) : -1;
    return p;
}

Animator::Param* Animator::expect(int hash, AnimatorParameterType type, const char* op) {
    Param* p = find(hash);
    if (p && p->type == type) return p;
    // Once per parameter: a missing one is an authoring slip, not worth a line per frame.
    if (std::find(warned_.begin(), warned_.end(), hash) == warned_.end()) {
        warned_.push_back(hash);
        if (p) Log::warn("Animator on \"{}\": {} on parameter \"{}\" of another type", gameObject().name(), op, paramNames_[static_cast<size_t>(p - params_.data())]);
        else Log::warn("Animator on \"{}\": {} on a parameter that does not exist (hash {})", gameObject().name(), op, hash);
    }
    return nullptr;
}

void Animator::SetBool(int hash, bool v) { if (auto p = expect(hash, AnimatorParameterType::Bool, "SetBool")) p->b = v; }
void Animator::SetFloat(int hash, float v) { if (auto p = expect(hash, AnimatorParameterType::Float, "SetFloat")) p->f = v; }
void Animator::SetInteger(int hash, int v) { if (auto p = expect(hash, AnimatorParameterType::Int, "SetInteger")) p->i = v; }
// A trigger uses the same flag as a bool but stays set until a transition that tests it is taken
// or ResetTrigger clears it.
void Animator::SetTrigger(int hash) { if (auto p = expect(hash, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true; }
void Animator::ResetTrigger(int hash) { if (auto p = expect(hash, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false; }

// Unlike the setters, the getters log nothing: a missing parameter or one of another type reads as
// false or 0.
bool Animator::GetBool(int hash) const { auto p = find(hash); return p && p->type == AnimatorParameterType::Bool && p->b; }
float Animator::GetFloat(int hash) const { auto p = find(hash); return p && p->type == AnimatorParameterType::Float ? p->f : 0.0f; }
int Animator::GetInteger(int hash) const { auto p = find(hash); return p && p->type == AnimatorParameterType::Int ? p->i : 0; }
bool Animator::GetBool(const ParameterSlot& s) const { auto p = find(s); return p && p->type == AnimatorParameterType::Bool && p->b; }
float Animator::GetFloat(const ParameterSlot& s) const { auto p = find(s); return p && p->type == AnimatorParameterType::Float ? p->f : 0.0f; }
int Animator::GetInteger(const ParameterSlot& s) const { auto p = find(s); return p && p->type == AnimatorParameterType::Int ? p->i : 0; }
bool Animator::IsTriggerSet(int hash) const { auto p = find(hash); return p && p->type == AnimatorParameterType::Trigger && p->b; }

int Animator::findState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string& Animator::currentState() const {
    static const std::string none;
    return current_ >= 0 ? states_[current_].name : none;
}

// Not wrapped for loops: 2.5 s into a 1 s state gives 2.5, which lets Step tell one loop from the
// next. A state without length counts as finished at once.
float Animator::normalizedTime() const {
    if (current_ < 0) return 0;
    float len = states_[current_].length;
    return len > 0 ? stateTime_ / len : 1.0f;
}

// Puts the conditions of all transitions in one flat array, with a start and a count for each
// transition: the first with two conditions takes 0 and 1, the next starts at 2.
void Animator::resolve() {
    resolved_.clear();
    conditions_.clear();
    for (const Transition& t : transitions_) {
        Resolved r;
        const int from = findState(t.from), to = findState(t.to);
        r.from = t.from.empty() ? kAnyState : from >= 0 ? from : kNoState;  // an unknown source never matches
        r.to = to >= 0 ? to : kNoState;
        r.firstCondition = static_cast<uint32_t>(conditions_.size());
        r.conditions = static_cast<uint32_t>(t.conditions.size());
        r.exitTime = t.exitTime;
        r.hasExitTime = t.hasExitTime;
        r.canTransitionToSelf = t.canTransitionToSelf;
        for (const Condition& cond : t.conditions) {
            const Param* p = find(StringToHash(cond.parameter));
            conditions_.push_back({p ? static_cast<int>(p - params_.data()) : -1, cond.mode, cond.threshold});
        }
        resolved_.push_back(r);
    }
    speedHashes_.clear();
    // An optional marks a state without a speed parameter, because any int could be a real hash.
    for (const State& s : states_)
        speedHashes_.push_back(s.speedParameter.empty() ? std::nullopt : std::optional<int>(StringToHash(s.speedParameter)));
    resolvedStale_ = false;
}

bool Animator::conditionsHold(const Resolved& r) const {
    for (uint32_t k = 0; k < r.conditions; ++k) {
        const ResolvedCondition& c = conditions_[r.firstCondition + k];
        // An unknown parameter fails the whole transition, even for IfNot, where a missing value
        // might seem to pass.
        if (c.param < 0) return false;
        const Param& p = params_[static_cast<size_t>(c.param)];
        // Every type is compared as a float, so bools and triggers count as 1 or 0 and the modes
        // work on all of them.
        float v = p.type == AnimatorParameterType::Float ? p.f
                : p.type == AnimatorParameterType::Int   ? static_cast<float>(p.i)
                                                         : (p.b ? 1.0f : 0.0f);
        bool ok = false;
        switch (c.mode) {
        case Condition::Mode::If: ok = v != 0; break;
        case Condition::Mode::IfNot: ok = v == 0; break;
        case Condition::Mode::Greater: ok = v > c.threshold; break;
        case Condition::Mode::Less: ok = v < c.threshold; break;
        case Condition::Mode::Equals: ok = v == c.threshold; break;
        case Condition::Mode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Clears only the triggers this transition tests; others stay set for later ones. Step calls it
// before enter, so a trigger set again by an event handler survives.
void Animator::consumeTriggers(const Resolved& r) {
    for (uint32_t k = 0; k < r.conditions; ++k)
        if (const int index = conditions_[r.firstCondition + k].param;
            index >= 0 && params_[static_cast<size_t>(index)].type == AnimatorParameterType::Trigger)
            params_[static_cast<size_t>(index)].b = false;
}

void Animator::enter(int state) {
    // Copied, because currentState returns a reference into states_, and a handler that adds a
    // state could move that memory.
    const std::string left = currentState();
    const bool had = current_ >= 0;
    current_ = state;
    stateTime_ = 0;
    if (had) onStateExit.invoke(left);
    // An exit handler may itself call Play. If that leaves another state current, the enter event
    // for this one is skipped.
    if (current_ == state) onStateEnter.invoke(states_[state].name);
}

void Animator::Play(const std::string& state) {
    int i = findState(state);
    if (i < 0) {
        Log::warn("Animator on \"{}\": no state \"{}\"", gameObject().name(), state);
        return;
    }
    // Playing the current state restarts its clock and raises both events.
    enter(i);
}

void Animator::Step(float dt) {
    if (current_ < 0) return;
    // The controller is set up before the first step; a later addition is picked up here.
    if (resolvedStale_) resolve();
    const State& s = states_[current_];
    float rate = speed;
    // With speed 1, a parameter of 0.5 and a dt of 0.2, the clock moves 0.1 s. A missing speed
    // parameter reads as 0 and freezes the state.
    if (speedHashes_[current_]) rate *= GetFloat(*speedHashes_[current_]);
    const float before = normalizedTime();
    stateTime_ += dt * rate;
    const float now = normalizedTime();
    // Any-state transitions first, then the current state's own, in the order added.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Resolved& r : resolved_) {
            const bool any = r.from == kAnyState;
            if (pass == 0 ? !any : (any || r.from != current_)) continue;
            const int to = r.to;
            if (to < 0) continue;
            if (any && to == current_ && !r.canTransitionToSelf) continue;
            // Exit time is crossed once for a one-shot state, once per loop for a looping one.
            if (r.hasExitTime) {
                // With exit time 0.75, a step from 0.7 to 0.8 lifts the floor from -1 to 0, and
                // 1.7 to 1.8 lifts it from 0 to 1, so each loop fires once. The second test covers
                // exit time 0, where the first step crosses no boundary. A looping state tests its
                // conditions only on such a step, while a one-shot state keeps testing them after
                // the exit time.
                bool reached = s.loop ? (std::floor(now - r.exitTime) > std::floor(before - r.exitTime) || (before == 0 && now >= r.exitTime))
                                      : now >= r.exitTime;
                if (!reached) continue;
            }
            // With neither an exit time nor a condition there is nothing to wait for, so such a
            // transition is ignored rather than taken at once.
            if (!r.hasExitTime && r.conditions == 0) continue;
            if (!conditionsHold(r)) continue;
            consumeTriggers(r);
            enter(to);
            // One transition per step: the new state starts at 0 and its own transitions wait for
            // the next frame.
            return;
        }
    }
}

// The name is compared when the event fires, so a handler may be added before its state exists.
EventToken Animator::OnStateExit(const std::string& state, std::function<void()> fn) {
    return onStateExit.add([state, fn = std::move(fn)](const std::string& left) {
        if (left == state) fn();
    });
}

EventToken Animator::OnStateEnter(const std::string& state, std::function<void()> fn) {
    return onStateEnter.add([state, fn = std::move(fn)](const std::string& entered) {
        if (entered == state) fn();
    });
}

} // namespace Engine
