#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/audio/AudioClip.h"
#include "platform/core/Random.h"

namespace Engine {

namespace {

constexpr float kRate = static_cast<float>(Synth::kSampleRate);
constexpr float kTau = 6.28318530718f;

struct Buf {
    std::vector<float> s;
    explicit Buf(float seconds) : s(static_cast<size_t>(seconds * kRate), 0.0f) {}
    size_t at(float t) const { return static_cast<size_t>(std::max(0.0f, t) * kRate); }
};

enum class Wave { Sine, Triangle, SoftSquare };

float osc(Wave w, float phase) {
    switch (w) {
    case Wave::Sine: return std::sin(phase);
    case Wave::Triangle: {
        float x = std::fmod(phase / kTau, 1.0f);
        return 4 * std::abs(x - 0.5f) - 1;
    }
    case Wave::SoftSquare: return std::tanh(3 * std::sin(phase)) * 0.7f;
    }
    return 0;
}

// A tone: attack in `attack` s, exponential decay with time constant `decay` s,
// frequency sliding exponentially from f0 to f1 over the note.
void tone(Buf& b, float start, float length, float f0, float f1, float amp, float attack, float decay, Wave w = Wave::Sine) {
    size_t i0 = b.at(start), n = static_cast<size_t>(length * kRate);
    float phase = 0;
    for (size_t k = 0; k < n && i0 + k < b.s.size(); ++k) {
        float t = static_cast<float>(k) / kRate;
        float f = f0 * std::pow(f1 / f0, std::min(1.0f, t / length));
        phase += kTau * f / kRate;
        float env = (attack > 0 ? std::min(1.0f, t / attack) : 1.0f) * std::exp(-t / decay);
        // A short release at the very end keeps every note click-free.
        float tail = std::min(1.0f, (length - t) / 0.005f);
        b.s[i0 + k] += amp * env * tail * osc(w, phase);
    }
}

// A struck bell or coin: inharmonic partials, higher ones dying faster.
void bell(Buf& b, float start, float f, float amp, float decay) {
    static const float ratio[] = {1.0f, 2.0f, 2.76f, 5.40f, 8.93f};
    static const float gain[] = {1.0f, 0.45f, 0.35f, 0.18f, 0.08f};
    for (int i = 0; i < 5; ++i) {
        if (f * ratio[i] > kRate * 0.45f) continue;
        tone(b, start, decay * 5, f * ratio[i], f * ratio[i], amp * gain[i], 0.001f, decay / (1 + 0.6f * i));
    }
}

// Noise through a one-pole low-pass (cutoff `lp` Hz) and a one-pole high-pass (`hp` Hz).
void noise(Buf& b, Random& r, float start, float length, float amp, float lp, float hp, float attack, float decay) {
    size_t i0 = b.at(start), n = static_cast<size_t>(length * kRate);
    const float a = 1 - std::exp(-kTau * lp / kRate), h = 1 - std::exp(-kTau * hp / kRate);
    float low = 0, slow = 0;
    for (size_t k = 0; k < n && i0 + k < b.s.size(); ++k) {
        float t = static_cast<float>(k) / kRate;
        float x = r.range(-1.0f, 1.0f);
        low += a * (x - low);
        slow += h * (low - slow);
        float env = (attack > 0 ? std::min(1.0f, t / attack) : 1.0f) * std::exp(-t / decay) * std::min(1.0f, (length - t) / 0.005f);
        b.s[i0 + k] += amp * env * (low - slow);
    }
}

// Noise through a band-pass whose centre sweeps f0 -> f1: the air of a whoosh.
void sweptNoise(Buf& b, Random& r, float start, float length, float amp, float f0, float f1) {
    size_t i0 = b.at(start), n = static_cast<size_t>(length * kRate);
    float low = 0, band = 0;
    for (size_t k = 0; k < n && i0 + k < b.s.size(); ++k) {
        float t = static_cast<float>(k) / kRate, u = t / length;
        // The filter below goes unstable near a sixth of the sample rate; stay well under it.
        float fc = std::min(f0 * std::pow(f1 / f0, u), kRate / 7);
        float f = 2 * std::sin(3.14159f * fc / kRate), q = 0.5f;
        float x = r.range(-1.0f, 1.0f);
        float high = x - low - q * band;
        band += f * high;
        low += f * band;
        float env = std::sin(3.14159f * u);  // swells and fades
        b.s[i0 + k] += amp * env * env * band;
    }
}

void normalize(Buf& b, float peak) {
    float m = 0;
    for (float v : b.s) m = std::max(m, std::abs(v));
    if (m <= 0) return;
    for (float& v : b.s) v *= peak / m;
    // Fade the last few milliseconds so no clip ends on a step.
    const size_t fade = std::min<size_t>(b.s.size(), 64);
    for (size_t i = 0; i < fade; ++i) b.s[b.s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
}

float note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// --- the sounds ---

Buf footstep(Random& r) {
    Buf b(0.16f);
    noise(b, r, 0, 0.12f, 0.8f, 900, 60, 0.002f, 0.025f);
    tone(b, 0, 0.1f, 110, 70, 0.5f, 0.002f, 0.03f);
    normalize(b, 0.6f);
    return b;
}

Buf pop(float f0, float f1, float length) {
    Buf b(length + 0.02f);
    tone(b, 0, length, f0, f1, 1, 0.002f, length / 3);
    tone(b, 0, length * 0.6f, f0 * 2, f1 * 2, 0.25f, 0.001f, length / 5);
    normalize(b, 0.8f);
    return b;
}

Buf dropBag(Random& r) {
    Buf b(0.25f);
    noise(b, r, 0, 0.18f, 0.9f, 1400, 80, 0.003f, 0.04f);  // the cloth and paper
    tone(b, 0, 0.2f, 170, 95, 0.7f, 0.003f, 0.05f);       // the soft landing
    noise(b, r, 0.045f, 0.1f, 0.25f, 3000, 600, 0.002f, 0.03f);
    normalize(b, 0.8f);
    return b;
}

Buf coins(Random& r, int count, float spacing, float base) {
    Buf b(count * spacing + 0.6f);
    for (int i = 0; i < count; ++i) {
        float f = base * r.range(0.94f, 1.08f) * (1 + 0.04f * static_cast<float>(i));
        // Drawn one by one: the order of a call's arguments is up to the compiler,
        // and the shipped sounds must not depend on which one built them.
        const float amp = r.range(0.6f, 1.0f);
        const float at = static_cast<float>(i) * spacing * r.range(0.8f, 1.2f);
        bell(b, at, f, amp, 0.09f);
    }
    normalize(b, 0.75f);
    return b;
}

Buf cashRegister(Random& r) {
    Buf b(1.1f);
    // The drawer's mechanism: two clacks, then the bell rings twice.
    noise(b, r, 0, 0.05f, 0.7f, 4000, 400, 0.001f, 0.012f);
    noise(b, r, 0.06f, 0.05f, 0.5f, 3000, 300, 0.001f, 0.015f);
    bell(b, 0.12f, note(19), 0.9f, 0.18f);  // E6
    bell(b, 0.24f, note(24), 1.0f, 0.22f);  // A6
    normalize(b, 0.85f);
    return b;
}

Buf arpeggio(const std::vector<int>& notes, float spacing, float hold, Wave w, float amp, float decay, float length) {
    Buf b(length);
    for (size_t i = 0; i < notes.size(); ++i) {
        float start = static_cast<float>(i) * spacing;
        float len = (i + 1 == notes.size()) ? hold : spacing * 2.5f;
        tone(b, start, len, note(notes[i]), note(notes[i]), amp, 0.006f, decay, w);
        tone(b, start, len, note(notes[i]) * 2, note(notes[i]) * 2, amp * 0.2f, 0.004f, decay * 0.5f, Wave::Sine);
    }
    return b;
}

Buf crystals(Random& r) {
    Buf b(1.0f);
    const int n[] = {15, 19, 22, 27, 31};  // C6 E6 G6 C7 E7
    for (int i = 0; i < 5; ++i) bell(b, 0.05f * static_cast<float>(i), note(n[i]) * r.range(0.998f, 1.002f), 0.6f, 0.12f);
    normalize(b, 0.7f);
    return b;
}

Buf finishBuild() {
    // A bright major arpeggio with a held top: C5 E5 G5 C6.
    Buf b = arpeggio({3, 7, 10, 15}, 0.07f, 0.5f, Wave::Triangle, 0.8f, 0.25f, 0.85f);
    normalize(b, 0.8f);
    return b;
}

Buf newArea() {
    Buf b(1.5f);
    // F major rising, then the C major chord held: a small fanfare.
    const int first[] = {-4, 0, 3, 8}, second[] = {3, 7, 10, 15};
    for (int i = 0; i < 4; ++i) tone(b, 0.06f * i, 0.3f, note(first[i]), note(first[i]), 0.5f, 0.005f, 0.2f, Wave::Triangle);
    for (int i = 0; i < 4; ++i) tone(b, 0.35f, 1.1f, note(second[i]), note(second[i]), 0.45f, 0.02f, 0.5f, Wave::SoftSquare);
    tone(b, 0.35f, 1.1f, note(-9), note(-9), 0.5f, 0.01f, 0.5f, Wave::Sine);  // C4 below
    normalize(b, 0.85f);
    return b;
}

Buf click(Random& r, float pitch) {
    Buf b(0.05f);
    noise(b, r, 0, 0.012f, 0.6f, 6000, 1500, 0.0005f, 0.003f);
    tone(b, 0, 0.03f, pitch, pitch * 0.8f, 0.7f, 0.0005f, 0.008f);
    normalize(b, 0.55f);
    return b;
}

Buf buttonUpgrade() {
    Buf b(0.2f);
    tone(b, 0, 0.14f, 520, 1250, 0.8f, 0.003f, 0.07f, Wave::Triangle);
    tone(b, 0.03f, 0.12f, 1040, 2500, 0.2f, 0.003f, 0.05f);
    normalize(b, 0.7f);
    return b;
}

Buf special(Random& r) {
    Buf b(1.1f);
    // A magic chime: a quick fall and a rise of bells over a soft shimmer.
    const int n[] = {27, 22, 19, 22, 27, 34};
    for (int i = 0; i < 6; ++i) bell(b, 0.07f * i, note(n[i]), 0.5f, 0.12f);
    sweptNoise(b, r, 0, 0.8f, 0.08f, 1800, 3200);
    normalize(b, 0.75f);
    return b;
}

Buf whoosh(Random& r) {
    Buf b(0.4f);
    sweptNoise(b, r, 0, 0.38f, 1, 300, 2500);
    normalize(b, 0.7f);
    return b;
}

Buf levelUp() {
    // The level-up jingle: C5 E5 G5 C6, a beat's rest, then G5 C6 held.
    Buf b(1.8f);
    const int run[] = {3, 7, 10, 15};
    for (int i = 0; i < 4; ++i) tone(b, 0.11f * i, 0.2f, note(run[i]), note(run[i]), 0.6f, 0.005f, 0.15f, Wave::Triangle);
    tone(b, 0.55f, 0.16f, note(10), note(10), 0.6f, 0.005f, 0.12f, Wave::Triangle);
    tone(b, 0.7f, 1.05f, note(15), note(15), 0.7f, 0.01f, 0.45f, Wave::Triangle);
    tone(b, 0.7f, 1.05f, note(7), note(7), 0.35f, 0.02f, 0.45f, Wave::Sine);
    tone(b, 0.7f, 1.05f, note(-9), note(-9), 0.35f, 0.02f, 0.5f, Wave::Sine);
    normalize(b, 0.85f);
    return b;
}

Buf starCollect() {
    Buf b = arpeggio({22, 27, 31, 34}, 0.04f, 0.3f, Wave::Sine, 0.7f, 0.12f, 0.5f);
    normalize(b, 0.7f);
    return b;
}

Buf musicLoop(Random& r) {
    // 96 beats a minute, four bars: Cmaj7, Am7, Fmaj7, G6. Soft keys, round
    // bass, a little pentatonic bell tune and a quiet shaker. The tails of the
    // last bar wrap onto the start, so the loop has no seam.
    constexpr float beat = 60.0f / 96.0f;
    constexpr float bar = 4 * beat;
    constexpr float loopLength = 4 * bar;
    Buf b(loopLength + 2.5f);
    const int chords[4][4] = {{-9, -5, -2, 2}, {-12, -9, -5, -2}, {-16, -12, -9, -5}, {-14, -10, -7, -5}};
    const int bass[4] = {-33, -36, -28, -26};
    for (int c = 0; c < 4; ++c) {
        const float t0 = c * bar;
        for (float hit : {0.0f, 1.5f * beat, 2.0f * beat, 3.5f * beat}) {
            const float amp = hit == 0 ? 0.16f : 0.1f;
            for (int n : chords[c]) {
                tone(b, t0 + hit, 1.4f, note(n), note(n), amp, 0.01f, 0.6f);
                tone(b, t0 + hit, 0.6f, note(n) * 2, note(n) * 2, amp * 0.15f, 0.005f, 0.2f);
            }
        }
        for (float hit : {0.0f, 2.0f * beat, 3.0f * beat}) tone(b, t0 + hit, 0.9f, note(bass[c]), note(bass[c]), 0.35f, 0.008f, 0.35f);
        for (int e = 0; e < 8; ++e) noise(b, r, t0 + (static_cast<float>(e) + 0.5f) * beat / 2, 0.06f, e % 2 ? 0.05f : 0.03f, 9000, 4000, 0.003f, 0.02f);
    }
    // The tune: C major pentatonic, two phrases that answer each other.
    const struct { float at; int n; } tune[] = {
        {0, 15}, {1, 19}, {1.5f, 17}, {2, 15}, {3, 10},
        {4, 12}, {5, 15}, {6, 12}, {6.5f, 10}, {7, 7},
        {8, 5}, {9, 7}, {9.5f, 10}, {10, 12}, {11, 15},
        {12, 14}, {13, 10}, {14, 7}, {14.5f, 10}, {15, 10},
    };
    for (auto& t : tune) bell(b, t.at * beat, note(t.n), 0.12f, 0.2f);
    const size_t loop = static_cast<size_t>(loopLength * kRate);
    for (size_t i = loop; i < b.s.size(); ++i) b.s[i - loop] += b.s[i];
    b.s.resize(loop);
    float m = 0;
    for (float v : b.s) m = std::max(m, std::abs(v));
    for (float& v : b.s) v *= 0.6f / m;  // no fade: the end runs into the start
    return b;
}

using Maker = std::function<Buf(Random&)>;

const std::vector<std::pair<std::string, Maker>>& makers() {
    static const std::vector<std::pair<std::string, Maker>> m = {
        {"SFX_Footsteps", [](Random& r) { return footstep(r); }},
        {"SFX_SpawnPop", [](Random&) { return pop(380, 900, 0.09f); }},
        {"Pop", [](Random&) { return pop(500, 1100, 0.07f); }},
        {"SFX_Pop", [](Random&) { return pop(440, 1000, 0.08f); }},
        {"SFX_TransitionPop", [](Random&) { return pop(300, 700, 0.12f); }},
        {"DropBag", [](Random& r) { return dropBag(r); }},
        {"SFX_Cashier", [](Random& r) { return cashRegister(r); }},
        {"SFX_CachRegisters", [](Random& r) { return cashRegister(r); }},
        {"Cash", [](Random& r) { return coins(r, 3, 0.05f, 2600); }},
        {"SFX_Money", [](Random& r) { return coins(r, 5, 0.045f, 2300); }},
        {"SFX_Coins", [](Random& r) { return coins(r, 8, 0.04f, 2400); }},
        {"SFX_Crystals", [](Random& r) { return crystals(r); }},
        {"FinishBuild", [](Random&) { return finishBuild(); }},
        {"NewArea", [](Random&) { return newArea(); }},
        {"SFX_Click_1", [](Random& r) { return click(r, 1800); }},
        {"SFX_Click_2", [](Random& r) { return click(r, 2200); }},
        {"SFX_Click_3", [](Random& r) { return click(r, 1500); }},
        {"ButtonUpgrade", [](Random&) { return buttonUpgrade(); }},
        {"VipChime", [](Random& r) { return special(r); }},
        {"SFX_Whooshes", [](Random& r) { return whoosh(r); }},
        {"SFX_Win_1", [](Random&) { return levelUp(); }},
        {"SFX_Star_Collect", [](Random&) { return starCollect(); }},
        {"Music_StoreLoop", [](Random& r) { return musicLoop(r); }},
    };
    return m;
}

} // namespace

const std::vector<std::string>& Synth::Identifiers() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        for (auto& [id, fn] : makers()) v.push_back(id);
        return v;
    }();
    return ids;
}

std::shared_ptr<AudioClip> Synth::Render(const std::string& id) {
    for (size_t i = 0; i < makers().size(); ++i) {
        auto& [name, fn] = makers()[i];
        if (name != id) continue;
        Random r(0x5eed0000u + i);  // its own stream per sound: adding one never changes the others
        Buf b = fn(r);
        return AudioClip::FromFloats(id, kSampleRate, b.s);
    }
    return nullptr;
}

} // namespace Engine
