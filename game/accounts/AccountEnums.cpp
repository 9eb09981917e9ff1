#include "game/accounts/AccountEnums.h"

namespace Zanel::Enums {

std::string_view ToString(eLogInType type) {
    switch (type) {
        case eLogInType::None: return "None";
        case eLogInType::Underage: return "Underage";
        case eLogInType::Anonymous: return "Anonymous";
        case eLogInType::Facebook: return "Facebook";
        case eLogInType::Apple: return "Apple";
        case eLogInType::MAX: return "MAX";
    }
    return "Unknown";
}

std::string_view ToString(eInfoState state) {
    switch (state) {
        case eInfoState::None: return "None";
        case eInfoState::AskAge: return "AskAge";
        case eInfoState::AskLocation: return "AskLocation";
        case eInfoState::AskName: return "AskName";
        case eInfoState::Sync: return "Sync";
        case eInfoState::MAX: return "MAX";
    }
    return "Unknown";
}

}  // namespace Zanel::Enums
