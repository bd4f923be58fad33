/*
 * Shrinks an RGBA8 image by one mip step, channel by channel; `src` must not point into `out`,
 * which is resized before the source is read.
 */
#include "platform/render/MipChain.h"

#include <algorithm>
#include <cstddef>

namespace Engine {

void MipChain::Next(const uint8_t* src, int w, int h, std::vector<uint8_t>& out) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    out.resize(static_cast<size_t>(nw) * nh * 4);
    auto at = [src, w](int x, int y) { return src + (static_cast<size_t>(y) * w + x) * 4; };
    for (int y = 0; y < nh; ++y) {
        // A side of one pixel averages that pixel with itself.
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < nw; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            const uint8_t *a = at(x0, y0), *b = at(x1, y0), *c = at(x0, y1), *d = at(x1, y1);
            uint8_t* o = &out[(static_cast<size_t>(y) * nw + x) * 4];
            // Adding 2 before dividing by 4 rounds to nearest: 1, 1, 2, 2 sum to 6, and 8 / 4
            // gives 2.
            for (int k = 0; k < 4; ++k) o[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
}

} // namespace Engine
