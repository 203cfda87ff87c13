/*
 * Keeps saved values in memory, where reads are answered, and passes changes on to a backend in
 * batches. Set updates values_ at once and records the change in pending_; Commit sends what is
 * pending either directly or through a Writer thread. A batch given to the thread stays in handed_
 * until Collect fetches its outcome, and returns to pending_ if it failed. The mutex covers only
 * the fields shared with the Writer, while the store's own maps are used without a lock. The
 * static Prefs functions forward to the store of the current application.
 */
#include "platform/storage/prefs.h"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace ct {

namespace {

// Floats compare by their bits, so that writing NaN over NaN is no change and 0 over -0 is one.
bool SameValue(const PrefValue& a, const PrefValue& b) {
    // A change of type is a change of value: the int 1 and the float 1 differ.
    if (a.index() != b.index()) return false;
    if (auto* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    return a == b;
}

}  // namespace

std::string MemoryPrefsBackend::Load(std::map<std::string, PrefValue>& out) {
    out = stored;
    return {};
}

bool MemoryPrefsBackend::Commit(const std::vector<PrefChange>& changes, std::string& error) {
    // Fails before anything is stored, so the same batch can be sent again in full.
    if (failCommits) {
        error = "commits are set to fail";
        return false;
    }
    for (auto& change : changes) {
        // A change without a value is a deletion.
        if (change.value)
            stored.insert_or_assign(change.key, *change.value);
        else
            stored.erase(change.key);
    }
    lastCommit = changes;
    ++commits;
    return true;
}

/// One thread that makes the backend's commits, one batch at a time. The store hands a batch over
/// only while the writer is idle, and reads the outcome back before it hands the next.
struct PrefStore::Writer {
    // The thread works on the backend by reference, so the backend must outlive the Writer.
    explicit Writer(PrefsBackend& backend) : thread([this, &backend] { Run(backend); }) {}
    ~Writer() {
        {
            std::lock_guard lock(mutex);
            // Set under the mutex, or the thread could test its condition just before and then
            // sleep through the notification.
            stop = true;
        }
        wake.notify_all();
        thread.join();
    }

    void Run(PrefsBackend& backend) {
        std::unique_lock lock(mutex);
        for (;;) {
            // A finished batch keeps busy and done both set, so the thread sleeps until the store
            // has collected the outcome and handed over another.
            wake.wait(lock, [&] { return stop || (busy && !done); });
            // Tested ahead of stop, so a batch handed over before shutdown is still written.
            if (busy && !done) {
                // Unlocked during the write, so that Collect can look at the state without waiting
                // for it. The batch can be read without the lock because the store leaves it alone
                // until done is set.
                lock.unlock();
                std::string why;
                const bool written = backend.Commit(batch, why);
                lock.lock();
                ok = written;
                error = std::move(why);
                done = true;
                // Wakes a Collect that waits for the outcome; both sides share this condition
                // variable.
                wake.notify_all();
                continue;
            }
            if (stop) return;
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    // Guarded by `mutex`. busy: a batch was handed over; done: its outcome is in ok and error.
    std::vector<PrefChange> batch;
    bool busy = false;
    bool done = false;
    bool ok = false;
    bool stop = false;
    std::string error;
    std::thread thread;  // last: it starts once the rest is in place
};

PrefStore::PrefStore(std::unique_ptr<PrefsBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) backend_ = std::make_unique<MemoryPrefsBackend>();
    std::map<std::string, PrefValue> loaded;
    loadMessage_ = backend_->Load(loaded);
    values_.insert(loaded.begin(), loaded.end());
    // Started after the load, so the thread's commits never overlap with it.
    if (backend_->CommitsOnWriter()) writer_ = std::make_unique<Writer>(*backend_);
}

PrefStore::~PrefStore() {
    // Without logging: the running game may be gone by then. What the writer has is waited for, and
    // whatever is left (failed, or never handed over) is tried once more here, the writer gone.
    if (writer_) {
        // Comes before the test of pending_, since a failed batch is put back there.
        Collect(true, true);
        writer_.reset();
    }
    if (pending_.empty()) return;
    std::vector<PrefChange> changes;
    for (auto& [key, value] : pending_) changes.push_back({key, value});
    std::string error;
    if (!backend_->Commit(changes, error))
        std::fprintf(stderr, "Saved values changed last could not be written: %s\n", error.c_str());
}

bool PrefStore::HasKey(std::string_view key) const {
    Note(key);
    return values_.find(key) != values_.end();
}

std::optional<PrefValue> PrefStore::GetValue(std::string_view key) const {
    Note(key);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

// A value of another type counts as missing: a stored float 2 read as an int gives the fallback,
// not 2. The float and string getters do the same.
int PrefStore::GetInt(std::string_view key, int fallback) const {
    Note(key);
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* value = std::get_if<int>(&it->second);
    return value ? *value : fallback;
}

float PrefStore::GetFloat(std::string_view key, float fallback) const {
    Note(key);
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* value = std::get_if<float>(&it->second);
    return value ? *value : fallback;
}

std::string PrefStore::GetString(std::string_view key, std::string_view fallback) const {
    Note(key);
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    auto* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(fallback);
}

void PrefStore::SetInt(std::string_view key, int value) { Set(key, PrefValue(value)); }
void PrefStore::SetFloat(std::string_view key, float value) { Set(key, PrefValue(value)); }
void PrefStore::SetString(std::string_view key, std::string_view value) {
    Set(key, PrefValue(std::string(value)));
}
void PrefStore::DeleteKey(std::string_view key) { Set(key, std::nullopt); }

void PrefStore::DeleteAll() {
    // Queues a deletion for each present key, replacing a value still waiting to be written. Must
    // run before values_ is cleared. Keys deleted earlier keep the deletion they already have
    // pending.
    for (auto& [key, value] : values_) pending_.insert_or_assign(key, std::nullopt);
    values_.clear();
}

// An empty `value` deletes the key. Writing an equal value or deleting an absent key returns
// early, so repeating a setting every frame causes no write.
void PrefStore::Set(std::string_view key, std::optional<PrefValue> value) {
    Note(key);
    auto it = values_.find(key);
    if (!value) {
        if (it == values_.end()) return;
        values_.erase(it);
    } else if (it == values_.end()) {
        values_.emplace(std::string(key), *value);
    } else if (SameValue(it->second, *value)) {
        return;
    } else {
        it->second = *value;
    }
    // One entry per key, holding the latest change: setting 2 and then 3 before a commit writes
    // only 3.
    auto pending = pending_.find(key);
    if (pending == pending_.end())
        pending_.emplace(std::string(key), std::move(value));
    else
        pending->second = std::move(value);
}

void PrefStore::Commit() {
    // The changes stay in pending_ and go out with a later call, merged with whatever is set until
    // then.
    if (writer_ && !Collect(false)) return;  // an earlier frame's changes are still being written
    if (pending_.empty()) return;
    std::vector<PrefChange> changes;
    changes.reserve(pending_.size());
    for (auto& [key, value] : pending_) changes.push_back({key, value});
    if (writer_) {
        // Kept so that a failed batch can be restored. A moved-from map has no guaranteed content,
        // hence the clear.
        handed_ = std::move(pending_);
        pending_.clear();
        {
            std::lock_guard lock(writer_->mutex);
            writer_->batch = std::move(changes);
            // busy without done is the state the thread waits for, so the batch has to be in place
            // before the lock is released.
            writer_->busy = true;
            writer_->done = false;
        }
        writer_->wake.notify_all();
        return;
    }
    std::string error;
    const bool ok = backend_->Commit(changes, error);
    // After a failure pending_ stays as it is, and the next Commit sends it again.
    if (ok) pending_.clear();
    Outcome(ok, error, changes.size());
}

// False only if a batch is still being written and `wait` is off. True says that the writer is
// idle, not that the write succeeded: a failure shows in pending_ and in the outcome.
bool PrefStore::Collect(bool wait, bool quiet) {
    bool ok = false;
    std::string error;
    {
        std::unique_lock lock(writer_->mutex);
        if (!writer_->busy) return true;
        if (!writer_->done) {
            if (!wait) return false;
            writer_->wake.wait(lock, [&] { return writer_->done; });
        }
        ok = writer_->ok;
        error = std::move(writer_->error);
        writer_->batch.clear();
        // Makes the writer idle again, which allows the next batch.
        writer_->busy = writer_->done = false;
    }
    const size_t count = handed_.size();
    // A key handed over as 1 and set to 2 in the meantime keeps 2.
    if (!ok)  // back to pending, beneath whatever was changed since
        for (auto& [key, value] : handed_)
            if (pending_.find(key) == pending_.end()) pending_.emplace(key, std::move(value));
    handed_.clear();
    if (!quiet) Outcome(ok, error, count);
    return true;
}

// Starts no commit itself; it waits for the batch already handed over. A failed batch is back in
// pending_ before the result is taken.
bool PrefStore::AwaitCommitted() {
    if (writer_) Collect(true);
    return !hasPending();
}

// Logs only when the state turns: the first failure and the first success after it. Failures in
// between stay silent, though they update the stored message.
void PrefStore::Outcome(bool ok, const std::string& error, size_t count) {
    if (ok) {
        if (!commitError_.empty()) Log::Info("Saved values are written again");
        commitError_.clear();
        return;
    }
    if (commitError_.empty())
        Log::Error("Saved values could not be written ({}); {} changes are kept and tried again", error,
                   count);
    // A non-empty commitError_ marks the failing state, so a backend that gives no reason still
    // needs a text here.
    commitError_ = error.empty() ? "the save refused the changes" : error;
}

// The facade -----------------------------------------------------------------------------------------

namespace {
// Looked up on every call, so the functions follow whichever application is current.
PrefStore& Store() { return Application::Current().prefs(); }
}  // namespace

bool Prefs::HasKey(std::string_view key) { return Store().HasKey(key); }
int Prefs::GetInt(std::string_view key, int fallback) { return Store().GetInt(key, fallback); }
float Prefs::GetFloat(std::string_view key, float fallback) { return Store().GetFloat(key, fallback); }
std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
    return Store().GetString(key, fallback);
}
void Prefs::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
void Prefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void Prefs::DeleteAll() { Store().DeleteAll(); }

}  // namespace ct
