#pragma once
// The store's own sounds, rendered from simple oscillators, noise and
// envelopes: coins, pops, bags, the cash register, steps, clicks, chimes,
// fanfares and a gentle music loop. tools/synth writes them to content/sounds/.
// Deterministic: the same build renders the same samples.
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip;

class Synth {
public:
    static constexpr int kSampleRate = 22050;
    // Every sound this synthesiser knows, by the identifier the game plays it by.
    static const std::vector<std::string>& Identifiers();
    // nullptr for an unknown identifier.
    static std::shared_ptr<AudioClip> Render(const std::string& id);
};

} // namespace Engine
