#pragma once
// A short HUD message: its background and text fade in over 0.3 s while it rises
// 200 units in 1.4 s, then both fade out over 0.3 s and the message is gone.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class MessageEffect : public Engine::Component {
public:
    static constexpr float kFadeTime = 0.3f;
    static constexpr float kRiseTime = 1.4f;
    static constexpr float kRise = 200;  // canvas units

    Engine::Ref<Engine::Image> bg;
    Engine::Ref<Engine::Text> text;

    void ChangeText(const std::string& newMessage);
    // Seconds since the message started (tests).
    float age() const { return age_; }

    void Start() override;
    void Update() override;

    static void Fields(Engine::FieldList<MessageEffect>& f) { f("bg", &MessageEffect::bg)("text", &MessageEffect::text); }

private:
    void SetAlpha(float a);
    float age_ = 0;
    float bgAlpha_ = 1, textAlpha_ = 1;  // the authored opacities faded to and from
    float startY_ = 0;
    bool started_ = false;
};
