#pragma once
// Something that starts working when the buildable that shows it completes.
namespace Brindlex::Gameplay {

class IBuildable {
public:
    virtual ~IBuildable() = default;
    virtual void OnBuild() = 0;
};

// Something that leaves in its own way when a buildable completes (instant: restoring a save).
class IBuildableDisable {
public:
    virtual ~IBuildableDisable() = default;
    virtual void OnBuildDisable(bool instant) = 0;
};

} // namespace Brindlex::Gameplay
