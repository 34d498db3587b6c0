#include "kelvane/outputs/AtomicOutput.h"
#include "kelvane/outputs/Outputs.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
    Abandon();
    path_ = path;
    // The temporary name carries the process id and a counter, and O_EXCL
    // refuses a name already taken; the mode is the ordinary one, less the umask.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = FileError(path, std::strerror(errno));
            return false;
        }
        file_ = ::fdopen(fd, "w");
        if (file_ == nullptr) {
            error = FileError(path, std::strerror(errno));
            ::close(fd);
            ::unlink(candidate.c_str());
            return false;
        }
        tempPath_ = std::move(candidate);
        return true;
    }
    error = FileError(path, "no free temporary name beside it");
    return false;
}

void AtomicOutput::Write(std::string_view text) {
    if (file_ == nullptr || text.empty()) return;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() && writeErrno_ == 0) writeErrno_ = errno;
}

bool AtomicOutput::Commit(std::string& error) {
    if (file_ == nullptr) {
        error = FileError(path_.empty() ? std::string("(no file)") : path_, "not open");
        return false;
    }
    // A writer printing through File() leaves no errno of its own behind: EIO stands for it.
    const int writeErrno = std::ferror(file_) == 0 ? 0 : (writeErrno_ != 0 ? writeErrno_ : EIO);
    errno = 0;
    const bool closed = std::fclose(file_) == 0;
    const int closeErrno = errno != 0 ? errno : EIO;
    file_ = nullptr;
    if (writeErrno != 0 || !closed) {
        error = FileError(path_, std::strerror(writeErrno != 0 ? writeErrno : closeErrno));
        Abandon();
        return false;
    }
    if (std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        error = FileError(path_, std::strerror(errno));
        Abandon();
        return false;
    }
    tempPath_.clear();
    return true;
}

void AtomicOutput::Abandon() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    writeErrno_ = 0;
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error) {
    AtomicOutput out;
    if (!out.Open(path, error)) return false;
    out.Write(content);
    return out.Commit(error);
}

}  // namespace kelvane
