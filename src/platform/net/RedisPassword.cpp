/*
 * Settles which Redis password the server sends and, when a file is named, reads it under strict
 * conditions. ChooseRedisPassword parses the URL first, because the URL decides whether a file may
 * be used beside it, and calls ReadRedisPasswordFile only for a path that is set. Both clear
 * `password` at the start, so a failure leaves it empty with the reason in `error`.
 */
#include "platform/net/RedisPassword.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/net/RedisLobby.h"

namespace pinehunt {

namespace {

// Longer than any password Redis is given in practice; a file beyond it is not one.
constexpr size_t kMaxPasswordFileBytes = 4096;

}  // namespace

bool ReadRedisPasswordFile(const std::filesystem::path& path, std::string& password,
                           std::string& error) {
    password.clear();
    // O_NONBLOCK keeps the open from hanging on a pipe nobody writes to; the regular-file check
    // then refuses it. That check and the mode check use the open descriptor, so they describe the
    // very file that is read even if the path is replaced meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        error = fmt::format("cannot read the Redis password file {}: {}", path.string(),
                            std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = fmt::format("the Redis password file {} is not a file", path.string());
        return false;
    }
    // Mode 0640 leaves 0040 under this mask and is refused; 0600 and 0400 leave nothing and pass.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::close(fd);
        error = fmt::format(
            "the Redis password file {} may be read by others: make it the owner's only "
            "(chmod 600)",
            path.string());
        return false;
    }
    // One byte over the limit: a file of exactly 4096 bytes passes, a longer one fills 4097 and
    // shows itself.
    std::array<char, kMaxPasswordFileBytes + 1> text{};
    size_t size = 0;
    bool readFailed = false;
    while (size < text.size()) {
        const ssize_t got = ::read(fd, text.data() + size, text.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) readFailed = true;
        if (got <= 0) break;
        size += static_cast<size_t>(got);
    }
    ::close(fd);
    const std::string_view all(text.data(), size);
    // Without a newline the whole text is the line; "abc\r\nnote" gives "abc".
    const std::string_view line = all.substr(0, all.find('\n'));
    const std::string_view value =
        !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
    if (readFailed) {
        error = fmt::format("cannot read the Redis password file {}", path.string());
    } else if (size > kMaxPasswordFileBytes) {
        error = fmt::format("the Redis password file {} is longer than {} bytes", path.string(),
                            kMaxPasswordFileBytes);
    } else if (value.empty()) {
        error = fmt::format("the Redis password file {} holds no password on its first line",
                            path.string());
    } else {
        password.assign(value);
    }
    // `value` points into this buffer, so it is wiped only after the copy.
    sodium_memzero(text.data(), text.size());
    return !password.empty();
}

bool ChooseRedisPassword(std::string_view url, const std::filesystem::path& file,
                         const char* environment, std::string& password,
                         RedisPasswordSource& source, std::string& error) {
    password.clear();
    source = RedisPasswordSource::None;
    RedisAddress address;
    if (!ParseRedisUrl(url, address, error)) return false;
    if (!file.empty()) {
        if (!address.password.empty()) {
            error = "--redis-password-file: the --redis URL holds a password too; give it once";
            return false;
        }
        if (!ReadRedisPasswordFile(file, password, error)) return false;
        source = RedisPasswordSource::File;
        return true;
    }
    if (!address.password.empty()) {
        source = RedisPasswordSource::Url;
        return true;
    }
    if (environment != nullptr && *environment != '\0') {
        password = environment;
        source = RedisPasswordSource::Environment;
    }
    // Finding no password is a success too: `source` stays None.
    return true;
}

}  // namespace pinehunt
