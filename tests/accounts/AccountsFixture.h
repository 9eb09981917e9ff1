/*
 * Runs the real account flow inside the test process on fake services whose answers the test
 * controls. Start gives ownership of the four fakes to AccountServices and keeps raw pointers, so
 * a test can change their switches while the game runs. Sign-in answers come back through
 * MainThreadQueue and database reads finish on worker threads, so tests run frames until a
 * condition holds (RunUntil, Settled) instead of counting frames. Cloud and SetCloud go straight
 * to the in-memory database behind the failure switches, so checks and preparation are not
 * disturbed by them.
 */
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tasks/MainThreadQueue.h"
#include "engine/ui/UI.h"
#include "game/accounts/AccountServices.h"
#include "game/accounts/AccountSystems.h"
#include "game/accounts/AuthSystem.h"
#include "game/accounts/FirebaseGlobals.h"
#include "game/accounts/FirebaseUserConnection.h"
#include "game/accounts/InfoCollector.h"
#include "game/flow/InitializerScene.h"
#include "game/flow/SceneNames.h"
#include "game/scenes/SceneRegistry.h"
#include "services/apple/ScriptedAppleSignIn.h"
#include "services/backend/AuthService.h"
#include "services/backend/MemoryDatabaseService.h"
#include "services/social/ScriptedSocialService.h"
#include "tests/support/UiScreenTest.h"

namespace accounts_test {

using services::backend::AuthResult;
using services::backend::AuthUser;

// An auth service that answers as told: success (the same device gets the
// same anonymous id; one account per provider user id), failure, or never.
class FakeAuthService : public services::backend::AuthService {
public:
    // Silent drops the callback altogether, so a caller gets out of the wait only by its own
    // timeout.
    enum class Mode { Ok, Fail, Silent };
    Mode mode = Mode::Ok;
    std::string anonymousUid = "anon-1";
    std::vector<services::backend::AuthCredential> credentials;  // every credential signed in with

    void SignInAnonymously(Callback done) override {
        AuthUser u;
        u.uid = anonymousUid;
        Answer(u, std::move(done));
    }
    void SignInWithCredential(const services::backend::AuthCredential& c, Callback done) override {
        // Recorded before the mode is looked at, so failed and unanswered attempts are in the list
        // too. Anonymous sign-ins are not.
        credentials.push_back(c);
        AuthUser u;
        // The id depends on the tokens alone, so the same credential gives the same user again
        // within one process. The remainder keeps it to five digits at most, as in "fb-40213"; a
        // provider other than "apple.com" gets the "fb-" prefix.
        u.uid = (c.providerId == "apple.com" ? "apple-" : "fb-") + std::to_string(std::hash<std::string>{}(c.accessToken + c.idToken) % 100000);
        u.isAnonymous = false;
        u.providerId = c.providerId;
        Answer(u, std::move(done));
    }
    std::optional<AuthUser> CurrentUser() const override {
        std::lock_guard lock(m_Mutex);
        return m_User;
    }
    void SignOut() override {
        std::lock_guard lock(m_Mutex);
        m_User.reset();
    }
    std::string IdToken() override { return ""; }

private:
    // The mode is read when the sign-in is made, so changing it later does not affect an answer
    // already posted. A failed or silent attempt leaves m_User as it was: a user who was signed in
    // before stays the current one.
    void Answer(const AuthUser& u, Callback done) {
        if (mode == Mode::Silent) return;
        AuthResult r;
        r.ok = mode == Mode::Ok;
        if (r.ok) {
            r.user = u;
            std::lock_guard lock(m_Mutex);
            m_User = u;
        } else {
            r.error = "network: connection refused";
        }
        // Posted instead of called here, so the caller is not re-entered from inside its own
        // sign-in call. The lock is already released, and the lambda holds its own copies of the
        // result and the callback.
        engine::MainThreadQueue::Post([r, done] { done(r); });
    }
    mutable std::mutex m_Mutex;
    std::optional<AuthUser> m_User;
};

// A database whose reads fail while `failReads` > 0 (each failure counts down).
class FlakyDatabase : public services::backend::DatabaseService {
public:
    // Wraps one in-memory instance. The switches and counters live in the owner, so all wrappers
    // share them whatever their URL; owner is a plain pointer, so a wrapper must not be used after
    // its database is gone.
    struct FlakyInstance : services::backend::DatabaseInstance {
        std::shared_ptr<services::backend::DatabaseInstance> inner;
        FlakyDatabase* owner = nullptr;
        const std::string& Url() const override { return inner->Url(); }
        void Get(const std::string& path, ReadCallback done) override {
            // The path is tested first, so reads that do not match use up no failures. With
            // failOnly "users_scores" and failReads 2, a read of users_data passes and leaves 2;
            // the next two score reads fail (2 to 1 to 0) and the third goes through.
            if (path.find(owner->failOnly) != std::string::npos && owner->failReads.fetch_sub(1) > 0) {
                ++owner->failedReads;
                // The failure is reported on the calling thread, before Get returns.
                done(services::backend::DatabaseRead{false, nullptr, "HTTP 503"});
                return;
            }
            // The test above subtracts even when the count is already 0, so it is put back here
            // instead of drifting below zero.
            if (owner->failReads < 0) owner->failReads = 0;
            inner->Get(path, std::move(done));
        }
        void Set(const std::string& p, nlohmann::json v) override { inner->Set(p, std::move(v)); }
        void Update(const std::string& p, nlohmann::json v) override { inner->Update(p, std::move(v)); }
        void Remove(const std::string& p) override { inner->Remove(p); }
        void RunTransaction(const std::string& p, TransactionHandler h, TransactionCallback d) override {
            // Called before the failure and hold switches are read, so the hook also sees
            // transactions that then fail or wait, and may change the switches for this very one.
            // heldMutex is not locked yet, so it may call Held as well.
            if (owner->onTransaction) owner->onTransaction(p);
            // With failTransactionsOn "users_scores/a", the substring match also takes
            // "users_scores/a/score", while the exact match takes only the path itself. An empty
            // text matches every path as a substring, but only the root path "" when exact.
            const bool matches = owner->failExactPath ? p == owner->failTransactionsOn : p.find(owner->failTransactionsOn) != std::string::npos;
            if (matches && owner->failTransactions.fetch_sub(1) > 0) {
                services::backend::TransactionOutcome failed;
                failed.error = owner->transactionError;
                // The handler is never run, so a failed transaction leaves the stored data
                // untouched.
                if (d) d(failed);
                return;
            }
            if (owner->failTransactions < 0) owner->failTransactions = 0;
            // The check and the push share one lock with Release: a transaction is either in the
            // list before Release takes it, or sees that holding has ended. None can be left
            // behind in between.
            std::unique_lock lock(owner->heldMutex);
            if (owner->holdTransactions) {
                // Captures the inner instance itself, not this wrapper, which may be gone by the
                // time of Release. The handlers are moved out when it runs, so each held entry can
                // run only once.
                owner->held.push_back([inner = inner, p, h = std::move(h), d = std::move(d)]() mutable {
                    inner->RunTransaction(p, std::move(h), std::move(d));
                });
                return;
            }
            // Unlocked before the transaction runs, so a callback that calls Held or starts
            // another transaction does not deadlock.
            lock.unlock();
            inner->RunTransaction(p, std::move(h), std::move(d));
        }
        bool Flush(std::chrono::milliseconds t) override { return inner->Flush(t); }
    };
    // Each call makes a new wrapper, but the data belongs to the memory service. A URL that it
    // refuses gives null here too.
    std::shared_ptr<services::backend::DatabaseInstance> Instance(const std::string& url) override {
        auto i = std::make_shared<FlakyInstance>();
        i->inner = memory.Instance(url);
        if (!i->inner) return nullptr;
        i->owner = this;
        return i;
    }
    services::backend::MemoryDatabaseService memory;
    std::atomic<int> failReads{0};
    std::atomic<int> failedReads{0};
    std::string failOnly;  // only reads of paths holding this text fail ("" = all)
    // The next transactions end at once with this error.
    std::atomic<int> failTransactions{0};
    std::string transactionError = "HTTP 503";
    std::string failTransactionsOn;  // only on paths holding this text ("" = all)
    bool failExactPath = false;      // only on the path that is exactly that text
    // Transactions wait (as if on their way) until Release.
    std::mutex heldMutex;
    bool holdTransactions = false;
    std::vector<std::function<void()>> held;
    std::function<void(const std::string& path)> onTransaction;  // sees each one as it is made
    std::size_t Held() {
        std::lock_guard lock(heldMutex);
        return held.size();
    }
    // Runs the waiting transactions on the calling thread in the order they were made. They run
    // outside the lock, so their callbacks may start further transactions, which now go straight
    // through.
    void Release() {
        std::vector<std::function<void()>> go;
        {
            std::lock_guard lock(heldMutex);
            holdTransactions = false;
            go.swap(held);
        }
        for (auto& f : go) f();
    }
};

// The real scenes and account controllers on fake services.
class AccountsTest : public testsupport::UiScreenTest {
protected:
    void SetUp() override {
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::DeleteAll();
        // Callbacks left over from an earlier test could otherwise run against objects that no
        // longer exist.
        engine::MainThreadQueue::Clear();
        // The flags are static and outlive a test; left set, they would make this test's user data
        // look loaded before any read.
        Zanel::Auth::AuthSystem::m_TaskFlag_UserDataLoaded.Clear();
        Zanel::Auth::AuthSystem::m_TaskFlag_UserScoreLoaded.Clear();
        scenes::RegisterAllScenes();
        InitializerScene::s_NextScene.clear();
    }
    void TearDown() override {
        AccountServices::Shutdown();
        engine::PlayerPrefs::DeleteAll();
    }

    // Installs the fakes, runs `prepare` (the cloud's contents before the
    // game starts) and starts the game from its first scene.
    void Start(const std::function<void()>& prepare = {}) {
        auto authPtr = std::make_unique<FakeAuthService>();
        auto dbPtr = std::make_unique<FlakyDatabase>();
        auto socialPtr = std::make_unique<services::social::ScriptedSocialService>();
        auto applePtr = std::make_unique<services::apple::ScriptedAppleSignIn>();
        // Taken before Install, because the unique_ptrs are empty once moved.
        auth = authPtr.get();
        db = dbPtr.get();
        social = socialPtr.get();
        apple = applePtr.get();
        auth->mode = authMode;
        AccountServices::Install(std::move(authPtr), std::move(dbPtr), std::move(socialPtr), std::move(applePtr));
        // Needs db to be set, since SetCloud writes through it, and must finish before the first
        // scene can read the cloud.
        if (prepare) prepare();
        engine::SceneManager::LoadScene(SceneNames::kInitializer);
        rt.ApplyPendingSceneLoad();
        // The controllers must exist from here on: the next lines set the timeouts through the
        // AuthSystem instance.
        Zanel::Auth::CreateAccountControllers();
        // Short enough for a test, long enough for a loaded machine.
        system()->m_SignInTimeout = 0.5f;
        system()->m_ReadTimeout = 5.0f;
        system()->m_BackoffScale = 0.01f;
        Frames(4);
    }
    Zanel::Auth::AuthSystem* system() { return Zanel::Auth::AuthSystem::Instance(); }
    Zanel::Auth::FirebaseUserConnection* connection() { return Zanel::Auth::FirebaseUserConnection::Instance(); }
    Zanel::Auth::InfoCollector* info() { return Zanel::Auth::InfoCollector::Instance(); }
    std::string Scene() const { return engine::SceneManager::GetActiveScene().name; }

    // Runs frames (with short real pauses: reads finish on worker threads)
    // until `done` holds or `seconds` of wall time have passed.
    bool RunUntil(const std::function<bool()>& done, double seconds = 20) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One last check, so a condition met by the final frame still counts.
        return done();
    }
    // No AuthSystem instance counts as not settled. False means it was still pending after
    // RunUntil's 20 seconds.
    bool Settled() { return RunUntil([this] { return system() && !system()->IsPending(); }); }

    // A failed ASSERT returns from this helper only; the calling test goes on.
    void Type(const std::string& path, const std::string& text) {
        engine::GameObject* go = engine::GameObject::Find(path);
        ASSERT_NE(go, nullptr) << path;
        auto* f = go->GetComponent<engine::ui::InputField>();
        ASSERT_NE(f, nullptr) << path;
        f->SetText(text);
    }
    nlohmann::json Cloud(const std::string& path) {
        auto inst = db->memory.Instance(Zanel::Auth::FirebaseGlobals::m_DBUrl);
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        nlohmann::json value;
        inst->Get(path, [&](const services::backend::DatabaseRead& r) {
            std::lock_guard lock(m);
            value = r.value;
            done = true;
            // Notified with m still held, so the waiting function cannot return and destroy cv
            // while this call uses it.
            cv.notify_all();
        });
        std::unique_lock lock(m);
        // The predicate covers an answer that arrived before the wait began.
        cv.wait_for(lock, std::chrono::seconds(5), [&] { return done; });
        return value;
    }
    // Waits up to five seconds for the write, so that a read made afterwards finds it.
    void SetCloud(const std::string& path, nlohmann::json v) {
        auto inst = db->memory.Instance(Zanel::Auth::FirebaseGlobals::m_DBUrl);
        inst->Set(path, std::move(v));
        inst->Flush(std::chrono::seconds(5));
    }

    // Set this before calling Start, which copies it into the new fake; later changes go through
    // auth->mode.
    FakeAuthService::Mode authMode = FakeAuthService::Mode::Ok;
    FakeAuthService* auth = nullptr;
    FlakyDatabase* db = nullptr;
    services::social::ScriptedSocialService* social = nullptr;
    services::apple::ScriptedAppleSignIn* apple = nullptr;
};

}  // namespace accounts_test
