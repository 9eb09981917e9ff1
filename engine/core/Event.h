#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using EventHandle = std::uint64_t;

// A multicast event. Handlers may add or remove handlers (themselves included)
// while it is being invoked; removed ones are not called again.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventHandle Add(Handler fn) {
        EventHandle id = m_NextId++;
        // While invoking, a running handler lives in m_Entries: growing that
        // vector would move it mid-call. New ones wait in m_Added.
        (m_InvokeDepth > 0 ? m_Added : m_Entries).push_back({id, std::move(fn)});
        return id;
    }

    void Remove(EventHandle id) {
        // Only marked: the handler may be the one running now, and its
        // captures must outlive its call.
        for (auto& e : m_Entries)
            if (e.id == id) e.id = 0;
        for (auto& e : m_Added)
            if (e.id == id) e.id = 0;
        if (m_InvokeDepth == 0) Compact();
    }

    bool HasSubscribers() const {
        for (const auto& e : m_Entries)
            if (e.id != 0) return true;
        for (const auto& e : m_Added)
            if (e.id != 0) return true;
        return false;
    }

    void Invoke(Args... args) {
        struct Depth {
            Event& ev;
            explicit Depth(Event& e) : ev(e) { ++ev.m_InvokeDepth; }
            ~Depth() {
                if (--ev.m_InvokeDepth == 0) ev.Compact();
            }
        } depth(*this);
        const size_t count = m_Entries.size();  // handlers added now run next time
        for (size_t i = 0; i < count; ++i) {
            if (m_Entries[i].id != 0) m_Entries[i].fn(args...);
        }
    }

    void Clear() {
        for (auto& e : m_Entries) e.id = 0;
        for (auto& e : m_Added) e.id = 0;
        if (m_InvokeDepth == 0) Compact();
    }

private:
    struct Entry {
        EventHandle id;
        Handler fn;
    };
    void Compact() {
        std::erase_if(m_Entries, [](const Entry& e) { return e.id == 0; });
        for (auto& e : m_Added)
            if (e.id != 0) m_Entries.push_back(std::move(e));
        m_Added.clear();
    }
    std::vector<Entry> m_Entries;
    std::vector<Entry> m_Added;
    EventHandle m_NextId = 1;
    int m_InvokeDepth = 0;
};

}  // namespace engine
