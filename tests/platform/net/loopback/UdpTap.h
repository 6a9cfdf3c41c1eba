#pragma once
// A listener on the path: a UDP relay on 127.0.0.1 between clients and a server, on a thread
// of its own, that keeps a copy of every datagram it carries either way. A client connects
// to the tap's port instead of the server's. One client address at a time (the last seen).

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/Value.h"

namespace pinehunt::testing {

class UdpTap {
  public:
    explicit UdpTap(uint16_t serverPort) {
        front_ = Bound();
        back_ = Bound();
        server_.sin_family = AF_INET;
        server_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        server_.sin_port = htons(serverPort);
        sockaddr_in a{};
        socklen_t len = sizeof a;
        getsockname(front_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~UdpTap() {
        stop_ = true;
        thread_.join();
        close(front_);
        close(back_);
    }
    UdpTap(const UdpTap&) = delete;
    UdpTap& operator=(const UdpTap&) = delete;

    uint16_t port() const { return port_; }
    // Every datagram so far, both ways, in the order carried.
    std::vector<Bytes> captured() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return captured_;
    }

  private:
    static int Bound() {
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        return s;
    }
    void Run() {
        uint8_t buffer[65536];
        while (!stop_) {
            pollfd fds[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
            if (poll(fds, 2, 5) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                sockaddr_in from{};
                socklen_t len = sizeof from;
                const ssize_t n = recvfrom(front_, buffer, sizeof buffer, 0,
                                           reinterpret_cast<sockaddr*>(&from), &len);
                if (n > 0) {
                    client_ = from;
                    haveClient_ = true;
                    Keep(buffer, static_cast<size_t>(n));
                    sendto(back_, buffer, static_cast<size_t>(n), 0,
                           reinterpret_cast<const sockaddr*>(&server_), sizeof server_);
                }
            }
            if (fds[1].revents & POLLIN) {
                const ssize_t n = recv(back_, buffer, sizeof buffer, 0);
                if (n > 0 && haveClient_) {
                    Keep(buffer, static_cast<size_t>(n));
                    sendto(front_, buffer, static_cast<size_t>(n), 0,
                           reinterpret_cast<const sockaddr*>(&client_), sizeof client_);
                }
            }
        }
    }
    void Keep(const uint8_t* data, size_t size) {
        std::lock_guard<std::mutex> lock(mutex_);
        captured_.emplace_back(data, data + size);
    }

    int front_ = -1;
    int back_ = -1;
    uint16_t port_ = 0;
    sockaddr_in server_{};
    sockaddr_in client_{};
    bool haveClient_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Bytes> captured_;
};

}  // namespace pinehunt::testing
