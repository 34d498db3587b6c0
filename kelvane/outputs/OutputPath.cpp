/*
 * Checks where an output may go before it is written: follows a path's links to the file they end
 * at, refuses what is not a regular file, and finds or makes the folder it needs. ResolveOutput
 * fills an OutputTarget and uses PathKey for its key; FolderOf supplies a folder name in the form
 * FolderUsable and MakeFolders take. FolderUsable only looks, while MakeFolders changes the disk.
 * Failures come back as false with a text for the user, and no state is kept between calls.
 */
#include "kelvane/outputs/OutputPath.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinks = 40;  // as the system's own path lookup allows

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

// Gives different spellings of one path the same text: in /w, both "./b.txt" and "b.txt" become
// "/w/b.txt". The file need not exist, as weakly_canonical resolves links in the part that does
// and tidies the rest. If that fails, the key is tidied by text alone, with links left in.
std::string PathKey(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) p = fs::absolute(path, ec).lexically_normal();
    return p.string();
}

// Follows links, so a link and the file it points to give the same id. When stat fails, `id` is
// left as it was.
bool IdOf(const std::string& path, FileId& id) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

// `out` is reset first, and its target and key are set only on success. A file still to be made
// also succeeds, with `exists` false.
bool ResolveOutput(const std::string& path, OutputTarget& out, std::string& error) {
    out = OutputTarget{};
    out.path = path;
    auto fail = [&](const std::string& problem) {
        error = "cannot write " + path + ": " + problem;
        return false;
    };
    if (path.empty()) return fail("no file name");
    if (path == "-") return fail("standard output carries the timeline; name a file");
    // What the path leads to decides first: /dev/stdout on a pipe is a FIFO
    // though no link on the way says so.
    struct stat end {};
    if (::stat(path.c_str(), &end) == 0 && !S_ISREG(end.st_mode)) {
        struct stat self {};
        // Affects only the wording: the path itself may be a link to the device or folder.
        const bool link = ::lstat(path.c_str(), &self) == 0 && S_ISLNK(self.st_mode);
        return fail(std::string(link ? "it leads to " : "it is ") + KindOf(end.st_mode) +
                    ", and outputs go to regular files");
    }
    std::string at = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            // A new file (perhaps at the end of a dangling link); a folder
            // that is not one shows when the folders are checked.
            if (errno != ENOENT && errno != ENOTDIR) return fail(std::strerror(errno));
            break;
        }
        if (S_ISLNK(st.st_mode)) {
            // Links at hops 0 to 39 are followed, so 40 pass and a 41st is refused; this also ends
            // a loop of links.
            if (hops == kMaxLinks) return fail("too many levels of symbolic links");
            std::error_code ec;
            const fs::path link = fs::read_symlink(at, ec);
            if (ec) return fail(ec.message());
            // A relative link counts from the folder holding it, not the working directory:
            // "out/log" pointing to "../x" becomes "out/../x".
            at = link.is_absolute() ? link.string() : (fs::path(at).parent_path() / link).string();
            continue;
        }
        if (!S_ISREG(st.st_mode)) {
            const std::string what = std::string(KindOf(st.st_mode)) + ", and outputs go to regular files";
            return fail(at == path ? "it is " + what : "it leads to " + at + ", " + what);
        }
        out.exists = true;
        out.id = {st.st_dev, st.st_ino};
        // Drops the file type and keeps the permission bits: 0100644 becomes 0644.
        out.mode = st.st_mode & 07777;
        break;
    }
    out.target = at;
    out.key = PathKey(at);
    return true;
}

std::string FolderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

bool FolderUsable(const std::string& folder, std::string& problem) {
    // The nearest folder that exists must be a writable folder: the rest can be made in it.
    fs::path at = folder;
    for (;;) {
        struct stat st {};
        if (::stat(at.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                problem = at.string() + " is not a folder";
                return false;
            }
            // Making an entry in a folder takes both write and search permission.
            if (::access(at.c_str(), W_OK | X_OK) != 0) {
                problem = "its folder " + at.string() + " is not writable (" + std::strerror(errno) + ")";
                return false;
            }
            return true;
        }
        if (errno != ENOENT) {
            problem = at.string() + ": " + std::strerror(errno);
            return false;
        }
        const fs::path up = at.parent_path();
        // A relative path that runs out of parents ends at the working directory: "a/b", "a", then
        // ".".
        if (up.empty() || up == at) at = ".";
        else at = up;
    }
}

bool MakeFolders(const std::string& folder, std::vector<std::string>& made, std::string& problem) {
    std::vector<fs::path> missing;
    for (fs::path at = folder;; at = at.parent_path()) {
        struct stat st {};
        // An empty path means a relative one ran out of parents; `st` is not filled in then, so it
        // must not be read.
        if (at.empty() || ::stat(at.c_str(), &st) == 0) {
            if (!at.empty() && !S_ISDIR(st.st_mode)) {
                problem = at.string() + " is not a folder";
                return false;
            }
            break;
        }
        if (errno != ENOENT) {
            problem = at.string() + ": " + std::strerror(errno);
            return false;
        }
        missing.push_back(at);
        if (at.parent_path() == at) break;
    }
    // Collected deepest first, so made in reverse: with only "a" there, "a/b/c" makes "a/b", then
    // "a/b/c". After a failure, `made` still lists the earlier ones.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0777) != 0 && errno != EEXIST) {
            problem = "cannot make its folder " + it->string() + " (" + std::strerror(errno) + ")";
            return false;
        }
        made.push_back(it->string());
    }
    return true;
}

}  // namespace kelvane
