/*
 * Answers social network requests from a settable script inside the call itself, with no thread or
 * delay. A test fills `script` before the game asks, and the calls leave behind counts and copies
 * of what was asked for the test to compare. LogInWithReadPermissions sets the flag that
 * IsLoggedIn and AccessToken go by, and LogOut clears it.
 */
#pragma once
#include <string>
#include <vector>

#include "services/social/SocialService.h"

namespace services::social {

// A social network that answers as its script says, at once, for tests.
class ScriptedSocialService : public SocialService {
public:
    struct Script {
        bool initOk = true;
        bool alreadyLoggedIn = false;
        std::string loginError;       // non-empty: the log-in fails with it
        bool loginCancelled = false;
        std::string firstName = "Beto";
        std::string nameError;
        std::string pictureUrl = "https://example.invalid/beto.png";
        std::string pictureError;
        bool pictureCancelled = false;
        std::string token = "scripted-access-token";
    };

    Script script;
    std::vector<std::string> graphQueries;  // every query asked, in order
    std::vector<std::string> permissionsAsked;
    int logins = 0;
    int activations = 0;

    bool IsInitialized() const override { return m_Initialized; }
    void Init(InitCallback onInitialized, HideCallback) override {
        m_Initialized = script.initOk;
        if (onInitialized) onInitialized();
    }
    void ActivateApp() override { ++activations; }
    bool IsLoggedIn() const override { return m_LoggedIn || script.alreadyLoggedIn; }
    std::string AccessToken() const override { return IsLoggedIn() ? script.token : ""; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback done) override {
        ++logins;
        permissionsAsked = permissions;
        LoginResult r;
        r.error = script.loginError;
        r.cancelled = script.loginCancelled;
        // A scripted error or cancel also ends a log-in made earlier, since the flag is
        // overwritten here and not only set.
        m_LoggedIn = r.error.empty() && !r.cancelled;
        if (done) done(r);
    }
    void GraphGet(const std::string& query, GraphCallback done) override {
        graphQueries.push_back(query);
        GraphResult r;
        // This must be tested before "/me", which the picture path begins with too; the other way
        // round, a picture request would get the name's answer. With position 0, rfind matches
        // only at the start of the query.
        if (query.rfind("/me/picture", 0) == 0) {
            r.error = script.pictureError;
            r.cancelled = script.pictureCancelled;
            r.data = {{"data", {{"url", script.pictureUrl}, {"width", 128}, {"height", 128}}}};
        } else if (query.rfind("/me", 0) == 0) {
            r.error = script.nameError;
            r.data = {{"first_name", script.firstName}, {"id", "10"}};
        } else {
            r.error = "unknown query";
        }
        if (done) done(r);
    }
    void LogOut() override { m_LoggedIn = false; }

private:
    bool m_Initialized = false;
    bool m_LoggedIn = false;
};

}  // namespace services::social
