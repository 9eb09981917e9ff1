#include "game/accounts/AuthSystem.h"

#include <array>
#include <chrono>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include <nlohmann/json.hpp>
#include "engine/tasks/MainThreadQueue.h"
#include "game/accounts/AccountServices.h"
#include "game/accounts/AppleAuthController.h"
#include "game/accounts/FacebookAuthController.h"
#include "game/accounts/FirebaseAuthController.h"
#include "game/accounts/FirebaseGlobals.h"
#include "game/accounts/FirebaseUserConnection.h"
#include "game/accounts/InfoCollector.h"
#include "game/accounts/OfflineScores.h"
#include "game/accounts/RecordText.h"
#include "game/flow/SceneNames.h"
#include "game/flow/SceneSelector.h"
#include "game/foundation/PrefKeys.h"
#include "game/foundation/SaveHelper.h"
#include "services/social/SocialService.h"

namespace Zanel::Auth {
namespace {

using Zanel::Enums::eInfoState;
using Zanel::Enums::eLogInType;
constexpr std::string_view kLogInTypeKey = PrefKeys::LogInType;
// A migration whose guest records are already deleted, until its score step
// has run: {"deprecated_id", "score"}.
constexpr const char* kMigrationKey = "MigrationInProgress";
constexpr std::array<float, AuthSystem::kReadRetries> kBackoff{1, 2, 4, 8};

const char* Bool(bool b) { return b ? "True" : "False"; }

}  // namespace

AuthSystem::AuthSystem() { m_Instance = this; }

AuthSystem::~AuthSystem() {
    if (m_Instance == this) m_Instance = nullptr;
}

void AuthSystem::OnDestroy() {
    Unsubscribe();
    if (m_Instance == this) m_Instance = nullptr;
}

void AuthSystem::Awake() {
    m_Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    m_IsAdult = SaveHelper::GetInt(SaveHelper::SaveKeys::IS_ADULT) == 1;
    engine::Log::Info(std::string("setting adult: ") + Bool(m_IsAdult));
}

std::string AuthSystem::UserID() const {
    FirebaseAuthController* c = FirebaseAuthController::Instance();
    auto u = c ? c->CurUser() : std::nullopt;
    return u ? u->uid : "";
}

bool AuthSystem::IsFirebaseLoggedIn() const {
    FirebaseAuthController* c = FirebaseAuthController::Instance();
    return c && c->CurUser().has_value();
}

bool AuthSystem::IsFBLoggedIn() const {
    FacebookAuthController* fb = FacebookAuthController::Instance();
    return m_LogInType == eLogInType::Facebook && fb && fb->IsLoggedIn();
}

std::string AuthSystem::DebugData() const { return std::string(Zanel::Enums::ToString(m_LogInType)); }

void AuthSystem::GoToTitle() {
    if (SceneSelector* s = SceneSelector::Instance()) s->GoToInterload(SceneNames::kTitleScreen);
}

void AuthSystem::OnLoginSceneStart() {
    const std::int32_t stored = engine::PlayerPrefs::GetInt(kLogInTypeKey, 0);
    m_LogInType = stored >= 0 && stored < static_cast<std::int32_t>(eLogInType::MAX) ? static_cast<eLogInType>(stored)
                                                                                      : eLogInType::MAX;
    m_ScoreBackup.clear();
    ResumeMigration();
    switch (m_LogInType) {
        case eLogInType::None:
            if (InfoCollector* info = InfoCollector::Instance()) info->GoToState(eInfoState::AskAge);
            break;
        case eLogInType::Underage: GoToTitle(); break;
        case eLogInType::Anonymous:
            m_AutoSignIn = true;
            AuthWith_Anon();
            break;
        case eLogInType::Facebook:
            m_AutoSignIn = true;
            AuthWith_Facebook();
            break;
        case eLogInType::Apple:
            m_AutoSignIn = true;
            AuthWith_Apple();
            break;
        default: engine::Log::Warning("Unknown stored log-in type " + std::to_string(stored)); break;
    }
}

void AuthSystem::ResumeMigration() {
    if (!engine::PlayerPrefs::HasKey(kMigrationKey)) return;
    const nlohmann::json j = nlohmann::json::parse(engine::PlayerPrefs::GetString(kMigrationKey), nullptr, false);
    if (!j.is_object() || !j.contains("deprecated_id") || !j["deprecated_id"].is_string() || !j.contains("score") ||
        !j["score"].is_string() || (m_LogInType != eLogInType::Facebook && m_LogInType != eLogInType::Apple)) {
        engine::Log::Warning("An unfinished account move could not be read; dropped");
        engine::PlayerPrefs::DeleteKey(kMigrationKey);
        return;
    }
    m_DeprecatedID = j["deprecated_id"].get<std::string>();
    m_ScoreBackup = j["score"].get<std::string>();
    m_MigratingAccount = true;
    m_ResumingMigration = true;
    engine::Log::Warning("Finishing an account move that was interrupted: " + m_DeprecatedID);
}

void AuthSystem::TreatAsUnderage(bool _isUnderage) {
    m_IsAdult = !_isUnderage;
    engine::Log::Info(std::string("is underage?: ") + Bool(_isUnderage));
    if (_isUnderage) {
        m_LogInType = eLogInType::Underage;
        engine::PlayerPrefs::SetInt(kLogInTypeKey, static_cast<std::int32_t>(eLogInType::Underage));
        SaveHelper::SetInt(SaveHelper::SaveKeys::IS_ADULT, 0);
        SaveHelper::SetString(SaveHelper::SaveKeys::PLAYER_NAME, m_UnderageName);
        GoToTitle();
        return;
    }
    SaveHelper::SetInt(SaveHelper::SaveKeys::IS_ADULT, 1);
    if (InfoCollector* info = InfoCollector::Instance()) info->GoToState(eInfoState::AskName);
}

void AuthSystem::Unsubscribe() {
    if (m_Provider) m_Provider->Remove(m_Complete);
    if (m_ProviderFailed) m_ProviderFailed->Remove(m_Failed);
    m_Provider = m_ProviderFailed = nullptr;
    m_Complete = m_Failed = 0;
}

void AuthSystem::AuthWith_Anon() {
    FirebaseAuthController* c = FirebaseAuthController::Instance();
    if (!c) {
        Handle_OnAuthFailed_Anon();
        return;
    }
    c->InitializeFirebase();
    Unsubscribe();
    m_Provider = &c->OnAuthComplete;
    m_ProviderFailed = &c->OnAuthFailed;
    m_Complete = c->OnAuthComplete.Add([this] { Handle_OnAuthComplete_Anon(); });
    m_Failed = c->OnAuthFailed.Add([this] { Handle_OnAuthFailed_Anon(); });
    m_AuthWith_Anon = true;
    m_Pending = Pending::SignIn;
    ResetPendingClock();
    c->SignInAnonymously();
}

void AuthSystem::AuthWith_Facebook() {
    FacebookAuthController* c = FacebookAuthController::Instance();
    if (!c) {
        Handle_OnAuthFailed_Facebook();
        return;
    }
    Unsubscribe();
    m_Provider = &c->OnAuthComplete;
    m_ProviderFailed = &c->OnAuthFailed;
    m_Complete = c->OnAuthComplete.Add([this] { Handle_OnAuthComplete_Facebook(); });
    m_Failed = c->OnAuthFailed.Add([this] { Handle_OnAuthFailed_Facebook(); });
    m_AuthWith_Facebook = true;
    m_Pending = Pending::SignIn;
    ResetPendingClock();
    c->SignInFacebook();
}

void AuthSystem::AuthWith_Apple() {
    AppleAuthController* c = AppleAuthController::Instance();
    if (!c) {
        Handle_OnAuthFailed_Apple();
        return;
    }
    Unsubscribe();
    m_Provider = &c->OnAuthComplete;
    m_ProviderFailed = &c->OnAuthFailed;
    m_Complete = c->OnAuthComplete.Add([this] { Handle_OnAuthComplete_Apple(); });
    m_Failed = c->OnAuthFailed.Add([this] { Handle_OnAuthFailed_Apple(); });
    m_AuthWith_Apple = true;
    m_Pending = Pending::SignIn;
    ResetPendingClock();
    c->InitializeController();
}

void AuthSystem::MigrateAuth_Facebook() {
    m_MigratingAccount = true;
    AuthWith_Facebook();
}

void AuthSystem::MigrateAuth_Apple() {
    m_MigratingAccount = true;
    AuthWith_Apple();
}

void AuthSystem::Completed(eLogInType type) {
    Unsubscribe();
    m_LogInType = type;
    engine::PlayerPrefs::SetInt(kLogInTypeKey, static_cast<std::int32_t>(type));
    m_ReadAttempts = 0;
    StartRead(Pending::ReadData);
}

void AuthSystem::Handle_OnAuthComplete_Anon() {
    engine::Log::Info("AUTH COMPLETE >>>>>>> Anon. ID: " + UserID() +
                      " Name: " + SaveHelper::GetString(SaveHelper::SaveKeys::PLAYER_NAME));
    Completed(eLogInType::Anonymous);
}

void AuthSystem::Handle_OnAuthComplete_Facebook() {
    FacebookAuthController* fb = FacebookAuthController::Instance();
    engine::Log::Info("AUTH COMPLETE >>>>>>> Facebook. Name: " + (fb ? fb->m_UserName : std::string()) +
                      " PhotoUrl: " + (fb ? fb->m_UserPhotoUrl : std::string()));
    Completed(eLogInType::Facebook);
}

void AuthSystem::Handle_OnAuthComplete_Apple() {
    AppleAuthController* apple = AppleAuthController::Instance();
    engine::Log::Info("AUTH COMPLETE >>>>>>> Apple. ID: " + (apple ? apple->m_UserID : std::string()) +
                      " Name: " + (apple ? apple->m_UserName : std::string()));
    Completed(eLogInType::Apple);
}

void AuthSystem::Handle_OnAuthFailed_Anon() {
    Unsubscribe();
    engine::Log::Info("AUTH FAILED >>>>>>>  Anonymous");
    m_AuthWith_Anon = false;
    ConnectionProblem("the anonymous sign-in failed");
}

void AuthSystem::Handle_OnAuthFailed_Facebook() {
    Unsubscribe();
    engine::Log::Info("AUTH FAILED >>>>>>>  Facebook");
    m_AuthWith_Facebook = false;
    m_MigratingAccount = false;
    ConnectionProblem("the Facebook sign-in failed");
}

void AuthSystem::Handle_OnAuthFailed_Apple() {
    Unsubscribe();
    engine::Log::Info("AUTH FAILED >>>>>>>  Apple");
    m_AuthWith_Apple = false;
    m_MigratingAccount = false;
    ConnectionProblem("the Apple sign-in failed");
}

void AuthSystem::ConnectionProblem(const std::string& why) {
    m_Pending = Pending::None;
    m_RetryWait = 0;
    m_RetryScheduled = false;
    m_LastError = why;
    if (OnLoginFailed.HasSubscribers()) {
        OnLoginFailed.Invoke();
        return;
    }
    // Nobody asked for this sign-in: a returning player at start-up.
    if (m_AutoSignIn || m_LogInType == eLogInType::Anonymous || m_LogInType == eLogInType::Facebook ||
        m_LogInType == eLogInType::Apple) {
        engine::Log::Warning("Can't reach the server: " + why);
        m_OfflineChoice = true;
    }
}

void AuthSystem::StartRead(Pending which) {
    m_Pending = which;
    ResetPendingClock();
    m_RetryWait = 0;
    m_RetryScheduled = false;
    FirebaseUserConnection* connection = FirebaseUserConnection::Instance();
    if (!connection) {
        ReadFailed("no cloud connection");
        return;
    }
    if (which == Pending::ReadData) connection->LoadUserData(UserID());
    else connection->LoadUserScore(UserID());
}

void AuthSystem::ReadFailed(const std::string& why) {
    const Pending which = m_Pending;
    if (FirebaseUserConnection* c = FirebaseUserConnection::Instance())
        c->AbandonRead(which == Pending::ReadData ? FirebaseUserConnection::ReadKind::Data
                                                  : FirebaseUserConnection::ReadKind::Score);
    m_LastError = why;
    if (m_ReadAttempts >= kReadRetries) {
        engine::Log::Error("A cloud read failed " + std::to_string(m_ReadAttempts + 1) + " times: " + why);
        m_MigratingAccount = false;
        m_AuthWith_Anon = m_AuthWith_Facebook = m_AuthWith_Apple = false;
        ConnectionProblem(why);
        return;
    }
    m_RetryWait = kBackoff[static_cast<std::size_t>(m_ReadAttempts)] * m_BackoffScale;
    m_RetryScheduled = true;
    ++m_ReadAttempts;
    engine::Log::Warning("A cloud read failed (" + why + "); retrying in " +
                         std::to_string(static_cast<int>(kBackoff[static_cast<std::size_t>(m_ReadAttempts - 1)])) + " s");
    m_Pending = which;
    ResetPendingClock();
}

void AuthSystem::Retry() {
    if (!m_OfflineChoice) return;
    m_OfflineChoice = false;
    m_LastError.clear();
    m_ReadAttempts = 0;
    if (IsFirebaseLoggedIn() && m_LogInType != eLogInType::None) {
        StartRead(m_Ready ? Pending::ReadScore : Pending::ReadData);
        return;
    }
    switch (m_LogInType) {
        case eLogInType::Facebook: AuthWith_Facebook(); break;
        case eLogInType::Apple: AuthWith_Apple(); break;
        default: AuthWith_Anon(); break;
    }
}

void AuthSystem::PlayOffline() {
    if (!m_OfflineChoice) return;
    m_OfflineChoice = false;
    m_Offline = true;
    m_AutoSignIn = false;
    engine::Log::Info("Playing offline: scores stay on this device until the next sign-in");
    GoToTitle();
}

void AuthSystem::Update() {
    // Network waits are measured on the wall clock: a headless run may step
    // game time far faster than any server answers.
    const auto now = std::chrono::steady_clock::now();
    const float dt = m_LastUpdate ? std::chrono::duration<float>(now - *m_LastUpdate).count() : 0.0f;
    m_LastUpdate = now;
    if (m_TaskFlag_UserDataLoaded.TryTake()) {
        FirebaseUserConnection* c = FirebaseUserConnection::Instance();
        if (m_Pending == Pending::ReadData && c) {
            if (c->TakeUserData()) Handle_OnUserDataLoaded();
            else ReadFailed(c->m_DEBUG_RESULT);
        }
    }
    if (m_TaskFlag_UserScoreLoaded.TryTake()) {
        FirebaseUserConnection* c = FirebaseUserConnection::Instance();
        if (m_Pending == Pending::ReadScore && c) {
            if (c->TakeUserScore()) Handle_OnUserScoreLoaded();
            else ReadFailed(c->m_DEBUG_RESULT);
        }
    }
    if (m_Pending == Pending::None) return;
    if (m_RetryScheduled) {
        m_RetryWait -= dt;
        if (m_RetryWait <= 0) StartRead(m_Pending);
        return;
    }
    services::social::SocialService* social = AccountServices::Social();
    const bool playerTurn = m_AuthWith_Facebook && social && social->IsWaitingForPlayer();
    if (!playerTurn) m_PendingTime += dt;
    if (m_Pending == Pending::SignIn) {
        if (m_AutoSignIn && m_PendingTime >= m_SignInTimeout) {
            Unsubscribe();
            m_AuthWith_Anon = m_AuthWith_Facebook = m_AuthWith_Apple = false;
            engine::Log::Warning("AUTH FAILED >>>>>>>  no answer within 10 s");
            ConnectionProblem("no answer from the sign-in service");
        }
    } else if (m_PendingTime >= m_ReadTimeout) {
        ReadFailed("no answer from the database");
    }
}

void AuthSystem::Handle_OnUserDataLoaded() {
    FirebaseUserConnection* c = FirebaseUserConnection::Instance();
    const std::string uid = UserID();
    if (!c->IsNewUser()) {
        engine::Log::Info("LOADED User Data -> ID: " + uid + " Name: " + c->UserName() + " PhotoUrl: " + c->UserPic());
    } else {
        std::string name = FirebaseGlobals::m_NONAME, photo = FirebaseGlobals::m_NOPIC;
        if (m_AuthWith_Facebook) {
            if (FacebookAuthController* fb = FacebookAuthController::Instance()) {
                name = fb->m_UserName;
                photo = fb->m_UserPhotoUrl;
            }
        }
        if (m_AuthWith_Apple) {
            AppleAuthController* apple = AppleAuthController::Instance();
            name = apple ? apple->m_UserName : "";
            if (name.empty()) {
                name = SaveHelper::GetString(SaveHelper::SaveKeys::PLAYER_NAME);
                engine::Log::Info("Apple didn't provide a username so, migrating anon name; " + name);
            }
        }
        if (m_AuthWith_Anon) name = SaveHelper::GetString(SaveHelper::SaveKeys::PLAYER_NAME);
        engine::Log::Info("CREATE NEW User Data -> ID: " + uid + " Name: " + name + " PhotoUrl: " + photo);
        c->UpdateUserData(uid, name, photo);
    }
    if (m_MigratingAccount) {
        // A resumed migration took its backup in the run that deleted the guest.
        if (!m_ResumingMigration) m_ScoreBackup = c->UserScore_Str();
        // Kept on the device until the cloud has recorded the move: a failure
        // from here on (a read, a refused write, a crash) must not lose the
        // guest's progress. The guest's records stay where they are: the
        // rules let only the guest remove them, and the new account is now
        // signed in; the move is recorded on the new account instead.
        engine::PlayerPrefs::SetString(kMigrationKey,
                                       nlohmann::json{{"deprecated_id", m_DeprecatedID}, {"score", m_ScoreBackup}}.dump());
    }
    m_AuthWith_Anon = m_AuthWith_Facebook = m_AuthWith_Apple = false;
    m_ReadAttempts = 0;
    StartRead(Pending::ReadScore);
}

void AuthSystem::Handle_OnUserScoreLoaded() {
    FirebaseUserConnection* c = FirebaseUserConnection::Instance();
    m_Pending = Pending::None;
    const std::string score = c->UserScore_Str();
    if (score.empty()) {
        engine::Log::Info("NO USER SCORE FOUND!");
        if (m_ScoreBackup.empty()) {
            engine::Log::Info("Uploading NEW EMPTY score");
            c->UpdateUserScore(0, 0, 0);
        } else {
            engine::Log::Info("Uploading BACKUP score: " + m_ScoreBackup);
            c->UpdateUserScore(m_ScoreBackup);
        }
    } else {
        engine::Log::Info("User score Loaded: " + score);
    }
    MergeOfflineScores();
    if (m_MigratingAccount) {
        const std::string from = m_DeprecatedID;
        c->UpdateMigrationData(m_DeprecatedID, m_ScoreBackup, [from](bool acknowledged, bool queued, const std::string& error) {
            if (acknowledged) {
                engine::Log::Info("SUCCESS: Migration Complete!");
            } else if (queued) {
                engine::Log::Info("The account move from " + from + " is queued for the cloud (this server does not acknowledge it)");
            } else {
                // The kept backup finishes it at the next start.
                engine::Log::Error("The account move from " + from + " was not recorded: " + SafeText(error, 300) +
                                   "; it is tried again at the next start");
                return;
            }
            engine::PlayerPrefs::DeleteKey(kMigrationKey);
        });
        m_ResumingMigration = false;
    } else {
        engine::Log::Info("SUCCESS: LogIn Complete!");
    }
    m_MigratingAccount = false;
    m_Ready = true;
    m_Offline = false;
    m_AutoSignIn = false;
    m_LastError.clear();
    if (OnLoginComplete.HasSubscribers()) OnLoginComplete.Invoke();
    else GoToTitle();
}

void AuthSystem::MergeOfflineScores() {
    std::optional<UserScore> offline = OfflineScores::Get();
    FirebaseUserConnection* c = FirebaseUserConnection::Instance();
    if (!offline || !c || m_MergingOffline) return;
    UserScore merged = c->m_UserScore ? *c->m_UserScore : UserScore{};
    merged.MergeMax(*offline);
    engine::Log::Info("Merging the scores played offline into the cloud record: " + offline->Serialize());
    m_MergingOffline = true;
    c->UpdateUserScore(merged.Serialize(), [](bool stored, const std::string& cloudRecord) {
        if (AuthSystem* a = Instance()) a->m_MergingOffline = false;
        // Only what the cloud holds is forgotten: a fight played meanwhile, a
        // refused or failed write, all stay on the device for the next try.
        if (stored) OfflineScores::ForgetIfCoveredBy(cloudRecord);
    });
}

int AuthSystem::GetAdultScore(int playerID, int campaignID) const {
    FirebaseUserConnection* c = FirebaseUserConnection::Instance();
    const int cloud = c ? c->GetUserScore(playerID, campaignID) : 0;
    const int offline = OfflineScores::GetScore(playerID, campaignID);
    return cloud > offline ? cloud : offline;
}

void AuthSystem::StoreAdultScore(int score, int playerID, int campaignID) {
    // Written ahead on the device, in the frame (one commit of the
    // preferences) that also stores the round's progress.
    OfflineScores::Record(score, playerID, campaignID);
    if (!m_Ready || m_Offline || !IsFirebaseLoggedIn()) return;  // merged at the next sign-in
    // The cloud hears of it once both are on disk: it never holds a win the device lost.
    engine::MainThreadQueue::Post([score, playerID, campaignID] {
        engine::PlayerPrefs::Flush();
        AuthSystem* a = Instance();
        FirebaseUserConnection* c = FirebaseUserConnection::Instance();
        if (!a || !c || !a->m_Ready || a->m_Offline) return;
        c->UpdateUserScore(score, playerID, campaignID, [](bool stored, const std::string& cloudRecord) {
            if (stored) OfflineScores::ForgetIfCoveredBy(cloudRecord);
        });
        // The leaderboard of the character and world, right after the cloud record.
        c->AddScoreToLeaderboards(score);
    });
}

}  // namespace Zanel::Auth
