#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/accounts/UserData.h"
#include "game/accounts/UserScore.h"
#include "services/backend/DatabaseService.h"

namespace Zanel::Auth {

// The game's door to the main database instance: the signed-in player's
// profile (users_data/<id>) and score record (users_scores/<id>).
// Reads finish on a worker thread: the result waits in a locked slot and the
// account system's hand-over flag is raised; the main thread takes it with
// TakeUserData / TakeUserScore. Persistent singleton.
class FirebaseUserConnection : public engine::Component {
public:
    enum class ReadKind { Data = 0, Score = 1 };

    static inline FirebaseUserConnection* _instance = nullptr;
    static FirebaseUserConnection* Instance() { return _instance; }

    FirebaseUserConnection();
    ~FirebaseUserConnection() override;
    bool WantsUpdate() const override { return false; }
    void OnDestroy() override;

    std::unique_ptr<UserData> m_UserData;
    std::unique_ptr<UserScore> m_UserScore;
    std::shared_ptr<services::backend::DatabaseInstance> m_DBRef;
    std::string m_DEBUG_RESULT;

    void Initialize();
    void LoadUserData(const std::string& userId);
    void LoadUserScore(const std::string& userId);
    // Moves a finished read into m_UserData / m_UserScore (main thread).
    // False when the read ended in an error (m_DEBUG_RESULT says which).
    bool TakeUserData();
    bool TakeUserScore();
    // Forgets a read still in flight: its answer, if it comes, is dropped.
    void AbandonRead(ReadKind kind);

    void UpdateUserData(const std::string& _userID, const std::string& _username, const std::string& _photoURL);
    void UpdateUserScore(int _score, int _playerID, int _campaignID);
    // Never lowers a stored entry: the write is a transaction that keeps,
    // entry by entry, the larger of the stored record and this one.
    void UpdateUserScore(const std::string& _serializedScore);
    // Records the move from a guest account on the new account's score
    // record (deprecated_id, deprecated_score), as one transaction; `done`
    // runs on the main thread: whether the cloud acknowledged it, and, when
    // the server offers no conditional writes, whether it went into the
    // durable queue instead. The guest's own records are left alone: the
    // access rules let only the guest write them.
    using MigrationAck = std::function<void(bool acknowledged, bool queued, const std::string& error)>;
    void UpdateMigrationData(const std::string& _deprecatedID, const std::string& _deprecatedScore, MigrationAck done = {});
    void DeleteAnonymousData(const std::string& _userID);
    void DeleteAnonymousScore(const std::string& _userID);

    // A finished fight's total for the board of the current character and
    // world (needs the loaded profile).
    void AddScoreToLeaderboards(int score);

    int GetUserScore() const;
    int GetUserScore(int _playerID, int _campaignID) const;
    bool IsNewUser() const;
    std::string UserName() const;
    std::string UserPic() const;
    std::string UserScore_Str() const;
    static std::string GetDBUrl(int _playerID, int _campaignID);

    // Called on the main thread when a score write ended: whether the stored
    // record now holds at least what was written, and the record the cloud
    // acknowledged holding ("" when it is not known: a server without
    // conditional writes only took the write into its queue).
    using WriteAck = std::function<void(bool stored, const std::string& cloudRecord)>;
    void UpdateUserScore(const std::string& _serializedScore, WriteAck ack);
    void UpdateUserScore(int _score, int _playerID, int _campaignID, WriteAck ack);

    // The transaction handler of a score write (exposed for tests).
    static std::optional<nlohmann::json> MergeScoreHandler(const UserScore& ours, const nlohmann::json& current);

private:
    struct Slot {
        std::uint64_t ticket = 0;
        std::optional<services::backend::DatabaseRead> result;
    };
    struct Mailbox {
        std::mutex mutex;
        Slot slots[2];
    };
    void Load(ReadKind kind, const std::string& path);
    std::optional<services::backend::DatabaseRead> Take(ReadKind kind);
    std::string CurrentUserId() const;
    // One score write at a time: two under way would race each other over a
    // server's read-then-write, so later ones wait and join into one.
    struct ScoreWrite {
        std::string path;
        UserScore score;
        std::vector<WriteAck> acks;
    };
    void StartScoreWrite();
    std::shared_ptr<Mailbox> m_Mailbox = std::make_shared<Mailbox>();
    std::deque<ScoreWrite> m_ScoreWrites;
    bool m_ScoreWriteUnderWay = false;
    std::uint64_t m_ScoreGeneration = 0;  // raised by Initialize
};

}  // namespace Zanel::Auth
