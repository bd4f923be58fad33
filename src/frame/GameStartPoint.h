#pragma once
// Where the game's own logic starts: once the publisher SDK is ready it sets the
// frame rate, initialises the preference keys and sends the start-up events.
#include "frame/SingletonRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/sdk/Pelmora.h"

namespace Brindlex::Utilities {

class GameStartPoint : public Engine::Component {
public:
    static GameStartPoint* instance() { return Brindlex::Utilities::SingletonRegistry::CurrentInstance<GameStartPoint>(); }
    bool initialized() const { return initialized_; }

    void Awake() override;
    void OnDestroy() override;

    static void Fields(Engine::FieldList<GameStartPoint>&) {}

private:
    void Initialize();
    Engine::Sequence WaitForLevelLoad();
    Engine::InitSubscription subscription_ = 0;
    bool subscribed_ = false;
    bool initialized_ = false;
};

} // namespace Brindlex::Utilities
