#pragma once
// A file that appears under its name complete or not at all: it is written
// beside the target under a temporary name and renamed over it on Commit.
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

    // Creates the temporary file beside `path`; false with `error` set if it cannot.
    bool Open(const std::string& path, std::string& error);
    // The open temporary file, for writers that print into it (null when not open).
    std::FILE* File() const { return file_; }
    // Appends text; a failure shows at Commit.
    void Write(std::string_view text);
    // Closes the temporary file and renames it over the target; on any failure
    // the temporary file is removed, the target is untouched and `error` names both.
    bool Commit(std::string& error);
    // Drops what was written; the target stays as it was.
    void Abandon();

    const std::string& Path() const { return path_; }
    const std::string& TempPath() const { return tempPath_; }

private:
    std::string path_;
    std::string tempPath_;
    std::FILE* file_ = nullptr;
    int writeErrno_ = 0;  // the first failed write's cause
};

// One line naming the file and the problem, as every writer reports it.
std::string FileError(const std::string& path, std::string_view problem);

}  // namespace kelvane
