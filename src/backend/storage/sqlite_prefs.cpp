#include "backend/storage/sqlite_prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/core/log.h"

namespace ct {

namespace {

namespace fs = std::filesystem;

// How a value's kind is kept in the `kind` column. Stored in files: never renumber.
enum Kind : int { kInt = 0, kFloat = 1, kText = 2 };

constexpr int kSchemaVersion = 1;  // PRAGMA user_version of a save this code writes
constexpr const char* kSetAsideMessage =
    "Your saved progress could not be read and was set aside; a new save was started.";

// The files SQLite keeps beside a database; a save is moved aside with all of them.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += std::string(suffix);
    return out;
}

std::string LocalStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

const char* StorageName(int type) {
    switch (type) {
        case SQLITE_INTEGER:
            return "integer";
        case SQLITE_FLOAT:
            return "real";
        case SQLITE_TEXT:
            return "text";
        case SQLITE_BLOB:
            return "blob";
        default:
            return "null";
    }
}

}  // namespace

/// The prepared statements of one connection; finalized before it closes.
struct SqlitePrefsBackend::Statements {
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* select = nullptr;

    ~Statements() {
        for (sqlite3_stmt* s : {begin, commit, rollback, upsert, remove, select}) sqlite3_finalize(s);
    }
    bool Prepare(sqlite3* db) {
        auto prepare = [db](const char* sql, sqlite3_stmt*& out) {
            return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &out, nullptr) == SQLITE_OK;
        };
        return prepare("BEGIN IMMEDIATE", begin) && prepare("COMMIT", commit) &&
               prepare("ROLLBACK", rollback) &&
               prepare(
                   "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                   "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                   upsert) &&
               prepare("DELETE FROM prefs WHERE key = ?1", remove) &&
               prepare("SELECT key, kind, value FROM prefs", select);
    }
};

namespace {

/// Runs a statement that takes no parameters and returns no rows; sets `error` when it fails.
int Run(sqlite3_stmt* statement, std::string& error) {
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE)
        error = fmt::format("{}: {}", sqlite3_sql(statement), sqlite3_errmsg(sqlite3_db_handle(statement)));
    sqlite3_reset(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

/// The first column of the first row of a fixed query, as text; the step's code when there is none.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            out.assign(text ? reinterpret_cast<const char*>(text) : "",
                       static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out.clear();
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

}  // namespace

std::unique_ptr<SqlitePrefsBackend> SqlitePrefsBackend::Open(const fs::path& dataDir, std::string& error) {
    const fs::path folder = dataDir / "save";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = fmt::format("Cannot create the save folder {}: {}", folder.string(), ec.message());
        return nullptr;
    }
    // The lock is advisory and lives with the descriptor: the kernel drops it when the process ends,
    // however it ends. Close-on-exec, so that a program we start cannot keep the save locked.
    const fs::path lockPath = folder / "prefs.lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = fmt::format("Cannot open {}: {}", lockPath.string(), std::strerror(errno));
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK)
            error = fmt::format("Crosstown is already running with this save ({})", folder.string());
        else
            error = fmt::format("Cannot lock {}: {}", lockPath.string(), std::strerror(code));
        return nullptr;
    }
    std::unique_ptr<SqlitePrefsBackend> backend(new SqlitePrefsBackend(folder, fd));
    if (!backend->OpenOrReplace(error)) return nullptr;
    return backend;
}

SqlitePrefsBackend::SqlitePrefsBackend(fs::path folder, int lockFd)
    : folder_(std::move(folder)), file_(folder_ / "prefs.sqlite"), lockFd_(lockFd) {}

SqlitePrefsBackend::~SqlitePrefsBackend() {
    Close();
    if (lockFd_ >= 0) ::close(lockFd_);
}

void SqlitePrefsBackend::Close() {
    statements_.reset();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

SqlitePrefsBackend::OpenResult SqlitePrefsBackend::OpenDatabase(std::string& error) {
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](std::string_view what, int code) {
        error =
            fmt::format("{} {}: {}", what, file_.string(), db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
        const bool damaged = IsDamage(code);
        Close();
        return damaged ? OpenResult::Damaged : OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return fail("Cannot open", rc);
    sqlite3_extended_result_codes(db_, 1);
    // Until the file is known to be sound, closing must not fold a log into it: a damaged save is
    // moved aside as it was found. Defensive mode keeps any statement from rewriting the schema.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

    std::string text;
    if ((rc = QueryText(db_, "SELECT count(*) FROM sqlite_schema", text)) != SQLITE_OK)
        return fail("Cannot read", rc);
    if ((rc = QueryText(db_, "PRAGMA integrity_check", text)) != SQLITE_OK) return fail("Cannot check", rc);
    if (text != "ok") {
        // The report lists every fault, one a line; the first few tell enough.
        if (text.size() > 300) text = text.substr(0, 300) + "…";
        error = fmt::format("{} failed its integrity check: {}", file_.string(), text);
        Close();
        return OpenResult::Damaged;
    }
    std::string tables;
    if ((rc = QueryText(db_, "SELECT group_concat(name) FROM sqlite_schema WHERE type = 'table'", tables)) !=
        SQLITE_OK)
        return fail("Cannot read", rc);
    const bool fresh = tables.empty();
    if (!fresh) {
        std::string columns, version;
        rc = QueryText(db_,
                       "SELECT group_concat(name || ' ' || type || ' ' || pk, ', ') "
                       "FROM (SELECT * FROM pragma_table_info('prefs') ORDER BY cid)",
                       columns);
        if (rc == SQLITE_OK) rc = QueryText(db_, "PRAGMA user_version", version);
        if (rc != SQLITE_OK) return fail("Cannot read", rc);
        if (columns != "key TEXT 1, kind INTEGER 0, value  0" || version != std::to_string(kSchemaVersion)) {
            error = fmt::format("{} is not a save of this game (tables {}; version {})", file_.string(),
                                tables, version);
            Close();
            return OpenResult::Damaged;
        }
    }

    // A commit is whole once COMMIT returns: WAL appends it to the log with a checksummed commit
    // frame, and a reader ignores any frame after the last whole commit. synchronous=NORMAL would
    // already survive the process being killed at any moment, as the log is in the kernel's page
    // cache by then. FULL also syncs the log at every commit, so that a commit survives a power cut
    // or a crash of the system as well: a price paid and the item bought must not both vanish after
    // the game said they were saved. Commits come only from frames that changed something, so the
    // cost is one small sync on those frames.
    if ((rc = QueryText(db_, "PRAGMA journal_mode = WAL", text)) != SQLITE_OK)
        return fail("Cannot set up", rc);
    if (text != "wal") {
        error = fmt::format("{} cannot keep a write-ahead log (journal mode {})", file_.string(), text);
        Close();
        return OpenResult::Failed;
    }
    if ((rc = QueryText(db_, "PRAGMA synchronous = FULL", text)) != SQLITE_OK)
        return fail("Cannot set up", rc);
    if (fresh) {
        const std::string create =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
            "PRAGMA user_version = " +
            std::to_string(kSchemaVersion) + "; COMMIT;";
        if ((rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail("Cannot start", rc);
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    statements_ = std::make_unique<Statements>();
    if (!statements_->Prepare(db_)) return fail("Cannot prepare", sqlite3_errcode(db_));
    return OpenResult::Ok;
}

bool SqlitePrefsBackend::OpenOrReplace(std::string& error) {
    const OpenResult result = OpenDatabase(error);
    if (result == OpenResult::Ok) return true;
    if (result == OpenResult::Failed) return false;
    const std::string reason = error;
    if (!SetAside(error)) return false;
    Log::Warning("The save was damaged ({}); it was moved aside and a new one started", reason);
    loadMessage_ = kSetAsideMessage;
    return OpenDatabase(error) == OpenResult::Ok;
}

bool SqlitePrefsBackend::SetAside(std::string& error) {
    Close();
    const std::string base = file_.string() + ".damaged-" + LocalStamp();
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) || fs::exists(WithSuffix(target, "-wal"), ec); ++n)
        target = base + "-" + std::to_string(n);
    // The database goes first. Should a companion then fail to move, opening stops here rather than
    // start a fresh file beside an old log.
    fs::rename(file_, target, ec);
    for (const char* suffix : kCompanions) {
        if (ec) break;
        const fs::path companion = WithSuffix(file_, suffix);
        if (fs::exists(companion, ec)) fs::rename(companion, WithSuffix(target, suffix), ec);
    }
    if (ec) {
        error = fmt::format("The save {} is damaged and could not be moved aside: {}", file_.string(),
                            ec.message());
        return false;
    }
    Log::Warning("The damaged save was moved to {}", target.string());
    return true;
}

std::string SqlitePrefsBackend::Load(std::map<std::string, PrefValue>& out) {
    out.clear();
    if (!db_) return {};
    sqlite3_stmt* select = statements_->select;
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        const sqlite3_int64 kind = sqlite3_column_int64(select, 1);
        const int type = sqlite3_column_type(select, 2);
        if (kind == kInt && type == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_column_int64(select, 2);
            if (value >= INT_MIN && value <= INT_MAX) {
                out.insert_or_assign(std::move(key), PrefValue(static_cast<int>(value)));
                continue;
            }
        } else if (kind == kFloat && type == SQLITE_FLOAT) {
            out.insert_or_assign(std::move(key),
                                 PrefValue(static_cast<float>(sqlite3_column_double(select, 2))));
            continue;
        } else if (kind == kText && type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            out.insert_or_assign(
                std::move(key),
                PrefValue(std::string(text, static_cast<size_t>(sqlite3_column_bytes(select, 2)))));
            continue;
        }
        Log::Warning("The saved value \"{}\" cannot be read (kind {}, stored as {}); it is skipped", key,
                     kind, StorageName(type));
    }
    sqlite3_reset(select);
    if (rc != SQLITE_DONE) {
        out.clear();
        std::string error = fmt::format("Cannot read {}: {}", file_.string(), sqlite3_errmsg(db_));
        if (!IsDamage(rc)) {
            Log::Error(error);
            return "Your saved progress could not be read just now; it was left as it is.";
        }
        Log::Warning(error);
        if (!SetAside(error)) {
            Log::Error(error);
            return "Your saved progress could not be read; it was left as it is.";
        }
        loadMessage_ = kSetAsideMessage;
        if (OpenDatabase(error) != OpenResult::Ok) Log::Error(error);
    }
    return std::exchange(loadMessage_, {});
}

bool SqlitePrefsBackend::Commit(const std::vector<PrefChange>& changes, std::string& error) {
    if (changes.empty()) return true;
    if (!db_) {
        error = fmt::format("The save {} is not open", file_.string());
        return false;
    }
    Statements& s = *statements_;
    // `error` is set before: rolling back would replace the connection's message.
    auto fail = [&] {
        // Some errors (a full disk, say) end the transaction by themselves; the rest are undone here.
        std::string ignored;
        if (!sqlite3_get_autocommit(db_)) Run(s.rollback, ignored);
        return false;
    };
    if (Run(s.begin, error) != SQLITE_OK) return fail();
    for (const PrefChange& change : changes) {
        sqlite3_stmt* statement = change.value ? s.upsert : s.remove;
        sqlite3_bind_text(statement, 1, change.key.data(), static_cast<int>(change.key.size()),
                          SQLITE_STATIC);
        if (change.value) {
            if (auto* i = std::get_if<int>(&*change.value)) {
                sqlite3_bind_int(statement, 2, kInt);
                sqlite3_bind_int64(statement, 3, *i);
            } else if (auto* f = std::get_if<float>(&*change.value)) {
                sqlite3_bind_int(statement, 2, kFloat);
                sqlite3_bind_double(statement, 3, *f);
            } else {
                const std::string& text = std::get<std::string>(*change.value);
                sqlite3_bind_int(statement, 2, kText);
                sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        const bool done = sqlite3_step(statement) == SQLITE_DONE;
        if (!done) error = fmt::format("Cannot save \"{}\": {}", change.key, sqlite3_errmsg(db_));
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (!done) return fail();
    }
    if (Run(s.commit, error) != SQLITE_OK) return fail();
    return true;
}

}  // namespace ct
