#pragma once
// Saved values in an SQLite file of their own: <dataDir>/save/prefs.sqlite, one row per key.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/storage/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ct {

class SqlitePrefsBackend : public PrefsBackend {
public:
    /// Opens (or starts) the save under `dataDir`, creating folders as needed. Holds an exclusive lock
    /// on <dataDir>/save/prefs.lock for its life, so a second copy of the game on the same save gets
    /// null and a message saying so. A damaged save is moved aside and a fresh one started; Load then
    /// tells the player. Null with `error` set when no save can be opened at all.
    static std::unique_ptr<SqlitePrefsBackend> Open(const std::filesystem::path& dataDir, std::string& error);
    ~SqlitePrefsBackend() override;
    SqlitePrefsBackend(const SqlitePrefsBackend&) = delete;
    SqlitePrefsBackend& operator=(const SqlitePrefsBackend&) = delete;

    std::string Load(std::map<std::string, PrefValue>& out) override;
    bool Commit(const std::vector<PrefChange>& changes, std::string& error) override;
    /// Each commit syncs the disk (see OpenDatabase): the store makes them on its writer thread.
    bool CommitsOnWriter() const override { return true; }

    const std::filesystem::path& file() const { return file_; }

private:
    SqlitePrefsBackend(std::filesystem::path folder, int lockFd);
    struct Statements;
    enum class OpenResult { Ok, Damaged, Failed };
    /// Opens file_ and checks it; on Damaged the connection is closed, the file untouched.
    OpenResult OpenDatabase(std::string& error);
    /// Opens the save, setting a damaged one aside once; false when even a fresh one fails.
    bool OpenOrReplace(std::string& error);
    /// Renames the save and its journals to "<file>.damaged-<time>…"; false when it could not.
    bool SetAside(std::string& error);
    void Close();

    std::filesystem::path folder_;
    std::filesystem::path file_;
    int lockFd_ = -1;  ///< owned; the advisory lock goes with it
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
    std::string loadMessage_;  ///< for the player, given once by Load
};

}  // namespace ct
