#pragma once
// The device key-value store. Int, float and string values are kept apart: a key holds
// one value of one type, and reading it as another type (or reading an absent key) gives
// the default the caller passes. Changes live in memory until Save, which writes them in
// one SQLite transaction, so a process that dies during Save leaves the file at the last
// committed state. The engine saves on pause and quit.
//
// A file that is not a readable store is moved aside (to "<file>.corrupt-N"), the error
// logged, and the device starts with an empty store.

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <variant>

struct sqlite3;

namespace pinehunt {

class Prefs {
  public:
    // An empty path keeps the store in memory only.
    explicit Prefs(std::filesystem::path file = {});
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Commits every change since the last Save. On failure nothing is committed, the
    // changes stay pending and the error is logged; returns whether it committed.
    bool Save();
    bool hasUnsavedChanges() const { return allDeleted_ || !dirty_.empty(); }

    const std::filesystem::path& file() const { return file_; }
    size_t size() const { return values_.size(); }

    // Test seam: called after each row a Save writes, before the commit, so a test can
    // end the process in the middle of a transaction.
    void SetRowWrittenHookForTesting(std::function<void(int rows)> hook) {
        rowWrittenHook_ = std::move(hook);
    }

  private:
    using Value = std::variant<int, float, std::string>;
    bool Open();
    bool Load();
    void MoveAside(const std::string& reason);
    void Close();
    void Set(const std::string& key, Value value);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    bool allDeleted_ = false;
    std::function<void(int)> rowWrittenHook_;
};

// The current device's store, for game code.
Prefs& PlayerPrefs();

}  // namespace pinehunt
