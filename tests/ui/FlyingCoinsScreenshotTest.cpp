// The real program in a window under Xvfb: the player stands in a money heap,
// and the coin icons that carry the collected bills to the HUD counter are on
// screen, gold, where the same scene stepped here says they are.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/GameSettings.h"
#include "platform/core/Content.h"
#include "platform/core/DataFolder.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/RectTransform.h"
#include "progression/UpgradesSettings.h"
#include "ui/FlyingMoney.h"
#include "../support/ProgramRun.h"

namespace FlyingCoinsShot {

namespace fs = std::filesystem;
using BoutiqueTest::RunInWindow;
using BoutiqueTest::RunResult;
// Compares a screenshot of the real program with the same scene stepped inside the test. The scene
// is generated as JSON and put into a temporary copy of the content; the program loads it, runs
// kFrames frames and saves a picture. The test then loads that scene itself, steps it equally far
// and asks the FlyingMoney objects where they are on screen. Those positions are where the picture
// is sampled for gold. The comparison holds only while both runs share the content, the frame
// count, the frame time and the screen size.
constexpr int kFrames = 24;  // 0.4 s at the screenshot's fixed 1/60 s: coins spawned, none landed yet
constexpr int kBills = 40;

// The player stands at the heap's own position, inside its trigger box, so collecting needs no
// input. The counter's icon is green, with a red part of about 0.36, so it cannot pass for a gold
// coin.
std::string CoinScene() {
    std::ostringstream bills;
    // Five bills to a row, 0.05 apart, each row 0.02 above the last. Bill 12 lies at x = 0.05 * 2
    // = 0.1 and y = 0.02 * 2 = 0.04; forty bills make eight rows.
    for (int i = 0; i < kBills; ++i)
        bills << (i ? "," : "") << R"({"name": "Bill )" << i << R"(", "position": [)" << 0.05 * (i % 5) << ", " << 0.02 * (i / 5)
              << R"(, 0], "components": [{"type": "MoneyCollectable"}]})";
    return R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [45, 0, 0], "components": [
     {"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.3, "farClipPlane": 100, "backgroundColor": "#bfe6f5"}]},
  {"name": "Sun", "rotation": [55, -12, 0], "components": [{"type": "Light", "color": "#fff6ea", "intensity": 1}]},
  {"name": "Floor", "scale": [14, 1, 20], "components": [
     {"type": "MeshRenderer", "mesh": "plane", "color": "#3a3f4a", "castShadows": false}]},
  {"name": "PlayerProgressManager", "components": [{"type": "PlayerProgressManager"}]},
  {"name": "HUD", "components": [{"type": "Canvas", "sortOrder": 1},
     {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0}],
   "children": [
     {"name": "Money Counter", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -70], "sizeDelta": [420, 120]},
        {"type": "Image", "sprite": "textures/ui/pill.png", "color": "#1f2a44b0", "raycastTarget": false},
        {"type": "MoneyCounter", "moneyText": "Amount", "moneyTarget": "Coin"}],
      "children": [
        {"name": "Coin", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "anchoredPosition": [62, 0], "sizeDelta": [92, 92]},
           {"type": "Image", "sprite": "textures/ui/circle.png", "color": "#5cc26d", "raycastTarget": false}]},
        {"name": "Amount", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [50, 2], "sizeDelta": [-130, 0]},
           {"type": "Text", "text": "0", "font": "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf", "fontSize": 72, "color": "#ffffff", "alignment": "MiddleCenter", "raycastTarget": false}]}]}]},
  {"name": "Heap", "position": [0, 0, -2], "layer": 9, "components": [
     {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1.2, 1, 1.2], "isTrigger": true},
     {"type": "MoneyHeap", "totalAmount": 100, "moneyRoot": "Money"}],
   "children": [{"name": "Money", "children": [)" +
           bills.str() + R"(]}]},
  {"template": "Player", "name": "Player", "position": [0, 0, -2]}
]})";
}

// Averages the 3 by 3 pixels around the point, so a single odd pixel does not decide the colour.
// The point must lie at least one pixel inside the picture. Alpha is not summed and stays 0.
Engine::Color Sample(const Engine::Texture2D& img, float x, float y) {
    Engine::Color sum{0, 0, 0, 0};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const Engine::Color c = img.GetPixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
            sum.r += c.r / 9;
            sum.g += c.g / 9;
            sum.b += c.b / 9;
        }
    return sum;
}

// Red must be high and blue low, which rules out the pale background (red 0.75, blue 0.96). The
// upper bound on green rules out a pure yellow.
bool Gold(Engine::Color c) { return c.r > 0.85f && c.g > 0.6f && c.g < 0.92f && c.b < 0.35f; }

class FlyingCoinsScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders.
        dir = fs::temp_directory_path() / ("boutique_coins_" + std::to_string(getpid()));
        fs::create_directories(dir / "data");
        // The shipped content plus one scene of our own.
        fs::copy(fs::path(BOUTIQUE_SOURCE_DIR) / "content", dir / "content", fs::copy_options::recursive);
        // The stream is a temporary that closes at the end of the statement, so the scene is fully
        // written before the program starts.
        std::ofstream(dir / "content" / "scenes" / "CoinFlightShot.json") << CoinScene();
    }
    void TearDown() override {
        // With an error code given, a folder that cannot be removed does not throw out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(FlyingCoinsScreenshotTest, CollectedBillsFlyToTheCounterAsGoldCoins) {
    if (std::getenv("BOUTIQUE_SANITIZED")) GTEST_SKIP() << "Mesa under the sanitizers is too slow and noisy";
    const fs::path shot = dir / "shot.png";
    // The command goes through the shell, so the paths are put in single quotes to keep one with
    // spaces in one piece.
    const std::string program = "'" + std::string(BOUTIQUE_BINARY) + "' --data-dir '" + (dir / "data").string() + "' --content-dir '" + (dir / "content").string() +
                                "' --scene CoinFlightShot --frames " + std::to_string(kFrames) + " --screenshot '" + shot.string() + "'";
    const RunResult run = RunInWindow(program, dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto img = Engine::Texture2D::LoadPng(shot);
    ASSERT_TRUE(img);
    // The bounds used for sampling below assume a picture 540 pixels wide.
    ASSERT_EQ(img->width(), 540);

    // The same scene stepped here the same frames says where the coins are.
    const fs::path oldRoot = Engine::Resources::Root();
    // The content root and data folder are shared by the whole process, so their old values are
    // kept and put back after the run.
    const fs::path oldData = Engine::DataFolder::Path();
    Engine::Resources::SetRoot(dir / "content");
    // Not the folder the program wrote to: progress saved there would start this run from a
    // different state.
    Engine::DataFolder::Set(dir / "here");
    fs::create_directories(dir / "here");
    Engine::PreferenceStore::Set(std::make_shared<Engine::MemoryPreferenceStore>());
    // Dropped on both sides of the run, so settings held from one content root are not used with
    // the other.
    Brindlex::Settings::GameSettings::ResetInstance();
    Brindlex::Settings::UpgradesSettings::ResetInstance();
    // The layout depends on the screen size. With the picture's own size, screen positions can be
    // used as its pixels.
    Engine::Screen::SetSize(img->width(), img->height());
    struct Coin { Engine::Vector2 at; float radius; };
    // Declared outside the block and filled with plain numbers, because the world and its
    // rectangles are gone when the block ends.
    std::vector<Coin> coins;
    {
        Engine::World world;
        Engine::RenderSystem::Install(world);
        Engine::SceneLoader::RegisterContentScenes(world);
        ASSERT_TRUE(world.scenes().LoadScene("CoinFlightShot"));
        // The same number of frames and the same frame time as the screenshot; one frame more or
        // less would shift the coins.
        for (int i = 0; i < kFrames; ++i) world.Step(1.0f / 60.0f);
        for (auto* fly : world.FindObjectsOfType<Brindlex::UI::FlyingMoney>()) {
            auto* rect = fly->GetComponent<Engine::RectTransform>();
            ASSERT_NE(rect, nullptr);
            const Engine::Rect r = rect->screenRect();
            coins.push_back({rect->screenPosition(), 0.5f * std::min(r.width, r.height)});
        }
    }
    Engine::Resources::SetRoot(oldRoot);
    Engine::DataFolder::Set(oldData);
    Engine::PreferenceStore::Set(nullptr);
    Brindlex::Settings::GameSettings::ResetInstance();
    Brindlex::Settings::UpgradesSettings::ResetInstance();
    Engine::Screen::SetSize(540, 960);

    // Without this, a run with no coins would pass, since the loop below would have nothing to
    // check.
    ASSERT_GE(coins.size(), 5u) << "coins in flight after " << kFrames << " frames";
    int gold = 0;
    for (const Coin& c : coins) {
        // Beside the "$" in the middle of the coin, inside its rim.
        const float x = c.at.x + 0.6f * c.radius, y = c.at.y;
        SCOPED_TRACE(testing::Message() << "coin at pixel " << c.at.x << "," << c.at.y << " radius " << c.radius);
        // Leaves room for the sample's extra pixel on each side: x below 537 reads column 537 at
        // most, within the 540.
        ASSERT_TRUE(x > 2 && x < 537 && y > 2 && y < 957);
        const Engine::Color got = Sample(*img, x, y);
        // The bool adds 1 for a gold sample and 0 otherwise.
        gold += Gold(got);
        EXPECT_TRUE(Gold(got)) << "colour " << got.r << " " << got.g << " " << got.b;
    }
    EXPECT_EQ(gold, static_cast<int>(coins.size()));
    // Away from the coins' path the dark floor shows: the gold is the coins, not the whole picture.
    const Engine::Color floor = Sample(*img, 40, 300);
    EXPECT_FALSE(Gold(floor)) << "colour " << floor.r << " " << floor.g << " " << floor.b;
}

} // namespace FlyingCoinsShot
