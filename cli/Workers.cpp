// SPDX-License-Identifier: GPL-3.0-or-later
#include "Workers.h"

#include "SxFiles.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Messages, one per line: the worker sends "M <bytes>" (a memory request,
// answered by one byte: "G" go, "N" never), "N <line>" (a detail for
// --verbose), "T <path>" for each temporary
// file it creates (removed by the coordinator should the worker be killed)
// and finally "R <0|1> <message>"; paths and messages in hexadecimal.
//
// Signals: SIGINT, SIGTERM and SIGHUP stop the batch. A worker removes its
// temporary files and ends with the signal; the coordinator stops the
// workers still running, waits for them and reports. A worker also ends
// when the coordinating process does (its parent-death signal), and checks
// that its parent lives before the rename that makes an output.

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t stopSignal = 0;

void noteStop(int sig) {
    stopSignal = sig;
}

// In a worker.
int workerFd = -1;
pid_t coordinatorPid = 0;

void workerStops(int sig) {
    sx::RemoveTemporaryFilesNow();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// Texts that may hold a newline (a file name can) go in hexadecimal.
std::string toHex(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(text.size() * 2);
    for (const char c : text) {
        hex += digits[uint8_t(c) >> 4];
        hex += digits[uint8_t(c) & 15];
    }
    return hex;
}

std::string fromHex(const std::string& hex) {
    const auto value = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    std::string text;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        text += char(value(hex[i]) << 4 | value(hex[i + 1]));
    return text;
}

void tellTemporary(const char* path) {
    const std::string line = "T " + toHex(path) + "\n";
    (void)::send(workerFd, line.data(), line.size(), MSG_NOSIGNAL);
}

bool coordinatorLives(std::string* reason) {
    if (::getppid() == coordinatorPid)
        return true;
    if (reason)
        *reason = "the command has ended";
    return false;
}

void setStopHandlers(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a wait ends at once
    for (const int sig : kStopSignals)
        ::sigaction(sig, &action, nullptr);
}

sigset_t stopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : kStopSignals)
        sigaddset(&set, sig);
    return set;
}

bool sendAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

std::string gigabytes(uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GB", double(bytes) / 1e9);
    return text;
}

struct Worker {
    size_t index = 0;
    pid_t pid = -1;
    int fd = -1;
    std::string inbox;
    bool answered = false;
    bool ok = false;
    std::string message;
    uint64_t reserved = 0;
    std::vector<std::string> temporaries; // as the worker told them
};

struct Request {
    pid_t pid;
    uint64_t bytes;
};

[[noreturn]] void runWorker(size_t index, int fd, pid_t parent,
                            const std::function<bool(size_t, TgWorkerLink&, std::string*)>& work) {
    // Still with the stop signals blocked (see spawn).
    workerFd = fd;
    coordinatorPid = parent;
    setStopHandlers(workerStops);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) // it ended before the line above
        ::_exit(1);
    sx::SetTemporaryFileObserver(tellTemporary);
    sx::SetCommitCheck(coordinatorLives);
    const sigset_t stops = stopSignalSet();
    ::sigprocmask(SIG_UNBLOCK, &stops, nullptr);
    TgWorkerLink link(fd);
    std::string message;
    bool ok = false;
    try {
        ok = work(index, link, &message);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "unexpected failure";
    }
    sendAll(fd, std::string("R ") + (ok ? "1 " : "0 ") + toHex(message) + "\n");
    std::fflush(nullptr);
    ::_exit(ok ? 0 : 1);
}

// Why a worker ended without answering.
std::string describeEnd(int status) {
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        std::string text = std::string("the render stopped unexpectedly (") + strsignal(sig) + ")";
        if (sig == SIGKILL)
            text += "; the photograph may be too large for the memory available";
        return text;
    }
    return "the render stopped unexpectedly";
}

class Coordinator {
  public:
    Coordinator(const std::function<bool(size_t, TgWorkerLink&, std::string*)>& work,
                const TgWorkerEvents& events, uint64_t available)
        : work_(work), events_(events), available_(available), budget_(available / 4 * 3) {}
    ~Coordinator() { stopAll(); }

    size_t failed = 0;

    bool spawn(size_t index) {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
            return refuse(index, std::string("cannot start a worker: ") + std::strerror(errno));
        std::fflush(nullptr); // nothing buffered may be written twice
        // Blocked across the fork, so that a stop reaches the worker only
        // once it has its own handlers.
        const sigset_t stops = stopSignalSet();
        sigset_t previous;
        ::sigprocmask(SIG_BLOCK, &stops, &previous);
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid != 0)
            ::sigprocmask(SIG_SETMASK, &previous, nullptr);
        if (pid < 0) {
            const int error = errno;
            ::close(pair[0]);
            ::close(pair[1]);
            return refuse(index, std::string("cannot start a worker: ") + std::strerror(error));
        }
        if (pid == 0) {
            ::close(pair[0]);
            for (const Worker& other : workers_)
                ::close(other.fd);
            runWorker(index, pair[1], parent, work_);
        }
        ::close(pair[1]);
        Worker w;
        w.index = index;
        w.pid = pid;
        w.fd = pair[0];
        workers_.push_back(std::move(w));
        if (events_.started)
            events_.started(index);
        return true;
    }

    bool busy() const { return !workers_.empty(); }
    size_t running() const { return workers_.size(); }

    // Waits for news from the workers (at most a quarter of a second) and handles it.
    void poll() {
        std::vector<pollfd> fds;
        for (const Worker& w : workers_)
            fds.push_back(pollfd{w.fd, POLLIN, 0});
        const int ready = ::poll(fds.data(), fds.size(), 250);
        if (ready > 0) {
            // Back to front, so finishing a worker does not move the ones still to look at.
            for (size_t i = fds.size(); i-- > 0;)
                if (fds[i].revents)
                    readFrom(i);
        }
        grant();
        if (events_.tick)
            events_.tick();
    }

    // Ends the running workers (a stop signal): each removes its temporary
    // files; what one killed outright left is removed here. Only those that
    // had answered are reported as finished.
    void stopAll() {
        for (const Worker& w : workers_)
            ::kill(w.pid, SIGTERM);
        for (Worker& w : workers_) {
            int status = 0;
            while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
            }
            drain(w);
            ::close(w.fd);
            // One that had answered before it was stopped did finish.
            if (w.answered && WIFEXITED(status)) {
                const bool ok = w.ok && WEXITSTATUS(status) == 0;
                failed += !ok;
                if (events_.finished)
                    events_.finished(w.index, ok, w.message);
            } else {
                removeTemporaries(w);
            }
        }
        workers_.clear();
    }

  private:
    // Reads what a worker that has ended left in its line.
    void drain(Worker& w) {
        char buffer[4096];
        ssize_t n;
        while ((n = ::recv(w.fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
            w.inbox.append(buffer, size_t(n));
            takeLines(w);
        }
    }

    static void removeTemporaries(const Worker& w) {
        for (const std::string& path : w.temporaries)
            ::unlink(path.c_str());
    }

    bool refuse(size_t index, const std::string& why) {
        ++failed;
        if (events_.started)
            events_.started(index);
        if (events_.finished)
            events_.finished(index, false, why);
        return false;
    }

    void readFrom(size_t i) {
        Worker& w = workers_[i];
        char buffer[4096];
        const ssize_t n = ::read(w.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            return;
        if (n <= 0) {
            finish(i);
            return;
        }
        w.inbox.append(buffer, size_t(n));
        takeLines(w);
    }

    void takeLines(Worker& w) {
        size_t end;
        while ((end = w.inbox.find('\n')) != std::string::npos) {
            const std::string line = w.inbox.substr(0, end);
            w.inbox.erase(0, end + 1);
            if (line.rfind("M ", 0) == 0) {
                requests_.push_back(Request{w.pid, std::strtoull(line.c_str() + 2, nullptr, 10)});
            } else if (line.rfind("N ", 0) == 0) {
                if (events_.note)
                    events_.note(w.index, fromHex(line.substr(2)));
            } else if (line.rfind("T ", 0) == 0 && line.size() > 2) {
                w.temporaries.push_back(fromHex(line.substr(2)));
            } else if (line.rfind("R ", 0) == 0 && line.size() >= 3) {
                w.answered = true;
                w.ok = line[2] == '1';
                w.message = line.size() > 4 ? fromHex(line.substr(4)) : std::string();
            }
        }
    }

    void finish(size_t i) {
        Worker w = std::move(workers_[i]);
        workers_.erase(workers_.begin() + long(i));
        ::close(w.fd);
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        reserved_ -= w.reserved;
        std::erase_if(requests_, [&](const Request& r) { return r.pid == w.pid; });
        bool ok = w.answered && w.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::string message = w.answered ? w.message : std::string();
        if (!ok && message.empty()) {
            // Killed midway: nothing of its own was cleaned up, and it could not say which file.
            removeTemporaries(w);
            message = describeEnd(status);
            if (events_.name)
                message = events_.name(w.index) + ": " + message;
        }
        failed += !ok;
        if (events_.finished)
            events_.finished(w.index, ok, message);
    }

    void grant() {
        while (!requests_.empty()) {
            const Request r = requests_.front();
            const bool never = available_ > 0 && r.bytes > available_;
            if (!never && reserved_ > 0 && budget_ > 0 && reserved_ + r.bytes > budget_)
                return;
            requests_.pop_front();
            for (Worker& w : workers_) {
                if (w.pid != r.pid)
                    continue;
                if (never) {
                    sendAll(w.fd, "N");
                    continue;
                }
                w.reserved += r.bytes;
                reserved_ += r.bytes;
                sendAll(w.fd, "G");
            }
        }
    }

    const std::function<bool(size_t, TgWorkerLink&, std::string*)>& work_;
    const TgWorkerEvents& events_;
    uint64_t available_; // 0: unknown
    uint64_t budget_;    // renders running together stay within it
    uint64_t reserved_ = 0;
    std::vector<Worker> workers_;
    std::deque<Request> requests_;
};

} // namespace

bool TgWorkerLink::reserveMemory(uint64_t bytes, std::string* reason) {
    if (!sendAll(fd_, "M " + std::to_string(bytes) + "\n"))
        ::_exit(1);
    char answer = 0;
    for (;;) {
        const ssize_t n = ::read(fd_, &answer, 1);
        if (n == 1 && answer == 'G')
            return true;
        if (n == 1) {
            *reason = "the photograph is too large to render in the memory available (it needs about " +
                      gigabytes(bytes) + ")";
            return false;
        }
        if (n < 0 && errno == EINTR)
            continue;
        ::_exit(1); // the coordinating process is gone
    }
}

void TgWorkerLink::note(const std::string& line) {
    if (!sendAll(fd_, "N " + toHex(line) + "\n"))
        ::_exit(1); // the coordinating process is gone
}

size_t TgRunWorkers(size_t count, int jobs, uint64_t availableMemory,
                    const std::function<bool(size_t index, TgWorkerLink& link, std::string* message)>& work,
                    const TgWorkerEvents& events, int* stoppedBy) {
    stopSignal = 0;
    struct sigaction previous[std::size(kStopSignals)];
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        ::sigaction(kStopSignals[i], nullptr, &previous[i]);
    setStopHandlers(noteStop);
    size_t failed = 0;
    {
        Coordinator coordinator(work, events, availableMemory);
        const size_t limit = size_t(jobs < 1 ? 1 : jobs);
        size_t next = 0;
        while ((next < count || coordinator.busy()) && !stopSignal) {
            while (coordinator.running() < limit && next < count && !stopSignal)
                coordinator.spawn(next++);
            if (coordinator.busy() && !stopSignal)
                coordinator.poll();
        }
        coordinator.stopAll();
        failed = coordinator.failed;
    }
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        ::sigaction(kStopSignals[i], &previous[i], nullptr);
    if (stoppedBy)
        *stoppedBy = stopSignal;
    return failed;
}

int TgAvailableProcessors() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? int(online) : 1;
}

namespace {

// The first number in a file; nullopt when it holds none ("max").
std::optional<uint64_t> readNumber(const std::string& path) {
    std::ifstream in(path);
    unsigned long long value = 0;
    if (in >> value)
        return uint64_t(value);
    return std::nullopt;
}

} // namespace

uint64_t TgAvailableMemory(const std::string& root) {
    uint64_t available = 0;
    {
        std::ifstream meminfo(root + "/proc/meminfo");
        std::string line;
        unsigned long long kib = 0;
        while (std::getline(meminfo, line))
            if (std::sscanf(line.c_str(), "MemAvailable: %llu kB", &kib) == 1) {
                available = uint64_t(kib) * 1024;
                break;
            }
    }
    const auto within = [&](uint64_t limit, uint64_t used) {
        const uint64_t room = limit > used ? limit - used : 0;
        if (available == 0 || room < available)
            available = room == 0 ? 1 : room; // 1: none at all, still "known"
    };
    // Control groups: this process's own and every one above it (version 2),
    // or the memory controller's group (version 1).
    std::ifstream groups(root + "/proc/self/cgroup");
    std::string line;
    while (std::getline(groups, line)) {
        if (line.rfind("0::", 0) == 0) {
            std::string group = line.substr(3);
            for (;;) {
                const std::string folder = root + "/sys/fs/cgroup" + (group == "/" ? "" : group);
                const auto limit = readNumber(folder + "/memory.max");
                const auto used = readNumber(folder + "/memory.current");
                if (limit && used)
                    within(*limit, *used);
                if (group.empty() || group == "/")
                    break;
                const size_t slash = group.find_last_of('/');
                group = slash == 0 || slash == std::string::npos ? "/" : group.substr(0, slash);
            }
        } else if (const size_t at = line.find(":memory:"); at != std::string::npos) {
            const std::string folder = root + "/sys/fs/cgroup/memory" + line.substr(at + 8);
            const auto limit = readNumber(folder + "/memory.limit_in_bytes");
            const auto used = readNumber(folder + "/memory.usage_in_bytes");
            if (limit && used && *limit < (uint64_t(1) << 60)) // "no limit" is a huge number
                within(*limit, *used);
        }
    }
    return available;
}
