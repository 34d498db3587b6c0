/*
 * Takes a run's output files from requested paths to final names, in a fixed order of calls. Check
 * turns each request into an entry of outputs_, Reserve gives the entries their folders and
 * temporary files, Find hands those files to the code that writes them, and PublishAll closes and
 * renames them. A failure in Check or Reserve undoes nothing on the spot: AbandonAll does that,
 * called by the destructor if nobody called it sooner.
 */
#include "kelvane/outputs/RunOutputs.h"

#include "kelvane/outputs/Outputs.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kelvane {

namespace {

std::string Named(const std::string& what, const std::string& path) { return what + " (" + path + ")"; }

}  // namespace

RunOutputs::~RunOutputs() {
    if (!published_) AbandonAll();
}

bool RunOutputs::Check(const std::vector<OutputRequest>& requests, const std::vector<InputFile>& inputs,
                       std::string& error) {
    outputs_.clear();
    for (const OutputRequest& r : requests) {
        auto o = std::make_unique<Output>();
        o->request = r;
        std::string problem;
        if (!ResolveOutput(r.path, o->target, problem)) {
            error = r.where + problem;
            return false;
        }
        if (r.plot && !PlotKindKnown(r.path, problem)) {
            error = r.where + problem;
            return false;
        }
        for (const auto& other : outputs_) {
            // The key catches two requests for a file that may not exist yet; the id is compared
            // only when both targets exist, since only then does it mean anything.
            const bool same = other->target.key == o->target.key ||
                              (other->target.exists && o->target.exists && other->target.id == o->target.id);
            if (!same) continue;
            // The script may save into one file again and again: the last save stands.
            if (!r.where.empty() && !other->request.where.empty()) {
                // Links straight to the entry that owns the file, never to another linked one: of
                // three saves to one file, the second and third both point at the first, so Find
                // needs a single step. The pointer stays valid as outputs_ grows because the
                // entries live on the heap.
                o->sameAs = other->sameAs ? other->sameAs : other.get();
                break;
            }
            error = r.where + FileError(r.path, "it is the same file as " + Named(other->request.what,
                                                                                  other->request.path));
            return false;
        }
        if (!FolderUsable(FolderOf(o->target.target), problem)) {
            error = r.where + FileError(r.path, problem);
            return false;
        }
        outputs_.push_back(std::move(o));
    }
    return CheckAgainst(inputs, error);
}

bool RunOutputs::CheckAgainst(const std::vector<InputFile>& inputs, std::string& error) const {
    // The program's own streams are taken too: stdout carries the timeline.
    const struct {
        int fd;
        const char* what;
    } streams[] = {{STDOUT_FILENO, "standard output (the timeline)"}, {STDERR_FILENO, "standard error"}};
    for (const auto& s : streams) {
        struct stat st {};
        // A terminal or pipe cannot be one of the outputs; only a stream redirected into a regular
        // file can clash.
        if (::fstat(s.fd, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        for (const auto& o : outputs_)
            if (o->target.exists && o->target.id == FileId{st.st_dev, st.st_ino}) {
                error = o->request.where + FileError(o->request.path, std::string("it is the same file as ") + s.what);
                return false;
            }
    }
    for (const InputFile& in : inputs) {
        FileId id;
        // An input that yields no id is passed over here, not reported.
        if (!IdOf(in.path, id)) continue;
        for (const auto& o : outputs_) {
            if (o->target.exists && o->target.id == id) {
                error = o->request.where +
                        FileError(o->request.path, "it is the same file as " + Named(in.what, in.path));
                return false;
            }
        }
    }
    return true;
}

bool RunOutputs::Reserve(std::string& error) {
    for (auto& o : outputs_) {
        if (o->sameAs) continue;
        std::string problem;
        // made_ grows over all outputs, so only folders from this index on are new. If the first
        // output made two, the next starts at 2 and none is registered for cleanup twice.
        const std::size_t before = made_.size();
        if (!MakeFolders(FolderOf(o->target.target), made_, problem)) {
            error = o->request.where + FileError(o->request.path, problem);
            return false;
        }
        for (std::size_t i = before; i < made_.size(); ++i) madeCleanup_.push_back(cleanup::AddFolder(made_[i]));
        // Stored before Open, so that AbandonAll reaches the file even when opening or closing it
        // fails.
        o->file = std::make_unique<AtomicOutput>();
        if (!o->file->Open(o->request.path, problem) || (!o->request.stream && !o->file->Close(problem))) {
            error = o->request.where + problem;
            return false;
        }
    }
    return true;
}

AtomicOutput* RunOutputs::Find(const std::string& path) {
    // Compares the path as the request spelled it, not the resolved target. Before Reserve the
    // result is null even for a known path.
    for (auto& o : outputs_)
        if (o->request.path == path) return o->sameAs ? o->sameAs->file.get() : o->file.get();
    return nullptr;
}

bool RunOutputs::CloseAll(std::string& error) {
    for (auto& o : outputs_) {
        // Repeated saves have no file of their own; the entry they link to is closed once for all
        // of them.
        if (!o->file) continue;
        std::string problem;
        if (!o->file->TempPath().empty() && !o->file->Close(problem)) {
            error = o->request.where + problem + "; no output was written";
            AbandonAll();
            return false;
        }
    }
    return true;
}

bool RunOutputs::PublishAll(std::string& error) {
    if (!CloseAll(error)) return false;
    // A save the run never reached leaves no file.
    for (auto& o : outputs_)
        if (o->file && o->request.ifWritten && !o->file->Written()) o->file->Abandon();
    std::string written;
    bool failed = false;
    {
        // The inner block keeps the hold to the renames alone; it ends before a failure is cleaned
        // up.
        cleanup::HoldSignals hold;
        for (auto& o : outputs_) {
            if (!o->file || o->file->TempPath().empty()) continue;
            std::string problem;
            if (!o->file->Publish(problem)) {
                // With outputs a, b and c, a failure at b reports "written before it: a", and c is
                // not tried.
                error = o->request.where + problem +
                        (written.empty() ? "; no output was written" : "; written before it: " + written);
                failed = true;
                break;
            }
            written += (written.empty() ? "" : ", ") + o->request.path;
        }
    }
    if (failed) {
        AbandonAll();
        return false;
    }
    // From here the destructor leaves the files and folders in place.
    published_ = true;
    for (cleanup::Entry* e : madeCleanup_) cleanup::Release(e);
    return true;
}

std::string RunOutputs::Written() const {
    std::string written;
    // A repeated save counts as '0' but keeps its position: three requests, the second repeating
    // the first, give "101" when both files were written.
    for (const auto& o : outputs_) written += o->file && o->file->Written() ? '1' : '0';
    return written;
}

void RunOutputs::TakeWritten(const std::string& written) {
    // Matches by position, so both sides need the same requests in the same order. A '0' or a
    // missing character changes nothing.
    for (std::size_t i = 0; i < outputs_.size() && i < written.size(); ++i)
        if (outputs_[i]->file && written[i] == '1') outputs_[i]->file->NoteWritten();
}

void RunOutputs::AbandonAll() {
    // Files go before folders, because rmdir removes only an empty folder.
    for (auto& o : outputs_)
        if (o->file) o->file->Abandon();
    // Innermost first; a folder that holds something else by now stays.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) ::rmdir(it->c_str());
    // Released only after the folders are gone; clearing both lists then lets the destructor run
    // this again after a failed publish without releasing an entry twice.
    for (cleanup::Entry* e : madeCleanup_) cleanup::Release(e);
    made_.clear();
    madeCleanup_.clear();
}

}  // namespace kelvane
