#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tasks/HandOverFlag.h"
#include "game/accounts/AccountEnums.h"

namespace Zanel::Auth {

// Decides who the player is online: the start-up decision, the age gate's
// outcome, sign-in through a provider, the cloud profile and score record,
// and the move of an anonymous player to a social account. Persistent
// singleton created at start-up.
//
// Beyond the sign-in itself: a returning player's automatic sign-in that
// fails or has no answer within kSignInTimeout, and a cloud read that still
// fails after the backoff retries, offer Retry or Play offline
// (OfflineChoicePending). Offline, an adult's scores stay on the device
// (OfflineScores) and are merged into the cloud record at the next sign-in.
class AuthSystem : public engine::Component {
public:
    using Delegate_OnLoginEvent = engine::Event<>;
    static constexpr float kSignInTimeout = 10.0f;
    static constexpr float kReadTimeout = 10.0f;
    static constexpr int kReadRetries = 4;  // after waits of 1, 2, 4 and 8 s
    // The waits above, as used (tests shorten them).
    float m_SignInTimeout = kSignInTimeout;
    float m_ReadTimeout = kReadTimeout;
    float m_BackoffScale = 1.0f;

    Delegate_OnLoginEvent OnLoginComplete;
    Delegate_OnLoginEvent OnLoginFailed;
    static inline AuthSystem* m_Instance = nullptr;
    bool m_IsAdult = false;
    Zanel::Enums::eLogInType m_LogInType = Zanel::Enums::eLogInType::None;
    static inline const std::string m_UnderageName = "NONAME_UNDERAGE";
    bool m_AuthWith_Anon = false, m_AuthWith_Facebook = false, m_AuthWith_Apple = false;
    bool m_MigratingAccount = false;
    // Raised from the database's worker thread once the read's result is stored.
    static inline engine::HandOverFlag m_TaskFlag_UserDataLoaded;
    static inline engine::HandOverFlag m_TaskFlag_UserScoreLoaded;
    std::string m_DeprecatedID;
    std::string m_ScoreBackup;

    static AuthSystem* Instance() { return m_Instance; }
    AuthSystem();
    ~AuthSystem() override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    std::string UserID() const;
    bool IsFirebaseLoggedIn() const;
    bool IsFBLoggedIn() const;
    bool IsAnonAuth() const { return m_LogInType == Zanel::Enums::eLogInType::Anonymous; }
    bool SupportAppleLogin() const { return false; }
    Zanel::Enums::eLogInType LogInType() const { return m_LogInType; }
    bool IsMigratingAccount() const { return m_MigratingAccount; }
    // The migration being finished was started in an earlier run: the
    // provider signs in as a returning player.
    bool IsResumingMigration() const { return m_ResumingMigration; }
    const std::string& DeprecatedID() const { return m_DeprecatedID; }
    void DeprecatedID(const std::string& id) { m_DeprecatedID = id; }
    std::string DebugData() const;

    // The log-in scene started: branch on the stored log-in type.
    void OnLoginSceneStart();
    void TreatAsUnderage(bool _isUnderage);
    void AuthWith_Anon();
    void AuthWith_Facebook();
    void AuthWith_Apple();
    void MigrateAuth_Facebook();
    void MigrateAuth_Apple();
    static void ActivateFlagForUserDataLoaded() { m_TaskFlag_UserDataLoaded.Raise(); }
    static void ActivateFlagForUserScoreLoaded() { m_TaskFlag_UserScoreLoaded.Raise(); }
    static void RaiseReadFlag(bool profile) { profile ? ActivateFlagForUserDataLoaded() : ActivateFlagForUserScoreLoaded(); }

    // The connection problem choice.
    bool OfflineChoicePending() const { return m_OfflineChoice; }
    void Retry();
    void PlayOffline();
    bool IsOffline() const { return m_Offline; }
    // A sign-in or a cloud read is in progress.
    bool IsPending() const { return m_Pending != Pending::None; }
    const std::string& LastError() const { return m_LastError; }
    // The profile and score of the signed-in player are loaded.
    bool IsReady() const { return m_Ready; }
    // The offline scores are on their way into the cloud record.
    bool IsMergingOfflineScores() const { return m_MergingOffline; }

    // The fight's adult score path: the cloud record when signed in,
    // the device's offline record otherwise.
    int GetAdultScore(int playerID, int campaignID) const;
    void StoreAdultScore(int score, int playerID, int campaignID);

    void Handle_OnAuthComplete_Anon();
    void Handle_OnAuthFailed_Anon();
    void Handle_OnAuthComplete_Facebook();
    void Handle_OnAuthFailed_Facebook();
    void Handle_OnAuthComplete_Apple();
    void Handle_OnAuthFailed_Apple();
    void Handle_OnUserDataLoaded();
    void Handle_OnUserScoreLoaded();

private:
    enum class Pending { None, SignIn, ReadData, ReadScore };
    void Completed(Zanel::Enums::eLogInType type);
    void Unsubscribe();
    void ConnectionProblem(const std::string& why);
    void StartRead(Pending which);
    void ReadFailed(const std::string& why);
    void MergeOfflineScores();
    void GoToTitle();
    // A migration cut short after the guest's records were deleted is
    // finished at the next start (its backup and old id were kept on the device).
    void ResumeMigration();
    // A wait starts now: earlier frames (a scene load) do not count toward it.
    void ResetPendingClock() {
        m_PendingTime = 0;
        m_LastUpdate = std::chrono::steady_clock::now();
    }

    Pending m_Pending = Pending::None;
    float m_PendingTime = 0;  // wall-clock seconds
    std::optional<std::chrono::steady_clock::time_point> m_LastUpdate;
    bool m_AutoSignIn = false;     // the start-up sign-in of a returning player
    int m_ReadAttempts = 0;
    float m_RetryWait = 0;         // seconds before the next read attempt
    bool m_RetryScheduled = false;
    bool m_OfflineChoice = false;
    bool m_Offline = false;
    bool m_Ready = false;
    bool m_MergingOffline = false;
    bool m_ResumingMigration = false;
    std::string m_LastError;
    engine::EventHandle m_Complete = 0, m_Failed = 0;
    engine::Event<>* m_Provider = nullptr;  // whose list m_Complete sits on
    engine::Event<>* m_ProviderFailed = nullptr;
};

}  // namespace Zanel::Auth
