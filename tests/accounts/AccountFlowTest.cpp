#include "tests/accounts/AccountsFixture.h"

#include "engine/core/Log.h"
#include "game/accounts/AccountsAutomation.h"
#include "game/accounts/AppleAuthController.h"
#include "game/accounts/AuthTools.h"
#include "game/accounts/LogInPopup.h"
#include "game/accounts/OfflineScores.h"
#include "game/fight/FightScoreStore.h"
#include "game/foundation/SaveHelper.h"
#include "tests/support/PeerProcess.h"

namespace accounts_test {
namespace {

using Zanel::Enums::eInfoState;
using Zanel::Enums::eLogInType;
using A = Zanel::Auth::AccountsAutomation;
// A fresh score record. Records are compared as exact text, so key order and spacing count too.
const std::string kZero = R"({"m_Score_Kesto":[0,0,0,0,0],"m_Score_Lumbo":[0,0,0,0,0]})";

// The cases sit on the borders: 16 goes on to the name, 15 and 13 to the location question, and 12
// and below leave as underage. "1000" is rewritten to 99 and a blank field stays as typed; neither
// moves on.
TEST_F(AccountsTest, TheAgeGateSendsEachAgeWhereItBelongs) {
    struct Case {
        const char* age;
        eInfoState state;  // None: left the onboarding as underage
        bool adult;
        const char* fieldAfter;
    } cases[] = {{"16", eInfoState::AskName, true, "16"},     {"15", eInfoState::AskLocation, false, "15"},
                 {"13", eInfoState::AskLocation, false, "13"}, {"12", eInfoState::AskAge, false, "12"},
                 {"0", eInfoState::AskAge, false, "0"},        {"-5", eInfoState::AskAge, false, "-5"},
                 {"1000", eInfoState::AskAge, false, "99"},    {"  ", eInfoState::AskAge, false, "  "}};
    Start();
    ASSERT_EQ(Scene(), "LoginScreen");
    for (const Case& c : cases) {
        // One scene serves all the cases, so what the last one changed is put back. Without this
        // the LogInType of 1 stored by "-5" would still be there when "1000" expects 0.
        engine::PlayerPrefs::DeleteAll();
        info()->GoToState(eInfoState::AskAge);
        info()->m_Btn_AskAge->interactable = true;
        system()->m_IsAdult = false;
        Type(A::kAgeField, c.age);
        ASSERT_TRUE(Press(A::kAgeConfirm)) << c.age;
        EXPECT_EQ(info()->State(), c.state) << c.age;
        EXPECT_EQ(system()->m_IsAdult, c.adult) << c.age;
        EXPECT_EQ(info()->InputAge->text(), c.fieldAfter) << c.age;
        // The state alone cannot tell an underage player from a rejected entry, as both stay at
        // AskAge; the stored LogInType of 1 or 0 does.
        const bool underage = std::string(c.age) == "12" || std::string(c.age) == "0" || std::string(c.age) == "-5";
        EXPECT_EQ(engine::PlayerPrefs::GetInt("LogInType"), underage ? 1 : 0) << c.age;
        if (underage) {
            EXPECT_EQ(SaveHelper::GetString(SaveHelper::SaveKeys::PLAYER_NAME), "NONAME_UNDERAGE");
        }
    }
}

TEST_F(AccountsTest, AnUnderagePlayerGoesStraightToTheTitleEveryLaterStart) {
    Start();
    // 14 lies in the band that is asked for a location, so this underage player passes through one
    // more question than a 12-year-old.
    Type(A::kAgeField, "14");
    ASSERT_TRUE(Press(A::kAgeConfirm));
    ASSERT_TRUE(Press(A::kLocationYes));
    EXPECT_FALSE(Press(A::kLocationNo));  // both answers are disabled once one is given
    ASSERT_TRUE(RunUntil([this] { return Scene() == "TitleScreen"; }));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LogInType"), 1);
    EXPECT_EQ(SaveHelper::GetInt(SaveHelper::SaveKeys::IS_ADULT), 0);
    EXPECT_FALSE(FightScoreStore::IsPlayerAdult());
    EXPECT_EQ(auth->CurrentUser(), std::nullopt);  // never signs in
    // Starts again with LogInType 1 stored, and there must still be no signed-in user afterwards.
    system()->OnLoginSceneStart();
    ASSERT_TRUE(RunUntil([this] { return Scene() == "TitleScreen"; }));
    EXPECT_EQ(auth->CurrentUser(), std::nullopt);
}

TEST_F(AccountsTest, AnAdultSignsInAnonymouslyWithANewProfileAndAZeroScore) {
    Start();
    Type(A::kAgeField, "30");
    ASSERT_TRUE(Press(A::kAgeConfirm));
    Press(A::kNameConfirm);  // an empty name does nothing, whether or not the button takes the press
    EXPECT_FALSE(system()->IsPending());
    EXPECT_EQ(info()->State(), eInfoState::AskName);
    EXPECT_EQ(auth->CurrentUser(), std::nullopt);
    Type(A::kNameField, "Ana");
    ASSERT_TRUE(Press(A::kNameConfirm));
    // Checked before any further frame is run: the press itself has to cover the screen.
    EXPECT_TRUE(info()->IsDimmerShown());
    ASSERT_TRUE(RunUntil([this] { return Scene() == "TitleScreen"; }));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LogInType"), 2);
    // Compares the whole record, so an extra or missing field fails; the picture is stored as an
    // empty string and not left out.
    EXPECT_EQ(Cloud("users_data/anon-1"), (nlohmann::json{{"user_id", "anon-1"}, {"username", "Ana"}, {"picture", ""}}));
    EXPECT_EQ(Cloud("users_scores/anon-1/score"), kZero);
}

TEST_F(AccountsTest, AReturningPlayerKeepsTheStoredProfileAndScore) {
    // A stored LogInType with the adult flag makes this a returning player, who signs in without
    // being asked for age or name.
    engine::PlayerPrefs::SetInt("LogInType", 2);
    SaveHelper::SetInt(SaveHelper::SaveKeys::IS_ADULT, 1);
    // The records are put in the cloud during Start, so that the sign-in finds an existing profile
    // instead of creating one.
    Start([this] {
        SetCloud("users_data/anon-1", {{"user_id", "anon-1"}, {"username", "Old"}, {"picture", "p"}});
        SetCloud("users_scores/anon-1/score", R"({"m_Score_Kesto":[5,0,0,0,0],"m_Score_Lumbo":[0,0,0,0,0]})");
    });
    ASSERT_TRUE(RunUntil([this] { return Scene() == "TitleScreen"; }));
    EXPECT_EQ(connection()->UserName(), "Old");
    EXPECT_EQ(Cloud("users_data/anon-1/username"), "Old");
    // The 5 is the first Kesto entry of the stored record, so the score was read and not replaced
    // by zeros.
    EXPECT_EQ(connection()->GetUserScore(0, 0), 5);
}

// Both ways of not signing in must lead to the same choice. Retrying under the same mode brings
// the choice back, and playing offline still reaches the title.
TEST_F(AccountsTest, AFailedOrSilentStartUpSignInOffersRetryAndPlayOffline) {
    for (auto mode : {FakeAuthService::Mode::Fail, FakeAuthService::Mode::Silent}) {
        engine::PlayerPrefs::SetInt("LogInType", 2);
        SaveHelper::SetInt(SaveHelper::SaveKeys::IS_ADULT, 1);
        authMode = mode;
        Start();
        ASSERT_TRUE(RunUntil([this] { return system()->OfflineChoicePending(); })) << static_cast<int>(mode);
        EXPECT_TRUE(Press(A::kRetry));
        ASSERT_TRUE(RunUntil([this] { return system()->OfflineChoicePending(); }));
        ASSERT_TRUE(Press(A::kPlayOffline));
        ASSERT_TRUE(RunUntil([this] { return Scene() == "TitleScreen"; }));
        EXPECT_TRUE(system()->IsOffline());
        EXPECT_EQ(engine::PlayerPrefs::GetInt("LogInType"), 2);  // nothing stored
    }
}

// The merge keeps the higher value of each entry. Kesto 500 and 40 in the cloud against 300 and 90
// on the device give 500 and 90, and Lumbo's last entry goes from 0 to 7.
TEST_F(AccountsTest, OfflineScoresAreMergedIntoTheCloudRecordEntryByEntry) {
    engine::PlayerPrefs::SetInt("LogInType", 2);
    SaveHelper::SetInt(SaveHelper::SaveKeys::IS_ADULT, 1);
    authMode = FakeAuthService::Mode::Fail;
    Start();
    SetCloud("users_data/anon-1", {{"user_id", "anon-1"}, {"username", "Ana"}, {"picture", ""}});
    SetCloud("users_scores/anon-1/score", R"({"m_Score_Kesto":[500,40,0,0,0],"m_Score_Lumbo":[0,0,0,0,0]})");
    ASSERT_TRUE(RunUntil([this] { return system()->OfflineChoicePending(); }));
    ASSERT_TRUE(Press(A::kPlayOffline));
    // Two fights offline: one below the cloud's entry, one above.
    FightScoreStore::SetScore(0, 0, 300);
    FightScoreStore::SetScore(0, 1, 90);
    FightScoreStore::SetScore(1, 4, 7);
    // While offline, scores are read back from the device; the cloud record checked next has not
    // changed.
    EXPECT_EQ(FightScoreStore::GetScore(0, 1), 90);
    EXPECT_EQ(Cloud("users_scores/anon-1/score"), R"({"m_Score_Kesto":[500,40,0,0,0],"m_Score_Lumbo":[0,0,0,0,0]})");

    // Sign-in works from here on, so the next start can deliver what was kept.
    auth->mode = FakeAuthService::Mode::Ok;
    system()->OnLoginSceneStart();
    // Being ready is not enough: the device's copy is removed once the cloud holds the scores, so
    // its absence shows that the merge has landed.
    ASSERT_TRUE(RunUntil([this] { return system()->IsReady() && !engine::PlayerPrefs::HasKey("OfflineScores"); }));
    EXPECT_EQ(Cloud("users_scores/anon-1/score"), R"({"m_Score_Kesto":[500,90,0,0,0],"m_Score_Lumbo":[0,0,0,0,7]})");
    EXPECT_FALSE(system()->IsOffline());
    // Online again: a fight's lower total never lowers the stored entry.
    FightScoreStore::SetScore(0, 0, 120);
    // The record should look the same as before, so the cleared key is the only sign that the
    // score of 120 has been dealt with.
    ASSERT_TRUE(RunUntil([this] { return !engine::PlayerPrefs::HasKey("OfflineScores"); }));
    EXPECT_EQ(Cloud("users_scores/anon-1/score"), R"({"m_Score_Kesto":[500,90,0,0,0],"m_Score_Lumbo":[0,0,0,0,7]})");
    FightScoreStore::SetScore(0, 2, 65);
    ASSERT_TRUE(RunUntil([this] { return !engine::PlayerPrefs::HasKey("OfflineScores"); }));
    EXPECT_EQ(Cloud("users_scores/anon-1/score"), R"({"m_Score_Kesto":[500,90,65,0,0],"m_Score_Lumbo":[0,0,0,0,7]})");
}

// MergeFails and MergeRefused make the merge's one transaction fail, with a server error or a
// denied permission. FightDuringTheMerge holds the merge back while a new score is written.
enum class MergeFault { MergeFails, MergeRefused, FightDuringTheMerge };

// Each fault on a runtime of its own: the account controllers outlive a
// scene, so a second start in one runtime would meet the first's services.
class OfflineScoreFaultTest : public AccountsTest, public ::testing::WithParamInterface<MergeFault> {};

// A score may leave the device only when the cloud has it. After a failed merge the kept text must
// be unchanged; after a fight during the merge only the new score may remain.
TEST_P(OfflineScoreFaultTest, OfflineScoresStayOnTheDeviceUntilTheCloudHoldsThem) {
    using Fault = MergeFault;
    const std::string kOffline = R"({"m_Score_Kesto":[0,90,0,0,0],"m_Score_Lumbo":[0,0,0,0,0]})";
    const Fault fault = GetParam();
    engine::PlayerPrefs::SetInt("LogInType", 2);
    SaveHelper::SetInt(SaveHelper::SaveKeys::IS_ADULT, 1);
    // Stands for an earlier offline session: the scores are on the device before the start that
    // tries to merge them.
    engine::PlayerPrefs::SetString(Zanel::Auth::OfflineScores::kKey, kOffline);
    Start([&] {
        SetCloud("users_data/anon-1", {{"user_id", "anon-1"}, {"username", "Ana"}, {"picture", ""}});
        SetCloud("users_scores/anon-1/score", kZero);
        db->failTransactionsOn = "anon-1/score";  // not the leaderboard's
        if (fault == Fault::FightDuringTheMerge) db->holdTransactions = true;
        else db->failTransactions = 1;
        db->transactionError = fault == Fault::MergeRefused ? "HTTP 401: Permission denied" : "HTTP 503";
    });
    if (fault != Fault::FightDuringTheMerge) {
        // The player can be ready while the merge is still running, so both are waited for.
        ASSERT_TRUE(RunUntil([this] { return system()->IsReady() && !system()->IsMergingOfflineScores(); }));
        EXPECT_EQ(Zanel::Auth::OfflineScores::Get()->Serialize(), kOffline);
        EXPECT_EQ(Cloud("users_scores/anon-1/score"), kZero);
        return;
    }
    // A held transaction proves that the merge has been sent, so the score written next cannot be
    // part of it.
    ASSERT_TRUE(RunUntil([this] { return system()->IsReady() && db->Held() > 0; }));
    FightScoreStore::SetScore(1, 3, 40);  // while the merge is on its way; its own cloud write then fails
    // Set only now, between the merge being held and its release, so that the failure hits the
    // fight's own write and not the merge.
    db->failTransactions = 1;
    db->Release();
    ASSERT_TRUE(RunUntil([this] { return Cloud("users_scores/anon-1/score") != kZero && !system()->IsMergingOfflineScores(); }));
    // Leaves time for a late write to show up before the record is compared.
    Frames(3);
    // The merged 90 arrived and the fight's 40 did not, so the merge must not have cleared the 40
    // along with the scores it delivered.
    EXPECT_EQ(Cloud("users_scores/anon-1/score"), R"({"m_Score_Kesto":[0,90,0,0,0],"m_Score_Lumbo":[0,0,0,0,0]})");
    EXPECT_EQ(Zanel::Auth::OfflineScores::GetScore(1, 3), 40);  // not in the cloud: still on the device
    // The game still sees the player's best, although the cloud's entry is 0.
    EXPECT_EQ(FightScoreStore::GetScore(1, 3), 40);
}

INSTANTIATE_TEST_SUITE_P(Faults, OfflineScoreFaultTest,
                         ::testing::Values(MergeFault::MergeFails, MergeFault::MergeRefused, MergeFault::FightDuringTheMerge));

// The order matters if the game is killed: score and round progress must both be in the device's
// file before the cloud transaction starts. The database hook checks this at the moment of the
// transaction.
TEST_F(AccountsTest, AWonFightsScoreIsOnTheDeviceWithTheRoundBeforeTheCloudHearsOfIt) {
    const auto dir = testsupport::FreshTempDir("write-ahead");
    // Opened on a real file before any value is set, so that the unsaved count checked below
    // refers to something written to disk.
    ASSERT_TRUE(engine::PlayerPrefs::Open(dir / "prefs.db"));
    engine::PlayerPrefs::SetInt("LogInType", 2);
    SaveHelper::SetInt(SaveHelper::SaveKeys::IS_ADULT, 1);
    Start([this] {
        SetCloud("users_data/anon-1", {{"user_id", "anon-1"}, {"username", "Ana"}, {"picture", ""}});
        SetCloud("users_scores/anon-1/score", kZero);
    });
    // Lets the start-up's own writes settle, so that the transactions counted below come from the
    // fight.
    ASSERT_TRUE(RunUntil([this] { return system()->IsReady() && !system()->IsMergingOfflineScores(); }));
    // Atomic so that the hook may run on a thread other than the test's.
    std::atomic<int> transactions{0};
    std::atomic<bool> durableFirst{true};
    db->onTransaction = [&](const std::string& path) {
        // Other records are written as well, and only the player's own score record is bound by
        // this order.
        if (path.find("users_scores/anon-1") == std::string::npos) return;
        ++transactions;
        // A kill from here on finds both the round and its score in the device's file.
        const bool both = engine::PlayerPrefs::UnsavedCount() == 0 && SaveHelper::GetRoundProgress(2, 0) == 4 &&
                          Zanel::Auth::OfflineScores::GetScore(0, 2) == 65;
        // Only ever cleared, so one early transaction fails the test even if later ones are in
        // order.
        if (!both) durableFirst = false;
    };
    // The round end, as the fight writes it: the score, then the progress.
    FightScoreStore::SetScore(0, 2, 65);
    SaveHelper::SetRoundProgress(2, 0, 4);
    EXPECT_EQ(transactions, 0);  // nothing leaves in the frame the win was written in
    // Waits for a transaction and for the device's copy to go, which means the cloud has accepted
    // the score.
    ASSERT_TRUE(RunUntil([&] { return transactions > 0 && !engine::PlayerPrefs::HasKey(Zanel::Auth::OfflineScores::kKey); }));
    EXPECT_TRUE(durableFirst);
    EXPECT_EQ(Cloud("users_scores/anon-1/score"), R"({"m_Score_Kesto":[0,0,65,0,0],"m_Score_Lumbo":[0,0,0,0,0]})");
    // The hook refers to this test's local variables, so it is removed before they go out of
    // scope.
    db->onTransaction = nullptr;
    // The file is closed before its directory is deleted, as an open file cannot be removed on
    // every platform.
    engine::PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
}

TEST_F(AccountsTest, AFailingReadIsRetriedWithBackoffThenOffersTheChoice) {
    engine::PlayerPrefs::SetInt("LogInType", 2);
    SaveHelper::SetInt(SaveHelper::SaveKeys::IS_ADULT, 1);
    Start();
    // An ordinary start comes first, so that the later ones read records that exist.
    ASSERT_TRUE(RunUntil([this] { return Scene() == "TitleScreen"; }));
    // Three failures are absorbed by the retries.
    db->failReads = 3;
    system()->OnLoginSceneStart();
    // The player was ready already from the first start, so the count of three failures shows that
    // this start really went through its retries.
    ASSERT_TRUE(RunUntil([this] { return db->failedReads == 3 && !system()->IsPending(); }));
    EXPECT_TRUE(system()->IsReady());
    EXPECT_FALSE(system()->OfflineChoicePending());
    // Five in a row (the read and its four retries) end in the choice.
    db->failedReads = 0;
    db->failReads = 100;
    system()->OnLoginSceneStart();
    ASSERT_TRUE(RunUntil([this] { return system()->OfflineChoicePending(); }));
    // There were 100 failures on offer and only 5 were used, so the retrying stops by itself: one
    // read and four retries.
    EXPECT_EQ(db->failedReads, 5);
    EXPECT_NE(system()->LastError().find("503"), std::string::npos);
    // With reads working again, the retry offered by the choice must complete without a new start.
    db->failReads = 0;
    system()->Retry();
    ASSERT_TRUE(RunUntil([this] { return system()->IsReady() && !system()->IsPending(); }));
}

// The title's pop-up moves an anonymous player to a Facebook account.
class MigrationTest : public AccountsTest {
protected:
    // Brings a new adult player named Ana to the title as anon-1, the state each migration test
    // starts from.
    void SignInAnonymously() {
        Start();
        Type(A::kAgeField, "30");
        ASSERT_TRUE(Press(A::kAgeConfirm));
        Type(A::kNameField, "Ana");
        ASSERT_TRUE(Press(A::kNameConfirm));
        ASSERT_TRUE(RunUntil([this] { return Scene() == "TitleScreen"; }));
        // The title can appear before the score record has reached the cloud, and the tests go on
        // to change that record.
        ASSERT_TRUE(RunUntil([this] { return !Cloud("users_scores/anon-1/score").is_null(); }));
    }
    // Needs a signed-in user, since the optional is read without a check.
    std::string FacebookUid() { return auth->CurrentUser()->uid; }
};

// A Facebook account without records takes its name and picture from the social network and its
// score from the guest. The guest's id and score are also kept under the deprecated_ fields.
TEST_F(MigrationTest, ANewFacebookAccountTakesTheAnonymousProgress) {
    SignInAnonymously();
    FightScoreStore::SetScore(1, 2, 640);
    // Lets the score of 640 reach the cloud while the guest is still signed in, before the account
    // changes.
    connection()->m_DBRef->Flush(std::chrono::seconds(5));
    ASSERT_TRUE(Press("TitleCanvas/LogInButton"));
    EXPECT_FALSE(engine::GameObject::Find("TitleCanvas/LogInPopup/Card/Apple")->activeSelf());
    ASSERT_TRUE(Press("TitleCanvas/LogInPopup/Card/Facebook"));
    // LogInType 3 alone could be seen before the work ends, so the pending flag is waited for too.
    ASSERT_TRUE(RunUntil([this] { return engine::PlayerPrefs::GetInt("LogInType") == 3 && !system()->IsPending(); }));
    const std::string fb = FacebookUid();
    EXPECT_NE(fb, "anon-1");
    const std::string anonScore = R"({"m_Score_Kesto":[0,0,0,0,0],"m_Score_Lumbo":[0,0,640,0,0]})";
    EXPECT_EQ(Cloud("users_data/" + fb + "/username"), "Beto");
    EXPECT_EQ(Cloud("users_data/" + fb + "/picture"), "https://example.invalid/beto.png");
    EXPECT_EQ(Cloud("users_scores/" + fb + "/score"), anonScore);
    EXPECT_EQ(Cloud("users_scores/" + fb + "/deprecated_id"), "anon-1");
    EXPECT_EQ(Cloud("users_scores/" + fb + "/deprecated_score"), anonScore);
    // The guest's records are the guest's to write: left as they were.
    EXPECT_EQ(Cloud("users_data/anon-1/username"), "Ana");
    EXPECT_EQ(Cloud("users_scores/anon-1/score"), anonScore);
    EXPECT_TRUE(RunUntil([] { return !engine::PlayerPrefs::HasKey("MigrationInProgress"); }));  // the cloud acknowledged the move
    // Compares whole lists: one permission is asked for, and the name is requested once, then the
    // picture once.
    EXPECT_EQ(social->permissionsAsked, (std::vector<std::string>{"public_profile"}));
    EXPECT_EQ(social->graphQueries, (std::vector<std::string>{"/me?fields=first_name",
                                                              "/me/picture?redirect=false&type=square&height=128&width=128"}));
}

// The account's own records win over the guest's: name and scores stay, and the guest's zero score
// is only noted in deprecated_score.
TEST_F(MigrationTest, AnExistingFacebookAccountKeepsItsRecords) {
    SignInAnonymously();
    // The account the scripted token signs in to already has records.
    services::backend::AuthCredential c;
    c.providerId = "facebook.com";
    c.accessToken = social->script.token;
    // Works out in advance the user id that the scripted sign-in gives this token, so that records
    // can be stored under it. The assertion on FacebookUid() below confirms the match before the
    // records are compared.
    const std::string fb = "fb-" + std::to_string(std::hash<std::string>{}(c.accessToken) % 100000);
    SetCloud("users_data/" + fb, {{"user_id", fb}, {"username", "Roberto"}, {"picture", "old.png"}});
    SetCloud("users_scores/" + fb + "/score", R"({"m_Score_Kesto":[9,9,9,9,9],"m_Score_Lumbo":[0,0,0,0,0]})");
    ASSERT_TRUE(Press("TitleCanvas/LogInButton"));
    ASSERT_TRUE(Press("TitleCanvas/LogInPopup/Card/Facebook"));
    ASSERT_TRUE(RunUntil([this] { return engine::PlayerPrefs::GetInt("LogInType") == 3 && !system()->IsPending(); }));
    ASSERT_EQ(FacebookUid(), fb);
    EXPECT_EQ(Cloud("users_data/" + fb + "/username"), "Roberto");
    EXPECT_EQ(Cloud("users_scores/" + fb + "/score"), R"({"m_Score_Kesto":[9,9,9,9,9],"m_Score_Lumbo":[0,0,0,0,0]})");
    EXPECT_EQ(Cloud("users_scores/" + fb + "/deprecated_score"), kZero);
    EXPECT_EQ(Cloud("users_data/anon-1/username"), "Ana");
}

// The sign-in to Facebook succeeds but the move does not, so the player is left between two
// accounts. The next start has to finish from the backup on the device.
TEST_F(MigrationTest, AMoveCutShortIsFinishedAtTheNextStart) {
    SignInAnonymously();
    FightScoreStore::SetScore(0, 3, 410);
    connection()->m_DBRef->Flush(std::chrono::seconds(5));
    // The new account's score record cannot be read: five failures in a row.
    db->failOnly = "users_scores";
    // Five failures use up the read and its four retries, so the pop-up shows an error, and later
    // reads work again.
    db->failReads = 5;
    ASSERT_TRUE(Press("TitleCanvas/LogInButton"));
    ASSERT_TRUE(Press("TitleCanvas/LogInPopup/Card/Facebook"));
    Zanel::Auth::LogInPopup* popup = engine::FindObjectsOfType<Zanel::Auth::LogInPopup>(true).at(0);
    ASSERT_TRUE(RunUntil([&] { return popup->IsErrorShown(); }));
    const std::string fb = FacebookUid();
    EXPECT_EQ(Cloud("users_data/anon-1/username"), "Ana");  // the guest's records are never touched
    EXPECT_TRUE(Cloud("users_scores/" + fb).is_null());
    // The Facebook sign-in is stored although the move failed, so the next start returns to the
    // new account and not to the guest.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LogInType"), 3);

    // The next start finishes the move with the kept backup.
    system()->OnLoginSceneStart();
    EXPECT_TRUE(system()->IsResumingMigration());
    ASSERT_TRUE(RunUntil([this] { return system()->IsReady() && !system()->IsPending() && !system()->m_MigratingAccount; }));
    const std::string anonScore = R"({"m_Score_Kesto":[0,0,0,410,0],"m_Score_Lumbo":[0,0,0,0,0]})";
    // The record of the move can arrive after the player is ready, so it is waited for separately.
    ASSERT_TRUE(RunUntil([&] { return Cloud("users_scores/" + fb + "/deprecated_score") == anonScore; }));
    EXPECT_EQ(Cloud("users_scores/" + fb + "/score"), anonScore);
    EXPECT_EQ(Cloud("users_scores/" + fb + "/deprecated_id"), "anon-1");
    EXPECT_TRUE(RunUntil([] { return !engine::PlayerPrefs::HasKey("MigrationInProgress"); }));
    EXPECT_EQ(FacebookUid(), fb);
}

// The move counts as done only when the cloud has recorded it. A refusal must leave the
// MigrationInProgress key in place, so that the next start tries again.
TEST_F(MigrationTest, AMoveTheCloudRefusesToRecordIsNeverReportedDoneAndIsTriedAgain) {
    SignInAnonymously();
    FightScoreStore::SetScore(0, 1, 75);
    // The guest's 75 has to be in the cloud before the move, which copies it to the new account.
    ASSERT_TRUE(RunUntil([this] { return !engine::PlayerPrefs::HasKey("OfflineScores"); }));
    services::backend::AuthCredential c;
    c.accessToken = social->script.token;
    const std::string fb = "fb-" + std::to_string(std::hash<std::string>{}(c.accessToken) % 100000);
    db->failTransactionsOn = "users_scores/" + fb;  // the move's record, not the score
    // The score lies below the same path; matching the exact path keeps its write from using up
    // the single failure.
    db->failExactPath = true;
    db->failTransactions = 1;
    db->transactionError = "HTTP 401: Permission denied";
    engine::LogCapture log;
    ASSERT_TRUE(Press("TitleCanvas/LogInButton"));
    ASSERT_TRUE(Press("TitleCanvas/LogInPopup/Card/Facebook"));
    // The logged error marks the refusal. Only after it do the checks for no success message and a
    // kept key mean anything.
    ASSERT_TRUE(RunUntil([&] { return log.Contains(engine::LogLevel::Error, "was not recorded"); }));
    ASSERT_EQ(FacebookUid(), fb);
    EXPECT_FALSE(log.Contains("SUCCESS: Migration Complete!"));
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("MigrationInProgress"));
    EXPECT_TRUE(Cloud("users_scores/" + fb + "/deprecated_id").is_null());

    // The one failure has been used, so this attempt is accepted and the key may go.
    system()->OnLoginSceneStart();  // the next start
    ASSERT_TRUE(RunUntil([&] { return log.Contains("SUCCESS: Migration Complete!"); }));
    EXPECT_EQ(Cloud("users_scores/" + fb + "/deprecated_id"), "anon-1");
    EXPECT_EQ(Cloud("users_scores/" + fb + "/deprecated_score"), R"({"m_Score_Kesto":[0,75,0,0,0],"m_Score_Lumbo":[0,0,0,0,0]})");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("MigrationInProgress"));
}

// Each case breaks a different step: the log-in itself, a cancel, the name request or the picture.
// None may leave the migration flag set or change the stored log-in type or user.
TEST_F(MigrationTest, AFailedFacebookSignInLeavesThePlayerAnonymous) {
    struct Case {
        const char* what;
        std::function<void(services::social::ScriptedSocialService::Script&)> apply;
    } cases[] = {{"log-in error", [](auto& s) { s.loginError = "boom"; }},
                 {"cancelled", [](auto& s) { s.loginCancelled = true; }},
                 {"name request", [](auto& s) { s.nameError = "no"; }},
                 {"picture cancelled", [](auto& s) { s.pictureCancelled = true; }}};
    SignInAnonymously();
    for (const Case& c : cases) {
        // The name and picture cases fail after a successful log-in, so the script is reset and
        // the social account logged out to make every case start from the beginning.
        social->script = {};
        social->LogOut();
        c.apply(social->script);
        Zanel::Auth::LogInPopup* popup = engine::FindObjectsOfType<Zanel::Auth::LogInPopup>(true).at(0);
        popup->Show();
        ASSERT_TRUE(Press("TitleCanvas/LogInPopup/Card/Facebook")) << c.what;
        ASSERT_TRUE(RunUntil([&] { return popup->IsErrorShown(); })) << c.what;
        EXPECT_FALSE(system()->m_MigratingAccount) << c.what;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("LogInType"), 2) << c.what;
        EXPECT_EQ(auth->CurrentUser()->uid, "anon-1") << c.what;
        // Closes the error so that the next case waits for its own and does not see this one still
        // shown.
        EXPECT_TRUE(Press("TitleCanvas/LogInPopupError/Card/Close"));
    }
}

// The quick log-in fails first and the full request follows, yet together they may lead to one
// completion and one credential.
TEST_F(AccountsTest, AppleTriesTheQuickLogInFirstAndSignsInOnceWithTheFullRequestsNonce) {
    Start();
    Zanel::Auth::AppleAuthController* ctl = Zanel::Auth::AppleAuthController::Instance();
    int completes = 0, fails = 0;
    ctl->OnAuthComplete.Add([&] { ++completes; });
    ctl->OnAuthFailed.Add([&] { ++fails; });
    ctl->InitializeController();
    // Waits for either outcome, so a failure shows up in the next check instead of as a timeout.
    ASSERT_TRUE(RunUntil([&] { return completes + fails > 0; }));
    EXPECT_EQ(completes, 1);
    ASSERT_EQ(apple->quickNonces.size(), 1u);
    ASSERT_EQ(apple->fullNonces.size(), 1u);
    EXPECT_EQ(apple->fullOptions.at(0), 3);
    ASSERT_EQ(auth->credentials.size(), 1u);
    EXPECT_EQ(auth->credentials[0].providerId, "apple.com");
    // The raw nonce sent is the one whose digest the full request carried.
    EXPECT_EQ(Zanel::Auth::AuthTools::GenerateSHA256NonceFromRawNonce(auth->credentials[0].rawNonce), apple->fullNonces[0]);
    EXPECT_EQ(ctl->m_UserName, "Cata Ruiz");

    apple->script.supported = false;
    ctl->appleAuthManager = nullptr;
    ctl->InitializeController();
    // No frame runs between the call and this check, so an unsupported device is reported inside
    // InitializeController(). The total of 1 also shows that the first part reported no failure.
    EXPECT_EQ(fails, 1);  // at once
}

// The saved name fills the gap in the new profile. As the quick log-in succeeds, no full request
// may be sent, which the empty list of nonces confirms.
TEST_F(AccountsTest, AnAppleAccountWithoutANameTakesTheSavedPlayerName) {
    Start();
    apple->script.quickOk = true;  // a quick log-in gives no name
    SaveHelper::SetString(SaveHelper::SaveKeys::PLAYER_NAME, "Lupe");
    system()->AuthWith_Apple();
    ASSERT_TRUE(RunUntil([this] { return system()->IsReady() && !system()->IsPending(); }));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LogInType"), 4);
    EXPECT_EQ(Cloud("users_data/" + auth->CurrentUser()->uid + "/username"), "Lupe");
    EXPECT_TRUE(apple->fullNonces.empty());
}

// A user id becomes part of a database path, so one with slashes could point at another record.
// The start must end in the offline choice and write nothing.
TEST_F(AccountsTest, IdsThatAreNotDatabaseKeysAreNeverUsedInAPath) {
    engine::PlayerPrefs::SetInt("LogInType", 2);
    SaveHelper::SetInt(SaveHelper::SaveKeys::IS_ADULT, 1);
    Start();
    // A good start first creates anon-1's records, which gives the counts of 1 below something to
    // be compared with.
    ASSERT_TRUE(RunUntil([this] { return Scene() == "TitleScreen"; }));
    auth->anonymousUid = "bad/../id";
    system()->OnLoginSceneStart();
    ASSERT_TRUE(RunUntil([this] { return system()->OfflineChoicePending(); }));
    EXPECT_EQ(Cloud("users_data").size(), 1u);  // anon-1's only
    EXPECT_EQ(Cloud("users_scores").size(), 1u);
    EXPECT_NE(connection()->m_DEBUG_RESULT.find("invalid user id"), std::string::npos);
}

}  // namespace
}  // namespace accounts_test
