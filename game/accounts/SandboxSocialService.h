#pragma once
#include <string>

#include "engine/core/Component.h"
#include "services/social/SocialService.h"

namespace engine::ui {
class InputField;
class Text;
}  // namespace engine::ui
namespace services::social {
class GraphSocialService;
}
class SocialAccountDialog;

// The desktop social network: a "TEST ACCOUNT" dialog over the game asks for
// a first name; confirming logs that test user in (the same name is the same
// user), cancelling cancels. It answers the two graph requests the sign-in
// makes (first name, picture). Its access token has the sandbox form
// "sandbox:<provider user id>:<first name>" that the local auth reads.
class SandboxSocialService : public services::social::SocialService {
public:
    struct Settings {
        bool fail = false;  // every confirmed log-in is declined
    };

    explicit SandboxSocialService(Settings settings) : m_Settings(settings) {}
    ~SandboxSocialService() override;

    bool IsInitialized() const override { return m_Initialized; }
    void Init(InitCallback onInitialized, HideCallback onHideGame) override;
    void ActivateApp() override {}
    bool IsLoggedIn() const override { return !m_FirstName.empty(); }
    std::string AccessToken() const override;
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback done) override;
    void GraphGet(const std::string& query, GraphCallback done) override;
    void LogOut() override;
    bool IsWaitingForPlayer() const override { return static_cast<bool>(m_Pending); }
    // The test user stays logged in across runs (preference "SandboxSocial.FirstName").
    static constexpr const char* kFirstNameKey = "SandboxSocial.FirstName";

    SocialAccountDialog* dialog() const { return m_Dialog; }
    // The provider user id of a first name ("sb-" and its letters, lower case).
    static std::string ProviderUserId(const std::string& firstName);

    // Lets the graph service show its device code in the same dialog.
    static void AttachDeviceCodeDialog(services::social::GraphSocialService& graph);

private:
    friend class SocialAccountDialog;
    void Confirmed(const std::string& firstName);
    void Cancelled();

    Settings m_Settings;
    bool m_Initialized = false;
    std::string m_FirstName;
    LoginCallback m_Pending;
    HideCallback m_Hide;
    SocialAccountDialog* m_Dialog = nullptr;
};

// The dialog of the sandbox account and of the device log-in code: a
// persistent canvas, inactive between uses. Buttons "SocialAccount/Card/Confirm"
// and "SocialAccount/Card/Cancel", field "SocialAccount/Card/FirstName".
class SocialAccountDialog : public engine::Component {
public:
    static constexpr int kSortingOrder = 965;
    static constexpr const char* kConfirmPath = "SocialAccount/Card/Confirm";
    static constexpr const char* kCancelPath = "SocialAccount/Card/Cancel";
    static constexpr const char* kFieldPath = "SocialAccount/Card/FirstName";

    bool WantsUpdate() const override { return false; }
    void OnDestroy() override;

    static SocialAccountDialog* Create();
    static SocialAccountDialog* FindOrCreate();

    void OpenSandbox(SandboxSocialService* service);
    // The device log-in: the code, the address and a cancel button.
    void OpenDeviceCode(const std::string& code, const std::string& uri, std::function<void()> onCancel);
    void Close();
    void Confirm();
    void Cancel();
    bool IsOpen() const;
    bool IsSandbox() const { return m_Service != nullptr; }

    engine::GameObject* m_Confirm = nullptr;
    engine::GameObject* m_Cancel = nullptr;
    engine::ui::InputField* m_FirstName = nullptr;
    engine::ui::Text* m_Title = nullptr;
    engine::ui::Text* m_Note = nullptr;
    engine::ui::Text* m_Code = nullptr;
    // Says what is missing when OK finds no name; emptied as the player types.
    engine::ui::Text* m_Missing = nullptr;

private:
    friend class SandboxSocialService;
    SandboxSocialService* m_Service = nullptr;
    std::function<void()> m_OnCancel;
};
