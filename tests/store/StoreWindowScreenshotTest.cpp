// The first store in a real window (Xvfb, Mesa's software renderer), with money
// waiting on the desk. Standing in the storage zone, its ring must show the take
// interval part filled; standing by the desk, the desk must show its money over
// the pile: at the pixels where the same scene's camera says they are.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../frame/FrameTestWorld.h"
#include "characters/Cashbox.h"
#include "frame/GameBoot.h"
#include "frame/Level.h"
#include "platform/camera/Camera.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Screen.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/WorldLabel.h"
#include "store/Shop.h"
#include "store/Storage.h"
#include "../support/ProgramRun.h"

namespace fs = std::filesystem;
using namespace Brindlex::Gameplay;

namespace {

constexpr int kFrames = 130;  // about 2.2 s at the screenshot's fixed 1/60 s step
const Engine::Vector3 kStartInStorageZone{-3.5f, 0, 3.9f};  // south of the ring: the body hides none of 3 or 9 o'clock
// In the aisle east of the desk, clear of its label and of the racks (the follow
// camera keeps the desk on screen from here).
const Engine::Vector3 kStartBesideTheDesk{-1.8f, 0, -4.0f};

int RunCommand(const std::string& command, const fs::path& out, std::string& output) {
    const int status = std::system((command + " > '" + out.string() + "' 2>&1").c_str());
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    output = ss.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}
void WriteJson(const fs::path& p, const nlohmann::json& j) { std::ofstream(p) << j.dump(1); }

Engine::Color Sample(const Engine::Texture2D& img, float x, float y) {
    Engine::Color sum{0, 0, 0, 0};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            Engine::Color c = img.GetPixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
            sum.r += c.r / 9;
            sum.g += c.g / 9;
            sum.b += c.b / 9;
        }
    return sum;
}

class StoreWindowScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("boutique_store_shot_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        Engine::PreferenceStore::Set(nullptr);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Runs the window with the character starting at `start` and the desk holding
    // 120, then boots the same content headless and hands both to `check`.
    template <typename Check>
    void Shoot(const char* name, Engine::Vector3 start, Check&& check) {
        // The shipped content with the character starting at `start` and a 4 s take
        // interval, so a ring the character stands in is about half full at the
        // screenshot whatever a few frames of loading take.
        const fs::path content = dir / name / "content";
        fs::create_directories(dir / name);
        fs::copy(fs::path(BOUTIQUE_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
        {
            auto core = ReadJson(content / "scenes" / "CoreGameplay.json");
            for (auto& o : core["objects"])
                if (o["name"] == "Player") o["position"] = {start.x, start.y, start.z};
            WriteJson(content / "scenes" / "CoreGameplay.json", core);
            auto upgrades = ReadJson(content / "Settings" / "UpgradesSettings.json");
            ASSERT_TRUE(upgrades.contains("bagsTakeTime"));
            upgrades["bagsTakeTime"][0]["value"] = 4.0;
            WriteJson(content / "Settings" / "UpgradesSettings.json", upgrades);
        }
        const std::string program = std::string("'") + BOUTIQUE_BINARY + "' --content-dir '" + content.string() + "'";
        // A first short run writes the progress file; then the desk holds 120 (twelve bills of 10).
        const fs::path data = dir / name / "data";
        std::string output;
        ASSERT_EQ(RunCommand(program + " --headless --seconds 0.5 --data-dir '" + data.string() + "'", dir / name / "first.txt", output), 0) << output;
        {
            auto progress = ReadJson(data / "progress.json");
            ASSERT_TRUE(progress["LevelsProgress"].is_array());
            progress["LevelsProgress"][0]["CashboxMoney"] = 120;
            WriteJson(data / "progress.json", progress);
        }
        const fs::path dataForHeadless = dir / name / "data-headless";
        fs::copy(data, dataForHeadless, fs::copy_options::recursive);

        const fs::path shot = dir / name / "shot.png";
        const auto run = BoutiqueTest::RunInWindow(program + " --data-dir '" + data.string() + "' --frames " + std::to_string(kFrames) +
                                                       " --screenshot '" + shot.string() + "'",
                                                   dir / name);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        auto img = Engine::Texture2D::LoadPng(shot);
        ASSERT_TRUE(img);
        ASSERT_EQ(img->width(), 540);
        ASSERT_EQ(img->height(), 960);

        // The same content booted headless says where the ring and the label are.
        Engine::Screen::SetSize(img->width(), img->height());
        FrameTestWorld s;
        Engine::Resources::SetRoot(content);
        Engine::DataFolder::Set(dataForHeadless);
        // The preferences of the same folder: they say which build wrote the progress file.
        Engine::PreferenceStore::Set(std::make_shared<Engine::FilePreferenceStore>(dataForHeadless / "prefs.json"));
        Brindlex::Utilities::GameBoot::Boot(*s.world);
        s.sdk->FinishInit();
        for (int i = 0; i < 600 && !(Level::Exists() && Shop::Instance() && Cashbox::Instance()); ++i) s.Step();
        s.Step(kFrames);
        Engine::Resources::SetRoot(fs::path(BOUTIQUE_SOURCE_DIR) / "content");
        check(*img, s);
        Engine::Screen::SetSize(540, 960);
    }
    fs::path dir;
};

TEST_F(StoreWindowScreenshot, TheStorageRingFillsWhereTheCameraSaysItIs) {
    if (std::getenv("BOUTIQUE_SANITIZED")) GTEST_SKIP() << "Mesa under the sanitizers is too slow and noisy";
    Shoot("storage", kStartInStorageZone, [&](const Engine::Texture2D& image, FrameTestWorld& s) {
        const Engine::Texture2D* img = &image;
        Engine::Camera* cam = Engine::Camera::main();
        ASSERT_TRUE(cam);
        auto* storage = s.world->Find("/Level/Storage")->GetComponent<Storage>();
        ASSERT_TRUE(storage && storage->cooldownFill);
        EXPECT_TRUE(storage->playerIsInRange);
        // Loading takes a few frames more or less here than in the window; either way the
        // ring is between a quarter and three quarters full, where the samples below need it.
        EXPECT_GT(storage->fill(), 0.25f);
        EXPECT_LT(storage->fill(), 0.75f);

        // The ring: a band of the zone's circle, filled clockwise from 12 o'clock (+z).
        const Engine::Transform& ring = storage->cooldownFill->transform();
        const Engine::Vector3 centre = ring.position();
        // The middle of the band: between the hole's edge and the rim of the plane's uv circle.
        const float radius = 0.5f * ring.lossyScale().x * (1.0f + storage->cooldownFill->fillInnerRadius) / 2.0f;
        auto at = [&](float clockDegrees) {
            const float a = clockDegrees * Engine::Math::kDeg2Rad;
            return centre + Engine::Vector3(std::sin(a), 0, std::cos(a)) * radius;
        };
        using Check = bool (*)(Engine::Color);
        struct Case { const char* what; Engine::Vector3 world; Check check; };
        const Case cases[] = {
            // 3 o'clock is a quarter of the way round: filled, white.
            {"ring filled at 3 o'clock", at(90), [](Engine::Color c) { return c.r > 0.93f && c.g > 0.93f && c.b > 0.93f; }},
            // 9 o'clock is three quarters round: still to fill, the zone's teal through a faint ring.
            {"ring still to fill at 9 o'clock", at(270), [](Engine::Color c) { return c.r < 0.86f && c.g > 0.75f && c.b > 0.7f; }},
        };
        for (const auto& c : cases) {
            Engine::Vector3 p = cam->WorldToScreenPoint(c.world);
            SCOPED_TRACE(testing::Message() << c.what << " at pixel " << p.x << "," << p.y);
            ASSERT_GT(p.z, 0);
            ASSERT_TRUE(p.x > 2 && p.x < 537 && p.y > 2 && p.y < 957);
            Engine::Color got = Sample(*img, p.x, p.y);
            EXPECT_TRUE(c.check(got)) << "colour " << got.r << " " << got.g << " " << got.b;
        }
    });
}

TEST_F(StoreWindowScreenshot, TheDeskShowsItsMoneyOverThePile) {
    if (std::getenv("BOUTIQUE_SANITIZED")) GTEST_SKIP() << "Mesa under the sanitizers is too slow and noisy";
    Shoot("desk", kStartBesideTheDesk, [&](const Engine::Texture2D& image, FrameTestWorld& s) {
        const Engine::Texture2D* img = &image;
        (void)s;
        Engine::Camera* cam = Engine::Camera::main();
        ASSERT_TRUE(cam);
        Cashbox* desk = Cashbox::Instance();
        ASSERT_TRUE(desk->costLabel);
        EXPECT_EQ(desk->costLabel->text, "120");
        // The desk's label: dark green digits on a white tag where the label's point projects.
        const Engine::Vector3 labelPoint = desk->costLabel->transform().position() + desk->costLabel->offset;
        const Engine::Vector3 p = cam->WorldToScreenPoint(labelPoint);
        ASSERT_GT(p.z, 0);
        ASSERT_TRUE(p.x > 40 && p.x < 500 && p.y > 20 && p.y < 940) << p.x << "," << p.y;
        // Inside the tag only: its rim is a lighter green than the digits.
        int digits = 0, tag = 0;
        for (int y = static_cast<int>(p.y) - 6; y <= static_cast<int>(p.y) + 6; ++y)
            for (int x = static_cast<int>(p.x) - 22; x <= static_cast<int>(p.x) + 22; ++x) {
                const Engine::Color c = img->GetPixel(x, y);
                digits += c.g > c.r + 0.15f && c.g > c.b + 0.1f && c.g < 0.62f && c.r < 0.4f;
                tag += c.r > 0.95f && c.g > 0.95f && c.b > 0.95f;
            }
        SCOPED_TRACE(testing::Message() << "label at pixel " << p.x << "," << p.y);
        EXPECT_GT(digits, 25) << "the digits of the desk's money";
        EXPECT_GT(tag, 150) << "the white tag behind them";
    });
}

} // namespace
