#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "services/social/SocialService.h"

namespace services::social {

// The public graph API over HTTPS, logging in with the device flow: the player
// is shown a code and an address to enter it on another device while the
// service polls. Requests run on the shared worker pool; answers come back
// through the main-thread queue.
class GraphSocialService : public SocialService {
public:
    struct Settings {
        std::string appId;
        std::string clientToken;  // secret
        std::string baseUrl = "https://graph.facebook.com/v19.0";
        std::chrono::milliseconds timeout{15000};
    };
    // Shown to the player while a device log-in waits: the code and the address.
    using DeviceCodeFn = std::function<void(const std::string& userCode, const std::string& verificationUri)>;
    // The device log-in ended (either way): hide what DeviceCodeFn showed.
    using DeviceDoneFn = std::function<void()>;

    explicit GraphSocialService(Settings settings);
    ~GraphSocialService() override;

    void SetDeviceCodeHandlers(DeviceCodeFn shown, DeviceDoneFn done);
    // The player gave up waiting: the log-in ends as cancelled.
    void CancelDeviceLogin();

    bool IsInitialized() const override { return m_Initialized; }
    void Init(InitCallback onInitialized, HideCallback onHideGame) override;
    void ActivateApp() override {}
    bool IsLoggedIn() const override;
    std::string AccessToken() const override;
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback done) override;
    void GraphGet(const std::string& query, GraphCallback done) override;
    void LogOut() override;
    void Update() override;
    bool IsWaitingForPlayer() const override { return m_Poll != nullptr; }

    // The error text of a graph answer ("" when it is not an error).
    static std::string ErrorOf(int status, const std::string& body, int* subcode = nullptr);

private:
    struct Poll;
    // The app's own token as the device log-in's first form field.
    std::string AppTokenParameter() const;

    Settings m_Settings;
    bool m_Initialized = false;
    mutable std::mutex m_Mutex;
    std::string m_Token;
    std::shared_ptr<Poll> m_Poll;  // the device log-in in progress
    std::shared_ptr<std::atomic<bool>> m_Alive = std::make_shared<std::atomic<bool>>(true);
    DeviceCodeFn m_Shown;
    DeviceDoneFn m_Done;
};

}  // namespace services::social
