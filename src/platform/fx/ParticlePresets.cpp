/*
 * Fills in a particle system's settings for a few stock effects: two one-shot bursts and two
 * looping emitters. Each preset only assigns fields, so the caller still owns the system and
 * decides when it plays. A field that a preset does not assign keeps its earlier value, which
 * matters when one system is given several presets in turn.
 */
#include "platform/fx/ParticlePresets.h"

#include "platform/fx/ParticleSystem.h"

namespace Engine {

void ParticlePresets::Burst(ParticleSystem& ps, Color color, int count) {
    ps.duration = 0.5f;
    ps.looping = false;
    ps.emissionRate = 0;
    // With the emission rate at 0, this entry is the only source of particles; count goes in as
    // given.
    ps.bursts = {{0, count, 1, 0}};
    ps.shape = ParticleShape::Sphere;
    ps.shapeRadius = 0.15f;
    ps.startSpeed = {2.5f, 5};
    ps.startLifetime = {0.4f, 0.8f};
    ps.startSize = {0.08f, 0.16f};
    ps.startColor = ps.startColor2 = color;
    ps.gravity = 0.4f;
    ps.drag = 2;
    ps.endSize = 0;
    ps.endAlpha = 0;
    // Drops colours left by an earlier Confetti on the same system.
    ps.palette.clear();
}

void ParticlePresets::Sparkles(ParticleSystem& ps, Color color) {
    ps.duration = 1;
    ps.looping = true;
    ps.emissionRate = 12;
    ps.bursts.clear();
    ps.shape = ParticleShape::Sphere;
    ps.shapeRadius = 0.6f;
    ps.startSpeed = {0.1f, 0.4f};
    ps.startLifetime = {0.6f, 1.2f};
    ps.startSize = {0.05f, 0.12f};
    ps.startRotation = {0, 360};
    ps.angularVelocity = {-90, 90};
    ps.startColor = color;
    // White with the caller's alpha: a colour at alpha 0.5 pairs with white at 0.5.
    ps.startColor2 = {1, 1, 1, color.a};
    ps.gravity = -0.03f;  // drifts up
    ps.endSize = 0.2f;
    ps.endAlpha = 0;
    ps.palette.clear();
}

void ParticlePresets::Confetti(ParticleSystem& ps) {
    ps.duration = 1;
    ps.looping = false;
    ps.emissionRate = 0;
    ps.bursts = {{0, 60, 1, 0}, {0.15f, 30, 1, 0}};
    ps.shape = ParticleShape::Cone;
    ps.shapeRadius = 0.2f;
    ps.shapeAngle = 35;
    ps.startSpeed = {5, 8};
    ps.startLifetime = {1.5f, 2.5f};
    ps.startSize = {0.08f, 0.14f};
    ps.startRotation = {0, 360};
    // Up to one and a half turns a second, either way.
    ps.angularVelocity = {-540, 540};
    ps.palette = {Color::fromHex(0xff5a7a), Color::fromHex(0xffd34d), Color::fromHex(0x4dd2ff), Color::fromHex(0x7cf27c),
                  Color::fromHex(0xb58cff), Color::fromHex(0xffffff)};
    ps.gravity = 0.6f;
    ps.drag = 1.6f;
    ps.endSize = 1;
    ps.endAlpha = 0.2f;
}

void ParticlePresets::MoneyRain(ParticleSystem& ps) {
    ps.duration = 2;
    ps.looping = true;
    ps.emissionRate = 25;
    ps.bursts.clear();
    ps.shape = ParticleShape::Box;
    // Zero height makes the box a flat 3 by 3 sheet.
    ps.boxSize = {3, 0, 3};
    ps.startSpeed = {0, 0.3f};
    ps.startLifetime = {1.8f, 2.4f};
    ps.startSize = {0.2f, 0.26f};
    ps.startRotation = {0, 360};
    ps.angularVelocity = {-200, 200};
    ps.startColor = Color::fromHex(0x3fbf5f);
    ps.startColor2 = Color::fromHex(0x8fe08a);
    ps.palette.clear();
    ps.gravity = 0.35f;
    ps.drag = 1.2f;  // flutters instead of dropping like a stone
    ps.endSize = 1;
    ps.endAlpha = 0;
}

} // namespace Engine
