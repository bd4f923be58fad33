/*
 * Anchor positions and their conversion to fractions. Both functions count on the enumerators
 * running left to right in rows of three from the top, so inserting or reordering one would break
 * them.
 */
#pragma once
#include "platform/core/Registry.h"

namespace Engine {
// Where content sits in its rectangle (texts, layout groups).
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
// 0, 0.5 or 1 across; 0 is left / top.
inline float anchorX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
// MiddleRight is 5: 5 / 3 = 1 gives 0.5 down, and 5 % 3 = 2 gives 1 across.
inline float anchorYFromTop(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }
} // namespace Engine

BOUTIQUE_ENUM_NAMES(Engine::TextAnchor, {{"UpperLeft", Engine::TextAnchor::UpperLeft}, {"UpperCenter", Engine::TextAnchor::UpperCenter},
    {"UpperRight", Engine::TextAnchor::UpperRight}, {"MiddleLeft", Engine::TextAnchor::MiddleLeft}, {"MiddleCenter", Engine::TextAnchor::MiddleCenter},
    {"MiddleRight", Engine::TextAnchor::MiddleRight}, {"LowerLeft", Engine::TextAnchor::LowerLeft}, {"LowerCenter", Engine::TextAnchor::LowerCenter},
    {"LowerRight", Engine::TextAnchor::LowerRight}})
