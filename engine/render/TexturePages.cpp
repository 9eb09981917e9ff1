#include "engine/render/TexturePages.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/tasks/WorkerPool.h"

namespace engine {
namespace {

std::vector<std::weak_ptr<Texture>>& Tracked() {
    static std::vector<std::weak_ptr<Texture>> pages;
    return pages;
}

// Decoded ahead for a scene to come, and that scene's name.
std::vector<std::pair<std::weak_ptr<Texture>, std::string>>& Held() {
    static std::vector<std::pair<std::weak_ptr<Texture>, std::string>> pages;
    return pages;
}

// Work shared by the calling thread and the pool's threads: each claims the
// next index. A pool thread that starts late finds nothing left and leaves.
struct DecodeBatch {
    std::vector<const Texture*> pages;
    std::atomic<size_t> next{0};
    size_t done = 0;
    std::mutex mutex;
    std::condition_variable finished;

    void Work() {
        for (size_t i; (i = next.fetch_add(1)) < pages.size();) {
            pages[i]->Decode();
            std::lock_guard lock(mutex);
            if (++done == pages.size()) finished.notify_all();
        }
    }
};

// One per runtime, so every world (a test's, the game's) releases at its
// scene loads, not only the first one made in the process.
class PageReleaseSystem : public RuntimeSystem {
public:
    void SceneLoaded() override { TexturePages::ReleaseUnused(); }
};

void WatchSceneLoads() {
    if (Runtime* rt = Runtime::Current(); rt && !rt->GetSystem<PageReleaseSystem>()) rt->AddSystem<PageReleaseSystem>();
}

}  // namespace

std::vector<const Texture*> TexturePages::Require(const std::vector<TexturePtr>& pages) {
    auto batch = std::make_shared<DecodeBatch>();
    std::vector<const Texture*> ahead;  // begun in the background: waited for after the batch
    for (const TexturePtr& p : pages) {
        if (!p) continue;
        p->MarkUsedByActiveScene();
        // One not begun yet joins this batch instead.
        p->CancelBackgroundDecodeIfNotBegun();
        if (p->decodingInBackground()) {
            ahead.push_back(p.get());
            continue;
        }
        // Listed twice must not mean decoded twice at once.
        if (!p->resident() && !p->failed() &&
            std::find(batch->pages.begin(), batch->pages.end(), p.get()) == batch->pages.end())
            batch->pages.push_back(p.get());
    }
    // The pages of the scene being left go before this one's are decoded, so
    // a scene change never holds both.
    WatchSceneLoads();
    ReleaseUnused();
    const auto start = std::chrono::steady_clock::now();
    if (batch->pages.size() > 1) {
        WorkerPool& pool = WorkerPool::Shared();
        const size_t helpers = std::min(batch->pages.size() - 1, pool.ThreadCount());
        for (size_t i = 0; i < helpers; ++i)
            if (!pool.Submit([batch] { batch->Work(); })) break;
    }
    batch->Work();
    {
        std::unique_lock lock(batch->mutex);
        batch->finished.wait(lock, [&] { return batch->done == batch->pages.size(); });
    }
    for (const Texture* p : ahead) {
        p->WaitForBackgroundDecode();
#ifdef __EMSCRIPTEN__
        // Decoded before the scene was built: the GPU process copies it
        // while the rest of the scene is built and started.
        p->UploadAhead();
#endif
    }
    if (!batch->pages.empty()) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        char line[96];
        std::snprintf(line, sizeof line, "Texture pages: %zu decoded in %.1f ms", batch->pages.size(), ms);
        Log::Info(line);
    }
    std::vector<const Texture*> failed;
    for (const TexturePtr& p : pages)
        if (p && p->failed() && std::find(failed.begin(), failed.end(), p.get()) == failed.end()) {
            // Said once per page: a failed page is never decoded again.
            if (std::find(batch->pages.begin(), batch->pages.end(), p.get()) != batch->pages.end()) Log::Error(p->error());
            failed.push_back(p.get());
        }
    return failed;
}

void TexturePages::Prefetch(const std::vector<TexturePtr>& pages, std::string_view forScene) {
    WatchSceneLoads();
    size_t started = 0;
    for (const TexturePtr& p : pages) {
        if (!p || !p->fileBacked()) continue;
        Held().emplace_back(p, std::string(forScene));
        if (!p->decodingInBackground() && !p->resident() && !p->failed() && p->DecodeInBackground()) ++started;
    }
    if (started) Log::Info("Texture pages: " + std::to_string(started) + " decoding ahead for " + std::string(forScene));
}

void TexturePages::Track(const TexturePtr& page) {
    WatchSceneLoads();
    if (page && page->fileBacked()) Tracked().push_back(page);
}

void TexturePages::ReleaseUnused() {
    const Scene& active = SceneManager::GetActiveScene();
    // The scene a page was decoded ahead for holds it itself once it is here.
    auto& held = Held();
    std::erase_if(held, [&](const auto& h) { return h.first.expired() || h.second == active.name; });
    const auto isHeld = [&](const Texture* p) {
        return std::any_of(held.begin(), held.end(), [&](const auto& h) { return h.first.lock().get() == p; });
    };
    auto& pages = Tracked();
    std::erase_if(pages, [](const std::weak_ptr<Texture>& w) { return w.expired(); });
    for (const auto& w : pages)
        if (TexturePtr p = w.lock(); p && p->lastSceneUse() != active.handle && !isHeld(p.get()) && p->holdsPixels())
            p->ReleasePixels();
}

}  // namespace engine
