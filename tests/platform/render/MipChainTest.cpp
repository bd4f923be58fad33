/*
 * Checks the step that shrinks an RGBA byte image to its next mip level, on images small enough to
 * average by hand.
 */
#include <gtest/gtest.h>

#include "platform/render/MipChain.h"

namespace MipChainTests {

// Alpha is 255 in every pixel, so it must come out as 255 too.
std::vector<uint8_t> grey(std::initializer_list<int> values) {
    std::vector<uint8_t> px;
    for (int v : values) px.insert(px.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v), 255});
    return px;
}

TEST(MipChain, EachLevelAveragesTwoByTwoAndHalvesTheSize) {
    struct Case { const char* what; int w, h; std::vector<uint8_t> in, out; };
    // The mean of 0, 1, 1, 1 is 0.75 and rounds to 1; that of 0, 0, 0, 1 is 0.25 and rounds to 0.
    const Case cases[] = {
        {"2x2 to its rounded mean", 2, 2, grey({0, 1, 1, 1}), grey({1})},
        {"rounding down below a half", 2, 2, grey({0, 0, 0, 1}), grey({0})},
        {"4x2: each half on its own", 4, 2, grey({0, 0, 200, 200, 0, 0, 200, 200}), grey({0, 200})},
        {"3x1: the odd last column is left out", 3, 1, grey({10, 30, 250}), grey({20})},
        {"1x2: a one-pixel side pairs with itself", 1, 2, grey({100, 50}), grey({75})},
        {"1x1 stays one pixel", 1, 1, grey({77}), grey({77})},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        Engine::MipChain::Next(c.in.data(), c.w, c.h, out);
        EXPECT_EQ(out, c.out) << c.what;
    }
}

TEST(MipChain, ChannelsStaySeparate) {
    // Red-only and alpha-only pixels: no channel leaks into another.
    const std::vector<uint8_t> in = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255};
    std::vector<uint8_t> out;
    Engine::MipChain::Next(in.data(), 2, 2, out);
    // Two of the four pixels hold 255 in red and two in alpha; 510 / 4 = 127.5 rounds up to 128.
    EXPECT_EQ(out, (std::vector<uint8_t>{128, 0, 0, 128}));
}

} // namespace MipChainTests
