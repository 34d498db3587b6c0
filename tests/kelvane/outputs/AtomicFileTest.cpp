// A file appears whole under its name or not at all, and nothing else stays behind.
#include "ScratchDir.h"
#include "kelvane/outputs/AtomicOutput.h"
#include "kelvane/outputs/Outputs.h"

#include <fstream>
#include <unistd.h>

namespace {

using AtomicFile = ScratchDir;
using Strings = std::vector<std::string>;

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
    EXPECT_EQ(Entries(), Strings{});
}

TEST_F(AtomicFile, ADirectoryWithoutWritePermissionKeepsTheTargetUntouched) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const std::string target = PathOf("out.txt");
    std::ofstream(target) << "old";
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::string error;
    EXPECT_FALSE(kelvane::WriteFileAtomically(target, "new", error));
    EXPECT_NE(error.find(target), std::string::npos) << error;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(Entries(), Strings{"out.txt"});
}

TEST_F(AtomicFile, AStreamNotCommittedLeavesTheTargetAsItWas) {
    const std::string target = PathOf("trace.jsonl");
    std::ofstream(target) << "earlier run";
    {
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
    std::fputs("two\n", out.File());
    EXPECT_FALSE(std::filesystem::exists(target));
    ASSERT_TRUE(out.Commit(error)) << error;
    EXPECT_EQ(ReadFile(target), "one\ntwo\n");
    EXPECT_EQ(Entries(), Strings{"trace.jsonl"});
}

}  // namespace
