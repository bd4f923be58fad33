#pragma once
// One rung of an upgrade ladder: what buying it costs and what it gives.
#include <cstdint>

#include "platform/core/Registry.h"

namespace Brindlex::System::Progression {

struct ValueGrade {
    int32_t price = 0;   // soft currency, before the store's money modifier
    float value = 0;     // the effect at this grade (speed, capacity, chance, money)
    bool isRV = false;   // offered for a rewarded video

    int32_t Price() const { return price; }
    float Value() const { return value; }
    bool IsRV() const { return isRV; }
    bool operator==(const ValueGrade&) const = default;

    static void Fields(Engine::FieldList<ValueGrade>& f) { f("price", &ValueGrade::price)("value", &ValueGrade::value)("isRV", &ValueGrade::isRV); }
};

} // namespace Brindlex::System::Progression
