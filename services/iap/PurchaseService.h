#pragma once
#include <string>

#include "engine/core/Event.h"

namespace services::iap {

// One product of the platform's store, as the game offers it.
struct Product {
    std::string productId;  // the id configured in the platform's store
    std::string title;      // shown by stores that confirm in the game
    double price = 0;
    std::string currency = "MXN";
};

enum class PurchaseFailureReason { UserCancelled, PaymentDeclined, ProductUnavailable, PurchaseInProgress };

const char* ToString(PurchaseFailureReason reason);

// The platform's in-app purchase service: a purchase is started for one
// product and ends in exactly one completion or failure event for that
// product id, on the main thread.
class PurchaseService {
public:
    virtual ~PurchaseService() = default;

    virtual void Purchase(const Product& product) = 0;
    // A purchase was started and has not ended yet.
    virtual bool IsPurchasing() const = 0;

    engine::Event<const std::string&> onPurchaseComplete;
    engine::Event<const std::string&, PurchaseFailureReason> onPurchaseFailed;
};

inline const char* ToString(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::PurchaseInProgress: return "PurchaseInProgress";
    }
    return "";
}

}  // namespace services::iap
