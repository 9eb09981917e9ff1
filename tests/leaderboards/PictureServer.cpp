#include "tests/leaderboards/PictureServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace leaderboards_test {

PictureServer::PictureServer() {
    m_Listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    int yes = 1;
    ::setsockopt(m_Listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(m_Listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_Listen, 16) != 0)
        throw std::runtime_error("picture server: cannot listen on loopback");
    socklen_t len = sizeof addr;
    ::getsockname(m_Listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_Port = ntohs(addr.sin_port);
    m_Thread = std::thread([this] { Serve(); });
}

PictureServer::~PictureServer() {
    m_Stop = true;
    if (m_Thread.joinable()) m_Thread.join();
    ::close(m_Listen);
}

void PictureServer::Add(const std::string& path, Route route) {
    std::lock_guard lock(m_Mutex);
    m_Routes[path] = std::move(route);
}

int PictureServer::Hits(const std::string& path) {
    std::lock_guard lock(m_Mutex);
    return m_Hits[path];
}

void PictureServer::Serve() {
    while (!m_Stop) {
        pollfd p{m_Listen, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept(m_Listen, nullptr, nullptr);
        if (fd < 0) continue;
        std::string request;
        char buf[2048];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (request.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd q{fd, POLLIN, 0};
            if (::poll(&q, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        const auto sp1 = request.find(' ');
        const auto sp2 = sp1 == std::string::npos ? std::string::npos : request.find(' ', sp1 + 1);
        const std::string path = sp2 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
        Route route;
        route.status = 404;
        route.contentType = "text/plain";
        {
            std::lock_guard lock(m_Mutex);
            ++m_Hits[path];
            if (const auto it = m_Routes.find(path); it != m_Routes.end()) route = it->second;
        }
        const auto until = std::chrono::steady_clock::now() + route.delay;
        while (!m_Stop && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string head = "HTTP/1.1 " + std::to_string(route.status) + " X\r\nContent-Type: " + route.contentType +
                                 "\r\nContent-Length: " + std::to_string(route.body.size()) + "\r\nConnection: close\r\n\r\n";
        const std::string out = head + route.body;
        size_t sent = 0;
        while (sent < out.size()) {
            const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        ::close(fd);
    }
}

}  // namespace leaderboards_test
