#include "platform/engine/Prefs.h"

#include <sqlite3.h>

#include <system_error>

#include "platform/engine/Device.h"
#include "platform/engine/Log.h"

namespace pinehunt {

namespace {

enum StoredType { kInt = 0, kFloat = 1, kString = 2 };

// Runs one statement without results; returns the SQLite code.
int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

}  // namespace

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty()) return;
    if (!Open() || !Load()) {
        MoveAside(db_ != nullptr ? sqlite3_errmsg(db_) : "cannot open");
        if (!Open() || !Load()) {
            Log::Error("Prefs: cannot create a store at {}; keeping values in memory only",
                       file_.string());
            Close();
        }
    }
}

Prefs::~Prefs() {
    Close();
}

void Prefs::Close() {
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
}

bool Prefs::Open() {
    Close();
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    sqlite3_busy_timeout(db_, 1000);
    return Exec(db_, "PRAGMA synchronous=FULL") == SQLITE_OK &&
           Exec(db_,
                "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                "type INTEGER NOT NULL, value) WITHOUT ROWID") == SQLITE_OK;
}

bool Prefs::Load() {
    values_.clear();
    Statement read(db_, "SELECT key, type, value FROM prefs");
    if (read.stmt == nullptr) return false;
    int rc;
    while ((rc = sqlite3_step(read.stmt)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(read.stmt, 0));
        if (keyText == nullptr) return false;
        std::string key(keyText);
        switch (sqlite3_column_int(read.stmt, 1)) {
            case kInt:
                values_[key] = sqlite3_column_int(read.stmt, 2);
                break;
            case kFloat:
                values_[key] = static_cast<float>(sqlite3_column_double(read.stmt, 2));
                break;
            case kString: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(read.stmt, 2));
                values_[key] = std::string(text != nullptr ? text : "");
                break;
            }
            default:
                return false;  // not a row this program wrote
        }
    }
    return rc == SQLITE_DONE;
}

void Prefs::MoveAside(const std::string& reason) {
    Close();
    std::error_code ec;
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        aside = file_;
        aside += ".corrupt-" + std::to_string(n);
        if (!std::filesystem::exists(aside, ec)) break;
    }
    std::filesystem::rename(file_, aside, ec);
    std::filesystem::path journal = file_;
    journal += "-journal";
    if (std::filesystem::exists(journal, ec)) {
        std::filesystem::path asideJournal = aside;
        asideJournal += "-journal";
        std::filesystem::rename(journal, asideJournal, ec);
    }
    Log::Error("Prefs: {} is not a readable store ({}); moved it to {} and started fresh",
               file_.string(), reason, aside.string());
    values_.clear();
}

int Prefs::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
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

void Prefs::Set(const std::string& key, Value value) {
    values_[key] = std::move(value);
    dirty_.insert(key);
}

void Prefs::SetInt(const std::string& key, int value) {
    Set(key, value);
}
void Prefs::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

bool Prefs::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void Prefs::DeleteKey(const std::string& key) {
    if (values_.erase(key) != 0) dirty_.insert(key);
}

void Prefs::DeleteAll() {
    values_.clear();
    dirty_.clear();
    allDeleted_ = true;
}

bool Prefs::Save() {
    if (!hasUnsavedChanges()) return true;
    if (db_ == nullptr) {
        if (file_.empty()) {
            dirty_.clear();
            allDeleted_ = false;
            return true;
        }
        Log::Error("Prefs: {} is not open; changes kept in memory", file_.string());
        return false;
    }
    auto fail = [&](const char* step) {
        Log::Error("Prefs: save to {} failed at {}: {}", file_.string(), step, sqlite3_errmsg(db_));
        Exec(db_, "ROLLBACK");
        return false;
    };
    if (Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return fail("begin");
    int rows = 0;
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
            sqlite3_stmt* s = it == values_.end() ? remove.stmt : upsert.stmt;
            sqlite3_reset(s);
            sqlite3_bind_text(s, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (it != values_.end()) {
                const Value& v = it->second;
                if (const int* i = std::get_if<int>(&v)) {
                    sqlite3_bind_int(s, 2, kInt);
                    sqlite3_bind_int(s, 3, *i);
                } else if (const float* f = std::get_if<float>(&v)) {
                    sqlite3_bind_int(s, 2, kFloat);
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
    dirty_.clear();
    allDeleted_ = false;
    return true;
}

Prefs& PlayerPrefs() {
    return Device::current().prefs();
}

}  // namespace pinehunt
