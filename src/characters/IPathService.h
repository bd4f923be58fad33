#pragma once
// What characters need from navigation: the nearest walkable point and a path
// between two points, answered through a callback (possibly on a later frame).
// The navigation mesh registers one as a world service; tests script their own.
#include <functional>
#include <vector>

#include "platform/core/Math.h"

namespace Brindlex::Gameplay {

class IPathService {
public:
    virtual ~IPathService() = default;
    // Nearest point of the walkable area to `position`.
    virtual Engine::Vector3 SamplePosition(const Engine::Vector3& position) = 0;
    // The corners from `from` to `to`; an empty list when no path exists.
    // `done` may run later; callers guard their own lifetime.
    virtual void RequestPath(const Engine::Vector3& from, const Engine::Vector3& to,
                             std::function<void(std::vector<Engine::Vector3>)> done) = 0;
};

} // namespace Brindlex::Gameplay
