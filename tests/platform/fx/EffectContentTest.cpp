/*
 * Builds small scenes from JSON text through SceneLoader and compares the resulting components
 * with what the text says. Captured log lines count as evidence too: a good scene must load
 * without a message, and a bad one must name the fields it got wrong. The good scene is also
 * instantiated, to see that a copied reference leads into the copy.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/ProceduralCharacterRig.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleSystem.h"

using namespace Engine;

// The effect, sound and animation components read from a scene file the way
// level designers write them: enum names, colours, arrays of bursts, references.
TEST(EffectContentTest, ComponentsReadEveryFieldFromSceneFiles) {
    World world;
    Json doc = Json::parse(R"({"objects": [
      {"name": "Sparkle", "components": [
        {"type": "ParticleSystem", "looping": false, "shape": "Hemisphere", "startColor": "#ffcc00",
         "palette": ["#ff0000", [0, 1, 0, 0.5]], "bursts": [{"time": 0.1, "count": 7}, {"time": 0.3, "count": 2, "cycles": 3}],
         "startLifetime": [0.5, 0.75], "seed": 9, "gravity": 0.5}]},
      {"name": "Radio", "components": [
        {"type": "AudioSource", "clipName": "Music_StoreLoop", "group": "Music", "loop": true, "volume": 0.4}]},
      {"name": "Shopper", "components": [
        {"type": "Animator"},
        {"type": "ProceduralCharacterRig", "leftLeg": "LegL", "stepsPerSecond": 2}],
       "children": [{"name": "LegL"}]}
    ]})");
    // The capture starts before the build so that it sees the loader's messages. Each captured
    // line becomes a failure below, which also catches messages that are not counted as errors.
    ScopedLogCapture log;
    auto result = SceneLoader::Build(world, doc, "effects.json");
    EXPECT_EQ(result.errors, 0);
    for (auto& l : log.sink().lines) ADD_FAILURE() << l.message;

    auto* ps = world.Find("Sparkle")->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_FALSE(ps->looping);
    EXPECT_EQ(ps->shape, ParticleShape::Hemisphere);
    EXPECT_EQ(ps->startColor, Color::fromHex(0xffcc00));
    ASSERT_EQ(ps->palette.size(), 2u);
    // The palette mixes both ways to write a colour; the second entry is an array whose fourth
    // number, 0.5, is the alpha.
    EXPECT_FLOAT_EQ(ps->palette[1].a, 0.5f);
    ASSERT_EQ(ps->bursts.size(), 2u);
    EXPECT_EQ(ps->bursts[1].cycles, 3);
    EXPECT_EQ(ps->seed, 9u);

    auto* src = world.Find("Radio")->GetComponent<AudioSource>();
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->group, AudioGroup::Music);
    EXPECT_TRUE(src->loop);

    auto* rig = world.Find("Shopper")->GetComponent<ProceduralCharacterRig>();
    ASSERT_NE(rig, nullptr);
    // The rig names "LegL" in its components, while that object is listed only afterwards among
    // the children, so the name has to be resolved to an object made from later text.
    ASSERT_TRUE(rig->leftLeg);
    EXPECT_EQ(rig->leftLeg->name(), "LegL");
    EXPECT_FLOAT_EQ(rig->stepsPerSecond, 2);
    // The scene text gives the Animator no parameters, so "HaveBag" has to come from elsewhere
    // than the file.
    EXPECT_TRUE(world.Find("Shopper")->GetComponent<Animator>()->HasParameter(Animator::StringToHash("HaveBag")));

    // A copy keeps the fields and points its references at its own limbs.
    GameObject* copy = world.Instantiate(*world.Find("Shopper"));
    auto* copyRig = copy->GetComponent<ProceduralCharacterRig>();
    ASSERT_TRUE(copyRig->leftLeg);
    EXPECT_NE(copyRig->leftLeg.get(), rig->leftLeg.get());
    // Being different from the original leg is not enough: the leg must hang under the copy
    // itself.
    EXPECT_EQ(copyRig->leftLeg->transform().parent(), &copy->transform());
}

TEST(EffectContentTest, WrongValuesAreReportedWithTheField) {
    World world;
    Json doc = Json::parse(R"({"objects": [{"name": "Bad", "components": [
        {"type": "ParticleSystem", "shape": "Donut", "bursts": 3}]}]})");
    ScopedLogCapture log;
    auto result = SceneLoader::Build(world, doc, "bad.json");
    // One error for each wrong field: the unknown shape name does not keep the bursts, a number
    // where an array belongs, from being read and reported.
    EXPECT_EQ(result.errors, 2);
    EXPECT_TRUE(log.sink().contains("shape"));
    EXPECT_TRUE(log.sink().contains("bursts"));
    EXPECT_EQ(world.Find("Bad")->GetComponent<ParticleSystem>()->shape, ParticleShape::Cone);  // default kept
}
