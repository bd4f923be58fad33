/*
 * Runs the face through frames of a ShopperWorld and reads the blend shape weights back after each
 * change of mood. MakeFace builds a bare face, so the mood calls made by the test are what moves
 * the weights. Both tests interrupt a blend halfway, where a leftover one could still write.
 */
#include <gtest/gtest.h>

#include "ShopperFixture.h"

namespace Brindlex::Gameplay::shoppers_test {
namespace {

struct Face {
    FacialExpressions* expressions;
    BlendShapeWeights* weights;
};

Face MakeFace(ShopperWorld& w) {
    w.world->BeginBatch();
    GameObject* g = w.world->CreateGameObject("Face");
    auto* weights = g->AddComponent<BlendShapeWeights>();
    auto* expressions = g->AddComponent<FacialExpressions>();
    w.world->EndBatch();
    return {expressions, weights};
}

TEST(FacialExpressions, HappyRightAfterAngryClearsAngerAtOnceAndGrowsHappyFromZero) {
    ShopperWorld w;  // happy 80, angry 100
    Face f = MakeFace(w);
    f.expressions->SetAngry();
    w.RunFor(0.2f);
    ASSERT_GT(f.weights->GetBlendShapeWeight(FacialExpressions::kAngryShape), 10);
    f.expressions->SetHappy();
    // No frame runs between SetHappy and these two checks, so the reset has to happen inside the
    // call itself.
    EXPECT_EQ(f.weights->GetBlendShapeWeight(FacialExpressions::kAngryShape), 0);
    EXPECT_EQ(f.weights->GetBlendShapeWeight(FacialExpressions::kHappyShape), 0);
    w.Step(1);
    const float early = f.weights->GetBlendShapeWeight(FacialExpressions::kHappyShape);
    EXPECT_GT(early, 0);
    // One frame is 1/60 second; staying under 40, half of 80, shows a gradual rise instead of a
    // jump.
    EXPECT_LT(early, 40);
    w.RunFor(1);
    EXPECT_FLOAT_EQ(f.weights->GetBlendShapeWeight(FacialExpressions::kHappyShape), 80);
    // The angry blend that was still running must not have come back.
    EXPECT_EQ(f.weights->GetBlendShapeWeight(FacialExpressions::kAngryShape), 0);
}

TEST(FacialExpressions, DefaultBlendsBothShapesFromWhereTheyStandToZero) {
    ShopperWorld w;
    Face f = MakeFace(w);
    f.expressions->SetHappy();
    w.RunFor(0.25f);
    const float happyMid = f.weights->GetBlendShapeWeight(FacialExpressions::kHappyShape);
    ASSERT_GT(happyMid, 0);
    // Both bounds matter: the interruption proves nothing unless the happy blend is still under
    // way.
    ASSERT_LT(happyMid, 80);
    f.expressions->SetDefault();
    w.Step(1);
    const float after = f.weights->GetBlendShapeWeight(FacialExpressions::kHappyShape);
    EXPECT_LT(after, happyMid);  // going down from where it stood, not up to 80 first
    EXPECT_GT(after, 0);
    w.RunFor(1);
    EXPECT_EQ(f.weights->GetBlendShapeWeight(FacialExpressions::kHappyShape), 0);
    EXPECT_EQ(f.weights->GetBlendShapeWeight(FacialExpressions::kAngryShape), 0);
}

} // namespace
} // namespace Brindlex::Gameplay::shoppers_test
