#pragma once
// For tests of the save that need a data folder of their own, and a game in a child process that can
// be killed at any moment: the child tells the test how far it got by writing numbers into a pipe.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>

namespace ct::test {

/// A fresh folder under the test's temporary folder, removed with the object.
struct DataFolder {
    explicit DataFolder(const std::string& prefix = "data") {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / (prefix + "-XXXXXX")).string();
        path = mkdtemp(pattern.data());
    }
    ~DataFolder() { std::filesystem::remove_all(path); }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    std::filesystem::path path;
};

/// A child process running `body`, which reports its progress by `Tell`. The child never returns
/// into the test: when its body ends it exits with code 1 (a child that was meant to be killed and
/// was not is seen in its status).
class ChildGame {
public:
    /// Starts the child; `ok()` is false when the pipe or the fork failed.
    explicit ChildGame(const std::function<void(ChildGame&)>& body) {
        if (pipe(fds_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds_[0]);
            fds_[0] = -1;
            body(*this);
            _exit(1);
        }
        close(fds_[1]);
        fds_[1] = -1;
    }
    ~ChildGame() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : fds_)
            if (fd >= 0) close(fd);
    }
    ChildGame(const ChildGame&) = delete;
    ChildGame& operator=(const ChildGame&) = delete;

    bool ok() const { return pid_ > 0 && fds_[0] >= 0; }

    /// In the child: tells the test a number (a frame, a count). False once the test has gone.
    bool Tell(int n) { return write(fds_[1], &n, sizeof n) == sizeof n; }

    /// In the test: the last number told once it reaches `until`, or the last before the child ended.
    int ReadUntil(int until) {
        int last = 0;
        for (int n; last < until && read(fds_[0], &n, sizeof n) == sizeof n;) last = n;
        return last;
    }
    /// In the test: the last number told before the child ended.
    int ReadAll() { return ReadUntil(INT_MAX); }

    /// Kills the child (if it still runs) and waits for it; its wait status.
    int Kill() {
        kill(pid_, SIGKILL);
        return Wait();
    }
    /// Waits for the child to end; its wait status, or -1 when it could not be waited for.
    int Wait() {
        int status = -1;
        if (waitpid(pid_, &status, 0) != pid_) return -1;
        reaped_ = true;
        return status;
    }
    static bool WasKilled(int status) {
        return status >= 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    int fds_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool reaped_ = false;
};

}  // namespace ct::test
