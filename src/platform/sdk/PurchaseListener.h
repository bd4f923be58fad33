#pragma once
// Whoever wants to hear of bought products registers one of these with the SDK.
#include <string>

namespace Engine {

class PurchaseListener {
public:
    virtual ~PurchaseListener() = default;
    virtual void OnPurchaseComplete(const std::string& productId) = 0;
};

} // namespace Engine
