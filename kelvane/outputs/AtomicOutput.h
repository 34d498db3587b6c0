#pragma once
// A file that appears under its name complete or not at all: it is written
// beside the file it replaces under a temporary name and renamed over it when
// complete. A link is followed (the file it points to is replaced, beside
// that file); anything but a regular file is refused (OutputPath.h). The
// temporary file is on the cleanup list until it takes its name, so that a
// signal removes it too.
#include "kelvane/outputs/Cleanup.h"
#include "kelvane/outputs/OutputPath.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace kelvane {

class AtomicOutput {
public:
    AtomicOutput() = default;
    ~AtomicOutput();  // without Commit the temporary file goes away
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    // Creates the temporary file beside the target; false with `error` set if it cannot.
    bool Open(const std::string& path, std::string& error);
    // The open temporary file, for writers that print into it (null when not open).
    std::FILE* File() const { return file_; }
    // Appends text; a failure shows at Close.
    void Write(std::string_view text);
    // Empties the temporary file and opens it for writing again.
    bool Restart(std::string& error);
    // Replaces whatever the temporary file holds with `text` and closes it.
    bool Replace(std::string_view text, std::string& error);
    // Ends writing; false with `error` when a write failed (the temporary file stays until Abandon).
    bool Close(std::string& error);
    // Renames the closed temporary file over the target.
    bool Publish(std::string& error);
    // Close, then Publish; on any failure the temporary file is removed and the target is untouched.
    bool Commit(std::string& error);
    // Drops what was written; the target stays as it was.
    void Abandon();

    const std::string& Path() const { return target_.path; }
    const OutputTarget& Target() const { return target_; }
    const std::string& TempPath() const { return tempPath_; }
    /// Whether anything was written since Open (Restart, Replace, Write).
    bool Written() const { return written_; }
    /// Another process wrote it (the flight's, into this temporary file).
    void NoteWritten() { written_ = true; }

private:
    OutputTarget target_;
    std::string tempPath_;
    cleanup::Entry* cleanup_ = nullptr;
    std::FILE* file_ = nullptr;
    int writeErrno_ = 0;  // the first failed write's cause
    bool written_ = false;
};

// One line naming the file and the problem, as every writer reports it.
std::string FileError(const std::string& path, std::string_view problem);

}  // namespace kelvane
