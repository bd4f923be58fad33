#pragma once
// One entry of the desk line: the shopper and the desk place it took.
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace Brindlex::Gameplay {

class Customer;

struct CustomerInQueue {
    Engine::Ref<Customer> customer;
    Engine::Ref<Engine::GameObject> place;
};

} // namespace Brindlex::Gameplay
