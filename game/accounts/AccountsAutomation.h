/*
 * Holds the entry point that connects the account screens to the driver, and the object paths it
 * reports. The paths mirror the object tree of the log-in scene, so an object renamed or moved
 * there needs the same change here. Otherwise the lookup finds nothing, and the field or button
 * drops out of the state without an error.
 */
#pragma once

namespace Zanel::Auth {

// The driver's "accounts" state section and its type_text, cloud_get and
// cloud_set commands (docs/driver.md).
class AccountsAutomation {
public:
    AccountsAutomation() = delete;
    static void Register();
    // Object paths of the log-in scene, as the driver presses them.
    static constexpr const char* kAgeField = "LoginCanvas/Age/Card/Age";
    static constexpr const char* kAgeConfirm = "LoginCanvas/Age/Card/Confirm";
    static constexpr const char* kLocationYes = "LoginCanvas/Location/Card/Yes";
    static constexpr const char* kLocationNo = "LoginCanvas/Location/Card/No";
    static constexpr const char* kNameField = "LoginCanvas/Credentials_Android/Card/Name";
    static constexpr const char* kNameConfirm = "LoginCanvas/Credentials_Android/Card/Confirm";
    static constexpr const char* kFacebook = "LoginCanvas/Credentials_Android/Card/Facebook";
    // The iOS name, confirm and Facebook entries are reported under the same keys as their Android
    // counterparts.
    static constexpr const char* kNameFieldIos = "LoginCanvas/Credentials_iOS/Card/Name";
    static constexpr const char* kNameConfirmIos = "LoginCanvas/Credentials_iOS/Card/Confirm";
    static constexpr const char* kFacebookIos = "LoginCanvas/Credentials_iOS/Card/Facebook";
    static constexpr const char* kApple = "LoginCanvas/Credentials_iOS/Card/Apple";
    static constexpr const char* kErrorClose = "LoginCanvas/Error/Card/Close";
    static constexpr const char* kRetry = "LoginCanvas/Offline/Card/Retry";
    static constexpr const char* kPlayOffline = "LoginCanvas/Offline/Card/PlayOffline";
};

}  // namespace Zanel::Auth
