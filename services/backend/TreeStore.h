#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace services::backend {

// The durable home of one instance's tree, which other processes may write
// too. Its version grows with every commit, so a reader that remembers the
// version of its copy learns cheaply whether the copy is still current, and
// what changed since.
class TreeStore {
public:
    struct Snapshot {
        std::int64_t version = 0;            // 0 when nothing was ever stored
        std::optional<nlohmann::json> tree;  // the whole tree, when the caller's version is unknown (-1) or not the store's
        // Otherwise what changed since the caller's version: whole subtrees to
        // write at their paths (null: removed), to be applied in order.
        std::vector<std::pair<std::string, nlohmann::json>> changes;
    };

    // One write transaction: while it lives no other writer, thread or
    // process, commits. Rolled back unless committed.
    class Transaction {
    public:
        virtual ~Transaction() = default;
        virtual bool Read(std::int64_t known, Snapshot& out, std::string& error) = 0;
        // Stores the tree as the next version after the one Read gave. Only
        // the parts at or under `changed` (paths) may differ from what is stored.
        virtual bool Commit(const nlohmann::json& tree, const std::vector<std::string>& changed, std::int64_t& version,
                            std::string& error) = 0;
    };

    virtual ~TreeStore() = default;
    virtual bool Read(std::int64_t known, Snapshot& out, std::string& error) = 0;
    // Null with `error` when the store could not be locked for writing.
    virtual std::unique_ptr<Transaction> Begin(std::string& error) = 0;
};

}  // namespace services::backend
