#pragma once
// The world's service of type T, made with T's defaults on first use. For game
// services that are plain records of plug-in points: they live and reset with
// the world that holds them.
#include <memory>

#include "platform/core/World.h"

namespace Engine {

template <class T> T& WorldService(World& world) {
    if (auto* s = world.service<T>()) return *s;
    return world.setService(std::make_shared<T>());
}

} // namespace Engine
