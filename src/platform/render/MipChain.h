#pragma once
// The levels of a texture's mip chain, made on the CPU: each level is the 2x2
// average of the one above it (rounded to nearest), half its size per axis and
// at least 1; an odd last row or column is left out, as the GL halving does.
#include <cstdint>
#include <vector>

namespace Engine {

class MipChain {
public:
    MipChain() = delete;
    // The level below an RGBA8 image of w x h pixels into `out`; its size is
    // max(1, w / 2) x max(1, h / 2).
    static void Next(const uint8_t* rgba, int w, int h, std::vector<uint8_t>& out);
};

} // namespace Engine
