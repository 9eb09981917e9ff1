/*
 * Turns the backend's callback calls into blocking ones and controls the conditional-write test
 * server. ReadNow and TransactNow sleep on a condition variable until the callback reports, while
 * SignInNow has to run the main-thread queue itself. All three return a result with an error text
 * when the timeout passes. EtagServer starts a Python script as a separate process and then talks
 * to it over plain HTTP through RawRequest.
 */
#include "tests/support/BackendTesting.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "engine/net/HttpClient.h"
#include "engine/tasks/MainThreadQueue.h"

namespace testsupport {

using namespace services::backend;

DatabaseRead ReadNow(DatabaseInstance& db, const std::string& path, std::chrono::milliseconds timeout) {
    // Shared with the callback because an answer may come after the timeout, when this function
    // has already returned and its locals are gone.
    auto state = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
    auto result = std::make_shared<std::optional<DatabaseRead>>();
    db.Get(path, [state, result](const DatabaseRead& r) {
        std::lock_guard lock(state->first);
        *result = r;
        state->second.notify_all();
    });
    // Locked only after Get has been called: a callback run directly on this thread takes the same
    // mutex and would block forever otherwise. The predicate is tested before sleeping, so an
    // answer that came early is not missed.
    std::unique_lock lock(state->first);
    if (!state->second.wait_for(lock, timeout, [&] { return result->has_value(); })) {
        DatabaseRead r;
        r.error = "test: no answer in time";
        return r;
    }
    return **result;
}

TransactionOutcome TransactNow(DatabaseInstance& db, const std::string& path, DatabaseInstance::TransactionHandler handler,
                               std::chrono::milliseconds timeout) {
    // Shared ownership for the same reason as in ReadNow.
    auto state = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
    auto result = std::make_shared<std::optional<TransactionOutcome>>();
    db.RunTransaction(path, std::move(handler), [state, result](const TransactionOutcome& o) {
        std::lock_guard lock(state->first);
        *result = o;
        state->second.notify_all();
    });
    std::unique_lock lock(state->first);
    if (!state->second.wait_for(lock, timeout, [&] { return result->has_value(); })) {
        TransactionOutcome o;
        o.error = "test: no answer in time";
        return o;
    }
    return **result;
}

AuthResult SignInNow(const std::function<void(AuthService::Callback)>& start, std::chrono::milliseconds timeout) {
    std::optional<AuthResult> result;
    start([&](const AuthResult& r) { result = r; });
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!result && std::chrono::steady_clock::now() < deadline) {
        // The answer is delivered through this queue, so the calling thread must keep running it;
        // sleeping on a condition variable here would hold up the very answer it waits for.
        engine::MainThreadQueue::RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!result) {
        AuthResult r;
        r.error = "test: no answer in time";
        return r;
    }
    return *result;
}

nlohmann::json RawRequest(const std::string& method, const std::string& url, const std::string& body) {
    engine::HttpRequest request;
    request.method = method;
    request.url = url;
    request.body = body;
    const auto r = engine::HttpClient::Perform(request);
    // An empty body becomes JSON null. With exceptions turned off, a body that is not JSON gives a
    // discarded value instead of a throw.
    return nlohmann::json::parse(r.body.empty() ? "null" : r.body, nullptr, false);
}

bool EtagServer::Start(int port) {
    // Made once per object, so a Stop() followed by another Start() uses the same folder.
    if (m_Dir.empty()) m_Dir = FreshTempDir("etag-server");
    std::string error;
    const std::string script = std::string(LUCHA_SOURCE_DIR) + "/tests/backend/etag_server.py";
    // A free port we picked can be taken by a test running beside this one
    // before the server binds it: then another one is picked.
    for (int attempt = 0; attempt < (port ? 1 : 3); ++attempt) {
        // A port named by the caller gets a single attempt, since no other would do; port 0 gets
        // up to three, each with a newly picked port.
        m_Port = port ? port : PeerProcess::FreePort();
        if (m_Process.Start({"/usr/bin/python3", script, std::to_string(m_Port)}, m_Port, m_Dir, std::chrono::seconds(10),
                            error))
            return true;
    }
    ADD_FAILURE() << "cannot start the conditional-write test server: " << error;
    return false;
}

std::string EtagServer::Url(const std::string& prefix) const {
    return "http://127.0.0.1:" + std::to_string(m_Port) + (prefix.empty() ? "" : "/" + prefix);
}

void EtagServer::SetMode(const std::string& mode) { RawRequest("PUT", Url("__control/mode"), mode); }

nlohmann::json EtagServer::Requests() { return RawRequest("GET", Url("__control/log")); }

// The path includes the prefix: "main/users_data" asks for /main/users_data.json.
nlohmann::json EtagServer::Value(const std::string& path) { return RawRequest("GET", Url("") + "/" + path + ".json"); }

}  // namespace testsupport
