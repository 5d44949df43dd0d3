#include "platform/files/partial_files_posix.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace files {
namespace {

// Partial files being written, for the signal handler. A slot's first byte
// is set last and cleared first, so the handler never sees half a name.
constexpr int SLOTS = 8;
constexpr size_t SLOT_BYTES = PATH_MAX;
char pending[SLOTS][SLOT_BYTES];
volatile pid_t writers[SLOTS];

constexpr int COVERED[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

extern "C" void removePartialsAndDie(int signal, siginfo_t* info, void*) {
    // A write to a closed pipe raises SIGPIPE from the kernel on behalf of
    // this process: let the write fail with EPIPE and be reported.
    if (signal == SIGPIPE && info != nullptr && info->si_code == SI_USER &&
        info->si_pid == ::getpid()) {
        return;
    }
    const int saved = errno;
    for (int s = 0; s < SLOTS; ++s) {
        const pid_t child = writers[s];
        if (child > 0) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        if (pending[s][0] != 0) {
            ::unlink(pending[s]);
        }
    }
    errno = saved;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signal, &fallback, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
}

} // namespace

int claimPartial(const std::string& tempPath) {
    if (tempPath.empty() || tempPath.size() + 1 > SLOT_BYTES) {
        return -1;
    }
    for (int s = 0; s < SLOTS; ++s) {
        if (pending[s][0] == 0 && writers[s] == 0) {
            std::memcpy(pending[s] + 1, tempPath.c_str() + 1, tempPath.size());
            pending[s][0] = tempPath[0];
            return s;
        }
    }
    return -1;
}

void setPartialWriter(int slot, pid_t child) {
    if (slot >= 0) {
        writers[slot] = child;
    }
}

void releasePartial(int slot) {
    if (slot >= 0) {
        writers[slot] = 0;
        pending[slot][0] = 0;
    }
}

void removePartialsOnSignal() {
    struct sigaction action {};
    action.sa_sigaction = removePartialsAndDie;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (const int s : COVERED) {
        sigaddset(&action.sa_mask, s);
    }
    for (const int s : COVERED) {
        // A signal the caller ignores stays ignored (nohup, a background
        // job's SIGINT): it cannot end the process, so leaves no partial.
        struct sigaction current {};
        if (::sigaction(s, nullptr, &current) == 0 && current.sa_handler == SIG_IGN &&
            (current.sa_flags & SA_SIGINFO) == 0) {
            continue;
        }
        ::sigaction(s, &action, nullptr);
    }
}

void blockCoveredSignals(bool block, sigset_t* before) {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : COVERED) {
        sigaddset(&set, s);
    }
    ::sigprocmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, before);
}

CoveredSignalsBlocked::CoveredSignalsBlocked() {
    blockCoveredSignals(true, &before);
}

CoveredSignalsBlocked::~CoveredSignalsBlocked() {
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

} // namespace files
