/*
 * Draws each character with a uniform index from 0 to 61 into the 62-character alphabet, straight
 * from random_device; length 0 gives an empty string.
 */
#include "services/backend/RandomId.h"

#include <random>

namespace services::backend {

std::string RandomId(std::size_t length) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<int> pick(0, 61);
    std::string id;
    for (std::size_t i = 0; i < length; ++i) id.push_back(alphabet[pick(device)]);
    return id;
}

}  // namespace services::backend
