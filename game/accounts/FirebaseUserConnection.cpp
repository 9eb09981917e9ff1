/*
 * Reads and writes the signed-in player's profile and score record in the main database and keeps
 * local copies of both. A read drops its result into a ticketed slot and raises a flag in
 * AuthSystem; a later Take call on the main thread turns that result into the local copy. Score
 * writes are raised into the local copy, queued, and sent one at a time as transactions that keep
 * the larger entries, with their acknowledgements returning through the main thread queue.
 * Initialize has to run first: until it finds a database, reads end in an error and writes go
 * nowhere.
 */
#include "game/accounts/FirebaseUserConnection.h"

#include "engine/core/Log.h"
#include "engine/tasks/MainThreadQueue.h"
#include "game/accounts/AccountServices.h"
#include "game/accounts/AuthSystem.h"
#include "game/accounts/FirebaseAuthController.h"
#include "game/accounts/FirebaseGlobals.h"
#include "game/accounts/RecordText.h"
#include "game/flow/SceneSelector.h"
#include "game/leaderboards/LeaderboardSubmission.h"
#include "services/backend/DatabaseKey.h"

namespace Zanel::Auth {
namespace {

// A path of the main instance under `root` for an id; "" (with an error) when
// the id is not a valid database key.
std::string PathFor(const std::string& root, const std::string& id, const std::string& child = "") {
    // The id becomes a segment of the path, so "abc" under users_scores with child "score" gives
    // users_scores/abc/score. Callers treat "" as a refusal and send nothing. The log gets only
    // the id's length, not the id itself.
    if (!services::backend::IsValidDatabaseKey(id)) {
        engine::Log::Error("Refused a database path: the user id is not a valid key (" + std::to_string(id.size()) +
                           " bytes)");
        return "";
    }
    return root + "/" + id + (child.empty() ? "" : "/" + child);
}

}  // namespace

// The newest instance takes over the pointer. Teardown clears it only if it still points to the
// object going away, so a replaced instance cannot erase its successor.
FirebaseUserConnection::FirebaseUserConnection() { _instance = this; }

FirebaseUserConnection::~FirebaseUserConnection() {
    if (_instance == this) _instance = nullptr;
}

// Clearing here as well as in the destructor means a score write that ends in between finds no
// instance and leaves the component alone.
void FirebaseUserConnection::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void FirebaseUserConnection::Initialize() {
    services::backend::DatabaseService* db = AccountServices::Database();
    m_DBRef = db ? db->Instance(FirebaseGlobals::m_DBUrl) : nullptr;
    // What was under way belongs to the instance before.
    m_ScoreWrites.clear();
    m_ScoreWriteUnderWay = false;
    // A write already running still ends and calls its acks, but its older generation number no
    // longer matches. Without this it would clear the new queue's under-way flag and let two
    // writes run together.
    ++m_ScoreGeneration;
    if (!m_DBRef) engine::Log::Error("The main database instance is not available; profiles and scores cannot be read");
}

// Evaluated when a write is requested, so the path belongs to whoever is signed in at that moment;
// a queued score write keeps the path it was given. Gives "" when nobody is signed in.
std::string FirebaseUserConnection::CurrentUserId() const {
    FirebaseAuthController* auth = FirebaseAuthController::Instance();
    auto u = auth ? auth->CurUser() : std::nullopt;
    return u ? u->uid : "";
}

// Each load takes a fresh ticket and empties the slot, so a newer read of the same kind replaces
// an older one. If ticket 1 is in flight and AbandonRead moves the slot to 2, the answer carrying
// 1 is dropped.
void FirebaseUserConnection::Load(ReadKind kind, const std::string& path) {
    const auto k = static_cast<std::size_t>(kind);
    std::uint64_t ticket;
    {
        std::lock_guard lock(m_Mailbox->mutex);
        ticket = ++m_Mailbox->slots[k].ticket;
        m_Mailbox->slots[k].result.reset();
    }
    // The callback shares ownership of the mailbox and does not capture this, so an answer
    // arriving after the component is gone still writes to valid memory.
    std::shared_ptr<Mailbox> mailbox = m_Mailbox;
    auto deliver = [mailbox, k, ticket](services::backend::DatabaseRead read) {
        {
            std::lock_guard lock(mailbox->mutex);
            if (mailbox->slots[k].ticket != ticket) return;  // abandoned
            mailbox->slots[k].result = std::move(read);
        }
        // Raised only after the result is stored and the lock released, so whoever sees the flag
        // finds the slot filled. A dropped answer returns earlier and raises nothing.
        AuthSystem::RaiseReadFlag(k == 0);
    };
    // A refused id or absent database uses the same slot and flag as a real answer, so callers
    // have one failure route. Here the flag is already up when Load returns.
    if (path.empty() || !m_DBRef) {
        deliver(services::backend::DatabaseRead{false, nullptr, path.empty() ? "invalid user id" : "no database"});
        return;
    }
    m_DBRef->Get(path, deliver);
}

// Also discards a result that has arrived but was not taken. It does not lower the flag, so a Take
// that follows finds an empty slot and reports false.
void FirebaseUserConnection::AbandonRead(ReadKind kind) {
    std::lock_guard lock(m_Mailbox->mutex);
    auto& slot = m_Mailbox->slots[static_cast<std::size_t>(kind)];
    ++slot.ticket;
    slot.result.reset();
}

std::optional<services::backend::DatabaseRead> FirebaseUserConnection::Take(ReadKind kind) {
    std::lock_guard lock(m_Mailbox->mutex);
    auto& slot = m_Mailbox->slots[static_cast<std::size_t>(kind)];
    std::optional<services::backend::DatabaseRead> r = std::move(slot.result);
    // Moving out of an optional leaves it engaged; without the reset a second Take would return a
    // hollow result instead of nothing.
    slot.result.reset();
    return r;
}

void FirebaseUserConnection::LoadUserData(const std::string& userId) {
    Load(ReadKind::Data, PathFor(FirebaseGlobals::m_DBRoot_Data, userId));
}

void FirebaseUserConnection::LoadUserScore(const std::string& userId) {
    Load(ReadKind::Score, PathFor(FirebaseGlobals::m_DBRoot_Score, userId));
}

// False covers two cases: an empty slot, which leaves m_DEBUG_RESULT as it was, and a failed read,
// which records the error. In both the earlier profile stays in place.
bool FirebaseUserConnection::TakeUserData() {
    std::optional<services::backend::DatabaseRead> r = Take(ReadKind::Data);
    if (!r) return false;
    if (!r->ok) {
        m_DEBUG_RESULT = "Error: " + SafeText(r->error, 300);
        return false;
    }
    m_DEBUG_RESULT = "Success: " + SafeText(DumpJson(r->value), 300);
    m_UserData = UserData::CreateFromRecord(r->value);
    return true;
}

bool FirebaseUserConnection::TakeUserScore() {
    std::optional<services::backend::DatabaseRead> r = Take(ReadKind::Score);
    if (!r) return false;
    if (!r->ok) {
        m_DEBUG_RESULT = "Error: " + SafeText(r->error, 300);
        return false;
    }
    m_DEBUG_RESULT = "Success: " + SafeText(DumpJson(r->value), 300);
    // Replaces the local record as a whole, whereas the write path merges entry by entry.
    m_UserScore = UserScore::CreateFromRecord(r->value);
    return true;
}

// The local profile changes even when nothing can be sent. The path comes from the signed-in user,
// while _userID is only stored as a field, so the two need not be equal.
void FirebaseUserConnection::UpdateUserData(const std::string& _userID, const std::string& _username,
                                            const std::string& _photoURL) {
    if (!m_UserData) m_UserData = std::make_unique<UserData>();
    m_UserData->m_UserID = _userID;
    m_UserData->m_Username = SafeText(_username, UserData::kMaxTextBytes);
    m_UserData->m_UserPicUrl = SafeText(_photoURL, UserData::kMaxTextBytes);
    const std::string path = PathFor(FirebaseGlobals::m_DBRoot_Data, CurrentUserId());
    if (path.empty() || !m_DBRef) return;
    m_DBRef->Update(path, m_UserData->ToDictionary());
}

void FirebaseUserConnection::UpdateUserScore(int _score, int _playerID, int _campaignID) {
    UpdateUserScore(_score, _playerID, _campaignID, {});
}

// Sends the whole local record, not just this entry. With 500 held and a _score of 300, the local
// entry stays 500 and 500 is what goes out.
void FirebaseUserConnection::UpdateUserScore(int _score, int _playerID, int _campaignID, WriteAck ack) {
    if (!m_UserScore) m_UserScore = std::make_unique<UserScore>();
    // The local copy follows the cloud record: it only grows.
    if (_score > m_UserScore->GetScore(_playerID, _campaignID)) m_UserScore->SetScore(_score, _playerID, _campaignID);
    UpdateUserScore(m_UserScore->Serialize(), std::move(ack));
}

void FirebaseUserConnection::UpdateUserScore(const std::string& _serializedScore) { UpdateUserScore(_serializedScore, {}); }

// Works only on its arguments, so it can run again on a newer stored value. Ours 300 and 900
// against stored 500 and 200 gives 500 and 900; ours 100 against 500 changes nothing and returns
// nullopt, which aborts the transaction. A stored value that is not a readable record counts as
// nothing stored.
std::optional<nlohmann::json> FirebaseUserConnection::MergeScoreHandler(const UserScore& ours, const nlohmann::json& current) {
    UserScore merged = ours;
    if (current.is_string()) {
        UserScore stored;
        if (stored.Deserialize(current.get<std::string>())) merged.MergeMax(stored);
    }
    const std::string text = merged.Serialize();
    if (current.is_string() && current.get<std::string>() == text) return std::nullopt;  // nothing to raise
    return nlohmann::json(text);
}

void FirebaseUserConnection::UpdateUserScore(const std::string& _serializedScore, WriteAck ack) {
    UserScore ours;
    if (!ours.Deserialize(_serializedScore))
        engine::Log::Warning("UpdateUserScore: the score text is not a valid record; writing zeros where nothing is stored");
    if (!m_UserScore) m_UserScore = std::make_unique<UserScore>();
    m_UserScore->MergeMax(ours);
    const std::string path = PathFor(FirebaseGlobals::m_DBRoot_Score, CurrentUserId(), FirebaseGlobals::m_DBField_Score);
    if (path.empty() || !m_DBRef) {
        // This refusal reaches the ack before the call returns; other outcomes come later through
        // the main thread queue.
        if (ack) ack(false, "");
        return;
    }
    // Joins only the last waiting entry, and only for the same path, so scores of two accounts
    // never mix: requests for A, B, A stay three writes. The write under way has already left the
    // queue and is not altered.
    if (m_ScoreWrites.empty() || m_ScoreWrites.back().path != path) m_ScoreWrites.push_back({path, ours, {}});
    else m_ScoreWrites.back().score.MergeMax(ours);
    if (ack) m_ScoreWrites.back().acks.push_back(std::move(ack));
    if (!m_ScoreWriteUnderWay) StartScoreWrite();
}

void FirebaseUserConnection::StartScoreWrite() {
    if (m_ScoreWrites.empty() || !m_DBRef) return;
    m_ScoreWriteUnderWay = true;
    // Held by shared pointer because the callbacks outlive this call and are copied along the way.
    auto write = std::make_shared<ScoreWrite>(std::move(m_ScoreWrites.front()));
    m_ScoreWrites.pop_front();
    // Back on the main thread: the acknowledgements, then the next write.
    const auto finish = [write, generation = m_ScoreGeneration](bool stored, std::string record) {
        engine::MainThreadQueue::Post([write, stored, record, generation] {
            // Looked up afresh, since the component may have been destroyed while the write was
            // running.
            if (FirebaseUserConnection* c = Instance()) {
                UserScore cloud;
                // The cloud may hold more than this device knew: keep the merged record.
                if (!record.empty() && c->m_UserScore && cloud.Deserialize(record)) c->m_UserScore->MergeMax(cloud);
            }
            // Acks run while the under-way flag is still set, so a score sent from inside one is
            // queued rather than started alongside. The instance is looked up again afterwards
            // because an ack may have replaced or reinitialized it.
            for (const WriteAck& ack : write->acks) ack(stored, record);
            if (FirebaseUserConnection* c = Instance(); c && c->m_ScoreGeneration == generation) {
                c->m_ScoreWriteUnderWay = false;
                c->StartScoreWrite();
            }
        });
    };
    // The callbacks keep this database instance alive and use it for the fallback too, even if
    // Initialize has since switched m_DBRef.
    std::shared_ptr<services::backend::DatabaseInstance> db = m_DBRef;
    const UserScore ours = write->score;
    const std::string path = write->path;
    db->RunTransaction(
        path, [ours](const nlohmann::json& current) { return MergeScoreHandler(ours, current); },
        [finish, db, path, ours](const services::backend::TransactionOutcome& outcome) {
            // An abort counts as stored: the handler gives up only when the cloud already holds
            // everything in this write.
            const bool stored = outcome.committed || outcome.aborted;
            // A server without conditional writes is recognised by "ETag" in the error text; any
            // other error ends the write as not stored.
            if (stored || outcome.error.find("ETag") == std::string::npos) {
                if (!stored) engine::Log::Warning("A score write was not stored: " + SafeText(outcome.error, 300));
                finish(stored, stored && outcome.value.is_string() ? outcome.value.get<std::string>() : std::string());
                return;
            }
            // A server without conditional writes: read, keep the larger
            // entries, write. Only a writer racing in between can be missed;
            // the game's own writes never do, one waiting for the other.
            db->Get(path, [finish, db, path, ours](const services::backend::DatabaseRead& read) {
                if (!read.ok) {
                    engine::Log::Warning("A score write was not stored: " + SafeText(read.error, 300));
                    finish(false, "");
                    return;
                }
                if (std::optional<nlohmann::json> merged = MergeScoreHandler(ours, read.value)) db->Set(path, *merged);
                // Does not wait for an answer to Set, so the empty record tells the acks that the
                // cloud's content is unknown, and the local merge is skipped.
                finish(true, "");
            });
        });
}

// The new account must already be signed in, as the path comes from CurrentUserId. This works on
// the whole users_scores/<id> record, one level above the score writes.
void FirebaseUserConnection::UpdateMigrationData(const std::string& _deprecatedID, const std::string& _deprecatedScore,
                                                  MigrationAck done) {
    const std::string path = PathFor(FirebaseGlobals::m_DBRoot_Score, CurrentUserId());
    const auto finish = [done](bool acknowledged, bool queued, std::string error) {
        // Posted even for an immediate refusal, so done never runs inside the call, unlike the ack
        // of a refused score write.
        if (done) engine::MainThreadQueue::Post([done, acknowledged, queued, error] { done(acknowledged, queued, error); });
    };
    if (path.empty() || !m_DBRef) {
        finish(false, false, path.empty() ? "invalid user id" : "no database");
        return;
    }
    const nlohmann::json trail = {{FirebaseGlobals::m_DBField_DeprecatedID, _deprecatedID},
                                  {FirebaseGlobals::m_DBField_DeprecatedScore, _deprecatedScore}};
    std::shared_ptr<services::backend::DatabaseInstance> db = m_DBRef;
    db->RunTransaction(
        path,
        [trail](const nlohmann::json& current) -> std::optional<nlohmann::json> {
            // Starting from the stored object keeps its other fields: a record with only score
            // ends up with score, deprecated_id and deprecated_score. Anything that is not an
            // object is replaced.
            nlohmann::json record = current.is_object() ? current : nlohmann::json::object();
            for (const auto& [key, value] : trail.items()) record[key] = value;
            return record;
        },
        [finish, db, path, trail](const services::backend::TransactionOutcome& outcome) {
            if (outcome.committed) return finish(true, false, "");
            if (outcome.error.find("ETag") == std::string::npos) return finish(false, false, outcome.error);
            // No conditional writes: the durable outbox takes it, unacknowledged.
            db->Update(path, trail);
            finish(false, true, "");
        });
}

// Acts on the id it is given, not on the signed-in user, so the caller must pass the guest's id
// and not the new account's.
void FirebaseUserConnection::DeleteAnonymousData(const std::string& _userID) {
    const std::string path = PathFor(FirebaseGlobals::m_DBRoot_Data, _userID);
    if (!path.empty() && m_DBRef) m_DBRef->Remove(path);
}

// Removes the whole users_scores/<id> record, including any migration fields, not just its score
// child.
void FirebaseUserConnection::DeleteAnonymousScore(const std::string& _userID) {
    const std::string path = PathFor(FirebaseGlobals::m_DBRoot_Score, _userID);
    if (!path.empty() && m_DBRef) m_DBRef->Remove(path);
}

void FirebaseUserConnection::AddScoreToLeaderboards(int score) {
    const SceneSelector* s = SceneSelector::Instance();
    services::backend::DatabaseService* db = AccountServices::Database();
    // Without a loaded profile, a scene selector or a database service the score is silently not
    // submitted. The board has its own address, so m_DBRef plays no part here.
    if (!m_UserData || !s || !db) return;
    LeaderboardSubmission::Submit(*db, GetDBUrl(s->m_PlayerID, s->m_CampaignID), score,
                                  {m_UserData->m_UserID, m_UserData->m_Username.value_or(""),
                                   m_UserData->m_UserPicUrl.value_or("")});
}

int FirebaseUserConnection::GetUserScore() const {
    SceneSelector* s = SceneSelector::Instance();
    // With no scene selector this falls back to the entry for character 0, campaign 0.
    return s ? GetUserScore(s->m_PlayerID, s->m_CampaignID) : GetUserScore(0, 0);
}

int FirebaseUserConnection::GetUserScore(int _playerID, int _campaignID) const {
    // 0 can mean either a zero entry or that no record is held yet.
    return m_UserScore ? m_UserScore->GetScore(_playerID, _campaignID) : 0;
}

// Also true before a profile has been loaded, so the answer says something about the player only
// after a successful TakeUserData.
bool FirebaseUserConnection::IsNewUser() const {
    return !m_UserData || !m_UserData->m_Username || m_UserData->m_Username->empty();
}

std::string FirebaseUserConnection::UserName() const {
    return m_UserData && m_UserData->m_Username ? *m_UserData->m_Username : FirebaseGlobals::m_NONAME;
}

std::string FirebaseUserConnection::UserPic() const {
    return m_UserData && m_UserData->m_UserPicUrl ? *m_UserData->m_UserPicUrl : FirebaseGlobals::m_NOPIC;
}

std::string FirebaseUserConnection::UserScore_Str() const {
    return m_UserScore ? m_UserScore->Serialize() : FirebaseGlobals::m_NOSCORE;
}

std::string FirebaseUserConnection::GetDBUrl(int _playerID, int _campaignID) {
    return FirebaseGlobals::FormatLeaderboardUrl(FirebaseGlobals::m_DBUrl_LB, _playerID, _campaignID);
}

}  // namespace Zanel::Auth
