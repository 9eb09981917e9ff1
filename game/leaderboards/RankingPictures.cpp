#include "game/leaderboards/RankingPictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

std::shared_ptr<engine::ImageRequest> RankingPictures::Get(const std::string& url) {
    std::shared_ptr<engine::ImageRequest>& request = m_Requests[url];
    if (!request) request = engine::ImageRequest::Start(url, m_Limits);
    return request;
}

void RankingPictures::Clear() {
    for (auto& [url, request] : m_Requests)
        if (!request->isDone()) request->Cancel();
    m_Requests.clear();
    m_Round.clear();
}

std::shared_ptr<engine::Texture> RankingPictures::Round(const engine::ImageRequest& request) {
    const engine::TexturePtr& source = request.texture();
    if (!source) return nullptr;
    std::shared_ptr<engine::Texture>& round = m_Round[request.url()];
    if (round) return round;
    const int side = std::min(source->width(), source->height());
    const int x0 = (source->width() - side) / 2, y0 = (source->height() - side) / 2;
    std::vector<std::uint8_t> px(static_cast<size_t>(side) * static_cast<size_t>(side) * 4);
    const float c = static_cast<float>(side) / 2, r = c - 0.5f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const std::uint8_t* in =
                source->pixels() + (static_cast<size_t>(y0 + y) * static_cast<size_t>(source->width()) + static_cast<size_t>(x0 + x)) * 4;
            std::uint8_t* out = &px[(static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)) * 4];
            const float d = std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c);
            const float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);  // one pixel of soft rim
            std::copy_n(in, 3, out);
            out[3] = static_cast<std::uint8_t>(static_cast<float>(in[3]) * cover);
        }
    round = engine::Texture::FromRGBA(side, side, px.data(), "picture");
    return round ? round : source;
}
