#pragma once
// The named parameters a character's animation reads (bools, floats, ints and
// triggers). The procedural rig samples these every frame; behaviour code only
// writes them. Kept as plain values so a headless run drives the same state.
#include <cstdint>
#include <map>
#include <string>

#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class AnimatorParameters : public Engine::Component {
public:
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    void SetInteger(const std::string& name, int value) { ints_[name] = value; }
    // A trigger stays set until the animation consumes it (ResetTrigger); every
    // firing is counted so a state can tell two quick firings apart.
    void SetTrigger(const std::string& name) { ++triggers_[name]; pending_[name] = true; }
    void ResetTrigger(const std::string& name) { pending_[name] = false; }

    bool GetBool(const std::string& name) const { return find(bools_, name, false); }
    float GetFloat(const std::string& name) const { return find(floats_, name, 0.0f); }
    int GetInteger(const std::string& name) const { return find(ints_, name, 0); }
    bool IsTriggerSet(const std::string& name) const { return find(pending_, name, false); }
    int TriggerCount(const std::string& name) const { return find(triggers_, name, 0); }

private:
    template <class M, class V> static V find(const M& m, const std::string& k, V fallback) {
        auto it = m.find(k);
        return it == m.end() ? fallback : it->second;
    }
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
    std::map<std::string, int> triggers_;
    std::map<std::string, bool> pending_;
};

} // namespace Brindlex::Gameplay
