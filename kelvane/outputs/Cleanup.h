#pragma once
// What a run must take away if it is cut short: the child processes it
// started, the temporary files of its outputs and the folders it made for
// them. The list is read by the signal handler, so it only ever grows at its
// head and its entries are released, never freed, while the program runs.
#include <signal.h>
#include <sys/types.h>

#include <string>

namespace kelvane::cleanup {

class Entry;

/// A temporary file to unlink, or a folder the run made, to remove when empty.
Entry* AddFile(const std::string& path);
Entry* AddFolder(const std::string& path);
/// A child leading a process group of its own: the whole group is killed.
Entry* AddProcessGroup(pid_t group);
/// A child in this process's group: killed, and waited for before the files
/// go, so that it cannot make one of them again.
Entry* AddChild(pid_t child);
/// The entry is no longer the run's to remove (renamed into place, or removed already).
void Release(Entry* entry);

/// SIGINT, SIGTERM, SIGHUP and SIGPIPE kill every process group on the list
/// and remove every file and folder on it, then end the program by the same
/// signal, so that a shell sees 128 + signal.
/// A signal that was ignored when the program started stays ignored (nohup).
void InstallSignalHandlers();
/// In a child just forked: those signals as they were before the handlers,
/// and not held, so that the child's own signal (a plug-in's SIGPIPE) takes
/// nothing of its parent's.
void RestoreSignalsInChild();

/// Holds those signals off while outputs take their names, so that a signal
/// cannot leave some of them renamed and the rest removed, and while a child
/// is forked and put on the list.
class HoldSignals {
public:
    HoldSignals();
    ~HoldSignals();
    HoldSignals(const HoldSignals&) = delete;
    HoldSignals& operator=(const HoldSignals&) = delete;

private:
    sigset_t saved_;
};

}  // namespace kelvane::cleanup
