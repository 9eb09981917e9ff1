/*
 * Fetches a picture over HTTP on the network pool and decodes it into a texture. Start queues
 * Perform, which checks the URL, sends the request, judges the answer and leaves either a texture
 * or an error text. m_Done is raised after the results are written, and pollers read them only
 * once it is up.
 */
#include "engine/net/ImageRequest.h"

#include <algorithm>
#include <cctype>

#include "engine/net/HttpClient.h"
#include "engine/render/ImageDecode.h"
#include "engine/tasks/WorkerPool.h"

namespace engine {

std::shared_ptr<ImageRequest> ImageRequest::Start(std::string url, ImageRequestLimits limits) {
    std::shared_ptr<ImageRequest> request(new ImageRequest(std::move(url), limits));
    // The task holds its own shared_ptr, so the request lives until Perform returns even when the
    // caller drops it.
    if (!WorkerPool::Network().Submit([request] { request->Perform(); })) {
        request->m_Error = "shutting down";
        request->m_Done.Raise();
    }
    return request;
}

void ImageRequest::Perform() {
    if (m_Done.IsRaised()) return;
    std::string why;
    if (!HttpClient::IsAllowedUrl(m_Url, &why)) {
        m_Error = "refused URL: " + why;
    } else {
        HttpRequest req;
        req.url = m_Url;
        req.headers.emplace_back("Accept", "image/png, image/jpeg");
        req.timeout = m_Limits.timeout;
        req.connectTimeout = std::min(m_Limits.timeout, std::chrono::milliseconds(5000));
        req.maxResponseBytes = m_Limits.maxBytes;
        req.cancel = &m_Cancel;
        const HttpResponse res = HttpClient::Perform(req);
        std::string type = res.Header("content-type");
        // Lower case first, so "Image/PNG" also passes the prefix test below.
        std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!res.error.empty()) {
            m_Error = res.error;
        } else if (res.status < 200 || res.status >= 300) {
            m_Error = "HTTP " + std::to_string(res.status);
        } else if (type.rfind("image/", 0) != 0) {
            m_Error = "not an image (content type \"" + type + "\")";
        } else {
            m_Texture = DecodeTexture(reinterpret_cast<const std::uint8_t*>(res.body.data()), res.body.size(),
                                      m_Limits.maxWidth, m_Limits.maxHeight, m_Error, "picture");
        }
    }
    // Must stay last: after this the main thread may read m_Texture and m_Error.
    m_Done.Raise();
}

}  // namespace engine
