/*
 * Implements the life of an output file from temporary name to final name. Two members hold the
 * state: tempPath_ is set while a temporary file exists, and file_ while it is open for writing.
 * Open sets both, Close clears file_, and Publish or Abandon clears tempPath_, so each method can
 * tell from them whether its turn has come. A failed write is remembered and reported by Close,
 * which lets callers write without checking every call.
 */
#include "kelvane/outputs/AtomicOutput.h"
#include "kelvane/outputs/Outputs.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane {

std::string FileError(const std::string& path, std::string_view problem) {
    std::string line = "cannot write ";
    line += path;
    line += ": ";
    line += problem;
    return line;
}

AtomicOutput::~AtomicOutput() { Abandon(); }

bool AtomicOutput::Open(const std::string& path, std::string& error) {
    // An object can be used again: whatever an earlier Open left unpublished is dropped first.
    Abandon();
    if (!ResolveOutput(path, target_, error)) return false;
    // The temporary name carries the process id and a counter, and O_EXCL
    // refuses a name already taken; the mode is the replaced file's, or the
    // ordinary one less the umask.
    static unsigned counter = 0;
    // Only a name already taken leads to another try, with the next counter value; any other
    // failure would recur and is reported at once. For "out.csv" and process 4711 the first name
    // is "out.csv.tmp-4711-0".
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate =
            target_.target + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = FileError(path, std::strerror(errno));
            return false;
        }
        // Registered only once the exclusive create has succeeded, so cleanup can't delete a file
        // that belongs to someone else.
        cleanup_ = cleanup::AddFile(candidate);
        tempPath_ = std::move(candidate);
        // The umask trims the mode given to open but not one set by fchmod. Failing to copy the
        // mode doesn't fail the Open.
        if (target_.exists) (void)::fchmod(fd, target_.mode);
        file_ = ::fdopen(fd, "w");
        if (file_ == nullptr) {
            // The error text is taken before close and Abandon, which may change errno.
            error = FileError(path, std::strerror(errno));
            ::close(fd);
            Abandon();
            return false;
        }
        return true;
    }
    error = FileError(path, "no free temporary name beside it");
    return false;
}

void AtomicOutput::Write(std::string_view text) {
    if (file_ == nullptr || text.empty()) return;
    written_ = true;
    // Keeps the first cause only, since later failures often just follow from it. Buffered text
    // may also fail as late as fclose, which Close checks.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() && writeErrno_ == 0) writeErrno_ = errno;
}

bool AtomicOutput::Replace(std::string_view text, std::string& error) {
    if (!Restart(error)) return false;
    Write(text);
    return Close(error);
}

// Works while the file is open and also after Close, as long as it is not yet published. Reopening
// the same path with "w" empties it and keeps its mode.
bool AtomicOutput::Restart(std::string& error) {
    if (tempPath_.empty()) {
        error = FileError(target_.path, "not open");
        return false;
    }
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    writeErrno_ = 0;
    file_ = std::fopen(tempPath_.c_str(), "w");
    if (file_ == nullptr) {
        error = FileError(target_.path, std::strerror(errno));
        return false;
    }
    // Set even if no text follows, so replacing the content with nothing still counts as written.
    written_ = true;
    return true;
}

bool AtomicOutput::Close(std::string& error) {
    if (file_ == nullptr) {
        if (!tempPath_.empty()) return true;  // closed already
        error = FileError(target_.path.empty() ? std::string("(no file)") : target_.path, "not open");
        return false;
    }
    // A writer printing through File() leaves no errno of its own behind: EIO stands for it.
    const int writeErrno = std::ferror(file_) == 0 ? 0 : (writeErrno_ != 0 ? writeErrno_ : EIO);
    // Cleared so that a stale value can't pass for the cause of a failed fclose; if none is set,
    // EIO is reported.
    errno = 0;
    const bool closed = std::fclose(file_) == 0;
    const int closeErrno = errno != 0 ? errno : EIO;
    // The stream is gone after fclose even when that fails, so it must not be closed again.
    file_ = nullptr;
    if (writeErrno != 0 || !closed) {
        error = FileError(target_.path, std::strerror(writeErrno != 0 ? writeErrno : closeErrno));
        return false;
    }
    return true;
}

bool AtomicOutput::Publish(std::string& error) {
    if (file_ != nullptr || tempPath_.empty()) {
        error = FileError(target_.path, "not written");
        return false;
    }
    // The temporary file lies in the target's own folder, which lets rename swap it in as one
    // step. After a failure it stays until Abandon.
    if (std::rename(tempPath_.c_str(), target_.target.c_str()) != 0) {
        error = FileError(target_.path, std::strerror(errno));
        return false;
    }
    // Released after the rename: done earlier, a signal in between would leave the temporary file
    // behind.
    cleanup::Release(cleanup_);
    cleanup_ = nullptr;
    tempPath_.clear();
    return true;
}

bool AtomicOutput::Commit(std::string& error) {
    if (Close(error) && Publish(error)) return true;
    Abandon();
    return false;
}

// Can be called in any state, even before Open or twice. The cleanup entry is released after the
// unlink, so a signal in between still finds it.
void AtomicOutput::Abandon() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    writeErrno_ = 0;
    written_ = false;
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
    cleanup::Release(cleanup_);
    cleanup_ = nullptr;
}

// If Open fails, the destructor has nothing left to remove; if writing fails, Commit reports it
// and drops the temporary file.
bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error) {
    AtomicOutput out;
    if (!out.Open(path, error)) return false;
    out.Write(content);
    return out.Commit(error);
}

}  // namespace kelvane
