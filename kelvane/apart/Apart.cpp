#include "kelvane/apart/Apart.h"

#include "kelvane/outputs/Cleanup.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
extern "C" {  // glibc 2.36's header declares it without
#include <sys/pidfd.h>
}
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>

namespace kelvane::apart {

namespace {

// What the child leaves where the parent reads it after the child is gone.
struct Shared {
    standin::CallSite site;
    int threw;
    char thrown[1024];
};

Shared* childShared = nullptr;

// An exception no one catches ends the child here, with nothing unwound: the
// call site still names the callback it came through.
[[noreturn]] void OnTerminate() {
    if (childShared) {
        childShared->threw = 1;
        if (const std::exception_ptr e = std::current_exception()) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                std::snprintf(childShared->thrown, sizeof childShared->thrown, "%s", x.what());
            } catch (...) {
            }
        }
    }
    std::fflush(nullptr);
    ::_exit(1);
}

std::string Encode(const Completion& c) {
    return std::string(c.ok ? "1" : "0") + std::to_string(c.text.size()) + ":" + c.text + c.written;
}

bool Decode(const std::string& bytes, Completion& c) {
    const std::size_t colon = bytes.find(':');
    if (bytes.empty() || colon == std::string::npos) return false;
    char* end = nullptr;
    const unsigned long long size = std::strtoull(bytes.c_str() + 1, &end, 10);
    if (end != bytes.c_str() + colon || size > bytes.size() - colon - 1) return false;
    c.ok = bytes[0] == '1';
    c.text = bytes.substr(colon + 1, size);
    c.written = bytes.substr(colon + 1 + size);
    return true;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

[[noreturn]] void BecomeFlight(const std::function<Completion()>& flight, const Watch& watch, Shared* shared,
                               int record) {
    cleanup::RestoreSignalsInChild();
    if (!watch.keepStdin) {
        const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (nothing >= 0) {
            ::dup2(nothing, STDIN_FILENO);
            ::close(nothing);
        }
    }
    childShared = shared;
    standin::NoteCallsIn(&shared->site);
    std::set_terminate(OnTerminate);
    const Completion done = flight();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // A record that did not all go through is no record.
    if (!WriteAll(record, Encode(done))) ::_exit(1);
    ::close(record);
    std::exit(0);
}

}  // namespace

Ending FlyApart(const std::function<Completion()>& flight, const Watch& watch) {
    Ending ending;
    ending.timeout = watch.timeout.value_or(0);
    void* memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        ending.problem = std::string("cannot share memory with the flight's process (") + std::strerror(errno) + ")";
        return ending;
    }
    Shared* shared = new (memory) Shared{};
    int record[2] = {-1, -1};
    if (::pipe2(record, O_CLOEXEC) != 0) {
        ending.problem = std::string("cannot make a pipe for the flight's process (") + std::strerror(errno) + ")";
        ::munmap(memory, sizeof(Shared));
        return ending;
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    pid_t pid = -1;
    cleanup::Entry* stopOnSignal = nullptr;
    {
        // The child stays in this process's group, so that Ctrl-C at the
        // terminal and a sweep's kill of a run's group reach it as they reach
        // this process; a time-out kills it by its id. A signal that stops the
        // program meets a child on the list, or none.
        cleanup::HoldSignals hold;
        pid = ::fork();
        if (pid == 0) {
            ::close(record[0]);
            BecomeFlight(flight, watch, shared, record[1]);
        }
        if (pid > 0) stopOnSignal = cleanup::AddChild(pid);
    }
    ::close(record[1]);
    if (pid < 0) {
        ending.problem = std::string("cannot start the flight's process (") + std::strerror(errno) + ")";
        ::close(record[0]);
        ::munmap(memory, sizeof(Shared));
        return ending;
    }
    if (watch.started) watch.started(pid);

    // The pipe carries the record; the process's own descriptor says when it
    // ended, even if something it started holds the pipe open.
    const int ended = ::pidfd_open(pid, 0);
    std::string bytes;
    pollfd watched[2] = {{record[0], POLLIN, 0}, {ended, POLLIN, 0}};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(ending.timeout);
    for (;;) {
        int wait = -1;
        if (watch.timeout) {
            const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
            wait = left > 0 ? static_cast<int>(std::ceil(left * 1000)) : 0;
        }
        const int n = ::poll(watched, 2, wait);
        if (n < 0 && errno == EINTR) continue;  // a signal fly passes on to the session
        if (n == 0) {
            ending.timedOut = true;
            break;
        }
        if (n < 0) break;
        char buf[4096];
        if (watched[0].revents != 0) {
            const ssize_t got = ::read(record[0], buf, sizeof buf);
            if (got > 0) bytes.append(buf, static_cast<std::size_t>(got));
            else if (got == 0 || errno != EINTR) watched[0].fd = -1;  // closed: the process alone is watched now
        }
        if (watched[1].revents != 0) {
            // Ended: what it wrote before, and no more.
            ::fcntl(record[0], F_SETFL, O_NONBLOCK);
            for (ssize_t got = 0; (got = ::read(record[0], buf, sizeof buf)) > 0 || (got < 0 && errno == EINTR);)
                if (got > 0) bytes.append(buf, static_cast<std::size_t>(got));
            break;
        }
        if (ended < 0 && watched[0].fd < 0) break;  // no descriptor of the process: the pipe's end is its end
    }
    if (ending.timedOut) ::kill(pid, SIGKILL);
    while (::waitpid(pid, &ending.waitStatus, 0) < 0 && errno == EINTR) {
    }
    ending.stopped = !ending.timedOut && watch.stopped && watch.stopped();
    cleanup::Release(stopOnSignal);
    if (ended >= 0) ::close(ended);
    ::close(record[0]);
    ending.completed = Decode(bytes, ending.completion) && WIFEXITED(ending.waitStatus) &&
                       WEXITSTATUS(ending.waitStatus) == 0;
    ending.site = shared->site;
    ending.threw = shared->threw != 0;
    ending.thrown.assign(shared->thrown, ::strnlen(shared->thrown, sizeof shared->thrown));
    ::munmap(memory, sizeof(Shared));
    return ending;
}

int StoppingSignal(const Ending& e) {
    if (e.timedOut || e.stopped || !WIFSIGNALED(e.waitStatus)) return 0;
    const int sig = WTERMSIG(e.waitStatus);
    for (int stopping : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        if (sig == stopping) return sig;
    return 0;
}

std::string SignalName(int sig) {
    const char* abbrev = ::sigabbrev_np(sig);
    return abbrev ? std::string("SIG") + abbrev : "signal " + std::to_string(sig);
}

}  // namespace kelvane::apart
