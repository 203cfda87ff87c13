#pragma once
// Saved values: integers, floats and texts under text keys. They are read from memory; all that one
// frame changed is committed at its end as one transaction of the backend, so values changed
// together are kept together or not at all. A failed commit is logged and tried again next frame.
// A backend whose commits wait for the disk has them made by a writer thread of the store's own, so
// that no frame waits for a sync; a value counts as saved only once the writer says it is.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ct {

using PrefValue = std::variant<int, float, std::string>;

struct PrefChange {
    std::string key;
    std::optional<PrefValue> value;  ///< none: the key is deleted
};

/// Where saved values are kept. The platform has one in memory; the program uses a file.
class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;
    /// Reads every saved value. A message for the player when something had to be set right (a
    /// damaged file moved aside, say); empty otherwise.
    virtual std::string Load(std::map<std::string, PrefValue>& out) = 0;
    /// Writes the changes as one transaction; false with `error` set when nothing was written.
    virtual bool Commit(const std::vector<PrefChange>& changes, std::string& error) = 0;
    /// True when a commit waits for the disk: the store then calls Commit from a writer thread of its
    /// own, one commit at a time, and never calls Load again.
    virtual bool CommitsOnWriter() const { return false; }
};

class MemoryPrefsBackend : public PrefsBackend {
public:
    std::string Load(std::map<std::string, PrefValue>& out) override;
    bool Commit(const std::vector<PrefChange>& changes, std::string& error) override;
    std::map<std::string, PrefValue> stored;
    bool failCommits = false;            ///< tests: every commit fails
    int commits = 0;                     ///< successful commits
    std::vector<PrefChange> lastCommit;  ///< the changes of the last successful commit
};

class PrefStore {
public:
    /// Loads every value from `backend`; none means a fresh MemoryPrefsBackend.
    explicit PrefStore(std::unique_ptr<PrefsBackend> backend);
    /// Commits what is still pending, once, without logging: the running game may be gone by then.
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    bool HasKey(std::string_view key) const;
    /// The saved value, or `fallback` when the key is absent or holds another kind.
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    std::optional<PrefValue> GetValue(std::string_view key) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Commits this frame's changes as one backend transaction; called by the frame loop. On failure
    /// the changes stay pending (memory keeps the new values) and the next call tries again. With a
    /// writer the changes are handed to it and the call returns at once; while it still writes an
    /// earlier frame's, they wait for the next call, and join what that call hands over.
    void Commit();
    /// Waits until the writer has finished what it was handed (at once without a writer), and takes
    /// its outcome in (commitError). True when every change made so far is committed; it starts no
    /// commit itself, so a frame's changes are never cut in two.
    bool AwaitCommitted();
    /// Changes not yet committed: pending, or handed to the writer and not yet done.
    bool hasPending() const { return !pending_.empty() || !handed_.empty(); }
    /// Why the last commit failed, as the backend said it; empty while commits go through.
    const std::string& commitError() const { return commitError_; }
    /// The message the backend gave on load (empty when all was well).
    const std::string& loadMessage() const { return loadMessage_; }
    const std::map<std::string, PrefValue, std::less<>>& values() const { return values_; }
    /// Tools: from now on, note every key that is read or written, whatever it holds or lacks.
    void RecordKeys() { recording_ = true; }
    const std::set<std::string, std::less<>>& recordedKeys() const { return recorded_; }

private:
    struct Writer;
    void Set(std::string_view key, std::optional<PrefValue> value);
    /// Takes in the writer's outcome once it is done; `wait` waits for it. False while it still writes.
    /// `quiet`: the outcome is not logged (the running game may be gone).
    bool Collect(bool wait, bool quiet = false);
    /// Notes the outcome of a commit of `count` changes, logging only a change of state.
    void Outcome(bool ok, const std::string& error, size_t count);
    std::unique_ptr<PrefsBackend> backend_;
    std::map<std::string, PrefValue, std::less<>> values_;
    /// Changes not yet committed, one per key, the latest winning; kept across failed commits.
    std::map<std::string, std::optional<PrefValue>, std::less<>> pending_;
    /// What the writer is committing, until its outcome is taken in; on failure what pending_ does not
    /// hold a newer value for goes back there.
    std::map<std::string, std::optional<PrefValue>, std::less<>> handed_;
    std::unique_ptr<Writer> writer_;  ///< only for a backend that commits on a writer
    std::string loadMessage_;
    std::string commitError_;  ///< set while commits fail; the streak logs once
    void Note(std::string_view key) const {
        if (recording_ && recorded_.find(key) == recorded_.end()) recorded_.emplace(key);
    }
    bool recording_ = false;
    mutable std::set<std::string, std::less<>> recorded_;
};

/// Static facade over the running Application's saved values.
struct Prefs {
    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
};

}  // namespace ct
