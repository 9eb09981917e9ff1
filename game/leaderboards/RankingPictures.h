#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/net/ImageRequest.h"

// The profile pictures of one opening of the ranking panel: each URL is
// fetched once, and every row showing it shares the request.
class RankingPictures {
public:
    std::shared_ptr<engine::ImageRequest> Get(const std::string& url);
    // The finished request's picture cut to the rows' round frame (the centre
    // square, transparent outside the circle); made once per URL.
    std::shared_ptr<engine::Texture> Round(const engine::ImageRequest& request);
    // Forgets this opening's pictures; downloads still under way are stopped.
    void Clear();
    ~RankingPictures() { Clear(); }
    int RequestCount() const { return static_cast<int>(m_Requests.size()); }

    engine::ImageRequestLimits m_Limits;

private:
    std::map<std::string, std::shared_ptr<engine::ImageRequest>> m_Requests;
    std::map<std::string, std::shared_ptr<engine::Texture>> m_Round;
};
