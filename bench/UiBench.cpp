// The UI's share of a frame: the layout pass plus the draw-list build for a
// HUD-sized tree of 500 elements (images, texts, layout groups), and the
// input-phase pass (layout + ray cast) that runs before the frame update.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/VerticalLayoutGroup.h"

using namespace Engine;

namespace {

// A world with one canvas, filled by the constructor so that a benchmark only declares one before
// its timing loop. The loops then work on the same objects every time round. ui and counters are
// plain pointers to what world holds, so they are good only as long as the scene is.
struct UiScene {
    World world;
    UiSystem* ui = nullptr;
    std::vector<Text*> counters;
    int elements = 0;

    // Every element made here is counted, and the benchmarks report that count; the canvas root is
    // created directly and stays out of it. A panel brings 25: itself and six rows of four (the
    // row, its icon, label and value).
    RectTransform* Add(const char* name, Transform* parent, Vector2 size) {
        GameObject* g = world.CreateGameObject(name, parent);
        auto* r = g->AddComponent<RectTransform>();
        r->sizeDelta = size;
        ++elements;
        return r;
    }

    UiScene() {
        // Set before the canvas exists and equal to the scaler's reference resolution below, so
        // the layout has the same size on whatever machine this runs.
        Screen::SetSize(1080, 1920);
        GameObject* root = world.CreateGameObject("HUD");
        root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>()->referenceResolution = {1080, 1920};
        ui = world.service<UiSystem>();
        Transform* canvas = &root->transform();
        // 20 panels with a vertical list of 8 rows; each row: icon, label, value (a counter).
        for (int p = 0; p < 20; ++p) {
            auto* panel = Add("Panel", canvas, {500, 700});
            // Four columns 250 apart and five rows 300 apart, centred on zero: p = 7 is column 3,
            // row 1, and gives (375, -300). The panels are larger than these steps, so neighbours
            // overlap.
            panel->anchoredPosition = {static_cast<float>((p % 4) * 250 - 375), static_cast<float>((p / 4) * 300 - 600)};
            panel->gameObject().AddComponent<Image>()->color = {0.1f, 0.1f, 0.2f, 0.8f};
            auto* list = panel->gameObject().AddComponent<VerticalLayoutGroup>();
            list->spacing = 6;
            list->padding = {10, 10, 10, 10};
            for (int i = 0; i < 6; ++i) {
                auto* row = Add("Row", &panel->gameObject().transform(), {0, 80});
                row->gameObject().AddComponent<HorizontalLayoutGroup>()->spacing = 8;
                auto* icon = Add("Icon", &row->gameObject().transform(), {64, 64});
                icon->gameObject().AddComponent<Image>();
                auto* label = Add("Label", &row->gameObject().transform(), {200, 64});
                auto* t = label->gameObject().AddComponent<Text>();
                t->text = "Rack " + std::to_string(i + 1);
                t->fontSize = 28;
                auto* value = Add("Value", &row->gameObject().transform(), {120, 64});
                auto* v = value->gameObject().AddComponent<Text>();
                v->text = "$" + std::to_string(p * 100 + i);
                v->fontSize = 28;
                v->alignment = TextAnchor::MiddleRight;
                // The first row's value in each panel, which gives the 20 labels the
                // rolling-counter benchmark rewrites.
                if (i == 0) counters.push_back(v);
            }
        }
        // A grid of booster buttons with radial timers to make up the 500.
        auto* grid = Add("Grid", canvas, {1000, 400});
        grid->gameObject().AddComponent<GridLayoutGroup>()->cellSize = {90, 90};
        while (elements < 500) {
            auto* cell = Add("Cell", &grid->gameObject().transform(), {90, 90});
            auto* img = cell->gameObject().AddComponent<Image>();
            img->type = ImageType::Filled;
            img->fillMethod = FillMethod::Radial360;
            img->fillAmount = 0.7f;
        }
        // One whole frame here keeps the first-time work of a fresh tree out of the timings.
        world.Step(1.0f / 60.0f);
    }
};

void BM_UiLayoutAndDrawLists(benchmark::State& state) {
    UiScene s;
    std::vector<DrawList2D> lists;
    size_t vertices = 0;
    for (auto _ : state) {
        lists.clear();
        s.ui->BuildDrawLists(lists);
        // Overwritten each time round, so the figure reported is from the last build, and from its
        // first list alone.
        vertices = lists.empty() ? 0 : lists[0].vertices.size();
        benchmark::DoNotOptimize(lists.data());
    }
    state.counters["elements"] = s.elements;
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_UiLayoutAndDrawLists)->Unit(benchmark::kMicrosecond);

// The same with 20 money counters changing every frame (re-shaped each time).
void BM_UiWithRollingCounters(benchmark::State& state) {
    UiScene s;
    std::vector<DrawList2D> lists;
    int64_t money = 1000;
    for (auto _ : state) {
        // money runs on across labels and frames, so no label gets its old text again: the first
        // pass writes $1001 to $1020, the next $1021 to $1040. Making the strings is part of the
        // time measured.
        for (auto* t : s.counters) t->text = "$" + std::to_string(++money);
        lists.clear();
        s.ui->BuildDrawLists(lists);
        benchmark::DoNotOptimize(lists.data());
    }
    state.counters["elements"] = s.elements;
}
BENCHMARK(BM_UiWithRollingCounters)->Unit(benchmark::kMicrosecond);

// The input phase: the layout pass and the pointer's ray cast.
void BM_UiInputPhase(benchmark::State& state) {
    UiScene s;
    auto* in = s.world.service<InputState>();
    for (auto _ : state) {
        // The middle of the 1080 by 1920 screen, queued before BeginFrame so that the move belongs
        // to the frame ProcessInput then handles.
        in->Queue(InputEvent::PointerMove(kMousePointerId, {540, 960}));
        in->BeginFrame();
        s.ui->ProcessInput();
    }
    state.counters["elements"] = s.elements;
}
BENCHMARK(BM_UiInputPhase)->Unit(benchmark::kMicrosecond);

} // namespace
