#pragma once
// Short-lived HUD effects: bursts of coins, gold bars or experience stars that
// spread out and fly to a counter, and fading text messages (one at a time).
//
// A burst with a target text adds its whole amount to that number as the icons
// land, spread over them so that no fraction is lost: 120 over 50 icons shows
// 2, 4, 7, 9 ... 120, never 100 or 119.
#include <cstdint>
#include <string>
#include <vector>

#include "frame/Singleton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/MessageStyle.h"

namespace Brindlex::UI {

class EffectsPanel : public Brindlex::Utilities::Singleton<EffectsPanel> {
public:
    static constexpr int kMaxElements = 50;
    static constexpr float kStagger = 0.05f;     // between two icons of a burst
    static constexpr float kSpreadTime = 0.2f;   // the random step out
    static constexpr float kGrowTime = 0.5f;
    static constexpr float kFlyDelay = 0.5f;
    static constexpr float kFlyTime = 0.8f;      // to the target
    static constexpr float kPulseUp = 0.1f, kPulseDown = 0.15f;
    static constexpr int kSpread = 100;          // canvas units, [-100, 100)

    Engine::Prefab effectPrefab;  // the default element
    Engine::Prefab XPPrefab;
    Engine::Prefab GoldPrefab;
    Engine::Prefab MoneyPrefab;
    Engine::Prefab messageEffect;   // Style1
    Engine::Prefab messageEffect2;  // Style2
    Engine::Prefab messageEffect3;  // Style3
    Engine::Ref<Engine::RectTransform> messageLocation;
    int currentMessagesOnScreen = 0;

    // Only when no message is on screen; a message asked for meanwhile is dropped.
    // Returns the message shown, or nullptr.
    Engine::GameObject* DoTextMessageAnimation(const std::string& message, MessageStyle style);
    void DoXPAnimation(int numberOfXP, int valueOfXP, Engine::Vector3 startPos, Engine::RectTransform* endPoint, Engine::Text* targetText,
                       float targetTextStep);
    void DoHardCurrencyAnimation(int numberOfHardCurrency, Engine::Vector3 startPos, Engine::RectTransform* endPoint,
                                 Engine::Transform* parentTransform, float targetTextStep);
    void DoMoneyAnimation(int numberOfMoney, Engine::Vector3 startPos, Engine::RectTransform* endPoint, Engine::Transform* parentTransform,
                          float targetTextStep);
    // The burst itself: `count` copies of `element` (the default one when empty) from
    // the screen point `startPos` to `endPoint`; `targetText`, when given, grows by
    // `step` per requested icon in all, shared exactly among the icons shown.
    void DoMovingElements(const Engine::Prefab& element, int count, Engine::Vector3 startPos, Engine::RectTransform* endPoint,
                          Engine::Transform* parent, Engine::Text* targetText, double step, bool isXP);

    int elementsInFlight() const { return static_cast<int>(flights_.size()); }

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    static void Fields(Engine::FieldList<EffectsPanel>& f) {
        Singleton::Fields(f);
        f("effectPrefab", &EffectsPanel::effectPrefab)("XPPrefab", &EffectsPanel::XPPrefab)("GoldPrefab", &EffectsPanel::GoldPrefab)
         ("MoneyPrefab", &EffectsPanel::MoneyPrefab)("messageEffect", &EffectsPanel::messageEffect)
         ("messageEffect2", &EffectsPanel::messageEffect2)("messageEffect3", &EffectsPanel::messageEffect3)
         ("messageLocation", &EffectsPanel::messageLocation);
    }

private:
    struct Burst {
        Engine::Ref<Engine::Text> text;
        int64_t total = 0;  // what the text gains once every icon has landed
        int shown = 0;
        int landed = 0;
        bool baseRead = false;
        int64_t base = 0;
    };
    struct Flight {
        Engine::Ref<Engine::GameObject> object;
        Engine::Ref<Engine::RectTransform> target;
        Engine::Vector2 start{0, 0}, offset{0, 0}, end{0, 0};
        float age = 0, delay = 0;
        size_t burst = 0;
        bool xp = false, arrived = false, counted = false;
    };
    // One icon's place and scale at its age; true once it is done.
    bool Step(Flight& f);
    void Landed(Flight& f);

    std::vector<Flight> flights_;
    std::vector<Burst> bursts_;
    std::vector<Engine::Ref<Engine::GameObject>> messages_;
    Engine::Random random_{0x5eed0e1f};  // the effects' own draws leave the game's sequence alone
};

} // namespace Brindlex::UI
