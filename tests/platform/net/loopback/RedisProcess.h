#pragma once
// A redis-server of the test's own on a free loopback port, without persistence; stopped
// (and waited for) by the test. Tests skip, saying why, where redis-server is missing.

#include <fcntl.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace pinehunt::testing {

inline std::string RedisServerBinary() {
    for (const char* p : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"}) {
        if (std::filesystem::exists(p)) return p;
    }
    return "";
}

// A TCP port of 127.0.0.1 that was free a moment ago.
inline int FreeTcpPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

class RedisProcess {
  public:
    // With a password, Redis asks every client for it (AUTH).
    explicit RedisProcess(std::string password = {})
        : port_(FreeTcpPort()), password_(std::move(password)) {}
    ~RedisProcess() { Stop(); }
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    // Starts it and waits (at most 5 s) until it answers.
    bool Start() {
        const std::string binary = RedisServerBinary();
        if (binary.empty()) return false;
        pid_ = fork();
        if (pid_ == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                dup2(quiet, STDOUT_FILENO);
                dup2(quiet, STDERR_FILENO);
            }
            const std::string port = std::to_string(port_);
            if (password_.empty()) {
                execl(binary.c_str(), binary.c_str(), "--port", port.c_str(), "--bind", "127.0.0.1",
                      "--save", "", "--appendonly", "no", "--loglevel", "warning", "--dir", "/tmp",
                      static_cast<char*>(nullptr));
            } else {
                execl(binary.c_str(), binary.c_str(), "--port", port.c_str(), "--bind", "127.0.0.1",
                      "--save", "", "--appendonly", "no", "--loglevel", "warning", "--dir", "/tmp",
                      "--requirepass", password_.c_str(), static_cast<char*>(nullptr));
            }
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            redisContext* c = redisConnect("127.0.0.1", port_);
            const bool up = c != nullptr && c->err == 0;
            if (c != nullptr) redisFree(c);
            if (up) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    int port() const { return port_; }
    // With the password, when there is one.
    std::string url() const {
        return "redis://" + (password_.empty() ? "" : ":" + password_ + "@") +
               "127.0.0.1:" + std::to_string(port_);
    }
    // A command of the test's own (AUTH first when there is a password); false when Redis
    // refused it.
    bool Command(const std::vector<std::string>& words) const {
        redisContext* c = redisConnect("127.0.0.1", port_);
        if (c == nullptr || c->err != 0) {
            if (c != nullptr) redisFree(c);
            return false;
        }
        bool ok = true;
        auto run = [&](const std::vector<std::string>& w) {
            std::vector<const char*> argv;
            std::vector<size_t> lengths;
            for (const std::string& word : w) {
                argv.push_back(word.data());
                lengths.push_back(word.size());
            }
            auto* reply = static_cast<redisReply*>(
                redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lengths.data()));
            ok = ok && reply != nullptr && reply->type != REDIS_REPLY_ERROR;
            if (reply != nullptr) freeReplyObject(reply);
        };
        if (!password_.empty()) run({"AUTH", password_});
        run(words);
        redisFree(c);
        return ok;
    }

  private:
    int port_;
    std::string password_;
    pid_t pid_ = -1;
};

}  // namespace pinehunt::testing
