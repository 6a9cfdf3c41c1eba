// The built program as a room server and phones in processes of their own, on the loopback
// network and real time. Every wait is bounded; a process still running at the end is
// killed by the test that started it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace pinehunt {
namespace {

// A child process running the program with `args`; its standard output comes through a
// pipe, its standard error goes to `errFile`.
class Child {
  public:
    Child(const std::vector<std::string>& args, const std::filesystem::path& errFile) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) dup2(err, STDERR_FILENO);
            close(out[0]);
            std::vector<char*> argv;
            std::string program = PINEHUNT_PROGRAM;
            argv.push_back(program.data());
            std::vector<std::string> copy = args;
            for (std::string& a : copy)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        out_ = out[0];
    }
    ~Child() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (out_ >= 0) close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next line of standard output, waiting at most `seconds`; empty on timeout or end.
    std::string ReadLine(double seconds) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            const size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return "";
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
            char chunk[4096];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return "";
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
    // Reads standard output to its end (so the child never blocks on a full pipe) and
    // waits for the exit, at most `seconds`; the exit code, or -1 (then killed).
    int Wait(double seconds) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 100) > 0) {
                char chunk[4096];
                const ssize_t n = read(out_, chunk, sizeof chunk);
                if (n > 0) buffer_.append(chunk, static_cast<size_t>(n));
            }
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        return -1;
    }
    void Signal(int signal) { kill(pid_, signal); }
    const std::string& output() const { return buffer_; }
    bool started() const { return pid_ > 0; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string buffer_;
};

struct TempDir {
    TempDir() {
        char name[] = "/tmp/pinehunt-loopback-XXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// The port from "serving region us on 127.0.0.1:PORT".
std::string PortOf(const std::string& servingLine) {
    const size_t colon = servingLine.rfind(':');
    return colon == std::string::npos ? "" : servingLine.substr(colon + 1);
}

TEST(ServeAndPhones, AServerAndFourPhoneProcessesPlayAMinuteOfCoopThatAddsUpAndAgrees) {
    TempDir dir;
    Child server({"serve", "--bind", "127.0.0.1", "--port", "0", "--data-dir", dir.path.string()},
                 dir.path / "serve.err");
    ASSERT_TRUE(server.started());
    const std::string serving = server.ReadLine(20);
    ASSERT_EQ(serving.rfind("serving region us on 127.0.0.1:", 0), 0u) << serving;
    const std::string address = "127.0.0.1:" + PortOf(serving);

    std::vector<std::unique_ptr<Child>> phones;
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        phones.push_back(std::make_unique<Child>(
            std::vector<std::string>{"phone", "--server", address, "--seed", n, "--minutes", "1",
                                     "--data-dir", (dir.path / "data").string(), "--json",
                                     (dir.path / ("phone" + n + ".json")).string()},
            dir.path / ("phone" + n + ".err")));
        // The first creates the room; the others find it there.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    for (size_t i = 0; i < phones.size(); ++i)
        EXPECT_EQ(phones[i]->Wait(240), 0) << "phone " << i + 1 << ":\n" << phones[i]->output();
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(20), 0);
    EXPECT_NE(server.output().find("stopped (SIGTERM): 4 connections"), std::string::npos)
        << server.output();

    std::vector<nlohmann::json> devices;
    int masters = 0;
    for (int i = 1; i <= 4; ++i) {
        std::ifstream in(dir.path / ("phone" + std::to_string(i) + ".json"));
        ASSERT_TRUE(in.good()) << "phone " << i << " wrote no summary";
        const nlohmann::json summary = nlohmann::json::parse(in);
        ASSERT_EQ(summary["devices"].size(), 1u);
        const nlohmann::json& d = summary["devices"][0];
        SCOPED_TRACE(d["device"].get<std::string>());
        EXPECT_TRUE(d["summary"]["addsUp"].get<bool>());
        int64_t earned = 0, spent = 0;
        for (const auto& [reason, amount] : d["earnedByReason"].items())
            earned += amount.get<int64_t>();
        for (const auto& [reason, amount] : d["spentByReason"].items())
            spent += amount.get<int64_t>();
        EXPECT_EQ(earned - spent, d["coinsAtEnd"].get<int64_t>() - d["coinsAtStart"].get<int64_t>())
            << "every coin went through the ledger";
        EXPECT_EQ(spent, d["coinsSpent"].get<int64_t>());
        masters += d["master"].get<bool>() ? 1 : 0;
        ASSERT_TRUE(d.contains("creatures")) << "no census";
        devices.push_back(d);
    }
    EXPECT_EQ(masters, 1);
    // Creature health and deaths agree on every phone at the census.
    for (size_t i = 1; i < devices.size(); ++i) {
        EXPECT_EQ(devices[i]["creatures"], devices[0]["creatures"])
            << devices[i]["device"] << " and " << devices[0]["device"] << " disagree";
    }
    EXPECT_GE(devices[0]["creatures"].size(), 4u) << "the four monsters at least";
}

TEST(ServeAndPhones, SimulateRunsItsPhonesOnAServer) {
    TempDir dir;
    Child server({"serve", "--bind", "127.0.0.1", "--port", "0", "--data-dir", dir.path.string()},
                 dir.path / "serve.err");
    const std::string serving = server.ReadLine(20);
    ASSERT_EQ(serving.rfind("serving region us on 127.0.0.1:", 0), 0u) << serving;
    Child simulate({"simulate", "--server", "127.0.0.1:" + PortOf(serving), "--players", "2",
                    "--minutes", "0.2", "--data-dir", (dir.path / "data").string(), "--json",
                    (dir.path / "run.json").string()},
                   dir.path / "simulate.err");
    EXPECT_EQ(simulate.Wait(120), 0) << simulate.output();
    EXPECT_NE(simulate.output().find("phone1 joined the room as master"), std::string::npos)
        << simulate.output();
    EXPECT_NE(simulate.output().find("phone2 joined the room"), std::string::npos);
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(20), 0);
    EXPECT_NE(server.output().find("stopped (SIGTERM): 2 connections"), std::string::npos)
        << server.output();
    std::ifstream in(dir.path / "run.json");
    const nlohmann::json summary = nlohmann::json::parse(in);
    ASSERT_EQ(summary["devices"].size(), 2u);
    EXPECT_EQ(summary["devices"][0]["creatures"], summary["devices"][1]["creatures"]);
}

nlohmann::json PhoneSummary(const std::filesystem::path& file) {
    std::ifstream in(file);
    return in.good() ? nlohmann::json::parse(in)["devices"][0] : nlohmann::json();
}

// The server dies in the middle of the match: the phone loses the room, plays the match
// out in the menu and exits 0 with its store kept; the next run starts from those coins.
TEST(ServeAndPhones, APhoneWhoseServerDiesKeepsItsCoins) {
    TempDir dir;
    const std::string data = (dir.path / "data").string();
    std::string address;
    {
        Child server(
            {"serve", "--bind", "127.0.0.1", "--port", "0", "--data-dir", dir.path.string()},
            dir.path / "serve.err");
        const std::string serving = server.ReadLine(20);
        ASSERT_EQ(serving.rfind("serving region us on 127.0.0.1:", 0), 0u) << serving;
        address = "127.0.0.1:" + PortOf(serving);
        Child phone({"phone", "--server", address, "--seed", "7", "--minutes", "0.4", "--data-dir",
                     data, "--json", (dir.path / "first.json").string()},
                    dir.path / "first.err");
        // The phone's output is a pipe, written when it ends: wait by the clock. It joins
        // within a few seconds and plays 24.
        std::this_thread::sleep_for(std::chrono::seconds(8));
        server.Signal(SIGKILL);
        EXPECT_EQ(phone.Wait(120), 0) << phone.output();
        EXPECT_NE(phone.output().find("phone7 is out of the room"), std::string::npos)
            << phone.output();
    }
    const nlohmann::json first = PhoneSummary(dir.path / "first.json");
    ASSERT_FALSE(first.is_null());
    EXPECT_TRUE(first["summary"]["addsUp"].get<bool>());

    Child server({"serve", "--bind", "127.0.0.1", "--port", "0", "--data-dir", dir.path.string()},
                 dir.path / "serve2.err");
    const std::string serving = server.ReadLine(20);
    Child again({"phone", "--server", "127.0.0.1:" + PortOf(serving), "--seed", "7", "--minutes",
                 "0.05", "--data-dir", data, "--json", (dir.path / "second.json").string()},
                dir.path / "second.err");
    EXPECT_EQ(again.Wait(120), 0) << again.output();
    const nlohmann::json second = PhoneSummary(dir.path / "second.json");
    ASSERT_FALSE(second.is_null());
    EXPECT_EQ(second["coinsAtStart"], first["coinsAtEnd"]) << "the coins were kept";
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(20), 0);
}

// The server makes its key pair on first start (owner-only), prints the public half and
// keeps it; a phone told to expect another key refuses the server with one line.
TEST(ServeAndPhones, TheServerKeepsItsKeyAndAPhoneExpectingAnotherRefusesIt) {
    TempDir dir;
    const std::vector<std::string> serve = {
        "serve", "--bind", "127.0.0.1", "--port", "0", "--data-dir", (dir.path / "srv").string()};
    std::string key, port;
    {
        Child server(serve, dir.path / "serve.err");
        port = PortOf(server.ReadLine(20));
        const std::string keyLine = server.ReadLine(5);
        ASSERT_EQ(keyLine.rfind("server key ", 0), 0u) << keyLine;
        key = keyLine.substr(11);
        ASSERT_EQ(key.size(), 64u);
        const auto file = dir.path / "srv" / "server.key";
        ASSERT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        std::ifstream in(file);
        std::string secret;
        std::getline(in, secret);
        EXPECT_NE(secret, key) << "the file holds the secret half, the server prints the other";

        const std::string other(64, 'a');
        Child phone({"phone", "--server", "127.0.0.1:" + port, "--server-key", other, "--minutes",
                     "0.05", "--data-dir", (dir.path / "phone").string()},
                    dir.path / "phone.err");
        EXPECT_EQ(phone.Wait(60), 1) << phone.output();
        // The phone's log has it at error level; the program ends with it.
        std::ifstream err(dir.path / "phone.err");
        std::string line, last;
        while (std::getline(err, line))
            last = line;
        EXPECT_EQ(last, "pinehunt: the server at 127.0.0.1:" + port + " shows key " + key +
                            ", not the key " + other + " it was given; refused");
        server.Signal(SIGTERM);
        EXPECT_EQ(server.Wait(20), 0);
        EXPECT_EQ(server.output().find(secret), std::string::npos);
    }
    Child again(serve, dir.path / "serve2.err");
    again.ReadLine(20);
    EXPECT_EQ(again.ReadLine(5), "server key " + key) << "the same key on the next start";
    again.Signal(SIGTERM);
    EXPECT_EQ(again.Wait(20), 0);
}

// The last line of a file (a program's standard error).
std::string LastLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line))
        last = line;
    return last;
}

// A phone its server will not have gives up as soon as that is known, with one line and
// exit 1, and its store is as it was: a server showing another key than the one given
// refuses at once, a port nobody serves within the link's connect deadline (5 s), each
// after the splash scene's 3 s. Before, both waited out the menu's 30 s.
TEST(ServeAndPhones, APhoneItsServerWillNotHaveGivesUpAtOnce) {
    TempDir dir;
    Child server(
        {"serve", "--bind", "127.0.0.1", "--port", "0", "--data-dir", (dir.path / "srv").string()},
        dir.path / "serve.err");
    const std::string port = PortOf(server.ReadLine(20));
    ASSERT_FALSE(port.empty());
    const std::string other(64, 'b');
    const std::string data = (dir.path / "phone").string();
    {
        Child phone({"phone", "--server", "127.0.0.1:" + port, "--server-key", other, "--minutes",
                     "0.05", "--data-dir", data},
                    dir.path / "refused.err");
        EXPECT_EQ(phone.Wait(12), 1) << "gave up within 12 s: " << phone.output();
        EXPECT_NE(LastLine(dir.path / "refused.err").find(" it was given; refused"),
                  std::string::npos);
    }
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(20), 0);
    {
        // The server is gone: nobody answers on its port.
        Child phone(
            {"phone", "--server", "127.0.0.1:" + port, "--minutes", "0.05", "--data-dir", data},
            dir.path / "unreachable.err");
        EXPECT_EQ(phone.Wait(15), 1) << "gave up within 15 s: " << phone.output();
        EXPECT_EQ(LastLine(dir.path / "unreachable.err"),
                  "pinehunt: the match could not start: phone1 got into no match: the menu "
                  "could not connect (the server refused or did not answer)");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path / "phone" / "known_servers"))
        << "no key was learned from a server that was refused";
}

// Redis's password from a file: refused with one line when others may read the file, when
// the URL holds one too, or without --redis; the password is never printed.
TEST(ServeAndPhones, ARedisPasswordFileMustBeTheOwnersOnlyAndIsNeverShown) {
    TempDir dir;
    const std::filesystem::path file = dir.path / "redis.pw";
    std::ofstream(file) << "pw-in-a-file-4471\n";
    struct Case {
        std::filesystem::perms perms;
        std::vector<std::string> args;
        std::string message;
    };
    const std::filesystem::perms owner =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    for (const Case& c : std::vector<Case>{
             {owner | std::filesystem::perms::group_read,
              {"--redis", "redis://127.0.0.1:1"},
              "the Redis password file " + file.string() +
                  " may be read by others: make it the owner's only (chmod 600)"},
             {owner,
              {"--redis", "redis://:other@127.0.0.1:1"},
              "--redis-password-file: the --redis URL holds a password too; give it once"},
             {owner, {}, "--redis-password-file needs --redis URL"},
             // Read and taken: the next step is Redis, which is not there.
             {owner,
              {"--redis", "redis://127.0.0.1:1"},
              "cannot reach Redis at 127.0.0.1:1: Connection refused"}}) {
        std::filesystem::permissions(file, c.perms);
        std::vector<std::string> args = {
            "serve",      "--bind",     "127.0.0.1",       "--port",
            "0",          "--data-dir", dir.path.string(), "--redis-password-file",
            file.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Child child(args, dir.path / "err");
        EXPECT_EQ(child.Wait(20), 1) << c.message;
        std::ifstream in(dir.path / "err");
        const std::string all((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(all, "pinehunt: " + c.message + "\n");
        EXPECT_EQ(child.output().find("pw-in-a-file"), std::string::npos);
    }
}

// Bad serving arguments: one line and exit 1.
struct BadServe {
    const char* label;
    std::vector<std::string> args;
    std::string message;
};

class ServeRefuses : public ::testing::TestWithParam<BadServe> {};

TEST_P(ServeRefuses, WithOneLineAndExitOne) {
    TempDir dir;
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {"--data-dir", dir.path.string()});  // a key is made there
    Child child(args, dir.path / "err");
    EXPECT_EQ(child.Wait(20), 1);
    std::ifstream in(dir.path / "err");
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "pinehunt: " + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServeRefuses,
    ::testing::Values(
        BadServe{"BadAddress",
                 {"serve", "--bind", "300.1.1.1", "--port", "0"},
                 "'300.1.1.1' is not an IPv4 address to listen on"},
        BadServe{"UnknownRegion",
                 {"serve", "--bind", "127.0.0.1", "--port", "0", "--region", "mars"},
                 "'mars' is not a region (eu, us, asia, jp, au, usw, sa, cae, kr, in, ru, rue)"},
        BadServe{"UnreachableRedis",
                 {"serve", "--bind", "127.0.0.1", "--port", "0", "--redis", "redis://127.0.0.1:1"},
                 "cannot reach Redis at 127.0.0.1:1: Connection refused"},
        BadServe{"PhoneServerNotHostPort",
                 {"phone", "--server", "localhost", "--minutes", "0.1"},
                 "--server: 'localhost' is not HOST:PORT"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace pinehunt
