// The navmesh file: a header that names what the mesh was built from, a checksum of the
// body, and the body: Detour's mesh parameters and each tile's data as Detour made it.
// Tile data is in this machine's byte order, so the header also records that order.

#include "platform/nav/NavMeshCache.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>
#include <vector>

#include "platform/engine/Log.h"

namespace pinehunt {

namespace {

constexpr char kMagic[8] = {'P', 'H', 'N', 'A', 'V', 'M', 'S', 'H'};
// Stored in native order: a little-endian machine writes 04 03 02 01, which a big-endian one reads
// back as 0x04030201, so the comparison in Load fails.
constexpr uint32_t kByteOrderMark = 0x01020304u;
// Bump when the file layout or the build pipeline in NavMeshBuild.cpp changes what a
// build gives for the same inputs: every older file then reads as stale.
constexpr uint32_t kFormatVersion = 1;

constexpr size_t kHashSize = crypto_generichash_BYTES;
// Keys and checksums are both stored as NavMeshKey, so the hash length must equal that array's
// length or the header layout below would not hold.
static_assert(kHashSize == std::tuple_size_v<NavMeshKey>);
// With a 32-byte hash this comes to 8 + 2 * 4 + 2 * 32 = 80 bytes. It must match the fields Save
// writes ahead of the body.
constexpr size_t kHeaderSize = sizeof(kMagic) + 2 * sizeof(uint32_t) + 2 * kHashSize;

// Hashes incrementally: construct, feed with Bytes or Value in a fixed order, then call Finish
// once. Only the byte sequence counts, so a caller that feeds arrays of varying length has to feed
// their lengths too.
class Hasher {
  public:
    Hasher() {
        // sodium_init returns 1 when the library is already running, so building many Hashers is
        // fine; only a negative result is a failure.
        if (sodium_init() < 0) Fatal("libsodium cannot start");
        crypto_generichash_init(&state_, nullptr, 0, kHashSize);
    }
    void Bytes(const void* data, size_t size) {
        crypto_generichash_update(&state_, static_cast<const unsigned char*>(data), size);
    }
    // Hashes the object's raw bytes, padding included. Pass plain numbers rather than structs with
    // gaps, or equal values could hash differently.
    template <class T>
    void Value(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&value, sizeof value);
    }
    NavMeshKey Finish() {
        NavMeshKey out{};
        crypto_generichash_final(&state_, out.data(), out.size());
        return out;
    }

  private:
    crypto_generichash_state state_{};
};

NavMeshKey HashOf(const unsigned char* data, size_t size) {
    Hasher h;
    h.Bytes(data, size);
    return h.Finish();
}

void AppendBytes(std::vector<unsigned char>& out, const void* data, size_t size) {
    const size_t at = out.size();
    out.resize(at + size);
    // An empty source may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (size > 0) std::memcpy(out.data() + at, data, size);
}
template <class T>
void Append(std::vector<unsigned char>& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    AppendBytes(out, &value, sizeof value);
}

// Reads the body front to back; every read checks that the bytes are there.
class Reader {
  public:
    Reader(const unsigned char* data, size_t size) : data_(data), size_(size) {}
    template <class T>
    bool Read(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        // at_ never passes size_, so the subtraction cannot wrap, whereas at_ + sizeof value
        // could. With 10 bytes and at_ at 8, a 4-byte read sees 2 left, fails and leaves at_ where
        // it was.
        if (size_ - at_ < sizeof value) return false;
        std::memcpy(&value, data_ + at_, sizeof value);
        at_ += sizeof value;
        return true;
    }
    // Returns a pointer into the buffer and copies nothing, so the result is good only while that
    // buffer lives. Null means that fewer than n bytes remain.
    const unsigned char* Take(size_t n) {
        if (size_ - at_ < n) return nullptr;
        const unsigned char* p = data_ + at_;
        at_ += n;
        return p;
    }
    bool done() const { return at_ == size_; }

  private:
    const unsigned char* data_;
    size_t size_;
    size_t at_ = 0;
};

std::shared_ptr<const NavMesh> Fail(std::string* why, std::string text) {
    if (why != nullptr) *why = std::move(text);
    return nullptr;
}

}  // namespace

// Feeds the format constants, then the settings one by one, then the geometry. The order is part
// of the key, and a setting that is not fed here cannot make an existing file stale when it
// changes.
NavMeshKey NavMeshCache::Key(const NavMeshGeometry& geometry, const NavMeshSettings& settings) {
    Hasher h;
    h.Bytes(kMagic, sizeof kMagic);
    h.Value(kFormatVersion);
    h.Value(static_cast<int32_t>(DT_NAVMESH_VERSION));
    // Save writes this struct as raw bytes, so a change in its size must give a different key.
    h.Value(static_cast<uint32_t>(sizeof(dtNavMeshParams)));
    h.Value(settings.cellSize);
    h.Value(settings.cellHeight);
    h.Value(settings.agentHeight);
    h.Value(settings.agentRadius);
    h.Value(settings.agentMaxClimb);
    h.Value(settings.agentMaxSlope);
    h.Value(settings.regionMinSize);
    h.Value(settings.regionMergeSize);
    h.Value(settings.edgeMaxLength);
    h.Value(settings.edgeMaxError);
    h.Value(settings.detailSampleDistance);
    h.Value(settings.detailSampleMaxError);
    h.Value(settings.tileSize);
    const std::vector<float>& v = geometry.vertices();
    const std::vector<int>& t = geometry.triangles();
    // The counts mark where one array ends and the next begins; without them, different splits of
    // the same bytes between vertices and triangles would hash alike.
    h.Value(static_cast<uint64_t>(v.size()));
    h.Bytes(v.data(), v.size() * sizeof(float));
    h.Value(static_cast<uint64_t>(t.size()));
    h.Bytes(t.data(), t.size() * sizeof(int));
    // vector<bool> has no contiguous storage: one byte per triangle.
    std::vector<unsigned char> walkable(geometry.walkable().begin(), geometry.walkable().end());
    h.Bytes(walkable.data(), walkable.size());
    return h.Finish();
}

// Builds the body first, because its checksum goes into the header ahead of it, then writes
// everything to a temporary file and renames that into place. Load reads the fields in exactly
// this order, so the two must change together.
bool NavMeshCache::Save(const NavMesh& mesh, const NavMeshKey& key,
                        const std::filesystem::path& file, std::string* error) {
    auto fail = [&](std::string text) {
        if (error != nullptr) *error = std::move(text);
        return false;
    };
    const dtNavMesh& detour = *mesh.detour();
    std::vector<unsigned char> body;
    Append(body, *detour.getParams());
    std::vector<const dtMeshTile*> tiles;
    // Walks every tile slot, including unused ones, which have no header. Only filled slots are
    // gathered, so the count written below matches the tiles that follow it.
    for (int i = 0; i < detour.getMaxTiles(); ++i) {
        const dtMeshTile* tile = detour.getTile(i);
        if (tile != nullptr && tile->header != nullptr && tile->data != nullptr)
            tiles.push_back(tile);
    }
    Append(body, static_cast<int32_t>(tiles.size()));
    for (const dtMeshTile* tile : tiles) {
        Append(body, static_cast<int32_t>(tile->dataSize));
        AppendBytes(body, tile->data, static_cast<size_t>(tile->dataSize));
    }
    const NavMeshKey checksum = HashOf(body.data(), body.size());

    std::vector<unsigned char> out;
    out.reserve(kHeaderSize + body.size());
    AppendBytes(out, kMagic, sizeof kMagic);
    Append(out, kByteOrderMark);
    Append(out, kFormatVersion);
    Append(out, key);
    Append(out, checksum);
    AppendBytes(out, body.data(), body.size());

    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) return fail(file.parent_path().string() + ": cannot be made: " + ec.message());
    }
    // A name of our own, so that a reader never sees a half-written file.
    std::random_device seed;
    // The process id separates processes and the random number separates calls within one process.
    // The temporary file sits beside the target, so the rename stays within one directory.
    const std::filesystem::path temporary =
        file.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(seed());
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(out.data()),
                     static_cast<std::streamsize>(out.size()));
        // Closing flushes the buffer, so a full disk may show up only here. The test comes after
        // it and covers a failed open, write or close alike.
        stream.close();
        if (!stream) {
            std::filesystem::remove(temporary, ec);
            return fail(file.string() + ": cannot be written");
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        // The clean-up gets its own error code, so that ec still holds the reason the rename
        // failed for the message below.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return fail(file.string() + ": cannot be written: " + ec.message());
    }
    return true;
}

// Checks go from cheap to costly: file kind, magic, byte order, version, key, and only then a hash
// of the whole body. Each failure returns null with its own text in `why`, and no partly filled
// mesh is handed out.
std::shared_ptr<const NavMesh> NavMeshCache::Load(const std::filesystem::path& file,
                                                  const NavMeshKey& key,
                                                  const NavMeshSettings& settings,
                                                  std::string* why) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) return Fail(why, "missing");
    if (!std::filesystem::is_regular_file(status)) return Fail(why, "is not a regular file");
    std::vector<unsigned char> bytes;
    // An exception while the file is read in, such as a failed allocation for its bytes, becomes
    // an ordinary reason instead of leaving Load.
    try {
        std::ifstream stream(file, std::ios::binary);
        if (!stream) return Fail(why, "cannot be read");
        bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
        if (stream.bad()) return Fail(why, "cannot be read");
    } catch (const std::exception& e) {
        return Fail(why, std::string("cannot be read: ") + e.what());
    }
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return Fail(why, "not a navmesh file");
    // The size check above guarantees the whole header, so the results of these four reads need no
    // test: 4 + 4 + 32 + 32 bytes use up exactly the 72 after the magic.
    Reader header(bytes.data() + sizeof kMagic, kHeaderSize - sizeof kMagic);
    uint32_t order = 0;
    uint32_t version = 0;
    header.Read(order);
    header.Read(version);
    // Must come before the version test: on a machine of the other byte order the version would
    // read as a swapped number and be reported as an old format.
    if (order != kByteOrderMark) return Fail(why, "written on a machine of another byte order");
    if (version != kFormatVersion) return Fail(why, "stale (an older file format)");
    NavMeshKey storedKey{};
    NavMeshKey storedChecksum{};
    header.Read(storedKey);
    header.Read(storedChecksum);
    if (storedKey != key) return Fail(why, "stale (built from other content or settings)");
    const unsigned char* body = bytes.data() + kHeaderSize;
    const size_t bodySize = bytes.size() - kHeaderSize;
    if (HashOf(body, bodySize) != storedChecksum) return Fail(why, "damaged (checksum mismatch)");

    Reader reader(body, bodySize);
    dtNavMeshParams params{};
    int32_t tileCount = 0;
    // The reads run left to right and stop at the first failure, so tileCount is compared with
    // maxTiles only once both are filled in. At least one tile is required.
    if (!reader.Read(params) || !reader.Read(tileCount) || tileCount <= 0 ||
        tileCount > params.maxTiles) {
        return Fail(why, "damaged (bad mesh parameters)");
    }
    std::shared_ptr<NavMesh> mesh(new NavMesh());
    mesh->settings_ = settings;
    mesh->mesh_ = dtAllocNavMesh();
    if (mesh->mesh_ == nullptr || dtStatusFailed(mesh->mesh_->init(&params)))
        return Fail(why, "damaged (Detour refuses the mesh parameters)");
    for (int32_t i = 0; i < tileCount; ++i) {
        int32_t size = 0;
        const unsigned char* data = nullptr;
        // The signed size is tested before it is cast to size_t, where a negative one would turn
        // huge. Being larger than dtMeshHeader also guarantees that polyCount can be read below.
        if (!reader.Read(size) || size <= static_cast<int32_t>(sizeof(dtMeshHeader)) ||
            (data = reader.Take(static_cast<size_t>(size))) == nullptr) {
            return Fail(why, "damaged (a tile is cut short)");
        }
        // Detour keeps this block and, given DT_TILE_FREE_DATA, frees it with dtFree. It must
        // therefore come from dtAlloc and cannot point into `bytes`, which is gone when Load
        // returns.
        auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(size), DT_ALLOC_PERM));
        if (copy == nullptr) return Fail(why, "cannot be read (out of memory)");
        std::memcpy(copy, data, static_cast<size_t>(size));
        if (dtStatusFailed(mesh->mesh_->addTile(copy, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            // Detour takes ownership only when addTile succeeds, so a refused tile is still ours
            // to free.
            dtFree(copy);
            return Fail(why, "damaged (Detour refuses a tile)");
        }
        ++mesh->tiles_;
        mesh->polygons_ += reinterpret_cast<const dtMeshHeader*>(copy)->polyCount;
    }
    if (!reader.done()) return Fail(why, "damaged (bytes after the last tile)");
    return mesh;
}

NavMeshCacheResult NavMeshCache::LoadOrBuild(const NavMeshGeometry& geometry,
                                             const NavMeshSettings& settings,
                                             const std::filesystem::path& file) {
    NavMeshCacheResult result;
    const NavMeshKey key = Key(geometry, settings);
    std::string why;
    if (auto mesh = Load(file, key, settings, &why)) {
        result.mesh = std::move(mesh);
        result.use = NavMeshCacheUse::Loaded;
        return result;
    }
    // Relies on the exact text that Load gives for an absent file. If that string changes, every
    // first build is logged as a warning and reported as Rebuilt.
    const bool missing = why == "missing";
    if (!missing)
        Log::Warning("{}: navmesh cache {}; building the navmesh again", file.string(), why);
    result.use = missing ? NavMeshCacheUse::Built : NavMeshCacheUse::Rebuilt;
    result.mesh = NavMesh::Build(geometry, settings, &result.error);
    // Without a mesh nothing is saved: an existing file stays as it was, and result.error carries
    // the reason from Build.
    if (!result.mesh) return result;
    std::string error;
    // A failed save costs only the next start a rebuild; the mesh just built is still returned.
    if (!Save(*result.mesh, key, file, &error)) Log::Warning("navmesh cache not kept: {}", error);
    return result;
}

}  // namespace pinehunt
