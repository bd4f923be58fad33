#pragma once
// One scoped environment for a test: on entry every piece of process-wide state
// (content root and overrides, preferences, data folder, the publisher SDK, the
// settings records, remote settings, screen, random source, ...) is put back the
// way a fresh process has it, then set up for tests: the shipped content, a fresh
// in-memory preference store, a data folder of its own under the temporary
// directory. On exit all of it is reset again and the folder removed.
//
// The resets are the ones each owner registered with Engine::ProcessState, so a
// new process-wide service is covered here by registering its own reset.
//
// Environments nest: one made while another is alive joins it (same store, same
// folder) and resets nothing, so a fixture that owns one may be used inside a
// test that owns another.
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/core/Content.h"
#include "platform/core/DataFolder.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/ProcessState.h"
#include "platform/sdk/FakePelmoraBackend.h"
#include "platform/sdk/Pelmora.h"

namespace BoutiqueTest {

class TestEnvironment {
public:
    TestEnvironment() {
        if (auto shared = active().lock()) {
            state_ = std::move(shared);
            return;
        }
        state_ = std::make_shared<State>();
        active() = state_;
        Engine::ProcessState::ResetAll();
        Engine::Resources::SetRoot(std::filesystem::path(BOUTIQUE_SOURCE_DIR) / "content");
        state_->prefs = std::make_shared<Engine::MemoryPreferenceStore>();
        Engine::PreferenceStore::Set(state_->prefs);
        std::random_device rd;
        state_->folder = std::filesystem::temp_directory_path() / ("boutique-test-" + std::to_string(rd()) + std::to_string(rd()));
        Engine::DataFolder::Set(state_->folder);
    }
    ~TestEnvironment() {
        if (state_.use_count() > 1) return;  // a joined environment: the outer one resets
        Engine::ProcessState::ResetAll();
        std::error_code ec;
        std::filesystem::remove_all(state_->folder, ec);
        active().reset();
    }
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    // The preference store the game reads and writes during this test.
    const std::shared_ptr<Engine::MemoryPreferenceStore>& prefs() const { return state_->prefs; }
    // This test's data folder (progress, preferences file, logs).
    const std::filesystem::path& dataFolder() const { return state_->folder; }

    // The fake publisher SDK, installed on first use (none is installed until then,
    // as in a process that never set one up).
    const std::shared_ptr<Engine::FakePelmoraBackend>& Sdk() {
        if (!state_->sdk) {
            state_->sdk = std::make_shared<Engine::FakePelmoraBackend>();
            Engine::Pelmora::Install(state_->sdk);
        }
        return state_->sdk;
    }

private:
    struct State {
        std::shared_ptr<Engine::MemoryPreferenceStore> prefs;
        std::shared_ptr<Engine::FakePelmoraBackend> sdk;
        std::filesystem::path folder;
    };
    static std::weak_ptr<State>& active() {
        static std::weak_ptr<State> state;
        return state;
    }
    std::shared_ptr<State> state_;
};

} // namespace BoutiqueTest
