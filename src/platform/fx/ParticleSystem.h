#pragma once
// A particle effect simulated on the CPU, deterministically (its own seeded
// Engine::Random), drawn later by the renderer from particles(). Bursts,
// continuous emission, start ranges (lifetime, speed, size, rotation, colour),
// gravity, drag, and size/alpha over the lifetime. Shapes emit along the
// object's up axis. Ready-made looks: ParticlePresets.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/fx/Particle.h"

namespace Engine {

template <class T> class FieldList;

enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Box };

struct ParticleBurst {
    float time = 0;      // seconds into each cycle of the system
    int count = 10;
    int cycles = 1;      // how many times it repeats
    float interval = 0.1f;
    static void Fields(FieldList<ParticleBurst>& f);
};

class ParticleSystem : public Component {
public:
    // Starts (or restarts the cycle of) emission. Particles already alive keep going.
    void Play();
    // Emission stops; living particles finish unless `clear`.
    void Stop(bool clear = false);
    void Pause() { paused_ = true; }
    void Clear() { particles_.clear(); }
    // `count` particles at once, playing or not.
    void Emit(int count);
    // Advances the simulation by `seconds` (the frame update calls this).
    void Simulate(float seconds);

    // Emitting, or stopped but with particles still alive.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isPaused() const { return paused_; }
    float time() const { return time_; }  // seconds into the current cycle
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // --- fields ---
    float duration = 1;  // one cycle, seconds
    bool looping = true;
    bool playOnAwake = true;  // plays when the object starts (after the code that made it set it up)
    float startDelay = 0;
    Vector2 startLifetime{1, 1};  // min, max seconds
    Vector2 startSpeed{2, 2};
    Vector2 startSize{0.1f, 0.1f};
    Vector2 startRotation{0, 0};  // degrees
    Vector2 angularVelocity{0, 0};
    Color startColor{1, 1, 1, 1};
    Color startColor2{1, 1, 1, 1};  // each particle picks a colour between the two
    std::vector<Color> palette;      // when not empty: each particle picks one of these instead
    float gravity = 0;               // times 9.81 units/s² down
    float drag = 0;                  // fraction of speed lost per second
    float emissionRate = 10;         // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    int maxParticles = 500;
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0.1f;
    float shapeAngle = 25;  // cone half-angle, degrees
    Vector3 boxSize{1, 0, 1};
    float endSize = 1;   // size at the end of life, times the start size
    float endAlpha = 1;  // alpha at the end of life, times the start alpha
    bool worldSpace = true;
    bool useUnscaledTime = false;
    uint32_t seed = 0;   // 0: drawn from the global random source on Play
    bool destroyOnFinish = false;  // a finished one-shot removes its game object

    static void Fields(FieldList<ParticleSystem>& f);
    void Start() override;
    void Update() override;
    void OnEnable() override;   // registers with the renderer
    void OnDisable() override;

private:
    void spawn();
    void emitBursts(float from, float to);

    std::vector<Particle> particles_;
    Random random_{1};
    float time_ = 0;
    float delayLeft_ = 0;
    float emitDebt_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    bool seeded_ = false;
};

} // namespace Engine
