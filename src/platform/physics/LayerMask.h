#pragma once
// Layer masks: bit n stands for GameObject layer n (0..31).
#include <cstdint>

namespace Engine {

using LayerMask = uint32_t;
constexpr LayerMask kAllLayers = 0xffffffffu;

constexpr LayerMask LayerBit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }
constexpr bool MaskHasLayer(LayerMask mask, int layer) { return (mask & LayerBit(layer)) != 0; }

} // namespace Engine
