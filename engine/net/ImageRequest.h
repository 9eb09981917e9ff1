#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/tasks/HandOverFlag.h"

namespace engine {

struct ImageRequestLimits {
    std::size_t maxBytes = 1024 * 1024;
    int maxWidth = 512;
    int maxHeight = 512;
    std::chrono::milliseconds timeout{10000};
};

// One picture fetched over https (plain http only to loopback hosts) and
// decoded on the shared worker pool. Only an answer with an image content
// type and a PNG or JPEG body within the limits gives a texture; anything
// else gives the reason in error(). Poll isDone() from the main thread.
class ImageRequest {
public:
    static std::shared_ptr<ImageRequest> Start(std::string url, ImageRequestLimits limits = {});

    bool isDone() const { return m_Done.IsRaised(); }
    // Valid once isDone(): the texture, or null and the error.
    const TexturePtr& texture() const { return m_Texture; }
    const std::string& error() const { return m_Error; }
    const std::string& url() const { return m_Url; }

    // Runs the request on the calling thread (the pool's task; tests).
    void Perform();
    // Stops the request where it is (it ends with the error "cancelled").
    void Cancel() { m_Cancel.store(true); }

private:
    ImageRequest(std::string url, ImageRequestLimits limits) : m_Url(std::move(url)), m_Limits(limits) {}

    const std::string m_Url;
    const ImageRequestLimits m_Limits;
    TexturePtr m_Texture;
    std::string m_Error;
    HandOverFlag m_Done;
    std::atomic<bool> m_Cancel{false};
};

}  // namespace engine
