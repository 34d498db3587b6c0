// Hostile command lines and files, as a user or a script might hand them to
// `kelvane run` and `kelvane validate`: each ends with the right exit status,
// one line on stderr naming the file and line where there is one, and no file
// created or changed but the outputs of a run that ended well; the inputs
// stay byte for byte as they were.
#include "Program.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string Sample(const std::string& name) {
    std::ifstream in(std::string(CORVANTA_SCENARIOS_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Shuttle(const std::string& hostLine) {
    return "VESSEL Kite Corvanta\n  STATUS Flying\n  " + hostLine + "\n  CONFIGURATION 3\nEND\n";
}

// The folder every case starts from.
void Populate(const fs::path& at) {
    struct {
        fs::path dir;
        void Write(const std::string& name, const std::string& text) const { WriteFile(dir / name, text); }
    } d{at};
    d.Write("orbit.scn", Sample("orbit.scn"));
    d.Write("orbit.events", Sample("orbit.events"));
    d.Write("short.events", "1 key K\n");
    d.Write("target.csv", "old\n");
    fs::create_symlink("target.csv", d.dir / "link.csv");
    fs::create_symlink("orbit.scn", d.dir / "link.scn");
    fs::create_hard_link(d.dir / "orbit.scn", d.dir / "hard.scn");
    fs::create_symlink("/dev/null", d.dir / "null-link");
    ::mkfifo((d.dir / "fifo").c_str(), 0644);
    fs::create_directory(d.dir / "folder");
    d.Write("notdir", "a file, not a folder\n");
    fs::create_directory(d.dir / "mods");
    fs::copy_file(std::string(CORVANTA_MODULES_DIR) + "/libCorvanta.so", d.dir / "mods/libCorvanta.so");

    d.Write("pos-nan.scn", Shuttle("POS nan 0 0"));
    d.Write("pos-inf.scn", Shuttle("POS inf 0 6671000"));
    d.Write("prop-2.scn", Shuttle("PROPELLANT 2"));
    d.Write("prop-neg.scn", Shuttle("PROPELLANT -1"));
    d.Write("throttle-5.scn", Shuttle("THROTTLE 5"));
    d.Write("pos-far.scn", Shuttle("POS 1e308 0 0"));
    d.Write("spin.scn", Shuttle("ANGVEL 1e300 0 0"));
    d.Write("nul.scn", "STEP 0.01\n\nVESSEL Ki" + std::string(1, '\0') + "te Corvanta\nEND\n");
    d.Write("bom.scn", "\xEF\xBB\xBF" + Sample("orbit.scn"));
    d.Write("long-line.scn", "# " + std::string(5000, 'x') + "\n" + Sample("orbit.scn"));
    d.Write("misspelt.scn", Sample("orbit.scn") + "VESSEL Sat sts_sta\n  STATUS Flying\n  POS 0 40 6671000\nEND\n");
    std::string spawned = Sample("orbit.scn");
    spawned.replace(spawned.find("SAT_NAME sts_sat"), 16, "SAT_NAME sts_sta");
    d.Write("spawn-misspelt.scn", spawned);
    d.Write("release.events", "1 key shift+J\n");
    d.Write("control.scn", "FOCUS No\x1b[2Jbody\nVESSEL Kite Corvanta\nEND\n");
    d.Write("long-name.scn", "FOCUS " + std::string(3000, 'N') + "\nVESSEL Kite Corvanta\nEND\n");
    d.Write("far.events", "1 key K\n1e300 key K\n");
    d.Write("late.events", "1 key K\n5 key 1\n9 key 1\n");
    d.Write("late\x1b[2J.events", "1 key K\n5 key 1\n");
    d.Write("save-new.events", "1 save made/deeper/mid.scn\n");
    d.Write("save-bad.events", "1 save notdir/mid.scn\n");
    d.Write("save-late.events", "1 key K\n30 save never.scn\n");
    d.Write("fail.events", "1 save failed/mid.scn\n2 focus Nobody\n");
    d.Write("pos-huge.scn", Shuttle("POS 1e400 0 0"));
    d.Write("throttle-huge.scn", Shuttle("THROTTLE 1e999"));
    d.Write("bidi.scn", "FOCUS No\xE2\x80\xAE" "body\nVESSEL Kite Corvanta\nEND\n");
    d.Write("not-utf8.scn", "FOCUS No\xFF" "body\nVESSEL Kite Corvanta\nEND\n");
    // The payload's thousand meshes move with the arm, each of them traced at every step.
    std::string heavy = Sample("orbit.scn");
    heavy.replace(heavy.find("SAT_NMESH 0"), 11, "SAT_NMESH 1000");
    d.Write("heavy.scn", heavy);
    d.Write("heavy.events", "2 key 1\n7 key 1\n17 key 8\n18 hold shift+1 60\n");
    fs::copy_file(WAYWARD_PLUGIN, d.dir / "libGood.so");
    fs::create_symlink("libGood.so", d.dir / "good-link.so");
    d.Write("libText.so", "VESSEL Pip Probe\nEND\n");
    d.Write("f.txt", "a file\n");
}

struct Case {
    const char* what;
    const char* args;     ///< after the command
    int status;
    const char* stderrHas;  ///< in the one line on stderr; "" for an empty stderr
    const char* changed;    ///< what a run that ended well wrote, in order of name
    const char* command = "run";
};

constexpr Case CASES[] = {
    // Outputs never replace what stands at their path.
    {"a link is followed: the file it points to is replaced", "orbit.scn --until 1 --telemetry link.csv", 0, "",
     "target.csv"},
    {"a link to a device is refused", "orbit.scn --until 1 --trace null-link", 1,
     "cannot write null-link: it leads to a character device", ""},
    {"a FIFO is refused", "orbit.scn --until 1 --telemetry fifo", 1, "cannot write fifo: it is a FIFO", ""},
    {"a folder is refused", "orbit.scn --until 1 --save folder --telemetry t.csv", 1,
     "cannot write folder: it is a folder", ""},
    {"'-' is refused", "orbit.scn --until 1 --trace -", 1, "cannot write -: standard output carries the timeline", ""},
    {"/dev/stdout into a file is the timeline's file", "orbit.scn --until 1 --telemetry /dev/stdout", 1,
     "it is the same file as standard output", ""},
    // No output is an input or another output, however it is spelt.
    {"telemetry over the scenario", "orbit.scn --until 1 --telemetry orbit.scn", 1,
     "cannot write orbit.scn: it is the same file as the scenario (orbit.scn)", ""},
    {"trace over the script", "orbit.scn --events short.events --until 2 --trace short.events", 1,
     "it is the same file as the event script (short.events)", ""},
    {"save over the scenario as ./", "orbit.scn --until 1 --save ./orbit.scn", 1, "the same file as the scenario", ""},
    {"save over the scenario through a link", "orbit.scn --until 1 --save link.scn", 1, "the same file as the scenario",
     ""},
    {"save over the scenario through a hard link", "orbit.scn --until 1 --save hard.scn", 1,
     "the same file as the scenario", ""},
    {"save and trace into one file", "orbit.scn --until 1 --save a.scn --trace a.scn", 1,
     "cannot write a.scn: it is the same file as --save (a.scn)", ""},
    {"two spellings of one new file", "orbit.scn --until 1 --telemetry folder/../t.csv --trace t.csv", 1,
     "cannot write folder/../t.csv: it is the same file as --trace (t.csv)", ""},
    {"trace over the plug-in", "orbit.scn --until 1 --modules mods --trace mods/libCorvanta.so", 1,
     "it is the same file as the plug-in of class Corvanta", ""},
    // Every output is checked before the first step: one that cannot be written keeps all others from being written.
    {"a folder that cannot be made", "orbit.scn --until 1 --telemetry t.csv --save notdir/end.scn", 1,
     "cannot write notdir/end.scn: notdir is not a folder", ""},
    {"a plot of an unknown kind", "orbit.scn --until 1 --telemetry t.csv --plot p.jpg", 1,
     "cannot write p.jpg: a plot is written as .png or .svg", ""},
    {"the script's save into a folder that cannot be made", "orbit.scn --events save-bad.events --until 2", 1,
     "save-bad.events:1: cannot write notdir/mid.scn: notdir is not a folder", ""},
    {"the script's save makes its folders", "orbit.scn --events save-new.events --until 2", 0, "",
     "made made/deeper made/deeper/mid.scn"},
    {"a failed run removes the folders it made", "orbit.scn --events fail.events --save new/end.scn --trace t.jsonl",
     1, "fail.events:2: no vessel named 'Nobody'", ""},
    // Step counts that are not a sane positive number.
    {"--until 1e17", "orbit.scn --until 1e17", 1, "would take 1e+19 steps", ""},
    {"--step 1e-300", "orbit.scn --step 1e-300 --until 1", 1, "would take 1e+300 steps", ""},
    {"an event at 1e300 s", "orbit.scn --events far.events", 1, "far.events:2)", ""},
    {"a run shorter than one step", "orbit.scn --step 100 --until 5", 1, "is shorter than one step", ""},
    {"--step -1", "orbit.scn --step -1", 1,
     "kelvane: --step: the step length must be above 0 s and at most 1e6 s (kelvane run --help)", ""},
    {"--step beyond 1e6 s", "orbit.scn --step 2e6 --until 4e6", 1, "--step: the step length must be above 0 s and at most 1e6 s", ""},
    {"--until -1", "orbit.scn --until -1", 1,
     "kelvane: --until: the end time must be 0 s or more, a finite number of seconds (kelvane run --help)", ""},
    {"--until inf", "orbit.scn --until inf", 1, "kelvane: --until: the end time must be 0 s or more, a finite number", ""},
    {"--until nan", "orbit.scn --until nan", 1, "kelvane: --until: the end time must be 0 s or more, a finite number", ""},
    {"--sample inf", "orbit.scn --until 1 --telemetry t.csv --sample inf", 1,
     "kelvane: --sample: the interval must be above 0 s, a finite number of seconds", ""},
    // Host lines outside what the README allows.
    {"POS nan", "pos-nan.scn --until 1", 1, "pos-nan.scn:3: 'POS' needs three finite numbers", ""},
    {"POS inf", "pos-inf.scn --until 1", 1, "pos-inf.scn:3: 'POS' needs three finite numbers", ""},
    {"PROPELLANT 2", "prop-2.scn --until 1", 1, "prop-2.scn:3: 'PROPELLANT' is a level from 0 to 1", ""},
    {"PROPELLANT -1", "prop-neg.scn --until 1", 1, "prop-neg.scn:3: 'PROPELLANT' is a level from 0 to 1", ""},
    {"THROTTLE 5", "throttle-5.scn --until 1", 1, "throttle-5.scn:3: 'THROTTLE' is a level from 0 to 1", ""},
    {"POS 1e308, whose square is infinite", "pos-far.scn --until 1", 1,
     "pos-far.scn:3: 'POS' needs three finite numbers, each from -1e12 to 1e12 m", ""},
    {"ANGVEL 1e300", "spin.scn --until 1", 1, "spin.scn:3: 'ANGVEL' needs three finite numbers, each from -1e3 to 1e3 rad/s",
     ""},
    {"POS 1e400, beyond any double", "pos-huge.scn --until 1", 1,
     "pos-huge.scn:3: 'POS' needs three finite numbers, each from -1e12 to 1e12 m", ""},
    {"THROTTLE 1e999", "throttle-huge.scn --until 1", 1, "throttle-huge.scn:3: 'THROTTLE' is a level from 0 to 1", ""},
    // A trace grows to its limit and no further: the run stops there and leaves nothing.
    {"a trace that would pass its limit", "heavy.scn --events heavy.events --until 80 --trace out/t.jsonl "
     "--trace-limit 4M --save end.scn", 1, "kelvane: the trace (--trace out/t.jsonl) reached its limit of 4 MiB at ", ""},
    {"--trace-limit 0", "orbit.scn --until 1 --trace t.jsonl --trace-limit 0", 1,
     "kelvane: --trace-limit: a trace's size limit is from 1K to 1T bytes", ""},
    {"--trace-limit beyond 1T", "orbit.scn --until 1 --trace t.jsonl --trace-limit 2T", 1,
     "kelvane: --trace-limit: a trace's size limit is from 1K to 1T bytes", ""},
    // Files that are no scenario or script.
    {"a folder as the script", "orbit.scn --events folder", 1, "folder: is a directory", ""},
    {"a folder as the scenario", "folder", 1, "folder: is a directory", ""},
    {"/dev/zero as the scenario", "/dev/zero", 1, "/dev/zero:1: a NUL byte at column 1", ""},
    {"/dev/zero as the script", "orbit.scn --events /dev/zero", 1, "/dev/zero:1: a NUL byte", ""},
    {"/dev/urandom as the scenario", "/dev/urandom", 1, "/dev/urandom:", ""},
    {"a NUL byte in a line", "nul.scn", 1, "nul.scn:3: a NUL byte at column 10", ""},
    {"a line too long", "long-line.scn", 1, "long-line.scn:1: line too long (more than 4096 bytes)", ""},
    {"a byte-order mark", "bom.scn --until 1 --save end.scn", 0, "", "end.scn"},
    // Warnings: the run goes on.
    {"a misspelt class", "misspelt.scn --until 1", 0,
     "warning: misspelt.scn:29: class 'sts_sta' has no plug-in and is no body class of the host", ""},
    {"a misspelt class of a vessel a module creates", "spawn-misspelt.scn --events release.events --until 2", 0,
     "warning: class 'sts_sta' has no plug-in and is no body class of the host: 'Kite-Sat' created by Kite flies as", ""},
    {"events after --until", "orbit.scn --events late.events --until 4", 0,
     "warning: late.events:2: the event at 5 s and the 1 after it come after the run's last step at 4 s", ""},
    {"a save after --until is no output", "orbit.scn --events save-late.events --until 2", 0,
     "warning: save-late.events:2", ""},
    // Messages stay readable.
    {"control bytes are escaped", "control.scn --until 1", 1, "control.scn:1: no vessel named 'No\\x1b[2Jbody'", ""},
    {"a right-to-left override is escaped", "bidi.scn --until 1", 1,
     "bidi.scn:1: no vessel named 'No\\u{202e}body' to focus on", ""},
    {"bytes that are no UTF-8 are escaped", "not-utf8.scn --until 1", 1,
     "not-utf8.scn:1: no vessel named 'No\\xffbody' to focus on", ""},
    {"a long name is cut", "long-name.scn --until 1", 1,
     "long-name.scn:1: no vessel named 'NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN...' to focus on", ""},
    {"an unknown option points to the help", "orbit.scn --bogus", 1, "(kelvane run --help)", ""},
    {"an empty name of an output (--save \"$OUT\", OUT unset)", "orbit.scn --until 1 --save {empty}", 1,
     "kelvane: --save: an empty name (kelvane run --help)", ""},
    {"an empty name of the script", "orbit.scn --until 1 --events {empty}", 1,
     "kelvane: --events: an empty name (kelvane run --help)", ""},
    {"a folder of plug-ins that is not there", "orbit.scn --modules nofolder", 1,
     "kelvane: --modules nofolder: no such folder (kelvane run --help)", ""},
    {"control bytes in a file name are escaped", "orbit.scn --events no\x1b[2Jfile", 1,
     "kelvane: no\\x1b[2Jfile: cannot open (No such file or directory)", ""},
    {"control bytes in a warning are escaped", "orbit.scn --events late\x1b[2J.events --until 4", 0,
     "kelvane: warning: late\\x1b[2J.events:2: the event at 5 s comes after", ""},
    {"a file name of 100,000 bytes is cut in its middle", "orbit.scn --events {long}.events", 1,
     "aaaaaaaaaa...aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.events: cannot open (File name too long)", ""},
    {"a file name of 30,000 words is cut in its middle", "orbit.scn --events {words}.events", 1, "a a a ... a a a", ""},
    // Every path kelvane validate writes is checked before the first check (no
    // "validating" line yet), by the rules of kelvane run's outputs; a file that
    // is no plug-in is one line with an exit status of its own.
    {"the report over the plug-in under test", "libGood.so --report libGood.so", 2,
     "kelvane: cannot write libGood.so: it is the same file as the plug-in under test", "", "validate"},
    {"the report over the plug-in through a link", "libGood.so --report good-link.so", 2,
     "it is the same file as the plug-in under test", "", "validate"},
    {"the failures in a regular file", "libGood.so --failures f.txt", 2,
     "kelvane: cannot write into f.txt (--failures): f.txt is not a folder", "", "validate"},
    {"the failures in a device", "libGood.so --failures /dev/null", 2, "/dev/null is not a folder", "", "validate"},
    {"the failures and the report one path", "libGood.so --failures D --report D", 2,
     "kelvane: cannot write D: it is the folder --failures names (D)", "", "validate"},
    {"the report into an existing folder", "libGood.so --failures folder --report folder", 2,
     "kelvane: cannot write folder: it is a folder", "", "validate"},
    {"the report to a device", "libGood.so --report /dev/null", 2, "it is a character device", "", "validate"},
    {"the report to a FIFO", "libGood.so --report fifo", 2, "cannot write fifo: it is a FIFO", "", "validate"},
    {"the report in a folder that cannot be made", "libGood.so --report notdir/r.json", 2,
     "cannot write notdir/r.json: notdir is not a folder", "", "validate"},
    {"an empty name of the report", "libGood.so --report {empty}", 1, "--report: an empty name", "", "validate"},
    {"a text file named .so", "libText.so", 3, "libText.so: not a plug-in: the file is not an ELF file", "", "validate"},
    {"the report's folders are made", "libGood.so --only exports --report out/deep/r.json", 0, "",
     "out out/deep out/deep/r.json", "validate"},
    {"the failures folder is made only for a mismatch", "libGood.so --only exports --failures new/fails", 0, "", "",
     "validate"},
};

using HostileRuns = ProgramDir;

// The temporary folder of the program's runs, set for the tests that need it.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const fs::path& at) {
        fs::create_directories(at);
        ::setenv("TMPDIR", at.c_str(), 1);
    }
    ~TemporaryFolder() { ::unsetenv("TMPDIR"); }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
};

TEST_F(HostileRuns, EachEndsCleanlyAndLeavesTheFolderAsItWas) {
    const fs::path temporary = dir / "tmp";
    const TemporaryFolder tmp(temporary);
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir / "case";
        fs::remove_all(folder);
        fs::create_directory(folder);
        Populate(folder);

        const Snapshot before = Take(folder);
        std::vector<std::string> args = {c.command};
        // {long} stands for 100,000 bytes of a name, {words} for 30,000 words of one, {empty} for an empty argument.
        std::string words;
        for (int i = 0; i < 30000; ++i) words += "a ";
        for (const std::string& w : Words(c.args))
            args.push_back(w.starts_with("{long}")    ? std::string(100000, 'a') + w.substr(6)
                           : w.starts_with("{words}") ? words + w.substr(7)
                           : w == "{empty}"           ? ""
                                                      : w);
        const Finished f = RunKelvane(args, folder);
        EXPECT_EQ(f.status, c.status) << f.err;
        const std::vector<std::string> lines = f.ErrLines();
        if (*c.stderrHas == '\0') {
            EXPECT_EQ(f.err, "");
        } else {
            ASSERT_EQ(lines.size(), 1u) << f.err;
            EXPECT_TRUE(lines[0].starts_with("kelvane: ")) << lines[0];
            EXPECT_NE(lines[0].find(c.stderrHas), std::string::npos) << lines[0];
            // A name is cut to a few hundred bytes; a message of many short words to 1000.
            EXPECT_LT(lines[0].size(), std::string_view(c.args).find("{words}") == std::string_view::npos ? 400u : 1000u);
            for (unsigned char ch : lines[0]) EXPECT_GE(ch, 0x20) << lines[0];
            // Refused before the first check: not even its first line.
            if (std::string_view(c.command) == "validate") {
                EXPECT_EQ(f.out, "");
            }
        }
        EXPECT_EQ(Changed(before, Take(folder)), Words(c.changed));
        EXPECT_TRUE(fs::is_empty(temporary)) << "a failures folder of its own stayed";
    }
}

// Standard output that takes nothing (a full disk): the timeline is lost, so
// the run did not end well and writes none of its outputs; the same for the
// report of kelvane check.
TEST_F(HostileRuns, ATimelineThatCannotBeWrittenFailsTheRun) {
    Write("orbit.scn", Sample("orbit.scn"));
    const Snapshot before = Take(dir);
    const Finished run = RunKelvane({"run", "orbit.scn", "--until", "1", "--save", "out/end.scn", "--telemetry", "t.csv"},
                                    dir, {}, "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kelvane: cannot write the timeline to standard output (No space left on device); no output is "
                       "written\n");
    EXPECT_EQ(Changed(before, Take(dir)), std::vector<std::string>{});
    const Finished check = RunKelvane({"check", "orbit.scn"}, dir, {}, "/dev/full");
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.err, "kelvane: cannot write the report to standard output\n");
}

// A vessel the module creates under a name already taken is refused by the
// host; the timeline says so, and the saved file loads again.
TEST_F(HostileRuns, ACreatedVesselNeverTakesANameAlreadyThere) {
    Write("taken.scn", Sample("launch.scn") +
                           "VESSEL Kite-SRB1 sts_sat\n  STATUS Landed\n  POS 0 300 6371003\nEND\n");
    Write("launch.events", Sample("launch.events"));
    const Finished first = RunKelvane({"run", "taken.scn", "--events", "launch.events", "--until", "140", "--save",
                                       "end.scn"},
                                      dir);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("Kite-SRB1: not created by Kite, class Corvanta_SRB: the name is taken"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("Kite-SRB2: created by Kite"), std::string::npos) << first.out;
    const Finished again = RunKelvane({"run", "end.scn", "--until", "0"}, dir);
    EXPECT_EQ(again.status, 0) << again.err;
}

// The program's libraries come from beside it and from the system's folders,
// never from the folder it runs in: files there named like them change nothing.
TEST_F(HostileRuns, FilesNamedLikeItsLibrariesInTheWorkingFolderAreNotLoaded) {
    for (const char* library : {"libkelvanestandin.so", "libncurses.so.6", "libtinfo.so.6", "libstdc++.so.6", "libm.so.6"})
        Write(library, "not a library\n");
    Write("orbit.scn", Sample("orbit.scn"));
    const Finished f = RunKelvane({"run", "orbit.scn", "--until", "1"}, dir);
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(f.err, "");
}

// A copy of the program whose lib folder holds the stand-in but not the
// plotting library: a run without a plot does not miss it; a run asking for
// one is refused before the flight, saying which library, and writes nothing.
TEST_F(HostileRuns, APlotWithoutItsLibraryIsRefusedBeforeTheFlight) {
    const fs::path real = fs::path(KELVANE_PROGRAM).parent_path().parent_path();
    fs::create_directories(dir / "kit/bin");
    fs::create_directories(dir / "kit/lib");
    fs::copy_file(KELVANE_PROGRAM, dir / "kit/bin/kelvane");
    fs::create_symlink(real / "lib/libkelvanestandin.so", dir / "kit/lib/libkelvanestandin.so");
    const std::string program = (dir / "kit/bin/kelvane").string();
    Write("orbit.scn", Sample("orbit.scn"));
    const std::vector<std::string> run = {"run", "orbit.scn", "--until", "1", "--modules", CORVANTA_MODULES_DIR,
                                          "--save", "end.scn"};
    const Snapshot before = Take(dir);

    std::vector<std::string> plotted = run;
    plotted.insert(plotted.end(), {"--telemetry", "t.csv", "--plot", "p.png"});
    const Finished refused = RunKelvaneAt(program.c_str(), plotted, dir);
    EXPECT_EQ(refused.status, 1);
    ASSERT_EQ(refused.ErrLines().size(), 1u) << refused.err;
    EXPECT_NE(refused.err.find("kelvane: cannot write p.png: the plotting library cannot be loaded: "), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("kit/bin/../lib/libkelvaneplot.so"), std::string::npos) << refused.err;
    EXPECT_EQ(Changed(before, Take(dir)), std::vector<std::string>{});

    const Finished flown = RunKelvaneAt(program.c_str(), run, dir);
    EXPECT_EQ(flown.status, 0) << flown.err;
    EXPECT_EQ(Changed(before, Take(dir)), std::vector<std::string>{"end.scn"});
}

}  // namespace

namespace {

// A name that turns the rest of its line around (U+202E) or holds bytes that
// are no UTF-8 shows escaped on the timeline, as a control byte does; the
// saved file holds it as it is, so that it loads back as the same vessel.
TEST_F(HostileRuns, ANameThatWouldReorderItsLineIsEscapedOnTheTimelineAndSavedAsItIs) {
    const std::string reversed = "Ki\xE2\x80\xAE" "et", broken = "Pip\xFF";
    Write("names.scn", "VESSEL " + reversed + " Corvanta\n  STATUS Flying\n  POS 0 0 6671000\n  CONFIGURATION 3\nEND\n"
                       "VESSEL " + broken + " sts_sat\n  STATUS Flying\n  POS 0 40 6671000\nEND\n");
    const Finished first = RunKelvane({"run", "names.scn", "--until", "1", "--save", "end.scn"}, dir);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("     0.000  Ki\\u{202e}et: loaded, class Corvanta"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("     0.000  Pip\\xff: loaded, class sts_sat"), std::string::npos) << first.out;
    for (const std::string& raw : {std::string("\xE2\x80\xAE"), std::string("\xFF")}) {
        EXPECT_EQ(first.out.find(raw), std::string::npos) << first.out;
        EXPECT_EQ(first.err.find(raw), std::string::npos) << first.err;
    }
    std::ifstream in(dir / "end.scn", std::ios::binary);
    std::ostringstream saved;
    saved << in.rdbuf();
    EXPECT_NE(saved.str().find("\nVESSEL " + reversed + " Corvanta\n"), std::string::npos) << saved.str();
    EXPECT_NE(saved.str().find("\nVESSEL " + broken + " sts_sat\n"), std::string::npos) << saved.str();
    EXPECT_NE(saved.str().find("\nFOCUS " + reversed + "\n"), std::string::npos) << saved.str();
    const Finished again = RunKelvane({"run", "end.scn", "--until", "0"}, dir);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("     0.000  Ki\\u{202e}et: has the focus"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("     0.000  Pip\\xff: loaded"), std::string::npos) << again.out;
}

// A process's state (R, S, Z...) and its parent, from /proc; false once it is gone.
bool StatOf(const std::string& pid, char& state, pid_t& parent) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');  // after the name, which may hold anything
    if (close == std::string::npos) return false;
    std::istringstream fields(line.substr(close + 1));
    return static_cast<bool>(fields >> state >> parent);
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        char state = 0;
        pid_t of = 0;
        if (name.find_first_not_of("0123456789") == std::string::npos && StatOf(name, state, of) && of == parent &&
            state != 'Z')
            children.push_back(std::stoi(name));
    }
    return children;
}

bool Running(pid_t pid) {
    char state = 0;
    pid_t parent = 0;
    return StatOf(std::to_string(pid), state, parent) && state != 'Z';
}

// A check whose plug-in hangs at full speed: a signal to kelvane validate
// stops that check's process too, and leaves no report's temporary file, no
// folder made for it and no empty failures folder; the program ends by the signal.
TEST_F(HostileRuns, ValidateStoppedStopsItsChecksAndLeavesNothing) {
    const fs::path temporary = dir / "tmp";
    const TemporaryFolder tmp(temporary);
    ::setenv("WAYWARD_FAULT", "spin@kvcInit", 1);
    fs::copy_file(WAYWARD_PLUGIN, dir / "libHang.so");
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        const Snapshot before = Take(dir);
        pid_t check = 0;
        const Finished f = RunKelvane({"validate", "libHang.so", "--report", "out/report.json"}, dir, [&](pid_t pid) {
            // The exports and imports checks end at once; the lifecycle's child spins on.
            pid_t seen = 0;
            for (int i = 0; i < 600 && check == 0; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                const std::vector<pid_t> children = ChildrenOf(pid);
                const pid_t now = children.empty() ? 0 : children.front();
                if (now != 0 && now == seen && i % 10 == 0) check = now;
                if (i % 10 == 0) seen = now;
            }
            ::kill(pid, sig);
        });
        ::unsetenv("WAYWARD_FAULT");
        ASSERT_NE(check, 0) << "no check was seen running";
        EXPECT_TRUE(f.signalled);
        EXPECT_EQ(f.status, 128 + sig);
        EXPECT_NE(f.out.find("pass  imports:"), std::string::npos) << f.out;
        bool gone = false;
        for (int i = 0; i < 100 && !gone; ++i) {
            gone = !Running(check);
            if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(gone) << "the check's process " << check << " runs on";
        if (!gone) ::kill(check, SIGKILL);
        EXPECT_EQ(Changed(before, Take(dir)), std::vector<std::string>{});
        EXPECT_TRUE(fs::is_empty(temporary)) << "the run's own failures folder stayed";
        ::setenv("WAYWARD_FAULT", "spin@kvcInit", 1);
    }
    ::unsetenv("WAYWARD_FAULT");
}

}  // namespace
