/*
 * Lets the servers of one region share their room listings through Redis. On each heartbeat Tick
 * connects if needed, publishes this server's rooms as a hash that expires, then reads the hashes
 * of the other servers and hands them to the RoomService. A set per region holds the addresses by
 * which the servers find each other. context_ is null while there is no connection; a failed step
 * goes through Drop, and a later heartbeat connects again. Open must succeed in reading the
 * options before Tick is of use, and Leave withdraws the listing.
 */
#include "platform/net/RedisLobby.h"

#include <fmt/format.h>
#include <hiredis/hiredis.h>

#include <charconv>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/net/EnetTransport.h"
#include "platform/net/RedisPassword.h"
#include "platform/net/RoomService.h"

namespace pinehunt {

namespace {

// timeval holds seconds and microseconds: one second to connect, half a second for a command. The
// calls block their caller, so these bound how long an unresponsive Redis can hold up a Tick.
constexpr timeval kConnectTimeout{1, 0};
constexpr timeval kCommandTimeout{0, 500000};

// One reply, freed with its scope.
struct Reply {
    explicit Reply(void* r) : r(static_cast<redisReply*>(r)) {}
    ~Reply() {
        if (r != nullptr) freeReplyObject(r);
    }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    // A null reply means that no answer came, an error reply that Redis refused the command.
    // Connect looks at r itself where its message must tell the two apart.
    bool ok() const { return r != nullptr && r->type != REDIS_REPLY_ERROR; }
    redisReply* r;
};

bool ReadRoomList(const std::string& bytes, std::vector<wire::RoomInfoWire>& out) {
    bool ok = false;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const CodecError e =
        wire::ForEachMessage(data, bytes.size(), [&](wire::MsgKind k, ByteReader& b) {
            wire::RoomList list;
            if (k == wire::MsgKind::RoomList && wire::ReadBody(b, list)) {
                out = std::move(list.rooms);
                ok = true;
            }
        });
    // Finding a list is not enough: a good message followed by broken bytes still fails. out may
    // have been filled by then, so callers use it only on true.
    return ok && e == CodecError::None;
}

// %XX escapes of a URL's user or password; false when one is broken.
bool PercentDecode(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Two more characters must follow the percent sign. In "%41" i + 2 is 2 and the size 3, so
        // it goes on and yields 'A'; "%4" has size 2 and is refused.
        if (i + 2 >= text.size()) return false;
        unsigned value = 0;
        auto [ptr, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        // from_chars stops at the first character that is no hex digit, so "%4G" converts the 4
        // but leaves ptr one short.
        if (ec != std::errc() || ptr != text.data() + i + 3) return false;
        out.push_back(static_cast<char>(value));
        i += 2;
    }
    return true;
}

}  // namespace

bool ParseRedisUrl(std::string_view url, RedisAddress& out, std::string& error) {
    out = RedisAddress{};
    if (url.starts_with("redis://")) url.remove_prefix(8);
    if (!url.empty() && url.back() == '/') url.remove_suffix(1);
    // The last '@' ends the credentials: a password may hold one, a host may not.
    if (const size_t at = url.rfind('@'); at != std::string_view::npos) {
        const std::string_view credentials = url.substr(0, at);
        url.remove_prefix(at + 1);
        // The first colon divides user from password, so a colon in the user must be written %3A,
        // while the password may hold plain ones.
        const size_t colon = credentials.find(':');
        if (colon == std::string_view::npos) {
            error = "--redis: the password goes after a colon (redis://:PASSWORD@HOST:PORT)";
            return false;
        }
        if (!PercentDecode(credentials.substr(0, colon), out.user) ||
            !PercentDecode(credentials.substr(colon + 1), out.password)) {
            error = "--redis: the user or password has a broken %-escape";
            return false;
        }
        // Connect takes an empty password to mean that no AUTH is sent, so "user:@host" is an
        // error here and does not silently connect unauthenticated.
        if (out.password.empty()) {
            error = "--redis: the password is empty";
            return false;
        }
    }
    if (!ParseHostPort(url, out.host, out.port, error)) {
        error = "--redis: " + error;
        return false;
    }
    return true;
}

std::string MaskRedisUrl(std::string_view url) {
    const size_t at = url.rfind('@');
    if (at == std::string_view::npos) return std::string(url);
    const size_t scheme = url.starts_with("redis://") ? 8 : 0;
    const size_t colon = url.find(':', scheme);
    const size_t userEnd = colon != std::string_view::npos && colon < at ? colon : at;
    return std::string(url.substr(0, userEnd)) + ":***" + std::string(url.substr(at));
}

// Closes the connection but leaves the listing in Redis until it expires, unless Leave was called
// before.
RedisLobby::~RedisLobby() {
    if (context_ != nullptr) redisFree(context_);
}

// Connects at once, so that a wrong address or password is reported to the caller; failures after
// that are handled in Tick.
bool RedisLobby::Open(const Options& options, std::string& error) {
    options_ = options;
    if (!ParseRedisUrl(options.url, redis_, error)) return false;
    passwordInUrl_ = !redis_.password.empty();
    if (!options.password.empty()) {
        if (passwordInUrl_) {
            error = "--redis: the URL holds a password and another was given; give it once";
            return false;
        }
        redis_.password = options.password;
    }
    options_.password.clear();  // kept once, in redis_, for reconnections
    if (!Connect(error)) return false;
    return true;
}

// Does nothing when already connected. context_ is assigned only at the end, so a connection that
// failed AUTH or PING is freed here and never reaches Publish or Read.
bool RedisLobby::Connect(std::string& error) {
    if (context_ != nullptr) return true;
    const std::string& host = redis_.host;
    const uint16_t port = redis_.port;
    redisContext* c = redisConnectWithTimeout(host.c_str(), port, kConnectTimeout);
    // hiredis reports most connection failures in a context that still has to be freed; a null one
    // means it could not be allocated.
    if (c == nullptr || c->err != 0) {
        error = fmt::format("cannot reach Redis at {}:{}: {}", host, port,
                            c != nullptr ? c->errstr : "out of memory");
        if (c != nullptr) redisFree(c);
        return false;
    }
    redisSetTimeout(c, kCommandTimeout);
    if (!redis_.password.empty()) {
        const std::string& user = redis_.user;
        const std::string& password = redis_.password;
        // %b takes a pointer and a length, so spaces or zero bytes in a password arrive unchanged.
        // Without a user, the one-argument form authenticates the default user.
        Reply auth(user.empty() ? redisCommand(c, "AUTH %b", password.data(), password.size())
                                : redisCommand(c, "AUTH %b %b", user.data(), user.size(),
                                               password.data(), password.size()));
        if (!auth.ok()) {
            // Redis's own answer names no password, but it is not shown either.
            error = auth.r == nullptr
                        ? fmt::format("Redis at {}:{} does not answer", host, port)
                        : fmt::format("Redis at {}:{} refused the password", host, port);
            redisFree(c);
            return false;
        }
    }
    Reply pong(redisCommand(c, "PING"));
    if (!pong.ok()) {
        // Redis answers NOAUTH when it requires a password and none was sent, which deserves a
        // more helpful message than a server that stays silent.
        const bool wantsPassword = pong.r != nullptr && pong.r->type == REDIS_REPLY_ERROR &&
                                   std::string_view(pong.r->str, pong.r->len).starts_with("NOAUTH");
        error = wantsPassword ? fmt::format(
                                    "Redis at {}:{} wants a password (--redis-password-file "
                                    "PATH or {})",
                                    host, port, kRedisPasswordVariable)
                              : fmt::format("Redis at {}:{} does not answer", host, port);
        redisFree(c);
        return false;
    }
    context_ = c;
    return true;
}

// Warns once per outage: failing_ stays set until a whole heartbeat succeeds, so repeated failures
// add no lines. why is a string of its own, so it does not depend on the context freed below.
void RedisLobby::Drop(RoomService& service, const std::string& why) {
    if (!failing_) {
        service.log().Write(LogLevel::Warning,
                            fmt::format("the shared lobby lost Redis ({}); serving on alone", why),
                            0);
        failing_ = true;
    }
    if (context_ != nullptr) redisFree(context_);
    context_ = nullptr;
}

std::string RedisLobby::SetKey() const {
    return "pinehunt:lobby:" + options_.region + ":servers";
}
// With region "eu" and address "a:1" this gives "pinehunt:lobby:eu:server:a:1", next to the set
// "pinehunt:lobby:eu:servers". All servers of a region must build both keys alike to find each
// other.
std::string RedisLobby::ServerKey(const std::string& address) const {
    return "pinehunt:lobby:" + options_.region + ":server:" + address;
}

void RedisLobby::Tick(RoomService& service, double now) {
    if (now < nextBeat_) return;
    // Set before the work, so a failed attempt also waits a full interval. With a heartbeat of 2,
    // a failure at 10 is tried again at 12, not on the next call.
    nextBeat_ = now + options_.heartbeat;
    std::string error;
    if (!Connect(error)) {
        Drop(service, error);
        return;
    }
    // The order matters: a failed Publish has already dropped context_, which Read would use.
    if (!Publish(service) || !Read(service)) return;
    ++heartbeats_;
    if (failing_) {
        service.log().Write(LogLevel::Warning, "the shared lobby has Redis again", 0);
        failing_ = false;
    }
}

// Sends the listing as one pipelined transaction, then collects the replies. False means that the
// connection has been dropped.
bool RedisLobby::Publish(RoomService& service) {
    const std::string key = ServerKey(options_.address);
    const std::string left = std::to_string(service.roomsLeft());
    std::vector<std::pair<std::string, Bytes>> fields;
    for (const auto& [partition, rooms] : service.SharedListings()) {
        Bytes bytes;
        wire::AppendMessage(bytes, wire::RoomList{rooms});
        // The prefix keeps partition names apart from the fixed fields: a partition called "key"
        // is stored as "rooms:key".
        fields.emplace_back("rooms:" + partition, std::move(bytes));
    }
    // Rewritten whole: a partition without rooms any more loses its field.
    redisAppendCommand(context_, "MULTI");
    // Inside the transaction other servers cannot see the hash missing between this delete and the
    // writes that follow. The delete also removes the old expiry, so PEXPIRE has to be sent every
    // time.
    redisAppendCommand(context_, "DEL %b", key.data(), key.size());
    redisAppendCommand(context_, "HSET %b roomsLeft %b key %b", key.data(), key.size(), left.data(),
                       left.size(), options_.publicKey.data(), options_.publicKey.size());
    for (const auto& [field, bytes] : fields) {
        redisAppendCommand(context_, "HSET %b %b %b", key.data(), key.size(), field.data(),
                           field.size(), bytes.data(), bytes.size());
    }
    const long long ttlMs = static_cast<long long>(options_.ttl * 1000);
    // A server that stops without Leave disappears once this runs out. ttl must be longer than the
    // heartbeat, or the listing would vanish between beats.
    redisAppendCommand(context_, "PEXPIRE %b %lld", key.data(), key.size(), ttlMs);
    const std::string set = SetKey();
    redisAppendCommand(context_, "SADD %b %b", set.data(), set.size(), options_.address.data(),
                       options_.address.size());
    redisAppendCommand(context_, "EXEC");
    // MULTI, DEL, the first HSET, PEXPIRE, SADD and EXEC make six, plus one HSET per partition:
    // three partitions give 9. A command added above must be counted here. A reply left unread
    // would be taken for the answer to the next command, and one too many would wait for the
    // timeout.
    const size_t replies = 6 + fields.size();
    bool ok = true;
    for (size_t i = 0; i < replies; ++i) {
        void* raw = nullptr;
        if (redisGetReply(context_, &raw) != REDIS_OK) {
            Drop(service, context_->errstr);
            return false;
        }
        Reply reply(raw);
        ok = ok && reply.ok();
    }
    if (!ok) Drop(service, "a heartbeat was refused");
    return ok;
}

// Collects everything in local lists and calls SetSharedLobby only at the end, so a failure midway
// leaves the service with what it was last given.
bool RedisLobby::Read(RoomService& service) {
    const std::string set = SetKey();
    Reply members(redisCommand(context_, "SMEMBERS %b", set.data(), set.size()));
    if (!members.ok() || members.r->type != REDIS_REPLY_ARRAY) {
        Drop(service, context_->err != 0 ? context_->errstr : "the server set could not be read");
        return false;
    }
    std::vector<std::string> others;
    for (size_t i = 0; i < members.r->elements; ++i) {
        const redisReply* e = members.r->element[i];
        std::string address(e->str, e->len);
        if (address != options_.address) others.push_back(std::move(address));
    }
    // All requests are queued before the first reply is read, which saves a round trip per server.
    // Replies come in the order of the commands, so the loop below walks others again to match
    // each reply to its address.
    for (const std::string& address : others) {
        const std::string key = ServerKey(address);
        redisAppendCommand(context_, "HGETALL %b", key.data(), key.size());
    }
    std::vector<RoomService::SharedServer> servers;
    std::map<std::string, std::vector<RoomService::SharedRoom>> rooms;
    std::vector<std::string> expired;
    for (const std::string& address : others) {
        void* raw = nullptr;
        if (redisGetReply(context_, &raw) != REDIS_OK) {
            Drop(service, context_->errstr);
            return false;
        }
        Reply reply(raw);
        if (!reply.ok() || reply.r->type != REDIS_REPLY_ARRAY) continue;
        // HGETALL answers a missing key with an empty array: the address is still in the set, but
        // its hash has expired.
        if (reply.r->elements == 0) {
            expired.push_back(address);
            continue;
        }
        RoomService::SharedServer server{address, 0, {}};
        // The reply is flat, with names and values alternating: four elements are two fields, read
        // at i = 0 and 2.
        for (size_t i = 0; i + 1 < reply.r->elements; i += 2) {
            const std::string field(reply.r->element[i]->str, reply.r->element[i]->len);
            const std::string value(reply.r->element[i + 1]->str, reply.r->element[i + 1]->len);
            if (field == "roomsLeft") {
                server.roomsLeft = std::atoll(value.c_str());
            } else if (field == "key") {
                server.key = value;
            } else if (field.starts_with("rooms:")) {
                std::vector<wire::RoomInfoWire> list;
                if (!ReadRoomList(value, list)) continue;  // written by another version
                // Six is the length of "rooms:", so "rooms:main" goes under "main", where the
                // rooms of several servers gather in one list.
                auto& into = rooms[field.substr(6)];
                for (wire::RoomInfoWire& r : list)
                    into.push_back(RoomService::SharedRoom{address, {}, std::move(r)});
            }
        }
        // The hash's fields come in any order: the key is known only now.
        for (auto& [partition, list] : rooms) {
            // The lists also hold rooms of servers read earlier, which already have their keys;
            // the address test leaves those alone.
            for (RoomService::SharedRoom& r : list) {
                if (r.server == address) r.serverKey = server.key;
            }
        }
        servers.push_back(std::move(server));
    }
    // Done only after the pipeline is drained, as redisCommand would otherwise return one of its
    // pending replies. The outcome is not checked: an address that stays is found again on a later
    // beat, and a server that comes back adds itself with SADD.
    for (const std::string& address : expired) {
        Reply gone(redisCommand(context_, "SREM %b %b", set.data(), set.size(), address.data(),
                                address.size()));
    }
    service.SetSharedLobby(std::move(servers), std::move(rooms));
    return true;
}

// Withdraws the listing at once instead of letting it expire. The connection stays open, so a
// later Tick that is due would publish again; call this after the last one. Failures are ignored,
// since expiry and the other servers' SREM remove what is left.
void RedisLobby::Leave() {
    if (context_ == nullptr) return;
    const std::string key = ServerKey(options_.address);
    const std::string set = SetKey();
    Reply del(redisCommand(context_, "DEL %b", key.data(), key.size()));
    Reply rem(redisCommand(context_, "SREM %b %b", set.data(), set.size(), options_.address.data(),
                           options_.address.size()));
}

}  // namespace pinehunt
