#pragma once
// Where the shared lobby's Redis password comes from. A password inside the --redis URL
// stands on the command line, where every user of the machine can read it (ps); the safe
// forms keep it off: a file only its owner may read, or the environment. Nothing here ever
// puts the password into an error.

#include <filesystem>
#include <string>
#include <string_view>

namespace pinehunt {

inline constexpr const char* kRedisPasswordVariable = "PINEHUNT_REDIS_PASSWORD";

// The password is the file's first line (without its line end). False with a one-line
// reason naming the file when it does not read, is not a regular file (a symbolic link is
// not followed), may be read or written by its group or others, or holds no password.
bool ReadRedisPasswordFile(const std::filesystem::path& path, std::string& password,
                           std::string& error);

// Where the password was found.
enum class RedisPasswordSource { None, Url, File, Environment };

// The password to send: the file's when `file` is set, else the URL's when it has one,
// else `environment`'s value when set and not empty, else none. A file beside a password
// in the URL is refused (say it once); the environment gives way to the other two, so a
// variable left set elsewhere changes nothing a command line says. False with a one-line
// reason; `password` stays empty when the URL's is to be used (it is parsed with the URL).
bool ChooseRedisPassword(std::string_view url, const std::filesystem::path& file,
                         const char* environment, std::string& password,
                         RedisPasswordSource& source, std::string& error);

}  // namespace pinehunt
