#pragma once
// What the autoplay bot does about the store's special visitors, as a player
// would: walks to the desk beside a raging complaining shopper to calm her,
// chases a robber it can see on screen before he runs, and takes or waves away
// the VIP visitor's offer (by a switch). It only says where to go or what to tap;
// the bot walks and taps through the player's input.
#include <optional>

#include "platform/core/Math.h"

namespace Engine {
class World;
}

namespace App {

class BotVisitorTasks {
public:
    struct Options {
        bool takeVipOffer = false;
    };

    explicit BotVisitorTasks(Engine::World& world) : world_(world) {}
    BotVisitorTasks(Engine::World& world, Options options) : world_(world), options_(options) {}

    // Where the player should walk now for a visitor, from `me`; nothing when no visitor needs it.
    std::optional<Engine::Vector3> Goal(const Engine::Vector3& me) const;
    // A screen point to tap now (a button of the VIP visitor's offer), or nothing.
    std::optional<Engine::Vector2> Tap() const;

    // How close to the raging shopper the bot stands (inside twice the interaction radius).
    static constexpr float kCalmStandOff = 1.0f;

private:
    Engine::World& world_;
    Options options_;
};

} // namespace App
