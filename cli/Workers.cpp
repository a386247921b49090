// SPDX-License-Identifier: GPL-3.0-or-later
#include "Workers.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <fstream>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Messages, one per line: the worker sends "M <bytes>" (a memory request,
// answered by one byte: "G" go, "N" never) and finally "R <0|1> <message>".

namespace {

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
};

struct Request {
    pid_t pid;
    uint64_t bytes;
};

std::string singleLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

[[noreturn]] void runWorker(size_t index, int fd,
                            const std::function<bool(size_t, TgWorkerLink&, std::string*)>& work) {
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
    sendAll(fd, std::string("R ") + (ok ? "1 " : "0 ") + singleLine(message) + "\n");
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

    size_t failed = 0;

    bool spawn(size_t index) {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
            return refuse(index, std::string("cannot start a worker: ") + std::strerror(errno));
        std::fflush(nullptr); // nothing buffered may be written twice
        const pid_t pid = ::fork();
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
            runWorker(index, pair[1], work_);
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

  private:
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
        size_t end;
        while ((end = w.inbox.find('\n')) != std::string::npos) {
            const std::string line = w.inbox.substr(0, end);
            w.inbox.erase(0, end + 1);
            if (line.rfind("M ", 0) == 0) {
                requests_.push_back(Request{w.pid, std::strtoull(line.c_str() + 2, nullptr, 10)});
            } else if (line.rfind("R ", 0) == 0 && line.size() >= 3) {
                w.answered = true;
                w.ok = line[2] == '1';
                w.message = line.size() > 4 ? line.substr(4) : std::string();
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
        std::string message = w.answered ? w.message : describeEnd(status);
        if (!ok && message.empty())
            message = describeEnd(status);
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

size_t TgRunWorkers(size_t count, int jobs, uint64_t availableMemory,
                    const std::function<bool(size_t index, TgWorkerLink& link, std::string* message)>& work,
                    const TgWorkerEvents& events) {
    Coordinator coordinator(work, events, availableMemory);
    const size_t limit = size_t(jobs < 1 ? 1 : jobs);
    size_t next = 0;
    while (next < count || coordinator.busy()) {
        while (coordinator.running() < limit && next < count)
            coordinator.spawn(next++);
        if (coordinator.busy())
            coordinator.poll();
    }
    return coordinator.failed;
}

int TgAvailableProcessors() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? int(online) : 1;
}

uint64_t TgAvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    unsigned long long kib = 0;
    while (std::getline(meminfo, line))
        if (std::sscanf(line.c_str(), "MemAvailable: %llu kB", &kib) == 1)
            return uint64_t(kib) * 1024;
    return 0;
}
