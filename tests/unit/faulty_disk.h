#pragma once
// A disk that fails on cue, for tests of the save. It is an SQLite file system laid over the default
// one: it counts the calls that change a file (write, truncate, sync) and, from a chosen call on,
// ends the process as a kill does (before the call, after it, or half way through a write), or fails
// the call as a full, read-only or broken disk does. Installed once per process as the default, so
// the game's own save code runs on it unchanged; while it is not armed it only counts.
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>

namespace ct {

class FaultyDisk {
public:
    enum class Fault {
        None,
        KillBefore,  ///< the process dies as the call starts
        KillHalf,    ///< a write puts down half its bytes, then the process dies
        KillAfter,   ///< the call is done, then the process dies
        Full,        ///< writes and truncations fail as on a full disk
        ReadOnly,    ///< every change fails, and files cannot be opened for writing
    };

    static FaultyDisk& Get() {
        static FaultyDisk disk;
        return disk;
    }
    /// Makes it the default file system of this process; later calls do nothing.
    static void Install() {
        FaultyDisk& d = Get();
        if (d.base_) return;
        d.base_ = sqlite3_vfs_find(nullptr);
        d.vfs_ = *d.base_;
        d.vfs_.zName = "crosstown-faulty";
        d.vfs_.szOsFile = static_cast<int>(sizeof(File)) + d.base_->szOsFile;
        d.vfs_.xOpen = &Open;
        sqlite3_vfs_register(&d.vfs_, 1);
    }

    /// The fault strikes at change call `at` from now (1: the next) and at every one after it.
    void Arm(Fault f, long at = 1) {
        fault_ = f;
        at_ = at;
        changes_ = 0;
    }
    void Disarm() { fault_ = Fault::None; }
    long changes() const { return changes_; }  ///< change calls since the last Arm

private:
    struct File {
        sqlite3_file base;  // must come first: SQLite sees this
        sqlite3_file* real;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    /// Counts a change call; true when the fault strikes at it. Kills before the call happen here.
    bool Strikes() {
        ++changes_;
        if (fault_ == Fault::None || changes_ < at_) return false;
        if (fault_ == Fault::KillBefore) Die();
        return true;
    }
    static void Die() { ::kill(::getpid(), SIGKILL); }
    int Failure() const { return fault_ == Fault::Full ? SQLITE_FULL : SQLITE_READONLY; }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        FaultyDisk& d = Get();
        auto* f = reinterpret_cast<File*>(file);
        std::memset(f, 0, sizeof(File));
        if (d.fault_ == Fault::ReadOnly && (flags & SQLITE_OPEN_READWRITE)) return SQLITE_CANTOPEN;
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        const int rc = d.base_->xOpen(d.base_, name, f->real, flags, outFlags);
        if (rc != SQLITE_OK || !f->real->pMethods) {
            f->real = nullptr;
            return rc;
        }
        d.methods_ = *f->real->pMethods;
        d.methods_.xClose = [](sqlite3_file* file) {
            sqlite3_file* real = Real(file);
            const int rc = real->pMethods->xClose(real);
            file->pMethods = nullptr;
            return rc;
        };
        d.methods_.xRead = [](sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
            sqlite3_file* real = Real(file);
            return real->pMethods->xRead(real, buffer, amount, offset);
        };
        d.methods_.xWrite = [](sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
            FaultyDisk& d = Get();
            sqlite3_file* real = Real(file);
            if (d.Strikes()) {
                if (d.fault_ == Fault::KillHalf) {
                    real->pMethods->xWrite(real, data, amount / 2, offset);
                    Die();
                }
                if (d.fault_ != Fault::KillAfter) return d.Failure();
                real->pMethods->xWrite(real, data, amount, offset);
                Die();
            }
            return real->pMethods->xWrite(real, data, amount, offset);
        };
        d.methods_.xTruncate = [](sqlite3_file* file, sqlite3_int64 size) {
            FaultyDisk& d = Get();
            sqlite3_file* real = Real(file);
            if (d.Strikes()) {
                if (d.fault_ == Fault::Full || d.fault_ == Fault::ReadOnly) return d.Failure();
                real->pMethods->xTruncate(real, size);
                Die();
            }
            return real->pMethods->xTruncate(real, size);
        };
        d.methods_.xSync = [](sqlite3_file* file, int flags) {
            FaultyDisk& d = Get();
            sqlite3_file* real = Real(file);
            if (d.Strikes()) {
                // A full disk has nothing left to write at a sync; a read-only one refuses it.
                if (d.fault_ == Fault::ReadOnly) return SQLITE_IOERR_FSYNC;
                if (d.fault_ != Fault::Full) {
                    real->pMethods->xSync(real, flags);
                    Die();
                }
            }
            return real->pMethods->xSync(real, flags);
        };
        d.methods_.xFileSize = [](sqlite3_file* file, sqlite3_int64* size) {
            sqlite3_file* real = Real(file);
            return real->pMethods->xFileSize(real, size);
        };
        d.methods_.xLock = [](sqlite3_file* file, int level) {
            sqlite3_file* real = Real(file);
            return real->pMethods->xLock(real, level);
        };
        d.methods_.xUnlock = [](sqlite3_file* file, int level) {
            sqlite3_file* real = Real(file);
            return real->pMethods->xUnlock(real, level);
        };
        d.methods_.xCheckReservedLock = [](sqlite3_file* file, int* out) {
            sqlite3_file* real = Real(file);
            return real->pMethods->xCheckReservedLock(real, out);
        };
        d.methods_.xFileControl = [](sqlite3_file* file, int op, void* arg) {
            sqlite3_file* real = Real(file);
            return real->pMethods->xFileControl(real, op, arg);
        };
        d.methods_.xSectorSize = [](sqlite3_file* file) {
            sqlite3_file* real = Real(file);
            return real->pMethods->xSectorSize(real);
        };
        d.methods_.xDeviceCharacteristics = [](sqlite3_file* file) {
            sqlite3_file* real = Real(file);
            return real->pMethods->xDeviceCharacteristics(real);
        };
        if (d.methods_.iVersion >= 2) {
            d.methods_.xShmMap = [](sqlite3_file* file, int region, int size, int extend,
                                    void volatile** out) {
                sqlite3_file* real = Real(file);
                return real->pMethods->xShmMap(real, region, size, extend, out);
            };
            d.methods_.xShmLock = [](sqlite3_file* file, int offset, int n, int flags) {
                sqlite3_file* real = Real(file);
                return real->pMethods->xShmLock(real, offset, n, flags);
            };
            d.methods_.xShmBarrier = [](sqlite3_file* file) {
                sqlite3_file* real = Real(file);
                real->pMethods->xShmBarrier(real);
            };
            d.methods_.xShmUnmap = [](sqlite3_file* file, int deleteFlag) {
                sqlite3_file* real = Real(file);
                return real->pMethods->xShmUnmap(real, deleteFlag);
            };
        }
        if (d.methods_.iVersion >= 3) {
            // Memory-mapped pages would bypass the counted writes; none are handed out.
            d.methods_.xFetch = [](sqlite3_file*, sqlite3_int64, int, void** out) {
                *out = nullptr;
                return SQLITE_OK;
            };
            d.methods_.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
        }
        file->pMethods = &d.methods_;
        return SQLITE_OK;
    }

    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};  // every file of the default system has the same methods
    Fault fault_ = Fault::None;
    long at_ = 0;
    long changes_ = 0;
};

}  // namespace ct
