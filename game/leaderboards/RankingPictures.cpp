#include "game/leaderboards/RankingPictures.h"

std::shared_ptr<engine::ImageRequest> RankingPictures::Get(const std::string& url) {
    std::shared_ptr<engine::ImageRequest>& request = m_Requests[url];
    if (!request) request = engine::ImageRequest::Start(url, m_Limits);
    return request;
}
