// The partial files being written, removed when a signal ends the process:
// SIGINT, SIGTERM, SIGHUP and SIGPIPE sent to the process (unless it was
// started with them ignored) remove them (after ending and waiting for a
// child process that writes one) and then end the process by the signal; a
// SIGPIPE the kernel raises for a write to a closed pipe is left to the
// write, which then fails with EPIPE like any write error. POSIX only.
#pragma once

#include <csignal>
#include <string>
#include <sys/types.h>

namespace files {

// A slot names one partial file and, optionally, the child process writing
// it: the handler ends that child (SIGKILL) and waits for it before removing
// the file, so a file the child creates late is removed too. claimPartial
// returns -1 when every slot is taken or the name is too long.
int claimPartial(const std::string& tempPath);
void setPartialWriter(int slot, pid_t child);
void releasePartial(int slot);

// Installs the handler for SIGINT, SIGTERM, SIGHUP and SIGPIPE. Idempotent.
void removePartialsOnSignal();

// The signals the handler covers, blocked (true) or unblocked (false): a
// child can be started and its pid recorded with no signal in between. The
// mask before is kept in `before` when given.
void blockCoveredSignals(bool block, sigset_t* before = nullptr);

// The covered signals blocked for the life of the object, then the mask as it
// was: a file created and its name registered (or a name renamed or removed
// and its registration dropped) with no signal in between.
class CoveredSignalsBlocked {
  public:
    CoveredSignalsBlocked();
    ~CoveredSignalsBlocked();
    CoveredSignalsBlocked(const CoveredSignalsBlocked&) = delete;
    CoveredSignalsBlocked& operator=(const CoveredSignalsBlocked&) = delete;

  private:
    sigset_t before;
};

} // namespace files
