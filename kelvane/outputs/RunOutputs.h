#pragma once
// Every file one run writes, checked together before the first step and
// written together at the end: all of them take their names, or none does.
//
// Before the flight each output is resolved (a link followed, anything but a
// regular file refused), compared with every input and every other output
// (as files: "./a.scn", a link and a hard link are one file), its folder
// made where missing and its temporary file reserved, which proves that it
// can be written. The script's saves are outputs like the others: several
// saves to one file keep the last. A run that fails or is stopped leaves no
// temporary file and none of the folders it made.
#include "kelvane/outputs/AtomicOutput.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvane {

struct InputFile {
    std::string what;  ///< "the scenario", "the plug-in of class Corvanta"
    std::string path;
};

struct OutputRequest {
    std::string where;  ///< prefix of its messages: "" for an option, "file:line: " for a script's save
    std::string what;   ///< "--save", "--trace", "the script's save"
    std::string path;
    bool plot = false;    ///< its kind follows from the extension
    bool stream = false;  ///< written as the run goes (the trace): its file stays open
    bool ifWritten = false;  ///< a script's save: takes its name only if the run reached it
};

class RunOutputs {
public:
    RunOutputs() = default;
    ~RunOutputs();  // whatever did not take its name goes, and the folders made for it
    RunOutputs(const RunOutputs&) = delete;
    RunOutputs& operator=(const RunOutputs&) = delete;

    /// The checks that touch nothing; false with one line naming the output and the problem.
    bool Check(const std::vector<OutputRequest>& requests, const std::vector<InputFile>& inputs, std::string& error);
    /// Makes the missing folders and reserves every temporary file.
    bool Reserve(std::string& error);
    /// An input known only later (a plug-in loaded) is compared again.
    bool CheckAgainst(const std::vector<InputFile>& inputs, std::string& error) const;

    /// The reserved file of the request with this path (null when none asked for it).
    AtomicOutput* Find(const std::string& path);
    /// Ends writing every output (PublishAll does it first); false, with every
    /// output dropped, when a write failed.
    bool CloseAll(std::string& error);
    /// Renames every output into place; the first failure is reported with what was written before it.
    bool PublishAll(std::string& error);
    /// Drops every temporary file and removes the folders made for them.
    void AbandonAll();
    /// Which outputs were written, a '0' or '1' each in order: what a
    /// process that wrote them tells the one that names them (TakeWritten).
    std::string Written() const;
    void TakeWritten(const std::string& written);

private:
    struct Output {
        OutputRequest request;
        OutputTarget target;
        std::unique_ptr<AtomicOutput> file;  ///< shared by the script's saves of one file: the first holds it
        Output* sameAs = nullptr;
    };
    std::vector<std::unique_ptr<Output>> outputs_;
    std::vector<std::string> made_;                ///< folders made, outermost first
    std::vector<cleanup::Entry*> madeCleanup_;
    bool published_ = false;
};

}  // namespace kelvane
