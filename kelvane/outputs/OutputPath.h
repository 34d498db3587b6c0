#pragma once
// Where an output really goes. A symbolic link is followed, so that the file
// it points to is what gets replaced (beside that file); a path that names
// anything but a regular file (a device, a FIFO, a folder, a socket) is
// refused, since only a regular file can appear whole or not at all. "-" is
// refused too: standard output carries the timeline.
#include <string>
#include <vector>

#include <sys/types.h>

namespace kelvane {

/// A file as the system knows it, to tell whether two names are one file.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};
/// The file a path names (links followed); false when it does not exist.
bool IdOf(const std::string& path, FileId& id);

struct OutputTarget {
    std::string path;   ///< as given
    std::string target; ///< the regular file to replace, links followed
    std::string key;    ///< the target's absolute, normalised path, for comparing names
    bool exists = false;
    FileId id;          ///< when it exists
    unsigned mode = 0;  ///< its permission bits, kept by the replacement
};

/// Follows links and refuses what is not a regular file; false with "cannot write PATH: problem".
bool ResolveOutput(const std::string& path, OutputTarget& out, std::string& error);

/// The absolute, normalised path, the links of its folders followed: two names of one place give one key.
std::string PathKey(const std::string& path);

/// The folder a file goes into ("." for a bare name).
std::string FolderOf(const std::string& path);
/// Whether the folder exists or could be made, and is writable; false with the problem.
bool FolderUsable(const std::string& folder, std::string& problem);
/// Makes the missing folders of `folder`, outermost first, and adds each one made to `made`.
bool MakeFolders(const std::string& folder, std::vector<std::string>& made, std::string& problem);

}  // namespace kelvane
