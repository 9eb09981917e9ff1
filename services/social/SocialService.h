#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace services::social {

// The end of a log-in: a non-empty error, a cancel, or (neither) success.
struct LoginResult {
    std::string error;
    bool cancelled = false;
};

// The end of a graph request: `data` is the answer's JSON object.
struct GraphResult {
    nlohmann::json data = nlohmann::json::object();
    std::string error;
    bool cancelled = false;
};

// What the game asks of the social network. Every callback runs on the main
// thread. The access token is a secret: never log it, show it or store it
// outside the service.
class SocialService {
public:
    using InitCallback = std::function<void()>;
    using HideCallback = std::function<void(bool isGameShown)>;
    using LoginCallback = std::function<void(const LoginResult&)>;
    using GraphCallback = std::function<void(const GraphResult&)>;

    virtual ~SocialService() = default;

    virtual bool IsInitialized() const = 0;
    virtual void Init(InitCallback onInitialized, HideCallback onHideGame) = 0;
    virtual void ActivateApp() = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual std::string AccessToken() const = 0;
    // An identity token the backend can verify instead of the access token
    // (the sandbox's unsigned test token); "" when there is none.
    virtual std::string IdentityToken() const { return ""; }
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback done) = 0;
    // `query` is a graph path with its query ("/me?fields=first_name").
    virtual void GraphGet(const std::string& query, GraphCallback done) = 0;
    virtual void LogOut() = 0;
    // The log-in waits for the player (a dialog or a code on screen); a
    // sign-in timeout does not run meanwhile.
    virtual bool IsWaitingForPlayer() const { return false; }
    // Called every frame on the main thread, for services that poll.
    virtual void Update() {}
};

}  // namespace services::social
