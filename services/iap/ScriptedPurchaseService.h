/*
 * Stands in for a real store by recording requests and ending each purchase as next dictates:
 * during Purchase itself, or later when the test calls Complete or Fail.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "services/iap/PurchaseService.h"

namespace services::iap {

// A test double: each purchase ends at once with the scripted outcome, or
// waits for the test to complete or fail it.
class ScriptedPurchaseService : public PurchaseService {
public:
    enum class Outcome { Complete, Fail, Wait };

    void Purchase(const Product& product) override {
        requests.push_back(product);
        // A second purchase fails at once whatever next says, and the first stays pending.
        if (pending) {
            onPurchaseFailed.Invoke(product.productId, PurchaseFailureReason::PurchaseInProgress);
            return;
        }
        pending = product;
        if (next == Outcome::Complete) Complete();
        else if (next == Outcome::Fail) Fail(failure);
    }
    bool IsPurchasing() const override { return pending.has_value(); }

    void Complete() {
        if (!pending) return;
        // The id is copied and pending cleared before the event, so a handler sees no purchase in
        // progress and may start another.
        std::string id = pending->productId;
        pending.reset();
        onPurchaseComplete.Invoke(id);
    }
    void Fail(PurchaseFailureReason reason = PurchaseFailureReason::PaymentDeclined) {
        if (!pending) return;
        std::string id = pending->productId;
        pending.reset();
        onPurchaseFailed.Invoke(id, reason);
    }

    Outcome next = Outcome::Complete;
    PurchaseFailureReason failure = PurchaseFailureReason::PaymentDeclined;
    // Includes requests turned down because another was pending.
    std::vector<Product> requests;
    std::optional<Product> pending;
};

}  // namespace services::iap
