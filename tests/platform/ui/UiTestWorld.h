#pragma once
// A small world with one screen canvas and a scripted pointer, for UI tests.
#include <gtest/gtest.h>

#include "../../support/TestEnvironment.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace Engine::Testing {

class UiTestWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1000, 2000);
        input = &InputState::Install(world);
        script = std::make_unique<ScriptedInput>(*input);
        GameObject* root = world.CreateGameObject("Canvas");
        canvas = root->AddComponent<Canvas>();
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
        ui = world.service<UiSystem>();
    }

    // An element anchored at a point of its parent, `size` big, its centre at `pos` from that point.
    RectTransform* Make(const char* name, Vector2 anchor, Vector2 pos, Vector2 size, Transform* parent = nullptr) {
        GameObject* g = world.CreateGameObject(name, parent ? parent : &canvas->gameObject().transform());
        auto* r = g->AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = anchor;
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        return r;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
    }
    void Tap(Vector2 p) {
        script->PointerDown(p);
        Step();
        script->PointerUp(p);
        Step();
    }

    // Before the world: the screen and the rest of the process state are reset
    // around it.
    BoutiqueTest::TestEnvironment env;
    World world;
    InputState* input = nullptr;
    std::unique_ptr<ScriptedInput> script;
    Canvas* canvas = nullptr;
    UiSystem* ui = nullptr;
};

} // namespace Engine::Testing
