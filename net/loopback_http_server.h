// A small HTTP/1.1 server for tests and benchmarks, on 127.0.0.1 at a port
// the system picks: each connection carries one request, answered with the
// raw bytes registered for its path (or a 404), after which the server
// closes the connection. Requests are recorded. Nothing beyond the loopback
// interface is reached. Test-only.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orrery::http_test {

struct Request {
    std::string path;
    std::string head;  // request line and header lines
    std::string body;
};

class LoopbackHttpServer {
public:
    LoopbackHttpServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 16) != 0)
            std::abort();
        socklen_t size = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackHttpServer() {
        stop_.store(true);
        thread_.join();
        close(listener_);
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // The raw bytes sent for a request of this path, status line included.
    void Answer(const std::string& path, std::string raw) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[path] = std::move(raw);
    }
    // A complete answer with the status line, a length header and the body.
    static std::string Response(int status, const std::string& reason, const std::string& body) {
        return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<Request> Requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    void Serve() {
        while (!stop_.load()) {
            pollfd waiting{listener_, POLLIN, 0};
            if (poll(&waiting, 1, 20) <= 0) continue;
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            Handle(connection);
            close(connection);
        }
    }
    // Reads until the head is complete and the body its length says is there.
    void Handle(int connection) {
        std::string data;
        size_t headEnd = std::string::npos;
        size_t wanted = 0;
        char buffer[4096];
        for (;;) {
            if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted) break;
            pollfd readable{connection, POLLIN, 0};
            if (poll(&readable, 1, 2000) <= 0) return;
            const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            data.append(buffer, static_cast<size_t>(n));
            if (headEnd == std::string::npos) {
                headEnd = data.find("\r\n\r\n");
                if (headEnd != std::string::npos) wanted = ContentLength(data.substr(0, headEnd));
            }
        }
        Request request;
        request.head = data.substr(0, headEnd);
        request.body = data.substr(headEnd + 4, wanted);
        const size_t pathStart = request.head.find(' ') + 1;
        request.path = request.head.substr(pathStart, request.head.find(' ', pathStart) - pathStart);
        std::string raw;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
            auto found = answers_.find(request.path);
            raw = found != answers_.end() ? found->second : Response(404, "Not Found", "");
        }
        for (size_t sent = 0; sent < raw.size();) {
            const ssize_t n = send(connection, raw.data() + sent, raw.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        shutdown(connection, SHUT_WR);
    }
    static size_t ContentLength(const std::string& head) {
        std::string lower;
        for (char c : head) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
        const size_t at = lower.find("\r\ncontent-length:");
        return at == std::string::npos ? 0 : std::strtoul(lower.c_str() + at + 17, nullptr, 10);
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, std::string> answers_;
    std::vector<Request> requests_;
};

}  // namespace orrery::http_test
