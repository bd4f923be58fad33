/*
 * Turns lifecycle calls into text a test can compare: each logged hook appends its label and name
 * to a Journal, and recorders sharing one Journal show the order of calls between them. The
 * Journal is held by plain pointer, so it must outlive its recorders, including their OnDestroy.
 */
#pragma once
// A component that writes every lifecycle hook it receives into a shared log.
#include <string>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace TestSupport {

struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    // Entries a.Awake and a.Start give "a.Awake a.Start"; no entries give an empty string.
    std::string joined() const {
        std::string out;
        for (auto& l : lines) out += (out.empty() ? "" : " ") + l;
        return out;
    }
};

class Recorder : public Engine::Component {
public:
    Recorder() = default;
    Recorder(Journal* j, std::string l, bool updates) : journal(j), label(std::move(l)), logUpdates(updates) {}
    Journal* journal = nullptr;
    std::string label;
    bool logUpdates = false;
    // A default-constructed recorder has no journal and stays silent.
    void log(const char* what) { if (journal) journal->add(label + "." + what); }
    void Awake() override { log("Awake"); }
    void OnEnable() override { log("OnEnable"); }
    void Start() override { log("Start"); }
    void FixedUpdate() override { if (logUpdates) log("FixedUpdate"); }
    void Update() override { if (logUpdates) log("Update"); }
    void LateUpdate() override { if (logUpdates) log("LateUpdate"); }
    void OnDisable() override { log("OnDisable"); }
    void OnDestroy() override { log("OnDestroy"); }
};

inline Recorder* addRecorder(Engine::GameObject* g, Journal& j, std::string label, bool updates = false) {
    return g->AddComponent<Recorder>(&j, std::move(label), updates);
}

} // namespace TestSupport
