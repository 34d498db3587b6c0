// A file appears whole under its name or not at all, and nothing else stays behind.
#include "ScratchDir.h"
#include "kelvane/outputs/AtomicOutput.h"
#include "kelvane/outputs/Outputs.h"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using AtomicFile = ScratchDir;
using Strings = std::vector<std::string>;

// Comparing the whole listing with one name means that a leftover temporary file fails the test
// whatever it is called.
TEST_F(AtomicFile, ReplacesTheTargetAndLeavesNoTemporaryFile) {
    const std::string target = PathOf("out.txt");
    std::ofstream(target) << "old";
    std::string error;
    ASSERT_TRUE(kelvane::WriteFileAtomically(target, "new\ncontent\n", error)) << error;
    EXPECT_EQ(ReadFile(target), "new\ncontent\n");
    EXPECT_EQ(Entries(), Strings{"out.txt"});
}

TEST_F(AtomicFile, ATargetThatIsADirectoryStaysAsItWas) {
    const std::string target = PathOf("taken");
    std::filesystem::create_directory(target);
    // The file inside shows whether the directory was emptied or made anew, which its name alone
    // in the listing would not.
    std::ofstream(PathOf("taken/inside")) << "kept";
    std::string error;
    EXPECT_FALSE(kelvane::WriteFileAtomically(target, "content", error));
    EXPECT_NE(error.find(target), std::string::npos) << error;
    EXPECT_EQ(Entries(), Strings{"taken"});
    EXPECT_EQ(ReadFile(PathOf("taken/inside")), "kept");
}

TEST_F(AtomicFile, AMissingDirectoryIsAnErrorNamingTheFile) {
    const std::string target = PathOf("absent/out.txt");
    std::string error;
    EXPECT_FALSE(kelvane::WriteFileAtomically(target, "content", error));
    EXPECT_NE(error.find(target), std::string::npos) << error;
    // The empty listing also rules out that the missing parent directory was created on the way.
    EXPECT_EQ(Entries(), Strings{});
}

TEST_F(AtomicFile, ADirectoryWithoutWritePermissionKeepsTheTargetUntouched) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const std::string target = PathOf("out.txt");
    std::ofstream(target) << "old";
    // Without write permission the directory takes no new entry, so no temporary file can be made
    // beside the target. The old file itself stays writable, so code that wrote into it in place
    // would succeed here and fail the test.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::string error;
    EXPECT_FALSE(kelvane::WriteFileAtomically(target, "new", error));
    EXPECT_NE(error.find(target), std::string::npos) << error;
    // Given back before the directory's entries have to be removable again. The checks above are
    // EXPECTs, which do not leave the test, so this line is reached even when they fail.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(Entries(), Strings{"out.txt"});
}

TEST_F(AtomicFile, AStreamNotCommittedLeavesTheTargetAsItWas) {
    const std::string target = PathOf("trace.jsonl");
    std::ofstream(target) << "earlier run";
    {
        // The enclosing block ends this object's life without a Commit, so the checks after it see
        // what destruction leaves behind.
        kelvane::AtomicOutput out;
        std::string error;
        ASSERT_TRUE(out.Open(target, error)) << error;
        out.Write("{\"op\":\"SetSize\"}\n");
        std::fputs("{\"op\":\"AddMesh\"}\n", out.File());
        EXPECT_EQ(Entries().size(), 2u);  // the temporary file sits beside the target
    }
    EXPECT_EQ(ReadFile(target), "earlier run");
    EXPECT_EQ(Entries(), Strings{"trace.jsonl"});
}

TEST_F(AtomicFile, AStreamCommittedHoldsEveryLineWritten) {
    const std::string target = PathOf("trace.jsonl");
    kelvane::AtomicOutput out;
    std::string error;
    ASSERT_TRUE(out.Open(target, error)) << error;
    out.Write("one\n");
    // Write and File() must feed the same stream in call order: the content expected below is
    // "one" and then "two", with no flush between them here.
    std::fputs("two\n", out.File());
    // The target did not exist before, so finding it here would mean that lines show under the
    // final name before Commit.
    EXPECT_FALSE(std::filesystem::exists(target));
    ASSERT_TRUE(out.Commit(error)) << error;
    EXPECT_EQ(ReadFile(target), "one\ntwo\n");
    EXPECT_EQ(Entries(), Strings{"trace.jsonl"});
}

// A link stays a link: the file it points to is replaced, beside that file,
// and keeps its permission bits; a dangling link makes its target.
TEST_F(AtomicFile, ALinkIsFollowedAndTheReplacedFileKeepsItsMode) {
    std::filesystem::create_directory(PathOf("real"));
    const std::string target = PathOf("real/data.csv");
    std::ofstream(target) << "old";
    // Mode 0640 differs from both 0600 and 0644, common modes of a newly made file, so the check
    // below passes only if the bits were carried over.
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_read);
    // A relative link resolves against the folder that holds the link, not against the working
    // directory of the process.
    std::filesystem::create_symlink("real/data.csv", PathOf("link.csv"));
    std::filesystem::create_symlink("real/new.csv", PathOf("dangling.csv"));
    std::string error;
    ASSERT_TRUE(kelvane::WriteFileAtomically(PathOf("link.csv"), "new", error)) << error;
    ASSERT_TRUE(kelvane::WriteFileAtomically(PathOf("dangling.csv"), "made", error)) << error;
    // Renaming onto the link's own path would put a regular file in its place.
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("link.csv")));
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("dangling.csv")));
    EXPECT_EQ(ReadFile(PathOf("real/new.csv")), "made");
    // The extra parentheses keep the commas within the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Entries(), (Strings{"dangling.csv", "link.csv", "real"}));
}

// Only a regular file can appear whole or not at all: anything else at the path is refused and left alone.
TEST_F(AtomicFile, ADeviceOrAFifoIsRefusedAndLeftAlone) {
    // Opening a fifo for writing normally blocks until a reader comes, and none does here, so the
    // refusal has to come without such an open.
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/null", PathOf("null"));
    for (const char* name : {"fifo", "null", "-"}) {
        std::string error;
        // "-" goes in bare, because PathOf would turn it into an ordinary file name in the scratch
        // directory.
        EXPECT_FALSE(kelvane::WriteFileAtomically(name == std::string("-") ? "-" : PathOf(name), "x", error)) << name;
        EXPECT_NE(error.find("cannot write "), std::string::npos) << error;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(PathOf("fifo")));
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("null")));
    // A superuser's rename could replace the device node itself, hence the look at the real path.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_EQ(Entries(), (Strings{"fifo", "null"}));
}

}  // namespace
