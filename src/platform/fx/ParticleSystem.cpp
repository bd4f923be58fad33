/*
 * Advances a particle effect one time step at a time. Update passes the frame's time to Simulate,
 * which ages and moves the living particles, drops the expired ones and then runs the emission
 * clock. New particles all come from spawn, reached through timed bursts, the emission rate or a
 * direct Emit. Play resets the clock state (time_, delayLeft_, emitDebt_) but leaves particles_
 * alone, and playing_ outlasts emitting_ so the last particles can finish.
 */
#include "platform/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"

BOUTIQUE_ENUM_NAMES(Engine::ParticleShape, {{"Point", Engine::ParticleShape::Point}, {"Sphere", Engine::ParticleShape::Sphere},
    {"Hemisphere", Engine::ParticleShape::Hemisphere}, {"Cone", Engine::ParticleShape::Cone}, {"Box", Engine::ParticleShape::Box}})

namespace Engine {

BOUTIQUE_COMPONENT(ParticleSystem)

void ParticleBurst::Fields(FieldList<ParticleBurst>& f) {
    f("time", &ParticleBurst::time)("count", &ParticleBurst::count)("cycles", &ParticleBurst::cycles)("interval", &ParticleBurst::interval);
}

void ParticleSystem::Fields(FieldList<ParticleSystem>& f) {
    using P = ParticleSystem;
    f("duration", &P::duration)("looping", &P::looping)("playOnAwake", &P::playOnAwake)("startDelay", &P::startDelay)(
        "startLifetime", &P::startLifetime)("startSpeed", &P::startSpeed)("startSize", &P::startSize)("startRotation", &P::startRotation)(
        "angularVelocity", &P::angularVelocity)("startColor", &P::startColor)("startColor2", &P::startColor2)("palette", &P::palette)(
        "gravity", &P::gravity)("drag", &P::drag)("emissionRate", &P::emissionRate)("bursts", &P::bursts)("maxParticles", &P::maxParticles)(
        "shape", &P::shape)("shapeRadius", &P::shapeRadius)("shapeAngle", &P::shapeAngle)("boxSize", &P::boxSize)("endSize", &P::endSize)(
        "endAlpha", &P::endAlpha)("worldSpace", &P::worldSpace)("useUnscaledTime", &P::useUnscaledTime)("seed", &P::seed)(
        "destroyOnFinish", &P::destroyOnFinish);
}

void ParticleSystem::Start() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    if (!seeded_) {
        // Draw the seed once, so a replay of the same run gives the same sparkle.
        random_.reseed(seed != 0 ? seed : Random::global().nextU32());
        seeded_ = true;
    }
    paused_ = false;
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    emitDebt_ = 0;
    // With a positive delay, Simulate sends the time-0 bursts when the delay runs out. A negative
    // delay counts as none.
    delayLeft_ = std::max(0.0f, startDelay);
    // A burst at time 0 goes out at once, not a frame late.
    if (delayLeft_ <= 0) emitBursts(-1, 0);
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) particles_.clear();
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Emit(int count) {
    if (!seeded_) {
        random_.reseed(seed != 0 ? seed : Random::global().nextU32());
        seeded_ = true;
    }
    for (int i = 0; i < count; ++i) spawn();
    // Marks the system as playing even without Play, so Simulate notices when these particles have
    // died.
    if (!particles_.empty()) playing_ = true;
}

void ParticleSystem::spawn() {
    // At the cap the request is dropped, not queued, and no random numbers are drawn for it.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Random& r = random_;
    // Point and Box keep this straight-up direction; the other shapes replace it.
    Vector3 pos(0), dir(0, 1, 0);
    switch (shape) {
    case ParticleShape::Point: break;
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
        // A uniform direction: z uniform in [-1, 1], angle uniform around.
        float z = r.range(-1.0f, 1.0f), a = r.range(0.0f, 2 * Math::kPi), s = std::sqrt(std::max(0.0f, 1 - z * z));
        dir = {s * std::cos(a), z, s * std::sin(a)};
        if (shape == ParticleShape::Hemisphere) dir.y = std::abs(dir.y);
        // The cube root fills the volume evenly: a draw of 0.125 lands at half the radius, which
        // encloses an eighth of the ball.
        pos = dir * (shapeRadius * std::cbrt(r.value()));
        break;
    }
    case ParticleShape::Cone: {
        // The square root does the same for a disc: a draw of 0.25 gives half the radius.
        float a = r.range(0.0f, 2 * Math::kPi), rad = shapeRadius * std::sqrt(r.value());
        pos = {rad * std::cos(a), 0, rad * std::sin(a)};
        // The tilt reuses the angle of the start point, so particles lean outwards from the axis.
        float tilt = r.range(0.0f, shapeAngle) * Math::kDeg2Rad;
        dir = {std::sin(tilt) * std::cos(a), std::cos(tilt), std::sin(tilt) * std::sin(a)};
        break;
    }
    case ParticleShape::Box:
        pos = {r.range(-0.5f, 0.5f) * boxSize.x, r.range(-0.5f, 0.5f) * boxSize.y, r.range(-0.5f, 0.5f) * boxSize.z};
        break;
    }
    Particle p;
    const float speed = r.range(startSpeed.x, startSpeed.y);
    // World-space particles use the transform only at birth, so moving the object later does not
    // drag them along.
    if (worldSpace) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    // The floor keeps age / lifetime in Simulate from dividing by zero.
    p.lifetime = std::max(0.001f, r.range(startLifetime.x, startLifetime.y));
    p.startSize = p.size = r.range(startSize.x, startSize.y);
    p.rotation = r.range(startRotation.x, startRotation.y);
    p.angularVelocity = r.range(angularVelocity.x, angularVelocity.y);
    if (!palette.empty()) {
        p.startColor = palette[static_cast<size_t>(r.range(0, static_cast<int>(palette.size())))];
    } else {
        // One k for all four channels keeps the colour on the straight blend between the two.
        float k = r.value();
        p.startColor = {startColor.r + (startColor2.r - startColor.r) * k, startColor.g + (startColor2.g - startColor.g) * k,
                        startColor.b + (startColor2.b - startColor.b) * k, startColor.a + (startColor2.a - startColor.a) * k};
    }
    p.color = p.startColor;
    particles_.push_back(p);
}

// The open lower end stops a burst on a slice boundary from firing twice. Callers pass -1 to
// include time 0.
void ParticleSystem::emitBursts(float from, float to) {
    // Bursts whose moment lies in (from, to] of the current cycle.
    for (const auto& b : bursts) {
        // With time 0.2, interval 0.1 and 3 cycles a burst fires at 0.2, 0.3 and 0.4. Cycles below
        // 1 count as one.
        for (int c = 0; c < std::max(1, b.cycles); ++c) {
            float at = b.time + static_cast<float>(c) * b.interval;
            if (at > from && at <= to)
                for (int i = 0; i < b.count; ++i) spawn();
        }
    }
}

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0) return;
    // Age and move what is alive first, so a particle born this frame starts at its spawn point.
    const float g = gravity * 9.81f;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= g * dt;
        // Drag 2 over 0.1 s keeps 80% of the velocity; the clamp stops a long step from reversing
        // it.
        if (drag > 0) p.velocity *= std::max(0.0f, 1 - drag * dt);
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        const float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        // Runs linearly from 1 to endSize: with endSize 0.5, a particle at half its life has 0.75
        // of its start size.
        p.size = p.startSize * (1 + (endSize - 1) * f);
        p.color = p.startColor;
        p.color.a = p.startColor.a * (1 + (endAlpha - 1) * f);
    }
    // Removing the dead before emission frees their places under maxParticles for this step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        float step = dt;
        if (delayLeft_ > 0) {
            delayLeft_ -= step;
            if (delayLeft_ > 0) step = 0;
            else {
                // The part of the step past the delay still emits: 0.05 s left and a step of 0.08
                // s leave 0.03 s.
                step = -delayLeft_;
                delayLeft_ = 0;
                emitBursts(-1, 0);
            }
        }
        // Splits the step at cycle ends. With duration 1, time_ 0.9 and a step of 0.3, 0.1
        // finishes this cycle and 0.2 goes to the next.
        while (step > 0 && emitting_) {
            const float left = duration - time_;
            const float used = std::min(step, std::max(0.0f, left));
            const float from = time_;
            time_ += used;
            emitBursts(from, time_);
            // Fractions carry over: rate 10 over 0.25 s owes 2.5, so two spawn and 0.5 waits.
            emitDebt_ += emissionRate * used;
            while (emitDebt_ >= 1) {
                spawn();
                emitDebt_ -= 1;
            }
            step -= used;
            if (time_ >= duration) {
                if (looping && duration > 0) {
                    time_ = 0;
                    emitBursts(-1, 0);
                } else {
                    emitting_ = false;
                }
            }
            // A slice that used no time may repeat only if the clock has just wrapped to 0;
            // otherwise the loop would not advance.
            if (used <= 0 && !(looping && duration > 0)) break;
        }
    }
    // Testing playing_ makes the finish, and the optional Destroy, happen once per run.
    if (!emitting_ && particles_.empty() && playing_) {
        playing_ = false;
        if (destroyOnFinish) world().Destroy(&gameObject());
    }
}

void ParticleSystem::Update() {
    const auto& t = world().time();
    Simulate(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void ParticleSystem::OnEnable() { RenderRegistry::Of(world()).Add(this); }
void ParticleSystem::OnDisable() { RenderRegistry::Of(world()).Remove(this); }

} // namespace Engine
