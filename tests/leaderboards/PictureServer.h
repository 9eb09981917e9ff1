#pragma once
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace leaderboards_test {

// A tiny HTTP/1.1 server on 127.0.0.1 (a free port) answering fixed routes,
// one connection at a time. Counts the requests of each path.
class PictureServer {
public:
    struct Route {
        int status = 200;
        std::string contentType = "image/png";
        std::string body;
        std::chrono::milliseconds delay{0};
    };
    PictureServer();
    ~PictureServer();

    void Add(const std::string& path, Route route);
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    int Hits(const std::string& path);

private:
    void Serve();

    int m_Listen = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::mutex m_Mutex;
    std::map<std::string, Route> m_Routes;
    std::map<std::string, int> m_Hits;
    std::thread m_Thread;
};

}  // namespace leaderboards_test
