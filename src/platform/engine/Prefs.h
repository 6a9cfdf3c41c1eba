#pragma once
// The device key-value store. Int, float and string values are kept apart: a key holds
// one value of one type, and reading it as another type (or reading an absent key) gives
// the default the caller passes. Changes live in memory until Save, which writes them in
// one SQLite transaction, so a process that dies during Save leaves the file at the last
// committed state. The engine saves on pause and quit.
//
// The store belongs to one process at a time: it is opened with an exclusive lock that is
// held until it closes. A store that another process holds is waited for (1 s) and then
// reported ("the store of phone1 is in use by another process") and left untouched: the
// device runs on an empty store kept in memory, and every Save fails. Only a file that
// SQLite reports as corrupt or as not a database is moved aside (to "<file>.corrupt-N",
// with a warning) and replaced by an empty store; any other open failure (a read-only
// folder, a missing disk) is logged and leaves the file alone. A journal is never moved by
// hand: SQLite rolls a hot journal back itself.
//
// Values come back as they were set: strings byte for byte (embedded NULs included);
// non-finite floats are refused when set (warning, the key keeps its value); a stored
// integer beyond 32 bits (written by something else) reads saturated to the int range,
// with a warning.
//
// DeleteAll tells the store's wipe observers, before the keys go and after, so a component
// that answers for a stored value (the coin ledger) can tell its own listeners about the
// wipe. An observer is held weakly: one that is gone is skipped and forgotten.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace pinehunt {

class Prefs;

// Told around Prefs::DeleteAll, on the caller's thread. An observer must not delete all
// again from either call.
class PrefsWipeObserver {
  public:
    virtual ~PrefsWipeObserver() = default;
    virtual void BeforeDeleteAll(Prefs& prefs) = 0;
    virtual void AfterDeleteAll(Prefs& prefs) = 0;
};

class Prefs {
  public:
    // An empty path keeps the store in memory only. `owner` names the store in messages
    // (the device's name).
    explicit Prefs(std::filesystem::path file = {}, std::string owner = "the device");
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
    // `observer` is told about every later DeleteAll while it lives.
    void AddWipeObserver(std::weak_ptr<PrefsWipeObserver> observer);

    // Commits every change since the last Save. On failure nothing is committed, the
    // changes stay pending and the error is logged; returns whether it committed.
    bool Save();
    bool hasUnsavedChanges() const { return allDeleted_ || !dirty_.empty(); }
    // Why the store could not be opened, or why the last Save failed; empty when neither.
    // A failed Save of a store that has a file means the device's changes are lost when
    // the process ends: the program reports it.
    const std::string& problem() const { return problem_; }
    // False when a file was asked for and could not be opened (busy, unreadable folder).
    bool opened() const { return file_.empty() || db_ != nullptr; }

    const std::filesystem::path& file() const { return file_; }
    size_t size() const { return values_.size(); }

    // Test seam: called after each row a Save writes, before the commit, so a test can
    // end the process in the middle of a transaction.
    void SetRowWrittenHookForTesting(std::function<void(int rows)> hook) {
        rowWrittenHook_ = std::move(hook);
    }

  private:
    using Value = std::variant<int, float, std::string>;
    // SQLite result codes: SQLITE_OK, or why the store could not be opened and read.
    int Open();
    int Load();
    void MoveAside(const std::string& reason);
    void ReportOpenFailure(int code);
    void Close();
    void Set(const std::string& key, Value value);

    std::filesystem::path file_;
    std::string owner_;
    std::string problem_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    bool allDeleted_ = false;
    std::function<void(int)> rowWrittenHook_;
    std::vector<std::weak_ptr<PrefsWipeObserver>> wipeObservers_;
};

// The current device's store, for game code.
Prefs& PlayerPrefs();

}  // namespace pinehunt
