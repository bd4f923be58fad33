#pragma once
// In-place shuffle: for each index i from 0 to count - 2, pick j uniformly in
// [i, count) and swap the elements at i and j.
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/core/Random.h"

namespace Brindlex::Utilities::IListExtensions {

template <class T>
void Shuffle(std::vector<T>& list, Engine::Random& random = Engine::Random::global()) {
    const int n = static_cast<int>(list.size());
    for (int i = 0; i + 1 < n; ++i) {
        int j = random.range(i, n);
        std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
}

} // namespace Brindlex::Utilities::IListExtensions
