#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace services::backend {

// The durable home of one instance's tree, which other processes may write
// too. Its version grows with every commit, so a reader that remembers the
// version of its copy learns cheaply whether the copy is still current.
class TreeStore {
public:
    struct Snapshot {
        std::int64_t version = 0;            // 0 when nothing was ever stored
        std::optional<nlohmann::json> tree;  // only when `version` differs from the one the caller knows
    };

    // One write transaction: while it lives no other writer, thread or
    // process, commits. Rolled back unless committed.
    class Transaction {
    public:
        virtual ~Transaction() = default;
        virtual bool Read(std::int64_t known, Snapshot& out, std::string& error) = 0;
        // Stores the tree as the next version after the one Read gave.
        virtual bool Commit(const nlohmann::json& tree, std::int64_t& version, std::string& error) = 0;
    };

    virtual ~TreeStore() = default;
    virtual bool Read(std::int64_t known, Snapshot& out, std::string& error) = 0;
    // Null with `error` when the store could not be locked for writing.
    virtual std::unique_ptr<Transaction> Begin(std::string& error) = 0;
};

}  // namespace services::backend
