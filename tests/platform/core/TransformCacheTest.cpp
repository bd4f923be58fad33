#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/World.h"

using namespace Engine;

namespace TransformCacheTests {

// The world matrix straight from the local values, without any cached pose.
Matrix4 worldFromScratch(const Transform& t) {
    Matrix4 m = t.localMatrix();
    for (const Transform* p = t.parent(); p; p = p->parent()) m = p->localMatrix() * m;
    return m;
}

float maxDifference(const Matrix4& a, const Matrix4& b) {
    float d = 0;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) d = std::max(d, std::abs(a[c][r] - b[c][r]));
    return d;
}

} // namespace TransformCacheTests

// Poses are kept between changes and marks stop where everything below is stale
// already; whatever was read or moved in between, every read gives the pose the
// local values make, and a transform whose pose changed since its last read has a
// new change count. Random moves, reads and re-parentings over a small rig.
TEST(TransformCache, EveryReadFitsTheLocalValuesWhateverCameBetween) {
    using TransformCacheTests::maxDifference;
    using TransformCacheTests::worldFromScratch;
    World w;
    Random random(5);
    std::vector<Transform*> nodes;
    auto* walker = w.CreateGameObject("Walker");
    nodes.push_back(&walker->transform());
    for (int i = 1; i < 12; ++i) {
        Transform* parent = nodes[static_cast<size_t>(random.range(0, i))];
        nodes.push_back(&w.CreateGameObject("Bone " + std::to_string(i), parent)->transform());
    }
    std::map<Transform*, std::pair<Matrix4, uint32_t>> lastRead;
    int checked = 0, changedSeen = 0;
    for (int step = 0; step < 4000; ++step) {
        Transform& t = *nodes[static_cast<size_t>(random.range(0, static_cast<int>(nodes.size())))];
        const int op = random.range(0, 10);
        const Vector3 v(random.range(-3.0f, 3.0f), random.range(-3.0f, 3.0f), random.range(-3.0f, 3.0f));
        if (op == 0) {
            t.setLocalPosition(v);
        } else if (op == 1) {
            t.setLocalEulerAngles(v * 30.0f);
        } else if (op == 2) {
            t.setLocalScale(Vector3(1) + glm::abs(v) * 0.2f);
        } else if (op == 3) {
            t.setPosition(v);  // through the parent's inverse
            EXPECT_LT(glm::length(t.position() - v), 1e-3f * (1 + glm::length(v)));
        } else if (op == 4) {
            Transform& other = *nodes[static_cast<size_t>(random.range(0, static_cast<int>(nodes.size())))];
            t.SetParent(&other, random.range(0, 2) == 1);  // refused when it would make a cycle
        } else {
            // A read: of the matrix, or of what is made from it.
            const Matrix4 expected = worldFromScratch(t);
            const Matrix4 got = op == 9 ? glm::inverse(t.worldToLocalMatrix()) : t.localToWorldMatrix();
            ASSERT_LT(maxDifference(got, expected), 1e-3f) << "step " << step << " " << t.gameObject().name();
            auto it = lastRead.find(&t);
            if (it != lastRead.end() && maxDifference(it->second.first, expected) > 1e-6f) {
                EXPECT_NE(t.changeCount(), it->second.second) << "step " << step << " " << t.gameObject().name();
                ++changedSeen;
            }
            lastRead[&t] = {expected, t.changeCount()};
            ++checked;
        }
    }
    // The walk did what it is for: many reads, many of them after a change.
    EXPECT_GT(checked, 1000);
    EXPECT_GT(changedSeen, 300);
}

// A walker moved in world space under a parent that moves too: each move goes
// through the parent's inverse as it stands then, not as it stood before.
TEST(TransformCache, WorldMovesUnderAMovingParent) {
    World w;
    auto* shop = w.CreateGameObject("Shop");
    auto* walker = w.CreateGameObject("Walker", &shop->transform());
    const struct { Vector3 shopAt; float shopYaw; Vector3 walkTo; } cases[] = {
        {{0, 0, 0}, 0, {1, 0, 1}},
        {{0, 0, 0}, 0, {2, 0, 1}},    // parent unchanged: the kept inverse
        {{5, 0, -2}, 0, {2, 0, 1}},   // parent moved
        {{5, 0, -2}, 90, {2, 0, 1}},  // parent turned
        {{5, 0, -2}, 90, {-3, 0, 4}},
    };
    for (const auto& c : cases) {
        shop->transform().setPosition(c.shopAt);
        shop->transform().setLocalEulerAngles({0, c.shopYaw, 0});
        walker->transform().setPosition(c.walkTo);
        EXPECT_LT(glm::length(walker->transform().position() - c.walkTo), 1e-4f);
        const Vector3 local = walker->transform().localPosition();
        const Vector3 back = shop->transform().TransformPoint(local);
        EXPECT_LT(glm::length(back - c.walkTo), 1e-4f);
    }
}
