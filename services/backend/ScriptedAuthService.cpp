#include "services/backend/ScriptedAuthService.h"

#include "engine/tasks/MainThreadQueue.h"

namespace services::backend {

void ScriptedAuthService::Script(AuthResult outcome) {
    std::lock_guard lock(m_Mutex);
    m_Script.push_back(std::move(outcome));
}

std::vector<ScriptedAuthService::Call> ScriptedAuthService::Calls() const {
    std::lock_guard lock(m_Mutex);
    return m_Calls;
}

void ScriptedAuthService::Finish(AuthResult result, Callback done) {
    if (!done) return;
    if (m_Immediate) done(result);
    else engine::MainThreadQueue::Post([done = std::move(done), result = std::move(result)] { done(result); });
}

void ScriptedAuthService::SignInAnonymously(Callback done) {
    AuthResult result;
    {
        std::lock_guard lock(m_Mutex);
        m_Calls.push_back({"anonymous", ""});
        if (!m_Script.empty()) {
            result = m_Script.front();
            m_Script.pop_front();
        } else if (m_Current && m_Current->isAnonymous) {
            result.ok = true;
            result.user = *m_Current;
        } else {
            result.ok = true;
            result.user.uid = "scripted-anon-" + std::to_string(++m_Counter);
        }
        if (result.ok) m_Current = result.user;
    }
    Finish(std::move(result), std::move(done));
}

void ScriptedAuthService::SignInWithCredential(const AuthCredential& credential, Callback done) {
    AuthResult result;
    {
        std::lock_guard lock(m_Mutex);
        m_Calls.push_back({"credential", credential.providerId});
        if (!m_Script.empty()) {
            result = m_Script.front();
            m_Script.pop_front();
        } else {
            result.ok = true;
            result.user.uid = "scripted-" + credential.providerId + "-" + std::to_string(++m_Counter);
            result.user.providerId = credential.providerId;
            result.user.isAnonymous = false;
        }
        if (result.ok) m_Current = result.user;
    }
    Finish(std::move(result), std::move(done));
}

std::optional<AuthUser> ScriptedAuthService::CurrentUser() const {
    std::lock_guard lock(m_Mutex);
    return m_Current;
}

void ScriptedAuthService::SignOut() {
    std::lock_guard lock(m_Mutex);
    m_Current.reset();
}

std::string ScriptedAuthService::IdToken() {
    std::lock_guard lock(m_Mutex);
    return m_Current ? "scripted-token-" + m_Current->uid : std::string();
}

}  // namespace services::backend
