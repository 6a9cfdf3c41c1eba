/*
 * Reads a SQLite table into a map at construction, answers gets and sets from that map, and
 * touches the file again only in Save. Set and DeleteKey record the key in dirty_ and DeleteAll
 * raises allDeleted_; Save replays the wipe first and the dirty keys second in one transaction.
 * The constructor runs Open, then Load, and repeats both once after moving a corrupt file aside. A
 * failure that remains leaves db_ null, so gets and sets go on in memory while Save reports
 * failure; with an empty file_, Save succeeds without writing.
 */
#include "platform/engine/Prefs.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "platform/engine/Device.h"
#include "platform/engine/Log.h"

namespace pinehunt {

namespace {

// These numbers are stored in the type column, so renumbering them would misread existing stores.
// Load treats any other number as corruption.
enum StoredType { kInt = 0, kFloat = 1, kString = 2 };

// Runs one statement without results; returns the SQLite code.
int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Owns one prepared statement and finalizes it on scope exit, early returns included. A failed
// prepare leaves stmt null, so callers test it before stepping; finalizing null does nothing.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

// The code SQLite gives for a store that another process holds.
bool IsBusy(int code) {
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}
// The only codes that mean the file itself is broken, so moving it aside loses nothing
// that could still be read.
bool IsCorrupt(int code) {
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

}  // namespace

// After a successful second pass rc is SQLITE_OK and problem_ stays empty, so a replaced store
// counts as opened.
Prefs::Prefs(std::filesystem::path file, std::string owner)
    : file_(std::move(file)), owner_(std::move(owner)) {
    if (file_.empty()) return;
    int rc = Open();
    if (rc == SQLITE_OK) rc = Load();
    if (IsCorrupt(rc)) {
        // The message is copied into a string before the call, because MoveAside closes the handle
        // that owns the text.
        MoveAside(db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        rc = Open();
        if (rc == SQLITE_OK) rc = Load();
    }
    if (rc != SQLITE_OK) ReportOpenFailure(rc);
}

Prefs::~Prefs() {
    Close();
}

void Prefs::ReportOpenFailure(int code) {
    // SQLite usually hands back a handle even when opening fails, and its message is more specific
    // than the code's. It is copied before Close frees it.
    const std::string detail = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    Close();
    // Load may have failed partway; dropping the rows already read keeps the device from running
    // on half a store.
    values_.clear();
    if (IsBusy(code)) {
        problem_ = fmt::format("the store of {} is in use by another process ({})", owner_,
                               file_.string());
    } else {
        problem_ = fmt::format("the store of {} cannot be opened at {}: {}", owner_, file_.string(),
                               detail);
    }
    Log::Error("{}; keeping values in memory only, nothing will be saved", problem_);
}

void Prefs::Close() {
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
}

// Returns the first failing code and leaves db_ as it is, so the caller can still read the error
// message from it before closing.
int Prefs::Open() {
    Close();
    std::error_code ec;
    // The error is ignored here: if the folder is still absent, the open below fails and reports
    // it.
    std::filesystem::create_directories(file_.parent_path(), ec);
    int rc =
        sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return rc;
    // Plain result codes keep the equality tests in IsBusy and IsCorrupt valid; an extended code
    // would match neither.
    sqlite3_extended_result_codes(db_, 0);
    sqlite3_busy_timeout(db_, 1000);
    // One process owns a phone's store: the exclusive lock taken here is kept until Close,
    // so a second process sees a busy store at once instead of writing over this one.
    if ((rc = Exec(db_, "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK) return rc;
    if ((rc = Exec(db_, "PRAGMA synchronous=FULL")) != SQLITE_OK) return rc;
    if ((rc = Exec(db_, "BEGIN EXCLUSIVE")) != SQLITE_OK) return rc;
    // The value column has no declared type, so SQLite stores each value in the form it was bound,
    // without converting it.
    rc = Exec(db_,
              "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
              "type INTEGER NOT NULL, value) WITHOUT ROWID");
    if (rc != SQLITE_OK) {
        Exec(db_, "ROLLBACK");
        return rc;
    }
    return Exec(db_, "COMMIT");
}

namespace {
std::string ColumnBytes(sqlite3_stmt* stmt, int column) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
    // The size is asked for after the blob, since fetching the blob may convert the value.
    // Building the string from pointer and size keeps embedded NULs, and an empty value, which may
    // come back as a null pointer, becomes an empty string.
    const int size = sqlite3_column_bytes(stmt, column);
    return data != nullptr && size > 0 ? std::string(data, static_cast<size_t>(size))
                                       : std::string();
}
}  // namespace

// Fills values_ directly rather than through Set, so loaded keys are not marked dirty. A row that
// is clamped or left out here therefore stays unchanged in the file until its key is set or
// everything is deleted.
int Prefs::Load() {
    values_.clear();
    Statement read(db_, "SELECT key, type, value FROM prefs");
    if (read.stmt == nullptr) return sqlite3_errcode(db_);
    int rc;
    while ((rc = sqlite3_step(read.stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(read.stmt, 0) == SQLITE_NULL) return SQLITE_CORRUPT;
        std::string key = ColumnBytes(read.stmt, 0);
        switch (sqlite3_column_int(read.stmt, 1)) {
            case kInt: {
                const sqlite3_int64 stored = sqlite3_column_int64(read.stmt, 2);
                const sqlite3_int64 clamped =
                    std::clamp<sqlite3_int64>(stored, INT32_MIN, INT32_MAX);
                if (clamped != stored) {
                    Log::Warning("Prefs: {} of {} holds {}, beyond the integer range; read as {}",
                                 LoggableName(key), owner_, stored, clamped);
                }
                values_[key] = static_cast<int>(clamped);
                break;
            }
            case kFloat: {
                const double stored = sqlite3_column_double(read.stmt, 2);
                if (!std::isfinite(static_cast<float>(stored))) {
                    Log::Warning("Prefs: {} of {} holds a float out of range; key left out",
                                 LoggableName(key), owner_);
                    break;
                }
                values_[key] = static_cast<float>(stored);
                break;
            }
            case kString:
                values_[key] = ColumnBytes(read.stmt, 2);
                break;
            default:
                return SQLITE_CORRUPT;  // not a row this program wrote
        }
    }
    // The loop ends on any code but SQLITE_ROW; only SQLITE_DONE means that every row was read.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void Prefs::MoveAside(const std::string& reason) {
    Close();
    std::error_code ec;
    std::filesystem::path aside;
    // Takes the first free number so that an earlier copy is not overwritten: with -1 and -2
    // present, the file becomes -3.
    for (int n = 1;; ++n) {
        aside = file_;
        aside += ".corrupt-" + std::to_string(n);
        if (!std::filesystem::exists(aside, ec)) break;
    }
    std::filesystem::rename(file_, aside, ec);
    Log::Warning(
        "Prefs: the store of {} at {} is not a readable store ({}); moved it to {} and "
        "started fresh",
        owner_, file_.string(), reason, aside.string());
    values_.clear();
}

int Prefs::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // get_if gives null when the key holds another type, so no conversion happens: a stored float
    // 2.5 read here returns defaultValue, not 2.
    const int* v = std::get_if<int>(&it->second);
    return v != nullptr ? *v : defaultValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v != nullptr ? *v : defaultValue;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v != nullptr ? *v : defaultValue;
}

// Replaces the old value even if its type differs. Only the key is noted as dirty; Save looks up
// the value then, so ten sets of one key cost one row.
void Prefs::Set(const std::string& key, Value value) {
    values_[key] = std::move(value);
    dirty_.insert(key);
}

void Prefs::SetInt(const std::string& key, int value) {
    Set(key, value);
}
void Prefs::SetFloat(const std::string& key, float value) {
    // SQLite keeps NaN as NULL, which would come back as 0: refuse it here, where the
    // caller can still be told.
    if (!std::isfinite(value)) {
        Log::Warning("Prefs: {} not set: {} is not a finite number", LoggableName(key), value);
        return;
    }
    Set(key, value);
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

bool Prefs::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void Prefs::DeleteKey(const std::string& key) {
    // Deleting an absent key leaves nothing to save.
    if (values_.erase(key) != 0) dirty_.insert(key);
}

void Prefs::DeleteAll() {
    std::erase_if(wipeObservers_, [](const auto& o) { return o.expired(); });
    // A copy: an observer may add another while it is told.
    const auto observers = wipeObservers_;
    for (const auto& o : observers) {
        if (auto live = o.lock()) live->BeforeDeleteAll(*this);
    }
    // The wipe falls between the two rounds of calls: whatever an observer sets in BeforeDeleteAll
    // is lost, while a value set in AfterDeleteAll is kept and marked dirty for the next Save.
    values_.clear();
    dirty_.clear();
    allDeleted_ = true;
    for (const auto& o : observers) {
        if (auto live = o.lock()) live->AfterDeleteAll(*this);
    }
}

void Prefs::AddWipeObserver(std::weak_ptr<PrefsWipeObserver> observer) {
    wipeObservers_.push_back(std::move(observer));
}

bool Prefs::Save() {
    if (!hasUnsavedChanges()) return true;
    if (db_ == nullptr) {
        if (file_.empty()) {
            dirty_.clear();
            allDeleted_ = false;
            return true;
        }
        // The open failure is the reason; it was logged when it happened.
        if (problem_.empty()) {
            problem_ = fmt::format("the store of {} could not be saved to {}: it is not open",
                                   owner_, file_.string());
            Log::Error("Prefs: {}", problem_);
        }
        return false;
    }
    // Builds the message before ROLLBACK, which would replace SQLite's error text. dirty_ and
    // allDeleted_ are left alone, so the next Save tries the same changes again.
    auto fail = [&](const char* step) {
        problem_ = fmt::format("the store of {} could not be saved to {} ({}: {})", owner_,
                               file_.string(), step, sqlite3_errmsg(db_));
        Log::Error("Prefs: {}", problem_);
        Exec(db_, "ROLLBACK");
        return false;
    };
    if (Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return fail("begin");
    int rows = 0;
    // The wipe must come before the dirty keys, which were changed after it; the other order would
    // erase them. It counts as one row for the hook, however many it removes.
    if (allDeleted_) {
        if (Exec(db_, "DELETE FROM prefs") != SQLITE_OK) return fail("delete all");
        if (rowWrittenHook_) rowWrittenHook_(++rows);
    }
    {
        Statement upsert(db_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?, ?, ?)");
        Statement remove(db_, "DELETE FROM prefs WHERE key = ?");
        if (upsert.stmt == nullptr || remove.stmt == nullptr) return fail("prepare");
        for (const std::string& key : dirty_) {
            auto it = values_.find(key);
            // A dirty key missing from values_ was deleted, so its row is removed; otherwise it is
            // inserted or replaced.
            sqlite3_stmt* s = it == values_.end() ? remove.stmt : upsert.stmt;
            // A statement that has been stepped must be reset before it can take new bindings for
            // the next key.
            sqlite3_reset(s);
            sqlite3_bind_text(s, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (it != values_.end()) {
                const Value& v = it->second;
                if (const int* i = std::get_if<int>(&v)) {
                    sqlite3_bind_int(s, 2, kInt);
                    sqlite3_bind_int(s, 3, *i);
                } else if (const float* f = std::get_if<float>(&v)) {
                    sqlite3_bind_int(s, 2, kFloat);
                    // Widening a float to double is exact, so Load's narrowing gives back the same
                    // float.
                    sqlite3_bind_double(s, 3, *f);
                } else {
                    const std::string& str = std::get<std::string>(v);
                    sqlite3_bind_int(s, 2, kString);
                    sqlite3_bind_text(s, 3, str.c_str(), static_cast<int>(str.size()),
                                      SQLITE_TRANSIENT);
                }
            }
            if (sqlite3_step(s) != SQLITE_DONE) return fail("write");
            if (rowWrittenHook_) rowWrittenHook_(++rows);
        }
    }
    if (Exec(db_, "COMMIT") != SQLITE_OK) return fail("commit");
    problem_.clear();
    // The marks are cleared only once COMMIT has succeeded.
    dirty_.clear();
    allDeleted_ = false;
    return true;
}

// Looks up the current device on each call, so a kept reference goes on naming the earlier
// device's store.
Prefs& PlayerPrefs() {
    return Device::current().prefs();
}

}  // namespace pinehunt
